#pragma once

// Reflection data without registration or global state.
//
//   struct Position { float x, y, z; };
//   ENGINE_REFLECT(Position, x, y, z)                 // beside the type, in its namespace
//   enum class SoundCategory { BackgroundMusic, Ui };
//   ENGINE_REFLECT_ENUM(SoundCategory, BackgroundMusic, Ui)
//   struct Target { std::variant<Entity, Vec2> value; };
//   ENGINE_REFLECT_VARIANT(Target, value, Entity, Position)  // one name per alternative, in order
//
// The macros define a constexpr function `engine_reflect(engine::reflect::Tag<T>)` found by
// argument-dependent lookup, so types of any namespace can be reflected beside their definition.
// A type whose library must not depend on the engine is reflected from a header of its user, in
// namespace `engine::reflect` (found through `Tag`); that header must be included wherever the type's
// reflection is used.
//
// A variant is a struct holding one `std::variant` member: an enum whose alternatives carry data.
// The fields of an alternative follow from its type: an empty type has none (a unit variant); a
// reflected struct gives its own fields (a struct variant; one reflected with
// `ENGINE_REFLECT_NEWTYPE` gives its one field, named "0"); any other type is the one field "0".
// Field and variant names and orders are exactly those listed. `TypeRegistry` (type_registry.hpp)
// turns this data into type-erased entries.

#include <algorithm>
#include <array>
#include <cstddef>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <variant>

#include "vosk-core/src/enumerators.hpp"

namespace engine::reflect {

template <class T>
struct Tag {};

// Splits "x, y, z" (the stringised macro arguments) into names.
template <std::size_t N>
constexpr std::array<std::string_view, N> split_names(std::string_view text) {
    std::array<std::string_view, N> out{};
    std::size_t i = 0;
    while (i < N) {
        const std::size_t comma = text.find(',');
        std::string_view part = text.substr(0, comma);
        while (!part.empty() && (part.front() == ' ' || part.front() == '\n')) {
            part.remove_prefix(1);
        }
        while (!part.empty() && (part.back() == ' ' || part.back() == '\n')) {
            part.remove_suffix(1);
        }
        out[i++] = part;
        if (comma == std::string_view::npos) {
            break;
        }
        text.remove_prefix(comma + 1);
    }
    return out;
}

template <class T, class Members>
struct StructInfo {
    static constexpr std::size_t size = std::tuple_size_v<Members>;
    std::string_view name;
    std::array<std::string_view, size> field_names;
    Members members; // tuple of pointers to members
};

template <class T, std::size_t N>
struct EnumInfo {
    std::string_view name;
    std::array<std::string_view, N> variant_names;
    std::array<T, N> values;
};

template <class T, class Member, std::size_t N>
struct VariantInfo {
    std::string_view name;
    std::array<std::string_view, N> variant_names;
    Member member; // pointer to the std::variant member
};

template <class T, class Members>
constexpr auto make_struct(std::string_view name, std::string_view field_list, Members members) {
    return StructInfo<T, Members>{name, split_names<std::tuple_size_v<Members>>(field_list), members};
}

template <class T, class... Vs>
constexpr auto make_enum(std::string_view name, std::string_view variant_list, Vs... values) {
    return EnumInfo<T, sizeof...(Vs)>{name, split_names<sizeof...(Vs)>(variant_list), {values...}};
}

constexpr std::size_t count_names(std::string_view text) {
    return text.empty() ? 0 : 1 + static_cast<std::size_t>(std::count(text.begin(), text.end(), ','));
}

template <class T, class V>
constexpr auto make_variant(std::string_view name, std::string_view variant_list, V T::*member) {
    constexpr std::size_t n = std::variant_size_v<V>;
    if (count_names(variant_list) != n) {
        throw "ENGINE_REFLECT_VARIANT needs one name per alternative"; // a compile error in constant evaluation
    }
    return VariantInfo<T, V T::*, n>{name, split_names<n>(variant_list), member};
}

template <class T>
concept Reflected = requires {
    engine_reflect(Tag<T>{});
};

template <class T>
constexpr auto info() {
    return engine_reflect(Tag<T>{});
}

template <class T>
struct is_struct_info : std::false_type {};
template <class T, class M>
struct is_struct_info<StructInfo<T, M>> : std::true_type {};

template <class T>
struct is_variant_info : std::false_type {};
template <class T, class M, std::size_t N>
struct is_variant_info<VariantInfo<T, M, N>> : std::true_type {};

template <class T>
concept ReflectedStruct = Reflected<T> && is_struct_info<decltype(info<T>())>::value;
// Enums with data: `info<T>()` names the variant member and its alternatives.
template <class T>
concept ReflectedVariant = Reflected<T> && is_variant_info<decltype(info<T>())>::value;
// Enums of either kind.
template <class T>
concept ReflectedEnum = Reflected<T> && !ReflectedStruct<T>;

} // namespace engine::reflect

