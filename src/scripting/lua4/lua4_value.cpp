/*
 * Converts script values to C++ numbers and text, compares them, and prints them for diagnostics.
 * Conversions accept only numbers and strings and report anything else as one common error. Text
 * becomes a double in parse_lua4_number, and numeric() also tells the signed integer conversions
 * whether text was the source, because they clamp text but reject numbers out of range.
 * Comparisons convert nothing, so values of different kinds are neither equal nor ordered.
 * Printing gathers the whole text in one buffer, recursing through closure upvalues, before
 * handing it to fmt.
 */
#include "src/scripting/lua4/lua4_value.hpp"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "src/scripting/lua4/lua4_number_text.hpp"
#include "vosk-core/src/numeric.hpp"
#include "vosk-core/src/overloaded.hpp"

namespace vosk_client::lua4 {

namespace {

constexpr auto invalid = LuaValueConversionError{};

// T cannot be deduced from an empty argument list, so each caller names its result type.
template <class T>
LuaConversion<T> fail() {
    return std::unexpected(invalid);
}

// Folds only A to Z, so the result does not depend on the locale as it would with tolower.
bool ascii_iequals(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) {
            return false;
        }
    }
    return true;
}

// The number of a Number, or the parsed text of a String.
LuaConversion<double> numeric(const Lua4Value& v, bool& from_text) {
    // Set on every path, so callers may read it after any successful conversion.
    from_text = false;
    if (const auto* n = std::get_if<Lua4Value::Number>(&v.value)) {
        return n->value;
    }
    if (const auto* s = std::get_if<Lua4Value::String>(&v.value)) {
        from_text = true;
        return parse_lua4_number(s->value.view());
    }
    return fail<double>();
}

} // namespace

// Stores `nesting` as given without checking it: the caller must pass one more than the deepest
// closure among the upvalues, as Frame::closure computes it.
Lua4Value::Closure::Closure(std::shared_ptr<const Lua4Function> function, std::vector<Lua4Value> upvalues,
                            std::uint32_t nesting)
    : record_(new Record{std::move(function), std::move(upvalues), nesting}) {}

// Deleting a record also destroys its upvalues, which may be closures themselves.
void Lua4Value::Closure::destroy(const Record* record) noexcept {
    delete record;
}

// Takes one optional sign, then inf, infinity or nan in any letter case, or a decimal number.
// "-2.5e3" is split into the sign and "2.5e3", giving -2500. Empty text, surrounding spaces and
// hexadecimal such as "0x10" fail.
LuaConversion<double> parse_lua4_number(std::string_view text) {
    std::string_view body = text;
    bool negative = false;
    // from_chars does not accept a leading plus, so the sign is handled here. A second sign is
    // refused further down, which makes "+-5" fail.
    if (!body.empty() && (body.front() == '+' || body.front() == '-')) {
        negative = body.front() == '-';
        body.remove_prefix(1);
    }
    if (ascii_iequals(body, "inf") || ascii_iequals(body, "infinity")) {
        return negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
    }
    if (ascii_iequals(body, "nan")) {
        return std::numeric_limits<double>::quiet_NaN();
    }
    // Only the decimal form is left: digits, point, exponent.
    if (body.empty() || body.find_first_not_of("0123456789.eE+-") != std::string_view::npos || body.front() == '+' ||
        body.front() == '-') {
        return fail<double>();
    }
    double value = 0;
    const auto [end, ec] = std::from_chars(body.data(), body.data() + body.size(), value);
    // from_chars stops at the first character it cannot use, so leftovers mean malformed text:
    // "1.5.2" stops after "1.5" and "1e" after "1". An out-of-range number is still consumed whole
    // and passes on to the next test.
    if (end != body.data() + body.size()) {
        return fail<double>();
    }
    if (ec == std::errc::result_out_of_range) {
        // Too large gives infinity and too small zero, as strtod does.
        const std::string copy(body);
        // strtod needs a terminating zero, which a string_view does not promise, hence the copy.
        value = std::strtod(copy.c_str(), nullptr);
    } else if (ec != std::errc{}) {
        return fail<double>();
    }
    return negative ? -value : value;
}

// Despite the name, a Number is accepted too and returned unchanged.
LuaConversion<double> Lua4Value::text_to_f64() const {
    bool from_text = false;
    return numeric(*this, from_text);
}

LuaConversion<float> Lua4Value::to_f32() const {
    VOSK_TRY(const double n, to_f64());
    constexpr double largest = std::numeric_limits<float>::max();
    // Halfway between the largest float and the next power of two: from there on the nearest is
    // infinity.
    constexpr double overflow = 3.4028235677973366e38;
    // Converting a finite double beyond the range of float is undefined in C++, so those are
    // settled before the cast: 3.4028235e38 gives the largest float, 1e39 infinity and -1e39 minus
    // infinity. NaN and infinities go on to the cast, which handles them.
    if (std::isfinite(n) && std::fabs(n) > largest) {
        const float limit =
            std::fabs(n) < overflow ? std::numeric_limits<float>::max() : std::numeric_limits<float>::infinity();
        return n < 0 ? -limit : limit;
    }
    return static_cast<float>(n);
}

