#include "vosk-file-readers/src/qsd.hpp"
#include "vosk-file-readers/src/count_check.hpp"

#include "vosk-core/src/log.hpp"
#include "vosk-file-readers/src/byte_words.hpp"

namespace vosk_file_readers::qsd {

namespace {

using vosk_core::Error;
using vosk_core::Result;

constexpr std::size_t record_head_bytes = 8;
constexpr std::size_t min_group_bytes = 4 + 2;
constexpr std::uint16_t last_known_kind = 30;

// `what` is "condition" or "action"; `decode(kind, end)` reads one known payload.
template <class Decode>
Result<void> read_records(VoskFileReader& reader, std::uint32_t count, std::string_view what, Decode decode) {
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::size_t start = reader.position;
        VOSK_TRY(const std::uint32_t size, reader.read_u32());
        VOSK_TRY(const std::uint32_t opcode, reader.read_u32());
        const auto kind = static_cast<std::uint16_t>(opcode);
        const std::size_t end = start + size;
        // A size that cannot advance past the head would re-read the same record; an unknown record
        // that reaches past the data would leave the cursor nowhere. A known record cut by the end
        // of the data is a short read of its payload.
        if (size < record_head_bytes || (kind > last_known_kind && end > reader.data.size())) {
            return std::unexpected(
                Error(fmt::format("Unexpected number of bytes read for {} opcode {:X}", what, kind)));
        }
        if (kind <= last_known_kind) {
            VOSK_CHECK(decode(kind, end));
        } else {
            vosk_core::logger("vosk_file_readers::qsd").warn("Unimplemented QSD {} opcode: {:X}", what, kind);
            reader.position = end;
        }
        if (reader.position != end) {
            return std::unexpected(
                Error(fmt::format("Unexpected number of bytes read for {} opcode {:X}", what, kind)));
        }
    }
    return {};
}

} // namespace

namespace {

struct TriggerHead {
    bool check_next = false;
    std::uint32_t condition_count = 0;
    std::uint32_t reward_count = 0;
    std::string_view name; // in the file's bytes or in the caller's buffer
};

// The fields before a trigger's records: its flag, the two counts and the name. A plain ASCII name
// (nearly every one) is taken from the file's bytes as it stands; another is decoded into `buffer`.
Result<TriggerHead> read_trigger_head(VoskFileReader& reader, std::string& buffer) {
    VOSK_TRY(const std::uint8_t check_next, reader.read_u8());
    VOSK_TRY(const std::uint32_t condition_count, reader.read_u32());
    VOSK_TRY(const std::uint32_t reward_count, reader.read_u32());
    VOSK_TRY(const ByteView name, reader.read_u16_length_bytes());
    TriggerHead head{check_next != 0, condition_count, reward_count, {}};
    if (!reader.use_wide_strings && byte_words::is_plain_text(name.data(), name.size())) {
        head.name = std::string_view(reinterpret_cast<const char*>(name.data()), name.size());
    } else {
        buffer = reader::decode_string(name, reader.use_wide_strings);
        head.name = buffer;
    }
    return head;
}

// The records after the head, appended to the trigger's lists.
Result<void> read_trigger_records(VoskFileReader& reader, const TriggerHead& head, QsdTrigger& trigger) {
    VOSK_CHECK(check_count_fits(reader, head.condition_count, record_head_bytes));
    VOSK_CHECK(check_count_fits(reader, head.reward_count, record_head_bytes));
    VOSK_CHECK(read_records(reader, head.condition_count, "condition", [&](std::uint16_t kind, std::size_t) {
        return read_qsd_condition(reader, kind, trigger.conditions);
    }));
    return read_records(reader, head.reward_count, "action", [&](std::uint16_t kind, std::size_t end) {
        return read_qsd_reward(reader, kind, end, trigger.rewards);
    });
}

} // namespace

Result<ReadTrigger> read_trigger(VoskFileReader& reader) {
    ReadTrigger out;
    std::string buffer;
    VOSK_TRY(const TriggerHead head, read_trigger_head(reader, buffer));
    out.trigger.name = head.name;
    VOSK_CHECK(read_trigger_records(reader, head, out.trigger));
    out.check_next = head.check_next;
    return out;
}

Result<FileHead> read_file_head(VoskFileReader& reader) {
    FileHead head;
    VOSK_CHECK(reader.read_u32());
    VOSK_TRY(head.group_count, reader.read_u32());
    VOSK_TRY(head.name, reader.read_u16_length_string());
    VOSK_CHECK(check_count_fits(reader, head.group_count, min_group_bytes));
    return head;
}

Result<QsdFile> QsdFile::read(VoskFileReader& reader, const ReadOptions& options) {
    QsdFile file;
    if (options.skip_contents) {
        return file;
    }
    VOSK_TRY(const FileHead file_head, read_file_head(reader));
    std::string name;
    for (std::uint32_t g = 0; g < file_head.group_count; ++g) {
        VOSK_TRY(const std::uint32_t trigger_count, read_u32_count(reader, min_trigger_bytes));
        VOSK_TRY(const auto group_name, reader.read_u16_length_bytes());
        (void)group_name;
        // The count is checked against the bytes left, so this holds at most about twelve times the
        // file's size.
        file.triggers.reserve(file.triggers.size() + trigger_count);
        // The trigger whose check-next flag waits for the next name, by its place in the table: a later
        // trigger of the same name takes the same place.
        constexpr std::size_t none = ~std::size_t{0};
        std::size_t previous = none;
        for (std::uint32_t t = 0; t < trigger_count; ++t) {
            // Each trigger is read straight into its place in the table, so that it is not moved
            // there afterwards; a later trigger of a name replaces the earlier one whole.
            VOSK_TRY(const TriggerHead head, read_trigger_head(reader, name));
            const std::size_t at = file.triggers.find_or_insert(head.name);
            QsdTrigger& stored = file.triggers.triggers_[at];
            stored.conditions.clear();
            stored.rewards.clear();
            stored.next_trigger_name.reset();
            VOSK_CHECK(read_trigger_records(reader, head, stored));
            // Two consecutive triggers of one name would otherwise name themselves as next.
            if (previous != none && previous != at) {
                file.triggers.triggers_[previous].next_trigger_name = stored.name;
            }
            previous = head.check_next ? at : none;
        }
    }
    return file;
}

} // namespace vosk_file_readers::qsd
