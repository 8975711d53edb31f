/*
 * Gives quest codes typed values and the text each value prints as. Two functions turn raw codes
 * into a variable type or an item and report a bad code as an error or an empty optional. The enum
 * formatters index a table of names by the enumerator's value, so stored code, enumerator order
 * and name order must change together. Ranges and spawn locations are instead written piece by
 * piece into a string, which is then copied to the output.
 */
#pragma once

// The small enums and value types shared by the quest files' condition and reward records.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <variant>

#include <fmt/format.h>

#include "vosk-core/src/debug_format.hpp"
#include "vosk-core/src/expected.hpp"

namespace vosk_file_readers {

// Both ends belong to the range.
template <class T>
struct QsdRange {
    // A default range of numbers is 0 to 0, which still contains the value 0 and so is not an
    // empty range. Nothing here checks that start is at most end.
    T start{};
    T end{};
    friend bool operator==(const QsdRange&, const QsdRange&) = default;
};

// Stored as a u16 whose high byte is the index and whose low byte is 0.
enum class QsdVariableType : std::uint8_t { Variable, Switch, Timer, Episode, Job, Planet, Union };

// Fails with "Invalid QsdVariableType {}" for any other code.
[[nodiscard]] vosk_core::Result<QsdVariableType> qsd_variable_type_from_code(std::uint16_t code);

// Whose variables or timers a record means; codes 0, 1, 2.
enum class QsdObjectType : std::uint8_t { SelectedNpc, SelectedEvent, QuestOwner };

// An item named by one u32 code: below 1,000,000 it is type × 1000 + number, else type ×
// 1,000,000 + number.
struct QsdItem {
    // Both defaults are 0, a value qsd_item_from_code refuses, so a default item never equals one
    // it returns.
    std::size_t item_number = 0;
    std::size_t item_type = 0;
    friend bool operator==(const QsdItem&, const QsdItem&) = default;
};

// None when either part of the code is 0.
[[nodiscard]] std::optional<QsdItem> qsd_item_from_code(std::uint32_t code) noexcept;

// Where spawned monsters appear; codes 0 to 3 in alternative order.
struct QsdSpawnMonsterLocation {
    // Comparing two variants compares their alternatives with ==, so even the empty structs need
    // the operator for the outer defaulted comparison to work.
    struct QuestOwner {
        friend bool operator==(const QuestOwner&, const QuestOwner&) = default;
    };
    struct SelectedNpc {
        friend bool operator==(const SelectedNpc&, const SelectedNpc&) = default;
    };
    struct SelectedEvent {
        friend bool operator==(const SelectedEvent&, const SelectedEvent&) = default;
    };
    struct Position {
        std::size_t zone = 0;
        // Coordinates compare as floats, so a position with a NaN in it is not equal even to
        // itself.
        float x = 0;
        float y = 0;
        friend bool operator==(const Position&, const Position&) = default;
    };

    // A default location holds QuestOwner, the first alternative. Reordering the alternatives
    // changes both that default and the match with the codes.
    std::variant<QuestOwner, SelectedNpc, SelectedEvent, Position> value;
    friend bool operator==(const QsdSpawnMonsterLocation&, const QsdSpawnMonsterLocation&) = default;
};

// Codes 0 to 2.
enum class QsdNpcMessageType : std::uint8_t { Chat, Shout, Announce };

// Codes 0 to 2.
enum class QsdTeamNumberSource : std::uint8_t { Unique, Clan, Party };

} // namespace vosk_file_readers

template <>
struct fmt::formatter<vosk_file_readers::QsdVariableType> : fmt::formatter<std::string_view> {
    auto format(vosk_file_readers::QsdVariableType type, format_context& ctx) const {
        constexpr std::string_view names[] = {"Variable", "Switch", "Timer", "Episode", "Job", "Planet", "Union"};
        // The index is not checked, so the value must be a declared enumerator;
        // qsd_variable_type_from_code ensures this by refusing an index above Union. Formatting
        // through the base class keeps width and alignment working: with {:>8}, Timer gets three
        // leading spaces.
        return fmt::formatter<std::string_view>::format(names[static_cast<std::size_t>(type)], ctx);
    }
};

template <>
struct fmt::formatter<vosk_file_readers::QsdObjectType> : fmt::formatter<std::string_view> {
    auto format(vosk_file_readers::QsdObjectType type, format_context& ctx) const {
        constexpr std::string_view names[] = {"SelectedNpc", "SelectedEvent", "QuestOwner"};
        return fmt::formatter<std::string_view>::format(names[static_cast<std::size_t>(type)], ctx);
    }
};

template <>
struct fmt::formatter<vosk_file_readers::QsdItem> : fmt::formatter<std::string_view> {
    auto format(const vosk_file_readers::QsdItem& item, format_context& ctx) const {
        // Doubled braces print as single ones: type 5, number 12 gives QsdItem { item_number: 12,
        // item_type: 5 }.
        return fmt::format_to(ctx.out(), "QsdItem {{ item_number: {}, item_type: {} }}", item.item_number,
                              item.item_type);
    }
};

template <class T>
struct fmt::formatter<vosk_file_readers::QsdRange<T>> {
    // Consumes nothing, so a plain {} is accepted and fmt rejects any further format options.
    constexpr auto parse(fmt::format_parse_context& ctx) { return ctx.begin(); }
    auto format(const vosk_file_readers::QsdRange<T>& range, fmt::format_context& ctx) const {
        std::string out;
        vosk_core::debug::write(out, range.start);
        // The equals sign marks the end as part of the range.
        out += "..=";
        vosk_core::debug::write(out, range.end);
        return fmt::format_to(ctx.out(), "{}", out);
    }
};

template <>
struct fmt::formatter<vosk_file_readers::QsdNpcMessageType> : fmt::formatter<std::string_view> {
    auto format(vosk_file_readers::QsdNpcMessageType type, format_context& ctx) const {
        static constexpr std::string_view names[] = {"Chat", "Shout", "Announce"};
        return fmt::formatter<std::string_view>::format(names[static_cast<std::size_t>(type)], ctx);
    }
};

template <>
struct fmt::formatter<vosk_file_readers::QsdTeamNumberSource> : fmt::formatter<std::string_view> {
    auto format(vosk_file_readers::QsdTeamNumberSource source, format_context& ctx) const {
        static constexpr std::string_view names[] = {"Unique", "Clan", "Party"};
        return fmt::formatter<std::string_view>::format(names[static_cast<std::size_t>(source)], ctx);
    }
};

VOSK_DEBUG_FORMAT_UNIT(vosk_file_readers::QsdSpawnMonsterLocation::QuestOwner, "QuestOwner")
VOSK_DEBUG_FORMAT_UNIT(vosk_file_readers::QsdSpawnMonsterLocation::SelectedNpc, "SelectedNpc")
VOSK_DEBUG_FORMAT_UNIT(vosk_file_readers::QsdSpawnMonsterLocation::SelectedEvent, "SelectedEvent")
VOSK_DEBUG_FORMAT(vosk_file_readers::QsdSpawnMonsterLocation::Position, "Position", zone, x, y)

template <>
struct fmt::formatter<vosk_file_readers::QsdSpawnMonsterLocation> {
    constexpr auto parse(fmt::format_parse_context& ctx) { return ctx.begin(); }
    auto format(const vosk_file_readers::QsdSpawnMonsterLocation& location, fmt::format_context& ctx) const {
        std::string out;
        // Only the variant is handed on, so this formatter adds no name of its own around the
        // alternative's text.
        vosk_core::debug::write(out, location.value);
        return fmt::format_to(ctx.out(), "{}", out);
    }
};
