/*
 * Turns a parsed TOML document into a Config, with one decoder for each section and nested record
 * handled here. decode_config walks the top-level entries and hands each to decode_section, which
 * picks the section's decoder by key. The record decoders share one pattern: a default-constructed
 * record, a `fields` table, and a callback that read_record runs with a field's position in that
 * table. The order of `fields` and the index tests in the callback therefore have to change
 * together. Errors travel back up through each call's Result, labelled with the key path built on
 * the way down.
 */
#include "src/lib/config/config_decode.hpp"

#include <array>
#include <limits>

#include <fmt/format.h>

#include "src/lib/toml/toml_decode.hpp"

namespace vosk_client {
namespace {

using namespace toml_decode;
using vosk_core::Result;
using vosk_game_common::inventory_page_type_names;
using vosk_game_common::InventoryPageType;

// Works on a default-constructed record, so a field the callback is not run for keeps its default.
Result<AccountConfig> decode_account(const TomlValue& value, std::string_view path) {
    static constexpr std::array<FieldInfo, 2> fields = {{{"username"}, {"password"}}};
    AccountConfig account;
    VOSK_CHECK(
        read_record(value, "AccountConfig", fields, path,
                    [&](std::size_t index, const TomlValue& field, const std::string& field_path) -> Result<void> {
                        // Both members have the same type, so the conditional below names the
                        // chosen member itself and the text is moved straight into it: position 0
                        // is the username, 1 the password.
                        VOSK_TRY(std::string text, read_string(field, field_path));
                        (index == 0 ? account.username : account.password) = std::move(text);
                        return {};
                    }));
    return account;
}

// Reads one slot reference, written as a two-element list of page name and index. No element
// number is added to `path`, so an error in either element is reported at the path the caller
// passed.
Result<InventorySlotReference> decode_slot(const TomlValue& value, std::string_view path) {
    VOSK_TRY(const TomlArray* pair, read_array(value, "a tuple of size 2", path));
    // Has to come before the element reads below, which index the list directly. A list of three
    // gives "invalid length 3, expected a tuple of size 2".
    if (pair->values.size() != 2) {
        return std::unexpected(
            error_at(path, fmt::format("invalid length {}, expected a tuple of size 2", pair->values.size())));
    }
    // The name's position in inventory_page_type_names becomes the enum value through the cast
    // below, so that list must stay in the order of the InventoryPageType enumerators.
    VOSK_TRY(const std::size_t page, read_enum(pair->values[0], inventory_page_type_names, "InventoryPageType", path));
    // The upper limit is the largest std::size_t, so the cast below cannot cut the index off, even
    // where std::size_t is narrower than 64 bits.
    VOSK_TRY(const std::uint64_t index, read_unsigned(pair->values[1], std::numeric_limits<std::size_t>::max(), path));
    return InventorySlotReference{static_cast<InventoryPageType>(page), static_cast<std::size_t>(index)};
}

// Nests two levels of callback: the outer one receives the `slots` field, the inner one runs per
// page name with that name's position, which is also the page's index in character.slots.
Result<CharacterConfig> decode_character(const TomlValue& value, std::string_view path) {
    static constexpr std::array<FieldInfo, 1> fields = {{{"slots"}}};
    CharacterConfig character;
    VOSK_CHECK(
        read_record(value, "CharacterConfig", fields, path,
                    [&](std::size_t, const TomlValue& slots, const std::string& slots_path) -> Result<void> {
                        return read_variant_map(
                            slots, inventory_page_type_names, slots_path,
                            [&](std::size_t page, const TomlValue& list, const std::string& list_path) -> Result<void> {
                                VOSK_TRY(const TomlArray* entries, read_array(list, "a sequence", list_path));
                                InventoryPageSlots out;
                                out.reserve(entries->values.size());
                                // Entries keep their document order. A bad entry fails the whole
                                // character and is reported at the list's path, without its
                                // position in the list.
                                for (const TomlValue& entry : entries->values) {
                                    VOSK_TRY(InventorySlotReference slot, decode_slot(entry, list_path));
                                    out.push_back(slot);
                                }
                                // Stored only once the whole list has decoded, and as a
                                // replacement of the page rather than an addition to it. An empty
                                // list leaves the page empty.
                                character.slots[page] = std::move(out);
                                return {};
                            });
                    }));
    return character;
}

// Here the keys are character names, so they are data and not checked against a field table. The
// std::map orders them by name; document order is not kept.
Result<std::map<std::string, CharacterConfig>> decode_characters(const TomlValue& value, std::string_view path) {
    const auto* table = value.get<TomlTable>();
    if (table == nullptr) {
        return std::unexpected(invalid_type(path, value, "a map"));
    }
    std::map<std::string, CharacterConfig> characters;
    for (const TomlEntry& entry : table->entries) {
        // join extends the path with the character's name, so an error deeper down tells which
        // character it belongs to. Should a name occur twice among the entries, the later one
        // overwrites the earlier.
        VOSK_TRY(characters[entry.key], decode_character(entry.value, join(path, entry.key)));
    }
    return characters;
}

// The switch labels are positions in `fields`; inserting a field anywhere but at the end shifts
// them, and a field added at the end would land in the `default` branch.
Result<AutoLoginConfig> decode_auto_login(const TomlValue& value, std::string_view path) {
    static constexpr std::array<FieldInfo, 4> fields = {
        {{"enabled"}, {"channel_id"}, {"server_id"}, {"character_name"}}};
    AutoLoginConfig auto_login;
    VOSK_CHECK(
        read_record(value, "AutoLoginConfig", fields, path,
                    [&](std::size_t index, const TomlValue& field, const std::string& field_path) -> Result<void> {
                        switch (index) {
                        case 0: {
                            VOSK_TRY(auto_login.enabled, read_bool(field, field_path));
                            break;
                        }
                        // The two ids share one branch because they have the same type and range;
                        // the index then selects the member to set.
                        case 1:
                        case 2: {
                            VOSK_TRY(const std::uint64_t id,
                                     read_unsigned(field, std::numeric_limits<std::uint64_t>::max(), field_path));
                            (index == 1 ? auto_login.channel_id : auto_login.server_id) = id;
                            break;
                        }
                        default: {
                            VOSK_TRY(auto_login.character_name, read_string(field, field_path));
                            break;
                        }
                        }
                        return {};
                    }));
    return auto_login;
}

// A kind tag: a string holding exactly one of `names`.
Result<std::size_t> decode_tag(const TomlValue& value, std::span<const std::string_view> names, std::string_view path) {
    // Matching is exact, including case. The result is a position in `names`, which callers cast
    // to an enum or compare with a number, so the order of `names` carries meaning.
    VOSK_TRY(const std::string tag, read_string(value, path));
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (names[i] == tag) {
            return i;
        }
    }
    // Builds the list of accepted names for the error text. With graphics_mode_tags and the tag
    // "full", the message reads: unknown variant `full`, expected one of `window`, `fullscreen`.
    std::string expected;
    for (std::string_view name : names) {
        expected += fmt::format("{}`{}`", expected.empty() ? "" : ", ", name);
    }
    return std::unexpected(error_at(path, fmt::format("unknown variant `{}`, expected one of {}", tag, expected)));
}

Result<FilesystemDeviceConfig> decode_device(const TomlValue& value, std::string_view path) {
    static constexpr std::array<FieldInfo, 2> fields = {{{"type", true}, {"path", true}}};
    FilesystemDeviceConfig device;
    VOSK_CHECK(read_record(
        value, "FilesystemDeviceConfig", fields, path,
        [&](std::size_t index, const TomlValue& field, const std::string& field_path) -> Result<void> {
            if (index == 0) {
                VOSK_TRY(const std::size_t kind, decode_tag(field, filesystem_device_kind_names, field_path));
                // Valid only while filesystem_device_kind_names lists the names in the order of
                // the FilesystemDeviceKind enumerators; encode_filesystem relies on the same
                // order.
                device.kind = static_cast<FilesystemDeviceKind>(kind);
            } else {
                VOSK_TRY(device.path, read_string(field, field_path));
            }
            return {};
        }));
    return device;
}

Result<FilesystemConfig> decode_filesystem(const TomlValue& value, std::string_view path) {
    // `keys_file` comes after `devices` so that the positional form keeps meaning the device list.
    static constexpr std::array<FieldInfo, 2> fields = {{{"devices"}, {"keys_file"}}};
    FilesystemConfig filesystem;
    VOSK_CHECK(
        read_record(value, "FilesystemConfig", fields, path,
                    [&](std::size_t index, const TomlValue& field, const std::string& field_path) -> Result<void> {
                        // Handles the second field and returns early; what follows is for
                        // `devices` alone.
                        if (index == 1) {
                            VOSK_TRY(filesystem.keys_file, read_string(field, field_path));
                            return {};
                        }
                        VOSK_TRY(const TomlArray* devices, read_array(field, "a sequence", field_path));
                        // Makes the document's list replace whatever the default record holds
                        // instead of extending it. An empty list thus gives no devices, while a
                        // field that is never visited leaves the default list alone.
                        filesystem.devices.clear();
                        filesystem.devices.reserve(devices->values.size());
                        for (const TomlValue& device : devices->values) {
                            // Devices share the path of the list, so an error names the field at
                            // fault but not which device it was in.
                            VOSK_TRY(FilesystemDeviceConfig decoded, decode_device(device, field_path));
                            filesystem.devices.push_back(std::move(decoded));
                        }
                        return {};
                    }));
    return filesystem;
}

Result<GameConfig> decode_game(const TomlValue& value, std::string_view path) {
    static constexpr std::array<FieldInfo, 3> fields = {{{"data_version"}, {"network_version"}, {"ui_version"}}};
    // Runs parallel to `fields`: the position read_record reports picks the member to fill, so
    // both arrays must list the versions in the same order.
    static constexpr std::array<std::string GameConfig::*, 3> members = {
        &GameConfig::data_version, &GameConfig::network_version, &GameConfig::ui_version};
    GameConfig game;
    VOSK_CHECK(
        read_record(value, "GameConfig", fields, path,
                    [&](std::size_t index, const TomlValue& field, const std::string& field_path) -> Result<void> {
                        VOSK_TRY(game.*members[index], read_string(field, field_path));
                        return {};
                    }));
    return game;
}

// Both mode decoders compare the position with literal numbers, 0 for a window and 1 for
// fullscreen, so reordering these names would swap the modes.
constexpr std::array<std::string_view, 2> graphics_mode_tags = {"window", "fullscreen"};

// Reads the positional form, a list starting with the tag: ["window", 1280, 720] gives a Window of
// 1280 by 720, and ["fullscreen"] stands alone.
Result<GraphicsModeConfig> decode_mode_array(const TomlArray& array, std::string_view path) {
    if (array.values.empty()) {
        return std::unexpected(error_at(path, "invalid length 0, expected internally tagged enum GraphicsModeConfig"));
    }
    VOSK_TRY(const std::size_t tag, decode_tag(array.values[0], graphics_mode_tags, path));
    // The count includes the tag. ["window", 1280] fails with "invalid length 2, expected 3
    // elements for variant `window`", which also keeps the reads of elements 1 and 2 below in
    // bounds.
    const std::size_t expected = tag == 0 ? 3 : 1;
    if (array.values.size() != expected) {
        return std::unexpected(error_at(path, fmt::format("invalid length {}, expected {} elements for variant `{}`",
                                                          array.values.size(), expected, graphics_mode_tags[tag])));
    }
    if (tag == 1) {
        return GraphicsModeConfig{GraphicsModeConfig::Fullscreen{}};
    }
    VOSK_TRY(const float width, read_f32(array.values[1], join(path, "width")));
    VOSK_TRY(const float height, read_f32(array.values[2], join(path, "height")));
    return GraphicsModeConfig{GraphicsModeConfig::Window{width, height}};
}

// Accepts either a list, passed on to decode_mode_array, or a table whose `type` entry decides how
// the rest is read. Any other kind of value is a type error.
Result<GraphicsModeConfig> decode_mode(const TomlValue& value, std::string_view path) {
    if (const auto* array = value.get<TomlArray>()) {
        return decode_mode_array(*array, path);
    }
    const auto* table = value.get<TomlTable>();
    if (table == nullptr) {
        return std::unexpected(invalid_type(path, value, "internally tagged enum GraphicsModeConfig"));
    }
    const TomlValue* tag_value = table->find("type");
    if (tag_value == nullptr) {
        return std::unexpected(error_at(path, "missing field `type`"));
    }
    // The tag has to be known before the other keys can be read, since only a window has a size.
    // For fullscreen the function returns right after, without looking at the table's other
    // entries.
    VOSK_TRY(const std::size_t tag, decode_tag(*tag_value, graphics_mode_tags, join(path, "type")));
    if (tag == 1) {
        return GraphicsModeConfig{GraphicsModeConfig::Fullscreen{}};
    }
    static constexpr std::array<FieldInfo, 3> fields = {{{"type"}, {"width", true}, {"height", true}}};
    GraphicsModeConfig::Window window;
    VOSK_CHECK(
        read_record(value, "Window", fields, path,
                    [&](std::size_t index, const TomlValue& field, const std::string& field_path) -> Result<void> {
                        // Position 0 is `type`, already decoded above; it is listed in `fields`
                        // because read_record gets the whole table, and skipped here.
                        if (index > 0) {
                            VOSK_TRY((index == 1 ? window.width : window.height), read_f32(field, field_path));
                        }
                        return {};
                    }));
    return GraphicsModeConfig{window};
}

// `mode` is the one nested value, with its own two accepted forms in decode_mode; the others are
// plain scalars.
Result<GraphicsConfig> decode_graphics(const TomlValue& value, std::string_view path) {
    static constexpr std::array<FieldInfo, 4> fields = {
        {{"mode"}, {"passthrough_terrain_textures"}, {"trail_effect_duration_multiplier"}, {"disable_vsync"}}};
    GraphicsConfig graphics;
    VOSK_CHECK(
        read_record(value, "GraphicsConfig", fields, path,
                    [&](std::size_t index, const TomlValue& field, const std::string& field_path) -> Result<void> {
                        switch (index) {
                        case 0: {
                            VOSK_TRY(graphics.mode, decode_mode(field, field_path));
                            break;
                        }
                        case 1: {
                            VOSK_TRY(graphics.passthrough_terrain_textures, read_bool(field, field_path));
                            break;
                        }
                        case 2: {
                            VOSK_TRY(graphics.trail_effect_duration_multiplier, read_f32(field, field_path));
                            break;
                        }
                        default: {
                            VOSK_TRY(graphics.disable_vsync, read_bool(field, field_path));
                            break;
                        }
                        }
                        return {};
                    }));
    return graphics;
}

Result<ServerConfig> decode_server(const TomlValue& value, std::string_view path) {
    static constexpr std::array<FieldInfo, 2> fields = {{{"ip"}, {"port"}}};
    ServerConfig server;
    VOSK_CHECK(
        read_record(value, "ServerConfig", fields, path,
                    [&](std::size_t index, const TomlValue& field, const std::string& field_path) -> Result<void> {
                        if (index == 0) {
                            VOSK_TRY(server.ip, read_string(field, field_path));
                        } else {
                            // The limit of 65535 makes the narrowing cast below lossless: 70000 is
                            // an error here instead of wrapping to 4464.
                            VOSK_TRY(const std::uint64_t port, read_unsigned(field, 65535, field_path));
                            server.port = static_cast<std::uint16_t>(port);
                        }
                        return {};
                    }));
    return server;
}

// The top-level key serves as the start of the path in error texts. A key that matches no branch
// is skipped and counts as success, so a new section has no effect until it gets a branch here.
Result<void> decode_section(Config& config, const TomlEntry& entry) {
    const std::string_view key = entry.key;
    const TomlValue& value = entry.value;
    if (key == "account") {
        VOSK_TRY(config.account, decode_account(value, key));
    } else if (key == "character") {
        VOSK_TRY(config.character, decode_characters(value, key));
    } else if (key == "auto_login") {
        VOSK_TRY(config.auto_login, decode_auto_login(value, key));
    } else if (key == "filesystem") {
        VOSK_TRY(config.filesystem, decode_filesystem(value, key));
    } else if (key == "game") {
        VOSK_TRY(config.game, decode_game(value, key));
    } else if (key == "graphics") {
        VOSK_TRY(config.graphics, decode_graphics(value, key));
    } else if (key == "server") {
        VOSK_TRY(config.server, decode_server(value, key));
    } else if (key == "sound") {
        VOSK_TRY(config.sound, decode_sound(value, key));
    } else if (key == "interface") {
        VOSK_TRY(config.interface, decode_interface(value, key));
    } else if (key == "hotkeys") {
        VOSK_TRY(config.hotkeys, decode_hotkeys(value, key));
    }
    return {};
}

} // namespace

// Starts from a default Config, so sections absent from the document keep their defaults. Sections
// are decoded in document order, and the first failure ends the loop and discards the partly
// filled Config.
Result<Config> decode_config(const TomlTable& document) {
    Config config;
    for (const TomlEntry& entry : document.entries) {
        VOSK_CHECK(decode_section(config, entry));
    }
    return config;
}

} // namespace vosk_client
