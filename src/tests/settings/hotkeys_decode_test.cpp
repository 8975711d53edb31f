/*
 * Checks how parse_config turns the hotkeys part of a settings text into a HotkeysConfig, working
 * on strings without any file. Actions that the text leaves out keep their defaults, and tables
 * may be written by name or as arrays in a fixed order. A shortcut that is present has to be
 * complete, and the table of bad values shows that one wrong shortcut refuses the whole text.
 */
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "src/settings/config_file.hpp"

namespace vosk_client {
namespace {

// Spells out all five flags because a missing one is an error, not false. It has to follow a
// modifiers header, since TOML assigns these lines to the latest table opened.
constexpr std::string_view all_flags_false =
    "alt = false\nctrl = false\nshift = false\nmac_cmd = false\ncommand = false\n";

TEST(HotkeysDecode, missing_or_empty_section_gives_the_fifteen_defaults) {
    EXPECT_EQ(parse_config("")->hotkeys, HotkeysConfig{});
    EXPECT_EQ(parse_config("[hotkeys]\n")->hotkeys, HotkeysConfig{});
}

TEST(HotkeysDecode, a_section_with_only_exit_keeps_the_others) {
    const auto config = parse_config(std::string("[hotkeys.exit]\nkey = \"Escape\"\n[hotkeys.exit.modifiers]\n") +
                                     std::string(all_flags_false));
    ASSERT_TRUE(config.has_value()) << config.error().full_text();
    HotkeysConfig expected;
    expected.exit = KeyboardShortcut{Modifiers{}, Key::Escape};
    EXPECT_EQ(config->hotkeys, expected);
}

TEST(HotkeysDecode, two_entries_may_share_a_shortcut_and_unknown_entries_are_skipped) {
    // The skills shortcut is written to equal the default of inventory, which this text does not
    // set, so both actions end up with the same keys and no conflict is reported. Both the entry
    // `sixteenth` and the field `extra` are passed over.
    const auto config = parse_config(R"(
[hotkeys]
sixteenth = "anything"
skills = { modifiers = [true, false, false, false, false], key = "I", extra = 1 }
)");
    ASSERT_TRUE(config.has_value()) << config.error().full_text();
    EXPECT_EQ(config->hotkeys.skills, config->hotkeys.inventory);
}

TEST(HotkeysDecode, positional_section_fills_from_the_front) {
    // Three arrays are nested: the section, its first shortcut and that shortcut's flags. The
    // third flag is shift, and the one shortcut given goes to inventory, so skills keeps its
    // default.
    const auto config = parse_config("hotkeys = [[[false, false, true, false, false], \"Num0\"]]\n");
    ASSERT_TRUE(config.has_value()) << config.error().full_text();
    EXPECT_EQ(config->hotkeys.inventory, (KeyboardShortcut{Modifiers{.shift = true}, Key::Num0}));
    EXPECT_EQ(config->hotkeys.skills, HotkeysConfig{}.skills);
}

TEST(HotkeysDecode, every_key_name_reads_as_its_code) {
    // A Key value doubles as the index of its name in key_names, so the enum and the table have to
    // keep the same order.
    for (std::size_t code = 0; code < key_names.size(); ++code) {
        // Doubled braces are how fmt writes a literal brace; only the quoted {} is filled with the
        // name.
        const auto config = parse_config(
            fmt::format("[hotkeys]\nclan = {{ key = \"{}\", modifiers = [false, false, false, false, false] }}\n",
                        key_names[code]));
        ASSERT_TRUE(config.has_value()) << key_names[code];
        EXPECT_EQ(static_cast<std::size_t>(config->hotkeys.clan.key), code);
    }
}

struct BadHotkey {
    // Becomes the end of the test's name, so it has to be unique and made of letters, digits and
    // underscores only.
    std::string_view name;
    std::string_view shortcut; // the inline value of `inventory`
    std::string_view error_contains;
};

class HotkeysDecodeRejects : public ::testing::TestWithParam<BadHotkey> {};

TEST_P(HotkeysDecodeRejects, the_whole_file) {
    // The account section before the shortcut is valid, which shows that no partly filled config
    // comes back.
    const auto config =
        parse_config(fmt::format("[account]\nusername = \"kept?\"\n[hotkeys]\ninventory = {}\n", GetParam().shortcut));
    ASSERT_FALSE(config.has_value());
    EXPECT_THAT(config.error().full_text(), ::testing::HasSubstr(GetParam().error_contains));
}

// The lengths in the messages belong to different arrays. In short_positional_shortcut the
// shortcut holds only its flags, hence length 1. In short_positional_flags the shortcut has both
// parts, but its flags array holds 2 values instead of 5, hence length 2. A key may also be a
// table with exactly one entry, so such a table fails either for a second entry or for the value
// given to its only one.
INSTANTIATE_TEST_SUITE_P(
    Cases, HotkeysDecodeRejects,
    ::testing::Values(
        BadHotkey{"lower_case_key", "{ modifiers = [false, false, false, false, false], key = \"i\" }",
                  "unknown variant `i`"},
        BadHotkey{"key_beyond_f20", "{ modifiers = [false, false, false, false, false], key = \"F21\" }", "`F20`"},
        BadHotkey{"only_key", "{ key = \"I\" }", "missing field `modifiers`"},
        BadHotkey{"only_modifiers", "{ modifiers = [false, false, false, false, false] }", "missing field `key`"},
        BadHotkey{"modifiers_without_command",
                  "{ key = \"I\", modifiers = { alt = true, ctrl = false, shift = false, mac_cmd = false } }",
                  "missing field `command`"},
        BadHotkey{
            "flag_as_integer",
            "{ key = \"I\", modifiers = { alt = 1, ctrl = false, shift = false, mac_cmd = false, command = false } }",
            "a boolean"},
        BadHotkey{"key_as_number", "{ modifiers = [false, false, false, false, false], key = 5 }", "string or table"},
        BadHotkey{"key_table_with_two_entries",
                  "{ modifiers = [false, false, false, false, false], key = { I = {}, O = {} } }", "exactly one"},
        BadHotkey{"key_table_with_a_value", "{ modifiers = [false, false, false, false, false], key = { I = 1 } }",
                  "invalid type"},
        BadHotkey{"short_positional_shortcut", "[[false, false, false, false, false]]", "invalid length 1"},
        BadHotkey{"short_positional_flags", "[[false, false], \"I\"]", "invalid length 2"},
        BadHotkey{"shortcut_as_string", "\"I\"", "struct KeyboardShortcutDef"}),
    [](const auto& test) { return std::string(test.param.name); });

} // namespace
} // namespace vosk_client
