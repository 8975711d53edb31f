#pragma once

// What the QSD condition and reward readers share: flags, failures, the two record kinds both
// families store as counted lists (quest variables and ability values), and the table a family's
// readers stand in, one reader a record kind.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "vosk-core/src/expected.hpp"
#include "vosk-file-readers/src/count_check.hpp"
#include "vosk-file-readers/src/qsd_types.hpp"
#include "vosk-file-readers/src/reader.hpp"

namespace vosk_file_readers::qsd_records {

inline std::unexpected<vosk_core::Error> fail(std::string message) {
    return std::unexpected(vosk_core::Error(std::move(message)));
}

inline ReadResult<bool> read_flag(VoskFileReader& reader) {
    VOSK_TRY(const std::uint8_t value, reader.read_u8());
    return value != 0;
}

// An operator byte converted by `from_code`, else "Invalid <name> <code>".
template <class FromCode>
auto read_operator(VoskFileReader& reader, FromCode from_code, std::string_view name)
    -> vosk_core::Result<typename decltype(from_code(0U))::value_type> {
    VOSK_TRY(const std::uint8_t code, reader.read_u8());
    const auto op = from_code(code);
    if (!op) {
        return fail(fmt::format("Invalid {} {}", name, code));
    }
    return *op;
}

// A list of quest variables: u16 id, u16 type, i16 value, operator (read by `read_op`), 1 pad.
template <class QuestVariable, class Record, class ReadOp>
vosk_core::Result<void> read_quest_variables(VoskFileReader& reader, std::vector<Record>& out, ReadOp read_op) {
    return read_counted_list(reader, out, 8, [&](VoskFileReader& r) -> vosk_core::Result<QuestVariable> {
        QuestVariable record;
        VOSK_TRY(const std::uint16_t variable_id, r.read_u16());
        VOSK_TRY(const std::uint16_t type_code, r.read_u16());
        VOSK_TRY(record.variable_type, qsd_variable_type_from_code(type_code));
        VOSK_TRY(const std::int16_t value, r.read_i16());
        VOSK_TRY(record.op, read_op(r));
        VOSK_CHECK(r.skip(1));
        record.variable_id = variable_id;
        record.value = value;
        return record;
    });
}

// A list of ability values: u32 type (never 0), i32 value, operator, 3 pad. `family` names the
// record family in the message ("QsdCondition", "QsdReward").
template <class AbilityValue, class Record, class ReadOp>
vosk_core::Result<void> read_ability_values(VoskFileReader& reader, std::vector<Record>& out, ReadOp read_op,
                                            std::string_view family) {
    return read_counted_list(reader, out, 12, [&](VoskFileReader& r) -> vosk_core::Result<AbilityValue> {
        AbilityValue record;
        VOSK_TRY(const std::uint32_t ability_type, r.read_u32());
        if (ability_type == 0) {
            return fail(fmt::format("Invalid {}::AbilityValue ability_type: 0", family));
        }
        record.ability_type = ability_type;
        VOSK_TRY(record.value, r.read_i32());
        VOSK_TRY(record.op, read_op(r));
        VOSK_CHECK(r.skip(3));
        return record;
    });
}

// A quest switch record: u16 switch id, flag, 1 pad.
template <class Kind>
vosk_core::Result<Kind> read_switch(VoskFileReader& reader) {
    VOSK_TRY(const std::uint16_t id, reader.read_u16());
    VOSK_TRY(const bool value, read_flag(reader));
    VOSK_CHECK(reader.skip(1));
    return Kind{id, value};
}

// Reads one record of a kind and appends what it stores to the family's list.
template <class Record>
using KindReader = vosk_core::Result<void> (*)(VoskFileReader&, std::size_t record_end, std::vector<Record>&);

// The table entry of a kind that stores one record, read by `Read(reader)`.
template <class Record, auto Read>
vosk_core::Result<void> one(VoskFileReader& reader, std::size_t, std::vector<Record>& out) {
    VOSK_TRY(auto record, Read(reader));
    out.emplace_back(std::move(record));
    return {};
}

// The same for a reader that needs the record's end, `Read(reader, end)`.
template <class Record, auto Read>
vosk_core::Result<void> one_to_end(VoskFileReader& reader, std::size_t end, std::vector<Record>& out) {
    VOSK_TRY(auto record, Read(reader, end));
    out.emplace_back(std::move(record));
    return {};
}

} // namespace vosk_file_readers::qsd_records
