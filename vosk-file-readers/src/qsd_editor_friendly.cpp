/*
 * Reads a quest file into groups of triggers and writes it back in the same nested order. Reading
 * takes the file head, then for each group its trigger count, name and triggers. Writing runs in
 * two passes over the same groups: the first checks the texts and encodes the records into memory,
 * the second sends counts, names and those bytes to the writer. An error can therefore only come
 * up before the first byte is written.
 */
#include "vosk-file-readers/src/qsd_editor_friendly.hpp"

#include "vosk-file-readers/src/count_check.hpp"
#include "vosk-file-readers/src/qsd_record_writing.hpp"

namespace vosk_file_readers::qsd_editor_friendly {

namespace {

using vosk_core::Result;

// Sends the low 32 bits of a size through `write_i32`; the casts keep the bit pattern, so
// 0xFFFFFFFF goes out as -1.
void write_u32(VoskFileWriter& writer, std::size_t value) {
    writer.write_i32(static_cast<std::int32_t>(static_cast<std::uint32_t>(value)));
}

// Every record of the trigger, encoded before anything is written.
Result<std::vector<std::vector<std::uint8_t>>> encode_records(const QsdTrigger& trigger) {
    // Conditions come first and rewards after them in one flat list. The file gives their two
    // counts in that order, and kind numbers overlap between the two, so position alone tells them
    // apart.
    VOSK_CHECK(check_qsd_text_length(trigger.name));
    std::vector<std::vector<std::uint8_t>> records;
    for (const auto& condition : trigger.conditions) {
        VOSK_TRY(auto record, encode_qsd_condition(condition));
        records.push_back(std::move(record));
    }
    for (const auto& reward : trigger.rewards) {
        VOSK_TRY(auto record, encode_qsd_reward(reward));
        records.push_back(std::move(record));
    }
    return records;
}

} // namespace

Result<QsdFile> QsdFile::read(VoskFileReader& reader, const ReadOptions& options) {
    QsdFile file;
    // Returns an empty file and leaves the reader where it was.
    if (options.skip_contents) {
        return file;
    }
    VOSK_TRY(qsd::FileHead head, qsd::read_file_head(reader));
    file.name = std::move(head.name);
    for (std::uint32_t g = 0; g < head.group_count; ++g) {
        QsdGroup group;
        VOSK_TRY(const std::uint32_t trigger_count, reader.read_u32());
        VOSK_TRY(group.name, reader.read_u16_length_string());
        // Tested before the triggers are read, using the smallest size a trigger can have, so a
        // count too large for the input is caught up front.
        VOSK_CHECK(check_count_fits(reader, trigger_count, qsd::min_trigger_bytes));
        VOSK_CHECK(
            read_records_into(reader, trigger_count, group.triggers, [](VoskFileReader& r) -> Result<QsdTrigger> {
                VOSK_TRY(auto read, qsd::read_trigger(r));
                return QsdTrigger{std::move(read.trigger.name), std::move(read.trigger.conditions),
                                  std::move(read.trigger.rewards), read.check_next};
            }));
        file.groups.push_back(std::move(group));
    }
    return file;
}

Result<void> QsdFile::write(VoskFileWriter& writer) const {
    return write_zarn(*this, writer);
}

Result<void> write_zarn(const QsdFile& file, VoskFileWriter& writer) {
    // Encode everything first so that a refused variant leaves the writer untouched.
    std::vector<std::vector<std::vector<std::uint8_t>>> encoded;
    // The string writes of the second pass return nothing that is checked there, so lengths have
    // to be tested here.
    VOSK_CHECK(check_qsd_text_length(file.name));
    for (const auto& group : file.groups) {
        VOSK_CHECK(check_qsd_text_length(group.name));
        for (const auto& trigger : group.triggers) {
            VOSK_TRY(auto records, encode_records(trigger));
            encoded.push_back(std::move(records));
        }
    }
    write_u32(writer, 0);
    write_u32(writer, file.groups.size());
    writer.write_u16_length_string(file.name);
    // Index into `encoded`, which is flat across groups. With groups of 2 and 1 triggers, the
    // second group's trigger is entry 2. Both passes must walk the triggers in the same order, and
    // a trigger without records still takes an entry.
    std::size_t next = 0;
    for (const auto& group : file.groups) {
        write_u32(writer, group.triggers.size());
        writer.write_u16_length_string(group.name);
        for (const auto& trigger : group.triggers) {
            writer.write_i8(trigger.check_next ? 1 : 0);
            write_u32(writer, trigger.conditions.size());
            write_u32(writer, trigger.rewards.size());
            writer.write_u16_length_string(trigger.name);
            for (const auto& record : encoded[next]) {
                for (const std::uint8_t byte : record) {
                    writer.write_i8(static_cast<std::int8_t>(byte));
                }
            }
            ++next;
        }
    }
    return {};
}

} // namespace vosk_file_readers::qsd_editor_friendly
