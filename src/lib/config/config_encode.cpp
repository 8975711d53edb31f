/*
 * Builds a TOML document from a Config, the counterpart of decode_config. encode_config calls one
 * encoder per section and adds each resulting table under the key that decode_section looks for.
 * The small `value` overloads wrap C++ values as TomlValue, while 64-bit unsigned numbers go
 * through unsigned_value, which can fail. That is why only the character and auto-login encoders
 * return a Result. Key names and list orders here must match those the decoders expect.
 */
#include "src/lib/config/config_encode.hpp"

#include <limits>

namespace vosk_client {
namespace {

using vosk_core::Result;
using vosk_game_common::inventory_page_type_names;

// Takes part in overload resolution for string literals too: a `const char*` converts to bool by a
// standard conversion, which beats the conversions to the string types. Literals must therefore be
// wrapped in std::string_view before being passed to `value`.
TomlValue value(bool b) {
    return TomlValue{b};
}
// Widening is exact but shows the float's real value: 0.1f becomes about 0.100000001490116.
// Casting that double back to float gives the same float again.
TomlValue value(float f) {
    return TomlValue{static_cast<double>(f)};
}
TomlValue value(std::string s) {
    return TomlValue{std::move(s)};
}
TomlValue value(std::string_view s) {
    return TomlValue{std::string(s)};
}
TomlValue value(TomlTable t) {
    return TomlValue{std::move(t)};
}
TomlValue value(TomlArray a) {
    return TomlValue{std::move(a)};
}

// TOML integers are held as signed 64-bit here, so 9223372036854775807 is the largest number that
// fits; one more is an error rather than a negative number after the cast.
Result<TomlValue> unsigned_value(std::uint64_t u) {
    if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
        return std::unexpected(vosk_core::Error("u64 value was too large"));
    }
    return TomlValue{static_cast<std::int64_t>(u)};
}

// Writes the username alone. A password that decode_account has read does not survive encoding and
// decoding again.
TomlTable encode_account(const AccountConfig& account) {
    TomlTable table;
    table.add("username", value(account.username));
    return table;
}

// Writes characters in name order, as the std::map yields them. Any slot index too large for a
// TOML integer fails the whole table.
Result<TomlTable> encode_characters(const std::map<std::string, CharacterConfig>& characters) {
    TomlTable table;
    for (const auto& [name, character] : characters) {
        TomlTable slots;
        // Each page gets an entry, even when its list is empty. The page number also indexes
        // inventory_page_type_names, so that array needs a name for every page in `slots`.
        for (std::size_t page = 0; page < character.slots.size(); ++page) {
            TomlArray list;
            list.values.reserve(character.slots[page].size());
            // The pair carries its own page, separate from the page whose list it sits in, and is
            // written as name then index, the order decode_slot reads.
            for (const auto& [slot_page, index] : character.slots[page]) {
                VOSK_TRY(TomlValue encoded_index, unsigned_value(index));
                TomlArray pair;
                pair.values.push_back(value(inventory_page_type_names[static_cast<std::size_t>(slot_page)]));
                pair.values.push_back(std::move(encoded_index));
                list.values.push_back(value(std::move(pair)));
            }
            slots.add(std::string(inventory_page_type_names[page]), value(std::move(list)));
        }
        TomlTable entry;
        entry.add("slots", value(std::move(slots)));
        table.add(name, value(std::move(entry)));
    }
    return table;
}

Result<TomlTable> encode_auto_login(const AutoLoginConfig& auto_login) {
    TomlTable table;
    table.add("enabled", value(auto_login.enabled));
    // TOML has no null, so an unset option is expressed by leaving its key out. The test is for
    // presence, not value: an id of 0 that is set is still written.
    if (auto_login.channel_id) {
        VOSK_TRY(TomlValue id, unsigned_value(*auto_login.channel_id));
        table.add("channel_id", std::move(id));
    }
    if (auto_login.server_id) {
        VOSK_TRY(TomlValue id, unsigned_value(*auto_login.server_id));
        table.add("server_id", std::move(id));
    }
    if (auto_login.character_name) {
        table.add("character_name", value(*auto_login.character_name));
    }
    return table;
}

TomlTable encode_filesystem(const FilesystemConfig& filesystem) {
    TomlTable table;
    if (filesystem.keys_file) {
        table.add("keys_file", value(*filesystem.keys_file));
    }
    // Written even when empty, so that decoding gives an empty list again instead of the default
    // devices.
    TomlArray devices;
    for (const FilesystemDeviceConfig& device : filesystem.devices) {
        TomlTable entry;
        entry.add("type", value(filesystem_device_kind_names[static_cast<std::size_t>(device.kind)]));
        entry.add("path", value(device.path));
        devices.values.push_back(value(std::move(entry)));
    }
    table.add("devices", value(std::move(devices)));
    return table;
}

TomlTable encode_game(const GameConfig& game) {
    TomlTable table;
    table.add("data_version", value(game.data_version));
    table.add("network_version", value(game.network_version));
    table.add("ui_version", value(game.ui_version));
    return table;
}

TomlTable encode_graphics(const GraphicsConfig& graphics) {
    TomlTable mode;
    // Writes the table form that decode_mode reads through `type`. Everything that is not a Window
    // takes the else branch, so a further alternative in the variant would be written as
    // fullscreen until it gets its own case.
    if (const auto* window = std::get_if<GraphicsModeConfig::Window>(&graphics.mode.value)) {
        // The explicit string_view is needed: a bare literal would pick the bool overload and
        // store true.
        mode.add("type", value(std::string_view("window")));
        mode.add("width", value(window->width));
        mode.add("height", value(window->height));
    } else {
        mode.add("type", value(std::string_view("fullscreen")));
    }
    TomlTable table;
    table.add("mode", value(std::move(mode)));
    table.add("passthrough_terrain_textures", value(graphics.passthrough_terrain_textures));
    table.add("trail_effect_duration_multiplier", value(graphics.trail_effect_duration_multiplier));
    table.add("disable_vsync", value(graphics.disable_vsync));
    return table;
}

TomlTable encode_server(const ServerConfig& server) {
    TomlTable table;
    table.add("ip", value(server.ip));
    // Builds the TomlValue directly because `value` has no integer overload, and an integer
    // argument would be ambiguous between bool and float. Widening 16 bits to a signed 64-bit
    // number cannot fail.
    table.add("port", TomlValue{std::int64_t{server.port}});
    return table;
}

TomlTable encode_sound(const SoundConfig& sound) {
    const SoundVolumeConfig& v = sound.volume;
    TomlTable volume;
    volume.add("global", value(v.global));
    volume.add("background_music", value(v.background_music));
    volume.add("player_footstep", value(v.player_footstep));
    volume.add("player_combat", value(v.player_combat));
    volume.add("other_footstep", value(v.other_footstep));
    volume.add("other_combat", value(v.other_combat));
    volume.add("npc_sounds", value(v.npc_sounds));
    volume.add("ui_sounds", value(v.ui_sounds));
    TomlTable table;
    table.add("enabled", value(sound.enabled));
    table.add("volume", value(std::move(volume)));
    return table;
}

TomlTable encode_interface(const InterfaceConfig& interface) {
    TomlTable show_all;
    TomlTable font_size;
    // One pass fills two tables with the same keys. The position in name_tag_type_names indexes
    // both settings arrays, so all three must keep one order and have matching sizes.
    for (std::size_t kind = 0; kind < name_tag_type_names.size(); ++kind) {
        show_all.add(std::string(name_tag_type_names[kind]), value(interface.name_tag_settings.show_all[kind]));
        font_size.add(std::string(name_tag_type_names[kind]), value(interface.name_tag_settings.font_size[kind]));
    }
    TomlTable name_tags;
    name_tags.add("show_all", value(std::move(show_all)));
    name_tags.add("font_size", value(std::move(font_size)));
    TomlTable table;
    table.add("targeting", value(targeting_type_names[static_cast<std::size_t>(interface.targeting)]));
    table.add("name_tag_settings", value(std::move(name_tags)));
    table.add("party_hp_gauge", value(interface.party_hp_gauge));
    return table;
}

TomlTable encode_hotkeys(const HotkeysConfig& hotkeys) {
    TomlTable table;
    // Driven by hotkeys_config_entries, the same list decode_hotkeys builds its fields from, so an
    // entry added there is both written and read.
    for (const auto& [name, member] : hotkeys_config_entries) {
        const KeyboardShortcut& shortcut = hotkeys.*member;
        TomlTable modifiers;
        modifiers.add("alt", value(shortcut.modifiers.alt));
        modifiers.add("ctrl", value(shortcut.modifiers.ctrl));
        modifiers.add("shift", value(shortcut.modifiers.shift));
        modifiers.add("mac_cmd", value(shortcut.modifiers.mac_cmd));
        modifiers.add("command", value(shortcut.modifiers.command));
        TomlTable entry;
        entry.add("modifiers", value(std::move(modifiers)));
        // decode_shortcut looks this text up in key_names, so key_name has to return a spelling
        // found in that list.
        entry.add("key", value(key_name(shortcut.key)));
        table.add(std::string(name), value(std::move(entry)));
    }
    return table;
}

} // namespace

// Sections appear in the order they are added. If either fallible encoder reports an error, it is
// returned and the tables built so far are dropped.
Result<TomlTable> encode_config(const Config& config) {
    TomlTable document;
    document.add("account", value(encode_account(config.account)));
    VOSK_TRY(TomlTable characters, encode_characters(config.character));
    document.add("character", value(std::move(characters)));
    VOSK_TRY(TomlTable auto_login, encode_auto_login(config.auto_login));
    document.add("auto_login", value(std::move(auto_login)));
    document.add("filesystem", value(encode_filesystem(config.filesystem)));
    document.add("game", value(encode_game(config.game)));
    document.add("graphics", value(encode_graphics(config.graphics)));
    document.add("server", value(encode_server(config.server)));
    document.add("sound", value(encode_sound(config.sound)));
    document.add("interface", value(encode_interface(config.interface)));
    document.add("hotkeys", value(encode_hotkeys(config.hotkeys)));
    return document;
}

} // namespace vosk_client
