/*
 * Turns the sound and interface tables of a parsed TOML config into SoundConfig and
 * InterfaceConfig values. decode_sound and decode_interface each start from a default-constructed
 * struct and hand read_record a table of field names and a callback, which gets a field's position
 * in that table with its value and path. The callback chooses the target by position, so the order
 * of a table and the code that interprets the index must agree. Nested tables are decoded the same
 * way by decode_volume and decode_name_tag_settings. An error at any depth is returned to the
 * caller instead of the partly filled struct.
 */
#include <array>

#include "src/lib/config/config_decode.hpp"
#include "src/lib/toml/toml_decode.hpp"

namespace vosk_client {
namespace {

using namespace toml_decode;
using vosk_core::Result;

Result<SoundVolumeConfig> decode_volume(const TomlValue& value, std::string_view path) {
    static constexpr std::array<FieldInfo, 8> fields = {{{"global"},
                                                         {"background_music"},
                                                         {"player_footstep"},
                                                         {"player_combat"},
                                                         {"other_footstep"},
                                                         {"other_combat"},
                                                         {"npc_sounds"},
                                                         {"ui_sounds"}}};
    // Parallel to fields: entry i must be the member that fields[i] names. A swap in only one of
    // the arrays would still compile, since every entry has the same type, and would put a volume
    // into the wrong member.
    static constexpr std::array<float SoundVolumeConfig::*, 8> members = {
        &SoundVolumeConfig::global,        &SoundVolumeConfig::background_music, &SoundVolumeConfig::player_footstep,
        &SoundVolumeConfig::player_combat, &SoundVolumeConfig::other_footstep,   &SoundVolumeConfig::other_combat,
        &SoundVolumeConfig::npc_sounds,    &SoundVolumeConfig::ui_sounds};
    SoundVolumeConfig volume;
    VOSK_CHECK(
        read_record(value, "SoundVolumeConfig", fields, path,
                    [&](std::size_t index, const TomlValue& field, const std::string& field_path) -> Result<void> {
                        // Index 5, for example, is "other_combat" and writes volume.other_combat.
                        VOSK_TRY(volume.*members[index], read_f32(field, field_path));
                        return {};
                    }));
    return volume;
}

// Works on two levels: read_record picks the setting, then read_variant_map goes through that
// setting's own table and gives each entry's position in name_tag_type_names as kind. Both result
// arrays are indexed by kind, so the order of that name list decides which slot an entry fills.
Result<NameTagSettings> decode_name_tag_settings(const TomlValue& value, std::string_view path) {
    static constexpr std::array<FieldInfo, 2> fields = {{{"show_all"}, {"font_size"}}};
    NameTagSettings settings;
    VOSK_CHECK(
        read_record(value, "NameTagSettings", fields, path,
                    [&](std::size_t index, const TomlValue& field, const std::string& field_path) -> Result<void> {
                        return read_variant_map(field, name_tag_type_names, field_path,
                                                [&](std::size_t kind, const TomlValue& entry,
                                                    const std::string& entry_path) -> Result<void> {
                                                    // index comes from the outer callback: 0 is
                                                    // "show_all" with booleans, 1 is "font_size" with
                                                    // floats. A third name in fields would also land in
                                                    // the else branch and be read as a font size.
                                                    if (index == 0) {
                                                        VOSK_TRY(settings.show_all[kind], read_bool(entry, entry_path));
                                                    } else {
                                                        VOSK_TRY(settings.font_size[kind], read_f32(entry, entry_path));
                                                    }
                                                    return {};
                                                });
                    }));
    return settings;
}

} // namespace

Result<SoundConfig> decode_sound(const TomlValue& value, std::string_view path) {
    static constexpr std::array<FieldInfo, 2> fields = {{{"enabled"}, {"volume"}}};
    SoundConfig sound;
    VOSK_CHECK(
        read_record(value, "SoundConfig", fields, path,
                    [&](std::size_t index, const TomlValue& field, const std::string& field_path) -> Result<void> {
                        if (index == 0) {
                            VOSK_TRY(sound.enabled, read_bool(field, field_path));
                        } else {
                            VOSK_TRY(sound.volume, decode_volume(field, field_path));
                        }
                        return {};
                    }));
    return sound;
}

Result<InterfaceConfig> decode_interface(const TomlValue& value, std::string_view path) {
    static constexpr std::array<FieldInfo, 3> fields = {{{"targeting"}, {"name_tag_settings"}, {"party_hp_gauge"}}};
    InterfaceConfig interface;
    VOSK_CHECK(
        read_record(value, "InterfaceConfig", fields, path,
                    [&](std::size_t index, const TomlValue& field, const std::string& field_path) -> Result<void> {
                        switch (index) {
                        case 0: {
                            // read_enum yields a position in targeting_type_names, so the cast
                            // below is right only while that list follows the numbering of the
                            // TargetingType enumerators.
                            VOSK_TRY(const std::size_t targeting,
                                     read_enum(field, targeting_type_names, "TargetingType", field_path));
                            interface.targeting = static_cast<TargetingType>(targeting);
                            break;
                        }
                        case 1: {
                            VOSK_TRY(interface.name_tag_settings, decode_name_tag_settings(field, field_path));
                            break;
                        }
                        // Index 2, "party_hp_gauge". A field appended to the table without its own
                        // case would end up here too.
                        default: {
                            VOSK_TRY(interface.party_hp_gauge, read_bool(field, field_path));
                            break;
                        }
                        }
                        return {};
                    }));
    return interface;
}

} // namespace vosk_client
