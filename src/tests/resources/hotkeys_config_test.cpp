/*
 * Pins the numeric key codes and the default shortcuts. A code is the key's position in key_names,
 * so inserting or moving a name shifts the codes behind it, and the fixed numbers here catch that.
 * The hotbar test builds on those codes to work out its function keys.
 */
#include "src/resources/hotkeys_config.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

namespace vosk_client {
namespace {

TEST(HotkeysConfigKeys, codes_are_positions_in_the_name_list) {
    EXPECT_EQ(key_from_name("ArrowDown"), Key::ArrowDown);
    EXPECT_EQ(static_cast<int>(*key_from_name("PlusEquals")), 16);
    EXPECT_EQ(static_cast<int>(*key_from_name("Num0")), 17);
    EXPECT_EQ(static_cast<int>(*key_from_name("A")), 27);
    EXPECT_EQ(static_cast<int>(*key_from_name("Z")), 52);
    EXPECT_EQ(static_cast<int>(*key_from_name("F1")), 53);
    EXPECT_EQ(static_cast<int>(*key_from_name("F20")), 72);
    // Names have to match exactly: lower case, a leading space or a number past the last key finds
    // nothing.
    for (const char* not_a_key : {"a", "f1", "F21", " A", "", "Num10"}) {
        EXPECT_EQ(key_from_name(not_a_key), std::nullopt) << not_a_key;
    }
    for (std::size_t code = 0; code < key_names.size(); ++code) {
        EXPECT_EQ(key_name(static_cast<Key>(code)), key_names[code]);
    }
}

TEST(HotkeysConfigDefaults, window_keys_use_alt_and_the_hotbar_the_function_keys) {
    const HotkeysConfig hotkeys;
    const Modifiers alt{.alt = true};
    EXPECT_EQ(hotkeys.inventory, (KeyboardShortcut{alt, Key::I}));
    EXPECT_EQ(hotkeys.skills, (KeyboardShortcut{alt, Key::S}));
    EXPECT_EQ(hotkeys.character, (KeyboardShortcut{alt, Key::A}));
    EXPECT_EQ(hotkeys.quests, (KeyboardShortcut{alt, Key::Q}));
    EXPECT_EQ(hotkeys.clan, (KeyboardShortcut{alt, Key::N}));
    EXPECT_EQ(hotkeys.settings, (KeyboardShortcut{alt, Key::O}));
    EXPECT_EQ(hotkeys.exit, (KeyboardShortcut{alt, Key::X}));
    for (std::size_t slot = 0; slot < 8; ++slot) {
        // The hotbar entries start at index 7. Slot 0 is hotbar_1 with code 53, which is F1, and
        // slot 7 is hotbar_8 at index 14 with code 60, F8.
        const auto& [name, member] = hotkeys_config_entries[7 + slot];
        EXPECT_EQ(name, fmt::format("hotbar_{}", slot + 1));
        EXPECT_EQ(hotkeys.*member, (KeyboardShortcut{Modifiers{}, static_cast<Key>(53 + slot)}));
    }
}

} // namespace
} // namespace vosk_client
