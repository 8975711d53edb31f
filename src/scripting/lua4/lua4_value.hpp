#pragma once

// A script value. Strings are interned (`Lua4String`), prototypes, host objects and closure upvalue
// lists are shared and never modified, so a copy never allocates. There are no metatables and no
// garbage collector. Not thread-safe beyond what shared ownership gives: one value is used by one
// thread at a time.

#include <any>
#include <cstdint>
#include <expected>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include <fmt/format.h>

#include "src/scripting/lua4/lua4_function.hpp"
#include "src/scripting/lua4/lua4_string.hpp"

namespace vosk_client::lua4 {

struct LuaValueConversionError {
    enum class Kind { InvalidType };
    Kind kind = Kind::InvalidType;
    friend bool operator==(const LuaValueConversionError&, const LuaValueConversionError&) = default;
};

template <class T>
using LuaConversion = std::expected<T, LuaValueConversionError>;

class Lua4Value {
public:
    struct Nil {};
    // A host object; host code gets it back only by naming its exact type (`to_user_type`).
    struct UserData {
        std::shared_ptr<const std::any> value;
    };
    struct Number {
        double value = 0;
    };
    struct String {
        Lua4String value;
    };
    // Never created; kept so that the variant numbering matches the scripts' value kinds.
    struct Table {};
    // A prototype with its captured values, in one shared and immutable record: copying a closure
    // changes one count and nothing more. Empty when default-made. The count is a plain integer,
    // not an atomic one (a script call copies the closure it calls): closures are made by a running
    // script, and a closure and its copies stay with the thread of the VM that made it
    // (prototypes, which threads share, hold no closures).
    class Closure {
    public:
        Closure() = default;
        Closure(std::shared_ptr<const Lua4Function> function, std::vector<Lua4Value> upvalues = {},
                std::uint32_t nesting = 1);
        Closure(const Closure& other) noexcept : record_(other.record_) { retain(record_); }
        Closure(Closure&& other) noexcept : record_(std::exchange(other.record_, nullptr)) {}
        // A closure assigned the record it holds already changes no count.
        Closure& operator=(const Closure& other) noexcept {
            if (record_ != other.record_) {
                // Taken before the old record goes, which may hold `other` among its upvalues.
                const Record* record = other.record_;
                retain(record);
                release(std::exchange(record_, record));
            }
            return *this;
        }
        Closure& operator=(Closure&& other) noexcept {
            if (this != &other) {
                release(std::exchange(record_, std::exchange(other.record_, nullptr)));
            }
            return *this;
        }
        ~Closure() { release(record_); }

        // Null for an empty closure. Lives as long as this closure or a copy of it.
        [[nodiscard]] const Lua4Function* function() const noexcept;
        [[nodiscard]] std::span<const Lua4Value> upvalues() const noexcept;
        // 1 + the deepest closure among the upvalues; bounded so that destroying or printing a
        // value never recurses without end.
        [[nodiscard]] std::uint32_t nesting() const noexcept;

    private:
        struct Record;
        static void retain(const Record* record) noexcept;
        static void release(const Record* record) noexcept;
        // Out of line: destroying the upvalues recurses into this type.
        static void destroy(const Record* record) noexcept;

        const Record* record_ = nullptr;
    };
    struct HostClosure {
        Lua4String name;
    };

    using Variant = std::variant<Nil, UserData, Number, String, Table, Closure, HostClosure>;

    Lua4Value() = default;
    // Numbers, most of the values passed around, are copied and moved without the variant's
    // generic copy (a jump through a table on the kind).
    Lua4Value(const Lua4Value& other)
        : value(other.value.index() == number_index ? Variant(std::in_place_index<number_index>, other.number_held())
                                                    : Variant(other.value)) {}
    Lua4Value(Lua4Value&& other) noexcept
        : value(other.value.index() == number_index ? Variant(std::in_place_index<number_index>, other.number_held())
                                                    : Variant(std::move(other.value))) {}
    Lua4Value& operator=(const Lua4Value&) = default;
    Lua4Value& operator=(Lua4Value&&) noexcept = default;
    ~Lua4Value() = default;
    Lua4Value(Nil) {}                                 // NOLINT(google-explicit-constructor)
    Lua4Value(Number n) : value(n) {}                 // NOLINT(google-explicit-constructor)
    Lua4Value(String s) : value(std::move(s)) {}      // NOLINT(google-explicit-constructor)
    Lua4Value(UserData u) : value(std::move(u)) {}    // NOLINT(google-explicit-constructor)
    Lua4Value(Table t) : value(t) {}                  // NOLINT(google-explicit-constructor)
    Lua4Value(Closure c) : value(std::move(c)) {}     // NOLINT(google-explicit-constructor)
    Lua4Value(HostClosure h) : value(std::move(h)) {} // NOLINT(google-explicit-constructor)

