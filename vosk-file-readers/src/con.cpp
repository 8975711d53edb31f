/*
 * Turns a conversation file into plain messages, menus and script bytes by following offsets
 * instead of reading straight through. Each kind of offset has its own base: the two tables count
 * from the header's data base, messages and menus from the start of their own table, menu entries
 * from their menu, and the script from the start of the file. One record reader serves both lists,
 * with key 0 for the unmasked messages and a key worked out per menu for the entries. Counts are
 * checked against the file's size before room is reserved.
 */
#include "vosk-file-readers/src/con.hpp"

#include <algorithm>

namespace vosk_file_readers {

namespace {

using vosk_core::Error;
using vosk_core::Result;

std::unexpected<Error> end_of_con_file() {
    return std::unexpected(Error(ReadError{}));
}

// A negative value gives the low byte of its two's complement form: -1 gives 0xFF.
std::uint8_t low_byte(std::int64_t v) noexcept {
    return static_cast<std::uint8_t>(v & 0xFF);
}

// The multiplication copies the key into all four bytes: key 0x05 becomes 0x05050505, so a stored
// 0x05050551 reads as 0x54, which is 84. The work is done unsigned, where the product and the XOR
// are well defined.
std::int32_t unmask_i32(std::int32_t v, std::uint8_t key) noexcept {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(v) ^ (std::uint32_t{key} * 0x01010101u));
}

// The mask must come off before decoding: a masked text stores its ending NUL as the key byte, so
// the end can't be found earlier.
std::string unmask_text(ByteView masked, std::uint8_t key) {
    return reader::decode_string(decode_bytes(masked, key), false);
}

// One 80-byte record; key 0 reads it plain.
Result<ConMessage> read_con_message(VoskFileReader& reader, std::uint8_t key) {
    ConMessage message;
    VOSK_TRY(const std::int32_t value, reader.read_i32());
    VOSK_TRY(const std::int32_t type, reader.read_i32());
    VOSK_TRY(const std::int32_t menu_index, reader.read_i32());
    VOSK_TRY(const ByteView condition, reader.read_fixed_length_bytes(32));
    VOSK_TRY(const ByteView action, reader.read_fixed_length_bytes(32));
    VOSK_TRY(const std::int32_t string_id, reader.read_i32());
    message.value = unmask_i32(value, key);
    // The type is unmasked before its range check, since a masked value would nearly always look
    // invalid. A type above 4 fails the whole file, not just this record.
    VOSK_TRY(message.message_type, decode_message_type(static_cast<std::uint32_t>(unmask_i32(type, key))));
    message.menu_index = unmask_i32(menu_index, key);
    message.string_id = unmask_i32(string_id, key);
    message.condition_function = unmask_text(condition, key);
    message.action_function = unmask_text(action, key);
    return message;
}

// The start of a table of `count` u32 offsets, checked to lie inside the data.
Result<std::size_t> table_start(const VoskFileReader& reader, std::uint64_t base, std::uint64_t offset,
                                std::uint64_t count) {
    // The sum is 64-bit, so two large u32 values can't wrap round to a small start. Dividing the
    // room left, instead of multiplying the count, avoids overflow too: with 100 bytes of data,
    // base 20 and offset 40, the start is 60 and at most 10 offsets fit.
    const std::uint64_t start = base + offset;
    if (start > reader.data.size() || count > (reader.data.size() - start) / 4u) {
        return end_of_con_file();
    }
    return static_cast<std::size_t>(start);
}

} // namespace

Result<ConMessageType> decode_message_type(std::uint32_t value) {
    if (value > 4) {
        return std::unexpected(Error(fmt::format("Invalid ConMessageType {}", value)));
    }
    return static_cast<ConMessageType>(value);
}

namespace con {

std::uint8_t menu_key(std::int32_t entry_count, std::int32_t key_source) noexcept {
    // An entry count of 5 gives key 5; a count of 4 with key source 0x1234 gives 0x34.
    return (entry_count & 1) != 0 ? low_byte(entry_count) : low_byte(key_source);
}

std::uint8_t script_key(std::int32_t script_size, std::size_t file_size) noexcept {
    return (script_size & 1) != 0 ? low_byte(script_size) : static_cast<std::uint8_t>(file_size & 0xFF);
}

std::string decode_string(ByteView masked, std::int32_t entry_count, std::int32_t key_source) {
    return unmask_text(masked, menu_key(entry_count, key_source));
}

} // namespace con

