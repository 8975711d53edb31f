#pragma once

// System sets are enum values (`UiSystemSets::UiLast`, `TransformSet::Propagate`). A SetId is the
// type-erased form the schedule works with.

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

#include <fmt/format.h>

#include "engine/core/type_id.hpp"

namespace engine {

struct SetId {
    std::uint64_t type = 0;
    std::int64_t value = 0;
    std::string_view type_name;

    SetId() = default;
    template <class E>
    requires std::is_enum_v<E>
    constexpr SetId(E e) noexcept // NOLINT(google-explicit-constructor): any enum value names a set
        : type(type_hash<E>()), value(static_cast<std::int64_t>(e)), type_name(engine::type_name<E>()) {}

    friend constexpr bool operator==(const SetId& a, const SetId& b) noexcept {
        return a.type == b.type && a.value == b.value;
    }
};

// "set GameStages(2)": the enum's type and the value's number.
inline std::string to_string(const SetId& set) {
    return fmt::format("set {}({})", set.type_name, set.value);
}

} // namespace engine
