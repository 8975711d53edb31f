/*
 * Turns an item kind's text into its `ItemType` by scanning a table laid out in enumerator order.
 */
#include "vosk-data/src/item_type.hpp"

namespace vosk_data {

template <>
std::optional<ItemType> try_from_str<ItemType>(std::string_view text) noexcept {
    // The position found becomes the enumerator, so the order must match `ItemType`: "weapon" at
    // index 7 gives `ItemType::Weapon`.
    static constexpr std::array<std::string_view, item_type_count> texts = {
        "face",   "head",      "body",       "hands", "feet",     "back",  "jewelry",
        "weapon", "subweapon", "consumable", "gem",   "material", "quest", "vehicle"};
    for (std::size_t i = 0; i < texts.size(); ++i) {
        if (texts[i] == text) {
            return static_cast<ItemType>(i);
        }
    }
    return std::nullopt;
}

} // namespace vosk_data
