/*
 * Binds each settings record to its TOML keys. The templates in config_codec.hpp pass `visit` a
 * visitor that collects the keys, decodes the field at one position or encodes the fields, so a
 * field's place in `visit` is its index and every walk must give the same order. `Self` is const
 * when writing and mutable when reading, which lets one list serve both. A member that is itself a
 * record leads through Codec to that record's list, from Config down to single values. Decoding
 * starts from a default-constructed record, so a field that is not decoded keeps its default.
 */
#pragma once

// The field list of every settings record: its keys, in the order of the record's positional
// form, the members they hold and the codecs of the members that need their own. The settings
// reader and writer both walk these lists (config_codec.hpp).

#include <string_view>

#include "src/settings/config.hpp"
#include "src/settings/config_codec.hpp"

namespace vosk_client::config_codec {

// (page, slot) as a two-element array ["Equipment", 3].
template <>
struct Codec<InventorySlotReference> {
    vosk_core::Result<void> decode(InventorySlotReference& out, const TomlValue& value, std::string_view path) const;
    vosk_core::Result<TomlValue> encode(const InventorySlotReference& in) const;
};

// A table tagged by `type` ("window" with its size, or "fullscreen"), or the positional array
// ["window", width, height] / ["fullscreen"].
template <>
struct Codec<GraphicsModeConfig> {
    vosk_core::Result<void> decode(GraphicsModeConfig& out, const TomlValue& value, std::string_view path) const;
    vosk_core::Result<TomlValue> encode(const GraphicsModeConfig& in) const;
};

// The window mode's `type` key: checked before the record is read, written as "window".
struct WindowModeTag {};
struct WindowModeTagCodec {
    // Accepts any value, because decode_mode has already matched the tag when this runs. Code that
    // decodes a Window directly gets no check of `type`.
    vosk_core::Result<void> decode(WindowModeTag&, const TomlValue&, std::string_view) const { return {}; }
    // Has to equal graphics_mode_tags[0], or decode_mode would reject a window table written by
    // this codec.
    vosk_core::Result<TomlValue> encode(WindowModeTag) const { return TomlValue{std::string("window")}; }
};

template <>
struct ConfigFields<AccountConfig> {
    static constexpr std::string_view record_name = "AccountConfig";
    template <class Self, class Visitor>
    static void visit(Self& record, Visitor&& visit_field) {
        // A Key given just a name takes the struct's defaults: not required when reading, and
        // written back.
        visit_field(Key{"username"}, record.username);
        // Kept in the credential store; a hand-written one is read and moved there on save.
        visit_field(read_only_key("password"), record.password);
    }
};

template <>
struct ConfigFields<CharacterConfig> {
    static constexpr std::string_view record_name = "CharacterConfig";
    template <class Self, class Visitor>
    static void visit(Self& record, Visitor&& visit_field) {
        // The array is indexed by page type, and encoding looks up one name per array element, so
        // there must be at least as many names as elements, in the order of the enum's values.
        visit_field(Key{"slots"}, record.slots, NamedArrayCodec{vosk_game_common::inventory_page_type_names});
    }
};

template <>
struct ConfigFields<AutoLoginConfig> {
    static constexpr std::string_view record_name = "AutoLoginConfig";
    template <class Self, class Visitor>
    static void visit(Self& record, Visitor&& visit_field) {
        visit_field(Key{"enabled"}, record.enabled);
        // The positional form depends on this order: channel before server. Swapping these two
        // lines would exchange the two ids in arrays already in use.
        visit_field(Key{"channel_id"}, record.channel_id);
        visit_field(Key{"server_id"}, record.server_id);
        visit_field(Key{"character_name"}, record.character_name);
    }
};

template <>
struct ConfigFields<FilesystemDeviceConfig> {
    static constexpr std::string_view record_name = "FilesystemDeviceConfig";
    template <class Self, class Visitor>
    static void visit(Self& record, Visitor&& visit_field) {
        // TagCodec indexes the name table with the kind when writing and does no bounds check, so
        // every kind needs a name there, at the position of its value.
        visit_field(required_key("type"), record.kind, TagCodec{filesystem_device_kind_names});
        // Required like `type`: a device entry that lacks either key is an error instead of
        // getting a default.
        visit_field(required_key("path"), record.path);
    }
};

template <>
struct ConfigFields<FilesystemConfig> {
    static constexpr std::string_view record_name = "FilesystemConfig";
    // `keys_file` comes after `devices` so that the positional form keeps meaning the device list;
    // it is written first.
    static constexpr std::array<std::size_t, 2> write_order = {1, 0};
    // `config_path`: where the settings were read from, never in the file.
    static constexpr std::size_t unlisted_fields = 1;
    template <class Self, class Visitor>
    static void visit(Self& record, Visitor&& visit_field) {
        visit_field(Key{"devices"}, record.devices);
        // Position 1, which `write_order` puts ahead of position 0. A field added here also needs
        // its position in `write_order`; otherwise it would be read but never written, since
        // encode_fields then follows that array alone.
        visit_field(Key{"keys_file"}, record.keys_file);
    }
};

template <>
struct ConfigFields<GameConfig> {
    static constexpr std::string_view record_name = "GameConfig";
    template <class Self, class Visitor>
    static void visit(Self& record, Visitor&& visit_field) {
        visit_field(Key{"data_version"}, record.data_version);
        visit_field(Key{"network_version"}, record.network_version);
        visit_field(Key{"ui_version"}, record.ui_version);
    }
};

template <>
struct ConfigFields<GraphicsModeConfig::Window> {
    static constexpr std::string_view record_name = "Window";
    template <class Self, class Visitor>
    static void visit(Self& record, Visitor&& visit_field) {
        // Window has no member for the tag, so a local that lives for this one visit takes its
        // place in the list. It holds position 0, which makes width 1 and height 2, the same
        // places as in ["window", 800, 600].
        WindowModeTag tag;
        visit_field(Key{"type"}, tag, WindowModeTagCodec{});
        // The size has no default: a window table without `width` or `height` fails. A fullscreen
        // table never gets here, as decode_mode returns before reading this record.
        visit_field(required_key("width"), record.width);
        visit_field(required_key("height"), record.height);
    }
};

template <>
struct ConfigFields<GraphicsConfig> {
    static constexpr std::string_view record_name = "GraphicsConfig";
    // `monitor_resolutions`: the monitor's display modes, filled at run time.
    static constexpr std::size_t unlisted_fields = 1;
    template <class Self, class Visitor>
    static void visit(Self& record, Visitor&& visit_field) {
        // Picks the Codec<GraphicsModeConfig> specialisation declared above. It must be declared
        // before this use, because the general Codec would treat the mode as a record and look for
        // a field list it does not have.
        visit_field(Key{"mode"}, record.mode);
        visit_field(Key{"passthrough_terrain_textures"}, record.passthrough_terrain_textures);
        visit_field(Key{"trail_effect_duration_multiplier"}, record.trail_effect_duration_multiplier);
        visit_field(Key{"disable_vsync"}, record.disable_vsync);
    }
};

template <>
struct ConfigFields<ServerConfig> {
    static constexpr std::string_view record_name = "ServerConfig";
    template <class Self, class Visitor>
    static void visit(Self& record, Visitor&& visit_field) {
        visit_field(Key{"ip"}, record.ip);
        visit_field(Key{"port"}, record.port);
    }
};

template <>
struct ConfigFields<SoundVolumeConfig> {
    static constexpr std::string_view record_name = "SoundVolumeConfig";
    template <class Self, class Visitor>
    static void visit(Self& record, Visitor&& visit_field) {
        // None of these keys is required, so a table that sets `global` alone leaves the other
        // seven volumes at their defaults.
        visit_field(Key{"global"}, record.global);
        visit_field(Key{"background_music"}, record.background_music);
        visit_field(Key{"player_footstep"}, record.player_footstep);
        visit_field(Key{"player_combat"}, record.player_combat);
        visit_field(Key{"other_footstep"}, record.other_footstep);
        visit_field(Key{"other_combat"}, record.other_combat);
        visit_field(Key{"npc_sounds"}, record.npc_sounds);
        visit_field(Key{"ui_sounds"}, record.ui_sounds);
    }
};

template <>
struct ConfigFields<SoundConfig> {
    static constexpr std::string_view record_name = "SoundConfig";
    template <class Self, class Visitor>
    static void visit(Self& record, Visitor&& visit_field) {
        visit_field(Key{"enabled"}, record.enabled);
        // A record with its own list, so it becomes a nested table `volume` inside the sound
        // section.
        visit_field(Key{"volume"}, record.volume);
    }
};

template <>
struct ConfigFields<NameTagSettings> {
    static constexpr std::string_view record_name = "NameTagSettings";
    template <class Self, class Visitor>
    static void visit(Self& record, Visitor&& visit_field) {
        // Both arrays use the same name table, so an index means the same tag type in each. A new
        // type needs its name in that table and room in both arrays.
        visit_field(Key{"show_all"}, record.show_all, NamedArrayCodec{name_tag_type_names});
        visit_field(Key{"font_size"}, record.font_size, NamedArrayCodec{name_tag_type_names});
    }
};

template <>
struct ConfigFields<InterfaceConfig> {
    static constexpr std::string_view record_name = "InterfaceConfig";
    template <class Self, class Visitor>
    static void visit(Self& record, Visitor&& visit_field) {
        // EnumCodec casts the position of the name to the enum, so the name table must follow the
        // enum's values. The type name goes to read_enum along with the names.
        visit_field(Key{"targeting"}, record.targeting, EnumCodec{targeting_type_names, "TargetingType"});
        visit_field(Key{"name_tag_settings"}, record.name_tag_settings);
        visit_field(Key{"party_hp_gauge"}, record.party_hp_gauge);
    }
};

template <>
struct ConfigFields<Modifiers> {
    static constexpr std::string_view record_name = "ModifiersDef";
    template <class Self, class Visitor>
    static void visit(Self& record, Visitor&& visit_field) {
        // All five are required, so a shortcut has to spell out each modifier: a table with just
        // `ctrl = true` fails instead of taking the rest as false.
        visit_field(required_key("alt"), record.alt);
        visit_field(required_key("ctrl"), record.ctrl);
        visit_field(required_key("shift"), record.shift);
        visit_field(required_key("mac_cmd"), record.mac_cmd);
        visit_field(required_key("command"), record.command);
    }
};

template <>
struct ConfigFields<KeyboardShortcut> {
    static constexpr std::string_view record_name = "KeyboardShortcutDef";
    template <class Self, class Visitor>
    static void visit(Self& record, Visitor&& visit_field) {
        visit_field(required_key("modifiers"), record.modifiers);
        // Stored by name, not number. Reordering `key_names` without the enum would make existing
        // files select other keys.
        visit_field(required_key("key"), record.key, EnumCodec{key_names, "KeyDef"});
    }
};

template <>
struct ConfigFields<HotkeysConfig> {
    static constexpr std::string_view record_name = "HotkeysConfig";
    template <class Self, class Visitor>
    static void visit(Self& record, Visitor&& visit_field) {
        // Walks a table of key names and member pointers, so a hotkey added there is read and
        // written without a change here. The table's order gives the field positions and the order
        // of writing.
        for (const auto& [name, member] : hotkeys_config_entries) {
            // `record.*member` is const for a const record, so the same line works for reading and
            // writing.
            visit_field(Key{name}, record.*member);
        }
    }
};

// The sections of the settings file, in the order they are written.
template <>
struct ConfigFields<Config> {
    static constexpr std::string_view record_name = "Config";
    template <class Self, class Visitor>
    static void visit(Self& record, Visitor&& visit_field) {
        // decode_config finds sections by key, so a file may hold them in any order; the order
        // here sets their positions and the layout of a written file.
        visit_field(Key{"account"}, record.account);
        visit_field(Key{"character"}, record.character);
        visit_field(Key{"auto_login"}, record.auto_login);
        visit_field(Key{"filesystem"}, record.filesystem);
        visit_field(Key{"game"}, record.game);
        visit_field(Key{"graphics"}, record.graphics);
        visit_field(Key{"server"}, record.server);
        visit_field(Key{"sound"}, record.sound);
        visit_field(Key{"interface"}, record.interface);
        visit_field(Key{"hotkeys"}, record.hotkeys);
    }
};

} // namespace vosk_client::config_codec
