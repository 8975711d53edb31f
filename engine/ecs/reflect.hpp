#pragma once

// Reflection data without registration or global state.
//
//   struct Position { float x, y, z; };
//   ENGINE_REFLECT(Position, x, y, z)                 // beside the type, in its namespace
//   enum class SoundCategory { BackgroundMusic, Ui };
//   ENGINE_REFLECT_ENUM(SoundCategory, BackgroundMusic, Ui)
//
// The macros define a constexpr function `engine_reflect(engine::reflect::Tag<T>)` found by
// argument-dependent lookup, so types of any namespace can be reflected beside their definition.
// Field and variant names and orders are exactly those listed. `TypeRegistry` (type_registry.hpp)
// turns this data into type-erased entries.

#include <array>
#include <cstddef>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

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

template <class T, class Members>
constexpr auto make_struct(std::string_view name, std::string_view field_list, Members members) {
    return StructInfo<T, Members>{name, split_names<std::tuple_size_v<Members>>(field_list), members};
}

template <class T, class... Vs>
constexpr auto make_enum(std::string_view name, std::string_view variant_list, Vs... values) {
    return EnumInfo<T, sizeof...(Vs)>{name, split_names<sizeof...(Vs)>(variant_list), {values...}};
}

template <class T>
concept Reflected = requires { engine_reflect(Tag<T>{}); };

template <class T>
constexpr auto info() {
    return engine_reflect(Tag<T>{});
}

template <class T>
struct is_struct_info : std::false_type {};
template <class T, class M>
struct is_struct_info<StructInfo<T, M>> : std::true_type {};

template <class T>
concept ReflectedStruct = Reflected<T> && is_struct_info<decltype(info<T>())>::value;
template <class T>
concept ReflectedEnum = Reflected<T> && !ReflectedStruct<T>;

} // namespace engine::reflect

// ---- Macro machinery: a FOR_EACH that joins with commas (up to 256 arguments) ----
#define ENGINE_REFLECT_PARENS ()
#define ENGINE_REFLECT_EXPAND(...)                                                                                 \
    ENGINE_REFLECT_EXPAND4(ENGINE_REFLECT_EXPAND4(ENGINE_REFLECT_EXPAND4(ENGINE_REFLECT_EXPAND4(__VA_ARGS__))))
#define ENGINE_REFLECT_EXPAND4(...)                                                                                \
    ENGINE_REFLECT_EXPAND3(ENGINE_REFLECT_EXPAND3(ENGINE_REFLECT_EXPAND3(ENGINE_REFLECT_EXPAND3(__VA_ARGS__))))
#define ENGINE_REFLECT_EXPAND3(...)                                                                                \
    ENGINE_REFLECT_EXPAND2(ENGINE_REFLECT_EXPAND2(ENGINE_REFLECT_EXPAND2(ENGINE_REFLECT_EXPAND2(__VA_ARGS__))))
#define ENGINE_REFLECT_EXPAND2(...) __VA_ARGS__
#define ENGINE_REFLECT_FOR_EACH(m, T, ...)                                                                         \
    __VA_OPT__(ENGINE_REFLECT_EXPAND(ENGINE_REFLECT_FOR_EACH_HELPER(m, T, __VA_ARGS__)))
#define ENGINE_REFLECT_FOR_EACH_HELPER(m, T, a1, ...)                                                              \
    m(T, a1) __VA_OPT__(, ENGINE_REFLECT_FOR_EACH_AGAIN ENGINE_REFLECT_PARENS(m, T, __VA_ARGS__))
#define ENGINE_REFLECT_FOR_EACH_AGAIN() ENGINE_REFLECT_FOR_EACH_HELPER
#define ENGINE_REFLECT_MEMBER(T, f) &T::f
#define ENGINE_REFLECT_VALUE(T, v) T::v

// Reflects a struct: its name and the listed fields, in order.
#define ENGINE_REFLECT(T, ...)                                                                                     \
    [[maybe_unused]] constexpr auto engine_reflect(::engine::reflect::Tag<T>) {                                    \
        return ::engine::reflect::make_struct<T>(                                                                  \
            #T, #__VA_ARGS__, std::tuple{ENGINE_REFLECT_FOR_EACH(ENGINE_REFLECT_MEMBER, T, __VA_ARGS__)});          \
    }

// Reflects an enum with unit variants: its name and the listed enumerators, in order.
#define ENGINE_REFLECT_ENUM(T, ...)                                                                                \
    [[maybe_unused]] constexpr auto engine_reflect(::engine::reflect::Tag<T>) {                                    \
        return ::engine::reflect::make_enum<T>(#T, #__VA_ARGS__,                                                    \
                                               ENGINE_REFLECT_FOR_EACH(ENGINE_REFLECT_VALUE, T, __VA_ARGS__));     \
    }
