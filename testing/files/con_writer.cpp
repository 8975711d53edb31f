/*
 * Builds a conversation file front to back, reserving zeroed header fields and offset tables and
 * patching them once positions are known. Messages and menu entries share one record writer; key 0
 * leaves the messages plain, while menus and the script get keys from the reader library's own
 * functions.
 */
#include "testing/files/con_writer.hpp"

namespace vosk_testing_files {

namespace {

using vosk_file_readers::ConMessage;

// Matches the header's length with 16 names: 2 + 16 × 32 + 2 + 24. Both table positions are stored
// relative to this, but the script position is absolute.
constexpr std::uint32_t data_base = 540;

// The multiplication repeats the key in all four bytes, 0x5A becoming 0x5A5A5A5A, so words and
// single bytes are masked alike.
std::uint32_t mask_word(std::int32_t v, std::uint8_t key) {
    return static_cast<std::uint32_t>(v) ^ (std::uint32_t{key} * 0x01010101u);
}

// Padding comes before masking, so the unused bytes hold the key instead of zero.
void write_name(ByteWriter& w, const std::string& name, std::uint8_t key) {
    ByteWriter plain;
    plain.fixed_string(name, 32);
    for (const std::uint8_t b : plain.data()) {
        w.u8(static_cast<std::uint8_t>(b ^ key));
    }
}

// A record is always 80 bytes: four words and two 32-byte names. The menu entry offsets in
// write_con depend on that.
void write_message(ByteWriter& w, const ConMessage& m, std::optional<std::int32_t> raw_type, std::uint8_t key) {
    w.u32(mask_word(m.value, key));
    w.u32(mask_word(raw_type.value_or(static_cast<std::int32_t>(m.message_type)), key));
    w.u32(mask_word(m.menu_index, key));
    write_name(w, m.condition_function, key);
    write_name(w, m.action_function, key);
    w.u32(mask_word(m.string_id, key));
}

} // namespace

Bytes write_con(const vosk_file_readers::ConFile& file, const ConWriteOptions& options) {
    ByteWriter w;
    std::uint16_t flags = 0;
    for (std::size_t i = 0; i < file.header_names.size(); ++i) {
        // Bit i marks name i as present: names 0 and 3 give 0x0009. Absent names still fill their
        // 32 bytes below.
        flags |= file.header_names[i] ? static_cast<std::uint16_t>(1u << i) : 0u;
    }
    w.u16(options.name_flags.value_or(flags));
    for (const auto& name : file.header_names) {
        w.fixed_string(name.value_or(""), 32);
    }
    w.u16(0);
    const std::size_t fields = w.size();
    w.zeros(24);

    const std::size_t messages_at = w.size();
    w.zeros(4 * file.messages.size());
    for (std::size_t i = 0; i < file.messages.size(); ++i) {
        w.patch_u32(messages_at + 4 * i, static_cast<std::uint32_t>(w.size() - messages_at));
        write_message(w, file.messages[i], i == 0 ? options.first_message_raw_type : std::nullopt, 0);
    }

    const std::size_t menus_at = w.size();
    w.zeros(4 * file.menus.size());
    for (std::size_t j = 0; j < file.menus.size(); ++j) {
        const std::size_t menu_at = w.size();
        w.patch_u32(menus_at + 4 * j, static_cast<std::uint32_t>(menu_at - menus_at));
        const std::int32_t key_source =
            j < options.menu_key_sources.size() ? options.menu_key_sources[j] : static_cast<std::int32_t>(0x5A + j);
        const auto count = static_cast<std::int32_t>(file.menus[j].messages.size());
        const std::uint8_t key = vosk_file_readers::con::menu_key(count, key_source);
        w.i32(key_source).i32(count);
        for (std::int32_t k = 0; k < count; ++k) {
            // Offsets count from the menu's start, past its two plain words and this table: two
            // entries sit at 16 and 96.
            w.u32(mask_word(8 + 4 * count + 80 * k, key));
        }
        for (std::int32_t k = 0; k < count; ++k) {
            const bool first = j == 0 && k == 0;
            write_message(w, file.menus[j].messages[static_cast<std::size_t>(k)],
                          first ? options.first_menu_entry_raw_type : std::nullopt, key);
        }
    }

    const auto script_at = static_cast<std::uint32_t>(w.size());
    const auto script_size = static_cast<std::int32_t>(file.script.size());
    // The key takes the finished file's length, so the 4-byte size field and the script are added
    // in advance. Nothing may be appended after the script.
    const std::uint8_t key = vosk_file_readers::con::script_key(script_size, w.size() + 4 + file.script.size());
    w.i32(script_size);
    for (const std::uint8_t b : file.script) {
        w.u8(static_cast<std::uint8_t>(b ^ key));
    }

    w.patch_u32(fields, data_base);
    w.patch_u32(fields + 4, script_at);
    w.patch_u32(fields + 8, static_cast<std::uint32_t>(file.messages.size()));
    w.patch_u32(fields + 12, static_cast<std::uint32_t>(messages_at - data_base));
    w.patch_u32(fields + 16, static_cast<std::uint32_t>(file.menus.size()));
    w.patch_u32(fields + 20, static_cast<std::uint32_t>(menus_at - data_base));
    return w.take();
}

} // namespace vosk_testing_files
