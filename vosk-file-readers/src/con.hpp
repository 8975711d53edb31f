#pragma once

// CON conversation files: menus of entries that an NPC says or that the player can answer, and
// the precompiled script chunk that defines the entries' condition and action functions. Menu
// entries and the chunk are stored masked with a one-byte XOR key that the file supplies; the
// reader removes the mask. The chunk is kept as bytes and is not checked here.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "vosk-core/src/expected.hpp"
#include "vosk-file-readers/src/reader.hpp"

namespace vosk_file_readers {

// Types 1 and 2 are lines the NPC says; 0, 3 and 4 are answers the player can pick.
enum class ConMessageType : std::uint8_t { Type0, Type1, Type2, Type3, Type4 };

struct ConMessage {
    std::int32_t value = 0;
    ConMessageType message_type = ConMessageType::Type0;
    // The menu to continue with.
    std::int32_t menu_index = 0;
    std::string condition_function;
    std::string action_function;
    // Row of the entry's text in the conversation language table.
    std::int32_t string_id = 0;
    friend bool operator==(const ConMessage&, const ConMessage&) = default;
};

struct ConMenu {
    std::vector<ConMessage> messages;
    friend bool operator==(const ConMenu&, const ConMenu&) = default;
};

// Owned by one conversation; not shared across threads.
struct ConFile {
    using ReadOptions = NoReadOptions;

    // Entry i is present when bit i of the stored name flags is set.
    std::array<std::optional<std::string>, 16> header_names;
    std::vector<ConMessage> messages;
    std::vector<ConMenu> menus;
    // The unmasked script chunk, exactly as stored.
    std::vector<std::uint8_t> script;

    [[nodiscard]] static vosk_core::Result<ConFile> read(VoskFileReader& reader, const NoReadOptions& options);

    friend bool operator==(const ConFile&, const ConFile&) = default;
};

// "Invalid ConMessageType {}" above 4 (a negative stored type is a large unsigned number).
[[nodiscard]] vosk_core::Result<ConMessageType> decode_message_type(std::uint32_t value);

namespace con {

// A menu's mask key: the low byte of its entry count when the count is odd, else the low byte of
// its key source.
[[nodiscard]] std::uint8_t menu_key(std::int32_t entry_count, std::int32_t key_source) noexcept;
// The script's mask key: the low byte of its size when the size is odd, else the low byte of the
// whole file's size.
[[nodiscard]] std::uint8_t script_key(std::int32_t script_size, std::size_t file_size) noexcept;

// 32 masked bytes of a menu entry's name, unmasked with the menu's key, cut at the first NUL and
// decoded like the common reader's narrow strings.
[[nodiscard]] std::string decode_string(ByteView masked, std::int32_t entry_count, std::int32_t key_source);

} // namespace con

// Every byte XOR the key.
[[nodiscard]] std::vector<std::uint8_t> decode_bytes(ByteView bytes, std::uint8_t key);

} // namespace vosk_file_readers

template <>
struct fmt::formatter<vosk_file_readers::ConMessageType> : fmt::formatter<std::string_view> {
    auto format(vosk_file_readers::ConMessageType type, format_context& ctx) const {
        static constexpr std::string_view names[] = {"Type0", "Type1", "Type2", "Type3", "Type4"};
        return fmt::formatter<std::string_view>::format(names[static_cast<std::size_t>(type)], ctx);
    }
};
