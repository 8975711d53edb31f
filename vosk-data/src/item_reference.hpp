#pragma once

// Names one item definition by kind and number. Number 0 is a valid value; whether such an item
// exists is the item database's answer.

#include <cstddef>
#include <functional>

#include <fmt/format.h>

#include "vosk-data/src/item_type.hpp"

namespace vosk_data {

struct ItemReference {
    ItemType item_type = ItemType::Face;
    std::size_t item_number = 0;

    friend constexpr bool operator==(const ItemReference&, const ItemReference&) noexcept = default;
    friend constexpr auto operator<=>(const ItemReference&, const ItemReference&) noexcept = default;
};

} // namespace vosk_data

template <>
struct std::hash<vosk_data::ItemReference> {
    std::size_t operator()(const vosk_data::ItemReference& r) const noexcept {
        return std::hash<std::size_t>{}(r.item_number * 16 + static_cast<std::size_t>(r.item_type));
    }
};

template <>
struct fmt::formatter<vosk_data::ItemReference> : fmt::formatter<std::string_view> {
    auto format(const vosk_data::ItemReference& r, format_context& ctx) const {
        return fmt::format_to(ctx.out(), "ItemReference {{ item_type: {}, item_number: {} }}", r.item_type,
                              r.item_number);
    }
};
