#pragma once

// The typed ids of the game data. Every id is a one-field value type that compares, orders and
// hashes like its number. The non-zero ids have no zero value; `OptionalId` stores their absence
// as 0, so it is exactly as large as the id. All ids parse from decimal text by one rule
// (`parse_id`). Plain values; safe to share between threads.

#include <cassert>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <functional>
#include <optional>
#include <string_view>

#include <fmt/format.h>

#include "vosk-file-readers/src/number_text.hpp"

namespace vosk_data {

// Which step of the id text rule failed.
enum class IdParseError { Empty, InvalidDigit, TooLarge, Zero };

// An id that may be zero.
template <class Tag, class Int>
class Id {
public:
    using Value = Int;
    static constexpr bool non_zero = false;

    constexpr Id() noexcept = default;
    constexpr explicit Id(Int value) noexcept : value_(value) {}

    [[nodiscard]] constexpr Int get() const noexcept { return value_; }
    friend constexpr bool operator==(Id, Id) noexcept = default;
    friend constexpr auto operator<=>(Id, Id) noexcept = default;

private:
    Int value_ = 0;
};

// An id that is never zero. Build it with `make`, which refuses 0; the constructor asserts.
template <class Tag>
class NonZeroId {
public:
    using Value = std::uint16_t;
    static constexpr bool non_zero = true;

    [[nodiscard]] static constexpr std::optional<NonZeroId> make(std::uint64_t value) noexcept {
        if (value == 0 || value > 0xFFFF) {
            return std::nullopt;
        }
        return NonZeroId(static_cast<std::uint16_t>(value), Unchecked{});
    }
    // For constants and tests; `value` must not be 0.
    constexpr explicit NonZeroId(std::uint16_t value) noexcept : value_(value) { assert(value != 0); }

    [[nodiscard]] constexpr std::uint16_t get() const noexcept { return value_; }
    friend constexpr bool operator==(NonZeroId, NonZeroId) noexcept = default;
    friend constexpr auto operator<=>(NonZeroId, NonZeroId) noexcept = default;

private:
    struct Unchecked {};
    constexpr NonZeroId(std::uint16_t value, Unchecked) noexcept : value_(value) {}
    std::uint16_t value_;
};

// An optional non-zero id in the id's own 16 bits: 0 is none.
template <class IdType>
requires IdType::non_zero class OptionalId {
public:
    constexpr OptionalId() noexcept = default;
    constexpr OptionalId(std::nullopt_t) noexcept {}               // NOLINT: reads like std::optional
    constexpr OptionalId(IdType id) noexcept : value_(id.get()) {} // NOLINT
    constexpr OptionalId(std::optional<IdType> id) noexcept : value_(id ? id->get() : 0) {} // NOLINT
    // From the stored number, 0 for none (see `raw`).
    [[nodiscard]] static constexpr OptionalId from_raw(std::uint16_t value) noexcept {
        OptionalId id;
        id.value_ = value;
        return id;
    }

    [[nodiscard]] constexpr bool has_value() const noexcept { return value_ != 0; }
    constexpr explicit operator bool() const noexcept { return has_value(); }
    // Only when `has_value()`.
    [[nodiscard]] constexpr IdType operator*() const noexcept { return IdType(value_); }
    [[nodiscard]] constexpr std::optional<IdType> get() const noexcept {
        return has_value() ? std::optional<IdType>(IdType(value_)) : std::nullopt;
    }
    // The stored number, 0 for none.
    [[nodiscard]] constexpr std::uint16_t raw() const noexcept { return value_; }

    friend constexpr bool operator==(OptionalId, OptionalId) noexcept = default;
    friend constexpr bool operator==(OptionalId a, IdType b) noexcept { return a.value_ == b.get(); }
    friend constexpr bool operator==(OptionalId a, std::nullopt_t) noexcept { return !a.has_value(); }

private:
    std::uint16_t value_ = 0;
};

using NpcId = NonZeroId<struct NpcIdTag>;
using SkillId = NonZeroId<struct SkillIdTag>;
using ZoneId = NonZeroId<struct ZoneIdTag>;
using StatusEffectId = NonZeroId<struct StatusEffectIdTag>;
using EffectId = NonZeroId<struct EffectIdTag>;
using EffectFileId = NonZeroId<struct EffectFileIdTag>;
using SoundId = NonZeroId<struct SoundIdTag>;
using JobClassId = NonZeroId<struct JobClassIdTag>;

using MotionId = Id<struct MotionIdTag, std::uint16_t>;
using WarpGateId = Id<struct WarpGateIdTag, std::uint16_t>;
using SkyboxId = Id<struct SkyboxIdTag, std::uint16_t>;
using JobId = Id<struct JobIdTag, std::uint16_t>;
using WorldTicks = Id<struct WorldTicksTag, std::uint64_t>;

// Parses an id from table text: the unsigned number rule of the game files (not empty, one
// optional leading "+", ASCII digits only, within the id's width); non-zero ids also refuse 0.
template <class IdType>
[[nodiscard, gnu::always_inline]] inline std::expected<IdType, IdParseError> parse_id(std::string_view text) noexcept {
    using Value = typename IdType::Value;
    const auto number = vosk_file_readers::parse_decimal<Value>(text);
    if (!number) {
        using E = vosk_file_readers::NumberTextError;
        return std::unexpected(number.error() == E::Empty          ? IdParseError::Empty
                               : number.error() == E::InvalidDigit ? IdParseError::InvalidDigit
                                                                   : IdParseError::TooLarge);
    }
    if constexpr (IdType::non_zero) {
        if (*number == 0) {
            return std::unexpected(IdParseError::Zero);
        }
    }
    return IdType(static_cast<Value>(*number));
}

// The id of `text`, or none when any rule fails (which includes 0 for a non-zero id).
template <class IdType>
[[nodiscard, gnu::always_inline]] inline std::optional<IdType> try_parse_id(std::string_view text) noexcept {
    auto id = parse_id<IdType>(text);
    return id ? std::optional<IdType>(*id) : std::nullopt;
}

} // namespace vosk_data

template <class Tag, class Int>
struct std::hash<vosk_data::Id<Tag, Int>> {
    std::size_t operator()(vosk_data::Id<Tag, Int> id) const noexcept { return std::hash<Int>{}(id.get()); }
};
template <class Tag>
struct std::hash<vosk_data::NonZeroId<Tag>> {
    std::size_t operator()(vosk_data::NonZeroId<Tag> id) const noexcept { return std::hash<std::uint16_t>{}(id.get()); }
};

template <class Tag, class Int>
struct fmt::formatter<vosk_data::Id<Tag, Int>> : fmt::formatter<Int> {
    auto format(vosk_data::Id<Tag, Int> id, format_context& ctx) const {
        return fmt::formatter<Int>::format(id.get(), ctx);
    }
};
template <class Tag>
struct fmt::formatter<vosk_data::NonZeroId<Tag>> : fmt::formatter<std::uint16_t> {
    auto format(vosk_data::NonZeroId<Tag> id, format_context& ctx) const {
        return fmt::formatter<std::uint16_t>::format(id.get(), ctx);
    }
};
template <>
struct fmt::formatter<vosk_data::IdParseError> : fmt::formatter<std::string_view> {
    auto format(vosk_data::IdParseError e, format_context& ctx) const {
        using E = vosk_data::IdParseError;
        std::string_view text = e == E::Empty          ? "empty id text"
                                : e == E::InvalidDigit ? "invalid digit in id text"
                                : e == E::TooLarge     ? "id number too large"
                                                       : "zero for a non-zero id";
        return fmt::formatter<std::string_view>::format(text, ctx);
    }
};