std::vector<std::uint8_t> decode_bytes(ByteView bytes, std::uint8_t key) {
    std::vector<std::uint8_t> out(bytes.begin(), bytes.end());
    for (std::uint8_t& b : out) {
        b ^= key;
    }
    return out;
}

Result<ConFile> ConFile::read(VoskFileReader& reader, const NoReadOptions&) {
    ConFile file;
    VOSK_TRY(const std::uint16_t name_flags, reader.read_u16());
    for (std::size_t i = 0; i < file.header_names.size(); ++i) {
        // All 16 slots take up 32 bytes in the file whether or not their bit is set, so each is
        // read and only then kept or dropped. Skipping the read for an unset bit would shift every
        // field after it.
        VOSK_TRY(std::string name, reader.read_fixed_length_string(32));
        if ((name_flags >> i) & 1u) {
            file.header_names[i] = std::move(name);
        }
    }
    VOSK_CHECK(reader.read_fixed_length_bytes(2));
    VOSK_TRY(const std::uint32_t data_base, reader.read_u32());
    VOSK_TRY(const std::uint32_t script_offset, reader.read_u32());
    VOSK_TRY(const std::uint32_t message_count, reader.read_u32());
    VOSK_TRY(const std::uint32_t message_table, reader.read_u32());
    VOSK_TRY(const std::uint32_t menu_count, reader.read_u32());
    VOSK_TRY(const std::uint32_t menu_table, reader.read_u32());

    VOSK_TRY(const std::size_t messages_at, table_start(reader, data_base, message_table, message_count));
    file.messages.reserve(message_count);
    for (std::size_t i = 0; i < message_count; ++i) {
        reader.position = messages_at + 4u * i;
        VOSK_TRY(const std::uint32_t offset, reader.read_u32());
        // The offset counts from the start of the message table, not from `data_base`.
        reader.position = messages_at + std::size_t{offset};
        VOSK_TRY(ConMessage message, read_con_message(reader, 0));
        file.messages.push_back(std::move(message));
    }

    VOSK_TRY(const std::size_t menus_at, table_start(reader, data_base, menu_table, menu_count));
    file.menus.reserve(menu_count);
    // Menus that share their entry offsets could multiply the entries without bound: all menus
    // together may hold no more entries than the file has four-byte offset slots.
    std::size_t entry_slots = reader.data.size() / 4u;
    for (std::size_t j = 0; j < menu_count; ++j) {
        reader.position = menus_at + 4u * j;
        VOSK_TRY(const std::uint32_t offset, reader.read_u32());
        const std::size_t menu_at = menus_at + std::size_t{offset};
        reader.position = menu_at;
        VOSK_TRY(const std::int32_t key_source, reader.read_i32());
        VOSK_TRY(const std::int32_t entry_count, reader.read_i32());
        // A negative count turns into a huge one and is refused below: -1 becomes 4294967295,
        // which would need about 16 GiB of offsets.
        const auto count = static_cast<std::uint32_t>(entry_count);
        if (count > reader.remaining() / 4u || count > entry_slots) {
            return end_of_con_file();
        }
        // A file of 4000 bytes starts with 1000 slots: a menu of 600 entries leaves 400, so a
        // second menu of 600 is refused even if its own offsets fit.
        entry_slots -= count;
        ConMenu menu;
        menu.messages.reserve(count);
        const std::uint8_t key = con::menu_key(entry_count, key_source);
        for (std::size_t k = 0; k < count; ++k) {
            // The entry offsets follow the menu's two i32 fields, hence the 8. The position is set
            // anew each time because reading the previous record moved the cursor away.
            reader.position = menu_at + 8u + 4u * k;
            VOSK_TRY(const std::int32_t masked, reader.read_i32());
            // The offsets are masked with the same key as the records they lead to; key source and
            // count are stored plain, as the key comes from them.
            reader.position = menu_at + static_cast<std::uint32_t>(unmask_i32(masked, key));
            VOSK_TRY(ConMessage message, read_con_message(reader, key));
            menu.messages.push_back(std::move(message));
        }
        file.menus.push_back(std::move(menu));
    }

    reader.position = script_offset;
    VOSK_TRY(const std::int32_t script_size, reader.read_i32());
    VOSK_TRY(const ByteView script, reader.read_fixed_length_bytes(static_cast<std::uint32_t>(script_size)));
    // The size passed is that of all the reader's data, not of the bytes left, because an even
    // script size takes its key from it.
    file.script = decode_bytes(script, con::script_key(script_size, reader.data.size()));
    return file;
}

} // namespace vosk_file_readers