LuaConversion<std::int32_t> Lua4Value::to_i32() const {
    bool from_text = false;
    VOSK_TRY(const double n, numeric(*this, from_text));
    // Text and numbers differ here: the string "3000000000" saturates to 2147483647, while the
    // number 3000000000 fails.
    if (from_text) {
        return vosk_core::saturating_cast<std::int32_t>(n);
    }
    // The bounds are one wider than the type because the cast drops the fraction: 2147483647.9
    // becomes 2147483647 and -2147483648.5 becomes -2147483648. The negated form also rejects NaN,
    // for which both comparisons are false.
    if (!(n > -2147483649.0 && n < 2147483648.0)) {
        return fail<std::int32_t>();
    }
    return static_cast<std::int32_t>(n);
}

LuaConversion<std::int64_t> Lua4Value::to_i64() const {
    bool from_text = false;
    VOSK_TRY(const double n, numeric(*this, from_text));
    if (from_text) {
        return vosk_core::saturating_cast<std::int64_t>(n);
    }
    // 2^63 is exact as a double, while the largest int64 is not and would round up to it, so the
    // upper bound is exclusive. The lower bound is itself a valid result.
    constexpr double two_63 = 9223372036854775808.0;
    if (!(n >= -two_63 && n < two_63)) {
        return fail<std::int64_t>();
    }
    return static_cast<std::int64_t>(n);
}

// Text does not pass through a double here: it must be plain digits, so "1e3" and "1.5" fail, and
// "18446744073709551615" keeps every digit.
LuaConversion<std::uint64_t> Lua4Value::to_usize() const {
    if (const auto* number = std::get_if<Number>(&value)) {
        const double n = number->value;
        // Anything above -1 truncates to zero or more, so -0.5 gives 0. The upper bound is 2^64,
        // exclusive, and NaN fails both tests.
        if (!(n > -1.0 && n < 18446744073709551616.0)) {
            return fail<std::uint64_t>();
        }
        return static_cast<std::uint64_t>(n);
    }
    if (const auto* s = std::get_if<String>(&value)) {
        std::string_view digits = s->value.view();
        // One plus is dropped because from_chars refuses it; "++5" and "-5" then fail the digit
        // test.
        if (!digits.empty() && digits.front() == '+') {
            digits.remove_prefix(1);
        }
        if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos) {
            return fail<std::uint64_t>();
        }
        std::uint64_t out = 0;
        const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), out);
        // Digits alone can still overflow: 18446744073709551616 is an error here, not clamped as
        // in the signed conversions.
        if (ec != std::errc{} || end != digits.data() + digits.size()) {
            return fail<std::uint64_t>();
        }
        return out;
    }
    return fail<std::uint64_t>();
}

// Fails for nil, tables, functions and user data; the formatter at the end prints those.
LuaConversion<std::string> Lua4Value::to_string() const {
    if (const auto* n = std::get_if<Number>(&value)) {
        return format_lua4_number(n->value);
    }
    if (const auto* s = std::get_if<String>(&value)) {
        return s->value.str();
    }
    return fail<std::string>();
}

bool operator==(const Lua4Value& a, const Lua4Value& b) noexcept {
    // The number 1 and the string "1" are unequal. Equal kinds also guarantee that the std::get
    // calls below cannot throw, which noexcept relies on.
    if (a.value.index() != b.value.index()) {
        return false;
    }
    if (a.is_nil()) {
        return true;
    }
    if (const auto* n = std::get_if<Lua4Value::Number>(&a.value)) {
        // NaN is unequal to itself, so OP_JMPNE jumps when it is compared with NaN.
        return n->value == std::get<Lua4Value::Number>(b.value).value;
    }
    if (const auto* s = std::get_if<Lua4Value::String>(&a.value)) {
        // Strings are interned, so this compares addresses and its cost does not grow with the
        // length.
        return s->value == std::get<Lua4Value::String>(b.value).value;
    }
    return false;
}

// Two numbers compare by value and two strings byte by byte, regardless of locale, so "10" is less
// than "9" and "Z" less than "a". Any other pair gives false rather than an error.
bool lua4_less(const Lua4Value& x, const Lua4Value& y) noexcept {
    const auto* xn = std::get_if<Lua4Value::Number>(&x.value);
    const auto* yn = std::get_if<Lua4Value::Number>(&y.value);
    if (xn != nullptr && yn != nullptr) {
        return xn->value < yn->value;
    }
    const auto* xs = std::get_if<Lua4Value::String>(&x.value);
    const auto* ys = std::get_if<Lua4Value::String>(&y.value);
    return xs != nullptr && ys != nullptr && xs->value.view() < ys->value.view();
}