    [[nodiscard]] static Lua4Value number(double n) { return Number{n}; }
    [[nodiscard]] static Lua4Value string(std::string_view s) { return String{Lua4String(s)}; }
    // The name stays interned for the life of the process.
    [[nodiscard]] static Lua4Value host_closure(std::string_view name) { return HostClosure{Lua4String::pinned(name)}; }
    template <class T>
    [[nodiscard]] static Lua4Value user_data(T object) {
        return UserData{std::make_shared<const std::any>(std::move(object))};
    }

    [[nodiscard]] bool is_nil() const noexcept { return std::holds_alternative<Nil>(value); }

    // Inline for numbers, which host functions read on every call.
    [[nodiscard]] LuaConversion<double> to_f64() const {
        if (const auto* n = std::get_if<Number>(&value)) {
            return n->value;
        }
        return text_to_f64();
    }
    [[nodiscard]] LuaConversion<float> to_f32() const;
    [[nodiscard]] LuaConversion<std::int32_t> to_i32() const;
    [[nodiscard]] LuaConversion<std::int64_t> to_i64() const;
    [[nodiscard]] LuaConversion<std::uint64_t> to_usize() const;
    [[nodiscard]] LuaConversion<std::string> to_string() const;

    // The host object when this is user data holding exactly a T, else null. Valid as long as
    // this value or a copy of it exists.
    template <class T>
    [[nodiscard]] const T* to_user_type() const noexcept {
        const auto* user = std::get_if<UserData>(&value);
        return user != nullptr && user->value != nullptr ? std::any_cast<T>(user->value.get()) : nullptr;
    }

    // Script equality: Nil equals Nil, numbers by value (NaN equals nothing), strings by bytes
    // (interned, so by identity);
    // user data, tables and closures equal nothing, not even themselves.
    friend bool operator==(const Lua4Value& a, const Lua4Value& b) noexcept;

    Variant value;

private:
    static constexpr std::size_t number_index = 2;
    static_assert(std::is_same_v<std::variant_alternative_t<number_index, Variant>, Number>);

    // The number of a value the caller has checked holds one.
    [[nodiscard]] Number number_held() const noexcept { return *std::get_if<number_index>(&value); }
    [[nodiscard]] LuaConversion<double> text_to_f64() const;
};

struct Lua4Value::Closure::Record {
    std::shared_ptr<const Lua4Function> function;
    std::vector<Lua4Value> upvalues;
    std::uint32_t nesting = 1;
    // The closures holding this record.
    mutable std::size_t references = 1;
};

inline void Lua4Value::Closure::retain(const Record* record) noexcept {
    if (record != nullptr) {
        ++record->references;
    }
}

inline void Lua4Value::Closure::release(const Record* record) noexcept {
    if (record != nullptr && --record->references == 0) {
        destroy(record);
    }
}

inline const Lua4Function* Lua4Value::Closure::function() const noexcept {
    return record_ != nullptr ? record_->function.get() : nullptr;
}

inline std::span<const Lua4Value> Lua4Value::Closure::upvalues() const noexcept {
    return record_ != nullptr ? std::span<const Lua4Value>(record_->upvalues) : std::span<const Lua4Value>{};
}

inline std::uint32_t Lua4Value::Closure::nesting() const noexcept {
    return record_ != nullptr ? record_->nesting : 1;
}

// Script ordering for the ordered comparisons: numbers numerically, strings by bytes; any other
// pair is unordered (every comparison false).
[[nodiscard]] bool lua4_less(const Lua4Value& x, const Lua4Value& y) noexcept;
[[nodiscard]] bool lua4_less_equal(const Lua4Value& x, const Lua4Value& y) noexcept;

// Parses text as a script number: optional sign, digits, point, exponent, "inf", "NaN"; no blanks.
[[nodiscard]] LuaConversion<double> parse_lua4_number(std::string_view text);

} // namespace vosk_client::lua4

// Debug form for log lines: Nil, Number(1.0), String("text"), HostClosure("name"), …
template <>
struct fmt::formatter<vosk_client::lua4::Lua4Value> : fmt::formatter<std::string_view> {
    format_context::iterator format(const vosk_client::lua4::Lua4Value& value, format_context& ctx) const;
};

template <>
struct fmt::formatter<vosk_client::lua4::LuaValueConversionError> : fmt::formatter<std::string_view> {
    auto format(const vosk_client::lua4::LuaValueConversionError&, format_context& ctx) const {
        return fmt::formatter<std::string_view>::format("InvalidType", ctx);
    }
};