// ---- Macro machinery: a FOR_EACH that joins with commas (up to 256 arguments) ----
#define ENGINE_REFLECT_PARENS ()
#define ENGINE_REFLECT_EXPAND(...)                                                                                     \
    ENGINE_REFLECT_EXPAND4(ENGINE_REFLECT_EXPAND4(ENGINE_REFLECT_EXPAND4(ENGINE_REFLECT_EXPAND4(__VA_ARGS__))))
#define ENGINE_REFLECT_EXPAND4(...)                                                                                    \
    ENGINE_REFLECT_EXPAND3(ENGINE_REFLECT_EXPAND3(ENGINE_REFLECT_EXPAND3(ENGINE_REFLECT_EXPAND3(__VA_ARGS__))))
#define ENGINE_REFLECT_EXPAND3(...)                                                                                    \
    ENGINE_REFLECT_EXPAND2(ENGINE_REFLECT_EXPAND2(ENGINE_REFLECT_EXPAND2(ENGINE_REFLECT_EXPAND2(__VA_ARGS__))))
#define ENGINE_REFLECT_EXPAND2(...) __VA_ARGS__
#define ENGINE_REFLECT_FOR_EACH(m, T, ...)                                                                             \
    __VA_OPT__(ENGINE_REFLECT_EXPAND(ENGINE_REFLECT_FOR_EACH_HELPER(m, T, __VA_ARGS__)))
#define ENGINE_REFLECT_FOR_EACH_HELPER(m, T, a1, ...)                                                                  \
    m(T, a1) __VA_OPT__(, ENGINE_REFLECT_FOR_EACH_AGAIN ENGINE_REFLECT_PARENS(m, T, __VA_ARGS__))
#define ENGINE_REFLECT_FOR_EACH_AGAIN() ENGINE_REFLECT_FOR_EACH_HELPER
#define ENGINE_REFLECT_MEMBER(T, f) &T::f
#define ENGINE_REFLECT_VALUE(T, v) T::v

// Reflects a struct: its name and the listed fields, in order.
#define ENGINE_REFLECT(T, ...)                                                                                         \
    [[maybe_unused]] constexpr auto engine_reflect(::engine::reflect::Tag<T>) {                                        \
        return ::engine::reflect::make_struct<T>(                                                                      \
            #T, #__VA_ARGS__, std::tuple{ENGINE_REFLECT_FOR_EACH(ENGINE_REFLECT_MEMBER, T, __VA_ARGS__)});             \
    }

// Reflects an enum with unit variants: its name and the listed enumerators, in order. The enum's
// values run from 0 without a gap, and the build stops where one is left out.
#define ENGINE_REFLECT_ENUM(T, ...)                                                                                    \
    [[maybe_unused]] constexpr auto engine_reflect(::engine::reflect::Tag<T>) {                                        \
        static_assert(::vosk_core::has_enumerator_count<                                                               \
                          T, std::array{ENGINE_REFLECT_FOR_EACH(ENGINE_REFLECT_VALUE, T, __VA_ARGS__)}.size()>(),      \
                      "ENGINE_REFLECT_ENUM(" #T ", …) must list every enumerator");                                    \
        return ::engine::reflect::make_enum<T>(#T, #__VA_ARGS__,                                                       \
                                               ENGINE_REFLECT_FOR_EACH(ENGINE_REFLECT_VALUE, T, __VA_ARGS__));         \
    }

// Reflects a struct whose `member` is a std::variant: its name and one name per alternative, in order.
#define ENGINE_REFLECT_VARIANT(T, member, ...)                                                                         \
    [[maybe_unused]] constexpr auto engine_reflect(::engine::reflect::Tag<T>) {                                        \
        return ::engine::reflect::make_variant<T>(#T, #__VA_ARGS__, &T::member);                                       \
    }

// Reflects a one-member wrapper as the unnamed field "0", as a variant's payload.
#define ENGINE_REFLECT_NEWTYPE(T, member)                                                                              \
    [[maybe_unused]] constexpr auto engine_reflect(::engine::reflect::Tag<T>) {                                        \
        return ::engine::reflect::make_struct<T>(#T, "0", std::tuple{&T::member});                                     \
    }