// Spelled out instead of negating lua4_less with swapped operands, which would give true for NaN
// and for values that have no order.
bool lua4_less_equal(const Lua4Value& x, const Lua4Value& y) noexcept {
    const auto* xn = std::get_if<Lua4Value::Number>(&x.value);
    const auto* yn = std::get_if<Lua4Value::Number>(&y.value);
    if (xn != nullptr && yn != nullptr) {
        return xn->value <= yn->value;
    }
    const auto* xs = std::get_if<Lua4Value::String>(&x.value);
    const auto* ys = std::get_if<Lua4Value::String>(&y.value);
    return xs != nullptr && ys != nullptr && xs->value.view() <= ys->value.view();
}

} // namespace vosk_client::lua4

namespace {

using vosk_client::lua4::Lua4Value;

void append_quoted(fmt::memory_buffer& out, std::string_view text) {
    out.push_back('"');
    for (const char c : text) {
        switch (c) {
        case '"':
            fmt::format_to(std::back_inserter(out), "\\\"");
            break;
        case '\\':
            fmt::format_to(std::back_inserter(out), "\\\\");
            break;
        case '\n':
            fmt::format_to(std::back_inserter(out), "\\n");
            break;
        case '\r':
            fmt::format_to(std::back_inserter(out), "\\r");
            break;
        case '\t':
            fmt::format_to(std::back_inserter(out), "\\t");
            break;
        default:
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
                fmt::format_to(std::back_inserter(out), "\\u{{{:x}}}", static_cast<unsigned>(c));
            } else {
                out.push_back(c);
            }
        }
    }
    out.push_back('"');
}

// Closures share their upvalues and nest up to the prototype limit, so a few hundred instructions
// build a value whose full text would double with every level; the upvalue lists stop once the
// text has this many bytes.
constexpr std::size_t max_upvalue_text = 4096;

// Every level of the recursion appends to the same buffer, so its size measures the whole text so
// far and not just the current value.
void append_value(fmt::memory_buffer& out, const Lua4Value& value) {
    std::visit(
        vosk_core::Overloaded{
            [&](const Lua4Value::Nil&) { fmt::format_to(std::back_inserter(out), "Nil"); },
            [&](const Lua4Value::UserData&) { fmt::format_to(std::back_inserter(out), "UserData(<host value>)"); },
            [&](const Lua4Value::Number& n) {
                fmt::format_to(std::back_inserter(out), "Number({})",
                               vosk_client::lua4::format_lua4_number_debug(n.value));
            },
            [&](const Lua4Value::String& s) {
                fmt::format_to(std::back_inserter(out), "String(");
                append_quoted(out, s.value.view());
                out.push_back(')');
            },
            [&](const Lua4Value::Table&) { fmt::format_to(std::back_inserter(out), "Table"); },
            [&](const Lua4Value::Closure& c) {
                fmt::format_to(std::back_inserter(out), "Closure(");
                if (c.function() != nullptr) {
                    const auto& f = *c.function();
                    // Gives the sizes of the prototype's lists rather than their contents, so
                    // nested prototypes are not followed.
                    fmt::format_to(std::back_inserter(out),
                                   "Lua4Function {{ source: {:?}, line: {}, num_parameters: {}, is_var_arg: {}, "
                                   "max_stack_size: {}, local_vars: {}, line_infos: {}, constant_strings: {}, "
                                   "constant_numbers: {}, constant_functions: {}, instructions: {} }}",
                                   f.source, f.line, f.num_parameters, f.is_var_arg, f.max_stack_size,
                                   f.local_vars.size(), f.line_infos.size(), f.constant_strings.size(),
                                   f.constant_numbers.size(), f.constant_functions.size(), f.instructions.size());
                }
                fmt::format_to(std::back_inserter(out), ", [");
                bool first = true;
                for (const Lua4Value& upvalue : c.upvalues()) {
                    // Tested before each upvalue, so the limit is soft: one string of 10000 bytes
                    // is written whole and the next upvalue becomes "...". Enclosing lists that
                    // still have upvalues to write stop the same way, and every bracket is still
                    // closed.
                    if (out.size() >= max_upvalue_text) {
                        fmt::format_to(std::back_inserter(out), "{}...", first ? "" : ", ");
                        break;
                    }
                    fmt::format_to(std::back_inserter(out), "{}", first ? "" : ", ");
                    first = false;
                    append_value(out, upvalue);
                }
                fmt::format_to(std::back_inserter(out), "])");
            },
            [&](const Lua4Value::HostClosure& h) {
                fmt::format_to(std::back_inserter(out), "HostClosure(");
                append_quoted(out, h.name.view());
                out.push_back(')');
            },
        },
        value.value);
}

} // namespace

// The text is completed first so that a width or alignment in the format string applies to the
// value as a whole.
fmt::format_context::iterator fmt::formatter<Lua4Value>::format(const Lua4Value& value, format_context& ctx) const {
    fmt::memory_buffer out;
    append_value(out, value);
    return fmt::formatter<std::string_view>::format(std::string_view(out.data(), out.size()), ctx);
}
