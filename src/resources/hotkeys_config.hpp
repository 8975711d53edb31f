#pragma once

// The [hotkeys] section of the settings: fifteen rebindable keyboard shortcuts, each a key and
// five modifier flags. Keys are named by their position on a US layout; the code of a key is its
// position in `key_names`. Plain values.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>

#include "engine/gui/gui_key.hpp"

namespace vosk_client {

// The keys, their names and the shortcut record are the GUI's own.
using Key = engine::GuiKey;
using Modifiers = engine::GuiModifiers;
using KeyboardShortcut = engine::KeyboardShortcut;
inline constexpr const auto& key_names = engine::gui_key_names;

// The key named exactly `name` (case-sensitive, nothing trimmed), else none.
[[nodiscard]] inline std::optional<Key> key_from_name(std::string_view name) noexcept {
    return engine::gui_key_from_name(name);
}
[[nodiscard]] inline std::string_view key_name(Key key) noexcept {
    return engine::gui_key_name(key);
}

inline constexpr Modifiers alt_modifier{.alt = true};

struct HotkeysConfig {
    KeyboardShortcut inventory{alt_modifier, Key::I};
    KeyboardShortcut skills{alt_modifier, Key::S};
    KeyboardShortcut character{alt_modifier, Key::A};
    KeyboardShortcut quests{alt_modifier, Key::Q};
    KeyboardShortcut clan{alt_modifier, Key::N};
    KeyboardShortcut settings{alt_modifier, Key::O};
    KeyboardShortcut exit{alt_modifier, Key::X};
    KeyboardShortcut hotbar_1{{}, Key::F1};
    KeyboardShortcut hotbar_2{{}, Key::F2};
    KeyboardShortcut hotbar_3{{}, Key::F3};
    KeyboardShortcut hotbar_4{{}, Key::F4};
    KeyboardShortcut hotbar_5{{}, Key::F5};
    KeyboardShortcut hotbar_6{{}, Key::F6};
    KeyboardShortcut hotbar_7{{}, Key::F7};
    KeyboardShortcut hotbar_8{{}, Key::F8};

    friend bool operator==(const HotkeysConfig&, const HotkeysConfig&) = default;
};

// The fifteen entries by name, in record order (the order they are written in).
inline constexpr std::array<std::pair<std::string_view, KeyboardShortcut HotkeysConfig::*>, 15> hotkeys_config_entries =
    {{
        {"inventory", &HotkeysConfig::inventory},
        {"skills", &HotkeysConfig::skills},
        {"character", &HotkeysConfig::character},
        {"quests", &HotkeysConfig::quests},
        {"clan", &HotkeysConfig::clan},
        {"settings", &HotkeysConfig::settings},
        {"exit", &HotkeysConfig::exit},
        {"hotbar_1", &HotkeysConfig::hotbar_1},
        {"hotbar_2", &HotkeysConfig::hotbar_2},
        {"hotbar_3", &HotkeysConfig::hotbar_3},
        {"hotbar_4", &HotkeysConfig::hotbar_4},
        {"hotbar_5", &HotkeysConfig::hotbar_5},
        {"hotbar_6", &HotkeysConfig::hotbar_6},
        {"hotbar_7", &HotkeysConfig::hotbar_7},
        {"hotbar_8", &HotkeysConfig::hotbar_8},
    }};

} // namespace vosk_client
