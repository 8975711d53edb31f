#pragma once

// The debug text of records, as log lines and test failures show them:
// `Name { field: value, … }`, `Some(x)`/`None` for optionals, `[a, b]` for lists, `(a, b)` for
// pairs, durations with their unit ("5s"), quoted and
// escaped text, and the alternative of a variant printed as itself.
//
//     VOSK_DEBUG_FORMAT(my_ns::Record, "Record", id, name)
//
// placed at global scope after the type, gives `fmt::formatter<my_ns::Record>`. A field's type
// needs a formatter of its own unless it is a number, bool, text, optional, list or variant.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include <fmt/chrono.h>
#include <fmt/format.h>

#include "vosk-core/src/record_fields.hpp"

namespace vosk_core::debug {

template <class T>
struct is_optional : std::false_type {};
template <class T>
struct is_optional<std::optional<T>> : std::true_type {};
template <class T>
struct is_list : std::false_type {};
template <class T, class A>
struct is_list<std::vector<T, A>> : std::true_type {};
template <class T, std::size_t N>
struct is_list<std::array<T, N>> : std::true_type {};
template <class T>
struct is_pair : std::false_type {};
template <class A, class B>
struct is_pair<std::pair<A, B>> : std::true_type {};
template <class T>
struct is_variant : std::false_type {};
template <class... T>
struct is_variant<std::variant<T...>> : std::true_type {};

template <class T>
void write(std::string& out, const T& value) {
    if constexpr (std::is_same_v<T, bool>) {
        out += value ? "true" : "false";
    } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
        fmt::format_to(std::back_inserter(out), "{:?}", std::string_view(value));
    } else if constexpr (is_optional<T>::value) {
        if (value) {
            out += "Some(";
            write(out, *value);
            out += ')';
        } else {
            out += "None";
        }
    } else if constexpr (is_list<T>::value) {
        out += '[';
        bool first = true;
        for (const auto& element : value) {
            if (!first) {
                out += ", ";
            }
            first = false;
            write(out, element);
        }
        out += ']';
    } else if constexpr (is_pair<T>::value) {
        out += '(';
        write(out, value.first);
        out += ", ";
        write(out, value.second);
        out += ')';
    } else if constexpr (is_variant<T>::value) {
        std::visit([&](const auto& alternative) { write(out, alternative); }, value);
    } else {
        fmt::format_to(std::back_inserter(out), "{}", value);
    }
}

template <class T>
void write_field(std::string& out, bool& first, std::string_view name, const T& value) {
    out += first ? " " : ", ";
    first = false;
    out += name;
    out += ": ";
    write(out, value);
}

// `value` as an expression that depends on `Context`. A formatter's `format` that reaches its
// record through it is a template whose body, and every `write` it calls, compiles only in the
// units that print the record, not in every unit that includes the record's header.
template <class Context, class T>
const T& dependent(const T& value) noexcept {
    return value;
}

} // namespace vosk_core::debug

