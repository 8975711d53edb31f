/*
 * Bridges an `ItemType` known only at run time to the per-kind lists, whose types are fixed at
 * compile time. Each lookup hands `visit_kind` a generic lambda, which receives the kind as a
 * constant and uses it to choose the list through `get` or `items`. Records are returned as
 * pointers into the database's lists, so they must not outlive it.
 */
#include "vosk-data/src/item_database.hpp"

namespace vosk_data {

namespace {

// Each item type finds its own record type in the one list.
template <ItemType K, class T>
constexpr bool record_of = std::is_same_v<ItemRecord<K>, T>;
// Pins the order of `ItemRecordTypes` to the enumerators. Swapping two records of the same shape,
// such as hands and body, would otherwise compile and read the wrong list.
static_assert(record_of<ItemType::Face, FaceItemData> && record_of<ItemType::Head, HeadItemData> &&
              record_of<ItemType::Body, BodyItemData> && record_of<ItemType::Hands, HandsItemData> &&
              record_of<ItemType::Feet, FeetItemData> && record_of<ItemType::Back, BackItemData> &&
              record_of<ItemType::Jewellery, JewelleryItemData> && record_of<ItemType::Weapon, WeaponItemData> &&
              record_of<ItemType::SubWeapon, SubWeaponItemData> &&
              record_of<ItemType::Consumable, ConsumableItemData> && record_of<ItemType::Gem, GemItemData> &&
              record_of<ItemType::Material, MaterialItemData> && record_of<ItemType::Quest, QuestItemData> &&
              record_of<ItemType::Vehicle, VehicleItemData>);
// `get_item` uses the item type's number as the variant index, so both sizes must match the
// enumeration.
static_assert(std::variant_size_v<ItemData> == item_type_count &&
              std::tuple_size_v<ItemDatabase::Lists> == item_type_count);

// Calls f with the compile-time kind of `item_type`.
template <class F>
decltype(auto) visit_kind(ItemType item_type, F&& f) {
    // Expands to one comparison per kind, of which at most one matches: for `Weapon`, number 7,
    // only I = 7 calls f. The body of f is still compiled for every kind, so it must be valid for
    // every record type.
    return [&]<std::size_t... I>(std::index_sequence<I...>)->decltype(auto) {
        using R = decltype(f(std::integral_constant<ItemType, ItemType::Face>{}));
        if constexpr (std::is_void_v<R>) {
            ((static_cast<std::size_t>(item_type) == I ? (f(std::integral_constant<ItemType, ItemType(I)>{}), 0) : 0),
             ...);
        } else {
            // Stays as it is when no kind matches, so an out-of-range type yields null, none or 0.
            // R must therefore be default-constructible and assignable.
            R result{};
            ((static_cast<std::size_t>(item_type) == I
                  ? (result = f(std::integral_constant<ItemType, ItemType(I)>{}), 0)
                  : 0),
             ...);
            return result;
        }
    }
    (std::make_index_sequence<item_type_count>{});
}

} // namespace

// Null for an item number past the list or an empty entry, as decided by `get`.
const BaseItemData* ItemDatabase::get_base_item(std::size_t item_number, ItemType item_type) const noexcept {
    return visit_kind(item_type, [&](auto kind) -> const BaseItemData* {
        const auto* record = get<decltype(kind)::value>(item_number);
        return record ? &record->item_data : nullptr;
    });
}

std::optional<ItemData> ItemDatabase::get_item(std::size_t item_number, ItemType item_type) const noexcept {
    // The return type is spelt out because the two returns, `nullopt` and `ItemData`, would not
    // deduce to one type.
    return visit_kind(item_type, [&](auto kind) -> std::optional<ItemData> {
        const auto* record = get<decltype(kind)::value>(item_number);
        if (!record) {
            return std::nullopt;
        }
        // Selects the alternative by number, which keeps the variant's index equal to the item
        // type.
        return ItemData(std::in_place_index<static_cast<std::size_t>(decltype(kind)::value)>, record);
    });
}

std::vector<ItemReference> ItemDatabase::iter_items(ItemType item_type) const {
    std::vector<ItemReference> references;
    visit_kind(item_type, [&](auto kind) {
        const auto& list = items<decltype(kind)::value>();
        // Starts at 0, unlike the effect file listing, since an item number has no non-zero rule
        // here.
        for (std::size_t n = 0; n < list.size(); ++n) {
            if (list[n]) {
                references.push_back(ItemReference{item_type, n});
            }
        }
    });
    return references;
}

std::size_t ItemDatabase::list_size(ItemType item_type) const noexcept {
    return visit_kind(item_type, [&](auto kind) { return items<decltype(kind)::value>().size(); });
}

} // namespace vosk_data
