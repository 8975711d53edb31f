/*
 * Reads an AIP file from the top down: header, triggers, the events of a trigger, and the
 * condition and action records of an event. Both record lists go through read_records, which owns
 * the framing by size and opcode and leaves the payload to a decoder. The reader's position is the
 * shared state, so a decoder must stop exactly where its record ends. The first error at any level
 * ends the whole read.
 */
#include "vosk-file-readers/src/aip.hpp"

#include "vosk-file-readers/src/count_check.hpp"

#include "vosk-core/src/log.hpp"

namespace vosk_file_readers {

namespace {

using vosk_core::Result;

// The size and the opcode, four bytes each; the stored size counts them too.
constexpr std::size_t record_head_bytes = 8;
constexpr std::size_t name_bytes = 32;
// A trigger without events is its name and an event count, 36 bytes.
constexpr std::size_t min_trigger_bytes = name_bytes + 4;
// An event without records is its name and two counts, 40 bytes.
constexpr std::size_t min_event_bytes = name_bytes + 8;
constexpr std::size_t trigger_slots = 6;

std::unexpected<vosk_core::Error> size_mismatch(std::uint32_t opcode) {
    return std::unexpected(vosk_core::Error(fmt::format("Unexpected number of bytes read for opcode {:X}", opcode)));
}

// One list of size-prefixed records. `decode` returns the stored record, or none.
template <class Record, class Decode, class Warn>
Result<std::vector<Record>> read_records(VoskFileReader& reader, std::uint32_t first, std::uint32_t last, Decode decode,
                                         Warn warn_unknown) {
    VOSK_TRY(const std::uint32_t count, read_u32_count(reader, record_head_bytes));
    std::vector<Record> records;
    for (std::uint32_t i = 0; i < count; ++i) {
        // Taken before the size is read, because the size counts from here: a start of 100 and a
        // size of 20 end the record at 120, with 12 bytes of payload.
        const std::size_t start = reader.position;
        VOSK_TRY(const std::uint32_t size, reader.read_u32());
        VOSK_TRY(const std::uint32_t opcode, reader.read_u32());
        // A size below the head would move backwards and read the same record again.
        if (size < record_head_bytes) {
            return size_mismatch(opcode);
        }
        const std::size_t end = start + size;
        if (opcode < first || opcode > last) {
            warn_unknown(opcode);
            // The head is already consumed. The check above keeps this subtraction from wrapping
            // below zero.
            VOSK_CHECK(reader.skip(size - record_head_bytes));
            continue;
        }
        VOSK_TRY(std::optional<Record> record, decode(reader, opcode, end));
        if (reader.position != end) {
            return size_mismatch(opcode);
        }
        // A decoder may recognise an opcode and still have nothing to store, so the list can be
        // shorter than the count.
        if (record) {
            records.push_back(std::move(*record));
        }
    }
    return records;
}

Result<AipEvent> read_event(VoskFileReader& reader) {
    AipEvent event;
    VOSK_TRY(event.name, reader.read_fixed_length_string(name_bytes));
    VOSK_TRY(
        event.conditions,
        read_records<AipCondition>(
            reader, first_aip_condition, last_aip_condition,
            [](VoskFileReader& r, std::uint32_t opcode, std::size_t) -> Result<std::optional<AipCondition>> {
                // A decoded condition is stored in every case; the optional is there to fit
                // read_records.
                VOSK_TRY(auto condition, decode_aip_condition(r, opcode));
                return std::optional<AipCondition>(std::move(condition));
            },
            [](std::uint32_t opcode) {
                vosk_core::logger("vosk_file_readers::aip").warn("Unimplemented AIP condition opcode: {:X}", opcode);
            }));
    VOSK_TRY(
        event.actions,
        read_records<AipAction>(reader, first_aip_action, last_aip_action, decode_aip_action, [](std::uint32_t opcode) {
            vosk_core::logger("vosk_file_readers::aip").warn("Unimplemented AIP action opcode: 0x{:X}", opcode);
        }));
    return event;
}

Result<AipTrigger> read_trigger(VoskFileReader& reader) {
    AipTrigger trigger;
    VOSK_TRY(trigger.name, reader.read_fixed_length_string(name_bytes));
    VOSK_TRY(const std::uint32_t count, read_u32_count(reader, min_event_bytes));
    trigger.events.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        VOSK_TRY(auto event, read_event(reader));
        trigger.events.push_back(std::move(event));
    }
    return trigger;
}

} // namespace

vosk_core::Result<AipFile> AipFile::read(VoskFileReader& reader, const ReadOptions& /*options*/) {
    AipFile file;
    VOSK_TRY(const std::uint32_t trigger_count, reader.read_u32());
    VOSK_TRY(const std::uint32_t idle_interval, reader.read_u32());
    VOSK_TRY(file.header_value, reader.read_u32());
    // Read to get past it; the name is not kept.
    VOSK_TRY(const auto name, reader.read_u32_length_bytes());
    // Tested once the header is consumed, so the remaining bytes belong to the triggers. With 100
    // bytes left, 100 / 36 allows 2 triggers and a count of 3 fails. Dividing avoids the overflow
    // that multiplying a large count could cause.
    if (trigger_count > reader.remaining() / min_trigger_bytes) {
        return std::unexpected(ReadError{});
    }
    for (std::uint32_t i = 0; i < trigger_count; ++i) {
        VOSK_TRY(auto trigger, read_trigger(reader));
        // Triggers past the sixth are read so that a damaged one still fails the file.
        if (i < trigger_slots) {
            file.triggers[i] = std::move(trigger);
        }
    }
    file.idle_interval = std::chrono::seconds(idle_interval);
    return file;
}

} // namespace vosk_file_readers