#define VOSK_DEBUG_EXPAND(x) x
#define VOSK_DEBUG_FIELD(field) vosk_core::debug::write_field(out, first, #field, value.field);
#define VOSK_DEBUG_FE_1(m, x) m(x)
#define VOSK_DEBUG_FE_2(m, x, ...) m(x) VOSK_DEBUG_EXPAND(VOSK_DEBUG_FE_1(m, __VA_ARGS__))
#define VOSK_DEBUG_FE_3(m, x, ...) m(x) VOSK_DEBUG_EXPAND(VOSK_DEBUG_FE_2(m, __VA_ARGS__))
#define VOSK_DEBUG_FE_4(m, x, ...) m(x) VOSK_DEBUG_EXPAND(VOSK_DEBUG_FE_3(m, __VA_ARGS__))
#define VOSK_DEBUG_FE_5(m, x, ...) m(x) VOSK_DEBUG_EXPAND(VOSK_DEBUG_FE_4(m, __VA_ARGS__))
#define VOSK_DEBUG_FE_6(m, x, ...) m(x) VOSK_DEBUG_EXPAND(VOSK_DEBUG_FE_5(m, __VA_ARGS__))
#define VOSK_DEBUG_FE_7(m, x, ...) m(x) VOSK_DEBUG_EXPAND(VOSK_DEBUG_FE_6(m, __VA_ARGS__))
#define VOSK_DEBUG_FE_8(m, x, ...) m(x) VOSK_DEBUG_EXPAND(VOSK_DEBUG_FE_7(m, __VA_ARGS__))
#define VOSK_DEBUG_FE_9(m, x, ...) m(x) VOSK_DEBUG_EXPAND(VOSK_DEBUG_FE_8(m, __VA_ARGS__))
#define VOSK_DEBUG_FE_10(m, x, ...) m(x) VOSK_DEBUG_EXPAND(VOSK_DEBUG_FE_9(m, __VA_ARGS__))
#define VOSK_DEBUG_FE_11(m, x, ...) m(x) VOSK_DEBUG_EXPAND(VOSK_DEBUG_FE_10(m, __VA_ARGS__))
#define VOSK_DEBUG_FE_12(m, x, ...) m(x) VOSK_DEBUG_EXPAND(VOSK_DEBUG_FE_11(m, __VA_ARGS__))
#define VOSK_DEBUG_FE_13(m, x, ...) m(x) VOSK_DEBUG_EXPAND(VOSK_DEBUG_FE_12(m, __VA_ARGS__))
#define VOSK_DEBUG_FE_14(m, x, ...) m(x) VOSK_DEBUG_EXPAND(VOSK_DEBUG_FE_13(m, __VA_ARGS__))
#define VOSK_DEBUG_FE_15(m, x, ...) m(x) VOSK_DEBUG_EXPAND(VOSK_DEBUG_FE_14(m, __VA_ARGS__))
#define VOSK_DEBUG_FE_16(m, x, ...) m(x) VOSK_DEBUG_EXPAND(VOSK_DEBUG_FE_15(m, __VA_ARGS__))
#define VOSK_DEBUG_PICK(_1, _2, _3, _4, _5, _6, _7, _8, _9, _10, _11, _12, _13, _14, _15, _16, name, ...) name
#define VOSK_DEBUG_FOR_EACH(m, ...)                                                                                    \
    VOSK_DEBUG_EXPAND(VOSK_DEBUG_PICK(                                                                                 \
        __VA_ARGS__, VOSK_DEBUG_FE_16, VOSK_DEBUG_FE_15, VOSK_DEBUG_FE_14, VOSK_DEBUG_FE_13, VOSK_DEBUG_FE_12,         \
        VOSK_DEBUG_FE_11, VOSK_DEBUG_FE_10, VOSK_DEBUG_FE_9, VOSK_DEBUG_FE_8, VOSK_DEBUG_FE_7, VOSK_DEBUG_FE_6,        \
        VOSK_DEBUG_FE_5, VOSK_DEBUG_FE_4, VOSK_DEBUG_FE_3, VOSK_DEBUG_FE_2, VOSK_DEBUG_FE_1)(m, __VA_ARGS__))

// A record with fields: `Name { a: 1, b: "x" }`. Every field of the record is listed.
#define VOSK_DEBUG_FORMAT(Type, name, ...)                                                                             \
    template <>                                                                                                        \
    struct fmt::formatter<Type> {                                                                                      \
        constexpr auto parse(fmt::format_parse_context& ctx) { return ctx.begin(); }                                   \
        template <class FormatContext>                                                                                 \
        auto format(const Type& record, FormatContext& ctx) const {                                                    \
            static_assert(vosk_core::has_field_count<Type, vosk_core::count_listed(#__VA_ARGS__), FormatContext>(),    \
                          "VOSK_DEBUG_FORMAT(" #Type ", …) must list every field");                                    \
            const auto& value = vosk_core::debug::dependent<FormatContext>(record);                                    \
            std::string out = name " {";                                                                               \
            bool first = true;                                                                                         \
            VOSK_DEBUG_FOR_EACH(VOSK_DEBUG_FIELD, __VA_ARGS__)                                                         \
            out += " }";                                                                                               \
            return fmt::format_to(ctx.out(), "{}", out);                                                               \
        }                                                                                                              \
    };

// A record without fields, printed as its name.
#define VOSK_DEBUG_FORMAT_UNIT(Type, name)                                                                             \
    template <>                                                                                                        \
    struct fmt::formatter<Type> : fmt::formatter<std::string_view> {                                                   \
        auto format(const Type&, fmt::format_context& ctx) const {                                                     \
            return fmt::formatter<std::string_view>::format(name, ctx);                                                \
        }                                                                                                              \
    };
