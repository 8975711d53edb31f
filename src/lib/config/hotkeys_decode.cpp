/*
 * Decodes the hotkeys section, a table of shortcuts that each combine a modifier set with a key.
 * decode_hotkeys gets its field names and target members from hotkeys_config_entries and calls
 * decode_shortcut per field, which in turn calls decode_modifiers. The first error at any level
 * fails the whole section.
 */
#include <array>

#include "src/lib/config/config_decode.hpp"
#include "src/lib/toml/toml_decode.hpp"

namespace vosk_client {
namespace {

using namespace toml_decode;
using vosk_core::Result;

Result<Modifiers> decode_modifiers(const TomlValue& value, std::string_view path) {
    static constexpr std::array<FieldInfo, 5> fields = {
        {{"alt", true}, {"ctrl", true}, {"shift", true}, {"mac_cmd", true}, {"command", true}}};
    // Pairs up with `fields` by position, so both arrays have to be reordered or extended
    // together.
    static constexpr std::array<bool Modifiers::*, 5> members = {&Modifiers::alt, &Modifiers::ctrl, &Modifiers::shift,
                                                                 &Modifiers::mac_cmd, &Modifiers::command};
    Modifiers modifiers;
    VOSK_CHECK(
        read_record(value, "ModifiersDef", fields, path,
                    [&](std::size_t index, const TomlValue& field, const std::string& field_path) -> Result<void> {
                        VOSK_TRY(modifiers.*members[index], read_bool(field, field_path));
                        return {};
                    }));
    return modifiers;
}

Result<KeyboardShortcut> decode_shortcut(const TomlValue& value, std::string_view path) {
    static constexpr std::array<FieldInfo, 2> fields = {{{"modifiers", true}, {"key", true}}};
    KeyboardShortcut shortcut;
    VOSK_CHECK(
        read_record(value, "KeyboardShortcutDef", fields, path,
                    [&](std::size_t index, const TomlValue& field, const std::string& field_path) -> Result<void> {
                        if (index == 0) {
                            VOSK_TRY(shortcut.modifiers, decode_modifiers(field, field_path));
                        } else {
                            // The position in key_names is cast to Key below, so the names must
                            // follow the order of the enumerators.
                            VOSK_TRY(const std::size_t key, read_enum(field, key_names, "KeyDef", field_path));
                            shortcut.key = static_cast<Key>(key);
                        }
                        return {};
                    }));
    return shortcut;
}

} // namespace

Result<HotkeysConfig> decode_hotkeys(const TomlValue& value, std::string_view path) {
    // Built at compile time from hotkeys_config_entries, keeping its order. Position i in `fields`
    // thus belongs to entry i, which lets the callback below find the member to set by index
    // alone.
    static constexpr auto fields = [] {
        std::array<FieldInfo, hotkeys_config_entries.size()> out{};
        for (std::size_t i = 0; i < out.size(); ++i) {
            out[i] = FieldInfo{hotkeys_config_entries[i].first, false};
        }
        return out;
    }();
    // Starts from the default shortcuts, and a field the callback is not run for keeps its own.
    HotkeysConfig hotkeys;
    VOSK_CHECK(
        read_record(value, "HotkeysConfig", fields, path,
                    [&](std::size_t index, const TomlValue& field, const std::string& field_path) -> Result<void> {
                        VOSK_TRY(hotkeys.*hotkeys_config_entries[index].second, decode_shortcut(field, field_path));
                        return {};
                    }));
    return hotkeys;
}

} // namespace vosk_client
