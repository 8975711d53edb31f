/*
 * Runs TOML text through parse_config and compares the resulting Config, or the error, with what
 * the settings reader promises. Missing keys fall back to defaults and unknown ones are skipped,
 * but a known key with a bad value rejects the whole document. Several sections also accept an
 * array in place of a table, with values in field order. The last tests make sure that error
 * messages do not repeat text from the file, since it may be a password.
 */
#include "src/settings/config_decode.hpp"

#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "src/settings/config_file.hpp"

namespace vosk_client {
namespace {

using vosk_game_common::InventoryPageType;

// Reports a failed parse together with the document, then hands back a default Config so that the
// test can continue. The error is read only when there is one, because error() must not be called
// on a result that holds a value.
Config parse_ok(std::string_view text) {
    auto config = parse_config(text);
    EXPECT_TRUE(config.has_value()) << (config ? "" : config.error().full_text()) << "\n" << text;
    return config.value_or(Config{});
}

TEST(ConfigDecode, empty_document_gives_every_default) {
    EXPECT_EQ(parse_ok(""), Config{});
}

TEST(ConfigDecode, missing_keys_keep_their_own_defaults) {
    // The volume table comes after two other sections, which TOML allows: it still belongs to
    // sound. Its global value is an integer and is read into a float field.
    const Config config = parse_ok(R"(
[sound]
enabled = false
[graphics]
disable_vsync = true
[server]
port = 29500
[sound.volume]
global = 1
)");
    // Starting from the defaults and changing just the four written values makes the comparison
    // catch a change to any other field.
    Config expected;
    expected.sound.enabled = false;
    expected.sound.volume.global = 1.0f;
    expected.graphics.disable_vsync = true;
    expected.server.port = 29500;
    EXPECT_EQ(config, expected);
    EXPECT_EQ(config.server.ip, "127.0.0.1");
}

// Files saved by Windows editors: a byte order mark and CRLF line ends.
TEST(ConfigDecode, a_byte_order_mark_and_crlf_line_ends_read_like_plain_text) {
    // The carriage returns must count as part of the line ends: the username has to come out as
    // "u" with nothing after it.
    const Config config = parse_ok("\xEF\xBB\xBF[server]\r\nport = 29500\r\n[account]\r\nusername = \"u\"\r\n");
    EXPECT_EQ(config.server.port, 29500);
    EXPECT_EQ(config.account.username, "u");
}

TEST(ConfigDecode, unknown_sections_and_keys_are_passed_over_at_every_depth) {
    // Unknown names appear at the top level, inside sections, in the window mode, in a device and
    // in a hotkey with its modifiers. The unknown hotkey "sixteenth" holds a number where a key
    // name belongs, which does no harm because the entry is skipped unread.
    const Config config = parse_ok(R"(
unknown = [1, "x"]
[account]
username = "u"
colour = "red"
[graphics.mode]
type = "window"
width = 1600
height = 900
depth = 3
[filesystem]
devices = [{ type = "keldvfs", path = "a/data.idx", extra = 1 }]
[hotkeys.exit]
key = "Q"
note = "x"
[hotkeys.exit.modifiers]
alt = false
ctrl = true
shift = false
mac_cmd = false
command = true
other = 1
[hotkeys.sixteenth]
key = 5
[interface.name_tag_settings]
other = 1
)");
    EXPECT_EQ(config.account.username, "u");
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ(config.graphics.mode, (GraphicsModeConfig{GraphicsModeConfig::Window{1600.0f, 900.0f}}));
    ASSERT_EQ(config.filesystem.devices.size(), 1u);
    EXPECT_EQ(config.filesystem.devices[0], (FilesystemDeviceConfig{FilesystemDeviceKind::KeldVfs, "a/data.idx"}));
    EXPECT_EQ(config.hotkeys.exit, (KeyboardShortcut{Modifiers{.ctrl = true, .command = true}, Key::Q}));
    EXPECT_EQ(config.hotkeys.inventory, HotkeysConfig{}.inventory);
}

TEST(ConfigDecode, positional_and_one_key_forms_are_read_like_tables) {
    // Array values fill the fields in declaration order, and a short array leaves the rest at
    // their defaults: ["host"] sets the ip and the port stays 29000. In the mode and device arrays
    // the first value is the type. The five modifier flags run alt, ctrl, shift, mac_cmd, command,
    // so the second one sets ctrl. An enum value may also be a table whose one key is its name,
    // such as { F20 = [] }.
    const Config config = parse_ok(R"(
game = ["custom"]
server = ["host"]
[graphics]
mode = ["window", 800, 600.5]
[filesystem]
devices = [["directory", "loose"]]
[interface]
targeting = { SingleClick = {} }
[hotkeys]
inventory = [[false, true, false, false, false], { F20 = [] }]
)");
    EXPECT_EQ(config.game, (GameConfig{"custom", "zarn", "zarn"}));
    EXPECT_EQ(config.server, (ServerConfig{"host", 29000}));
    EXPECT_EQ(config.graphics.mode, (GraphicsModeConfig{GraphicsModeConfig::Window{800.0f, 600.5f}}));
    EXPECT_EQ(config.filesystem.devices,
              (std::vector<FilesystemDeviceConfig>{{FilesystemDeviceKind::Directory, "loose"}}));
    EXPECT_EQ(config.interface.targeting, TargetingType::SingleClick);
    EXPECT_EQ(config.hotkeys.inventory, (KeyboardShortcut{Modifiers{.ctrl = true}, Key::F20}));
}

TEST(ConfigDecode, fullscreen_mode_ignores_sizes) {
    // A fullscreen table may carry a leftover width without needing a height, whereas window mode
    // requires both.
    EXPECT_EQ(parse_ok("[graphics.mode]\ntype = \"fullscreen\"\nwidth = 3\n").graphics.mode,
              GraphicsModeConfig{GraphicsModeConfig::Fullscreen{}});
    EXPECT_EQ(parse_ok("[graphics]\nmode = [\"fullscreen\"]\n").graphics.mode,
              GraphicsModeConfig{GraphicsModeConfig::Fullscreen{}});
}

TEST(ConfigDecode, character_tables_keep_their_lists_as_read) {
    // The quotes make "Name with.dots" one key; unquoted, the dot would start a nested table. The
    // table name picks the list, while each entry names its own page, so Equipment can hold a
    // Vehicles slot. Order and the repeated slot 3 are kept.
    const Config config = parse_ok(R"(
[character."Name with.dots"]
[character.Bob.slots]
Equipment = [["Equipment", 3], ["Vehicles", 40], ["Equipment", 3]]
Consumables = []
Materials = [["Materials", 0]]
Vehicles = [[{ Vehicles = {} }, 1]]
)");
    ASSERT_EQ(config.character.size(), 2u);
    EXPECT_EQ(config.character.at("Name with.dots"), CharacterConfig{});
    // The lists are indexed in the order Equipment, Consumables, Materials, Vehicles.
    const auto& slots = config.character.at("Bob").slots;
    EXPECT_EQ(slots[0], (InventoryPageSlots{{InventoryPageType::Equipment, 3},
                                            {InventoryPageType::Vehicles, 40},
                                            {InventoryPageType::Equipment, 3}}));
    EXPECT_TRUE(slots[1].empty());
    EXPECT_EQ(slots[3], (InventoryPageSlots{{InventoryPageType::Vehicles, 1}}));
}

TEST(ConfigDecode, auto_login_optional_values) {
    const Config config = parse_ok("[auto_login]\nenabled = true\nserver_id = 3\ncharacter_name = \"c\"\n");
    // The second member is the channel id, which the text leaves out, so it stays absent rather
    // than becoming 0.
    EXPECT_EQ(config.auto_login, (AutoLoginConfig{true, std::nullopt, 3, "c"}));
}

TEST(ConfigDecode, keys_file_is_optional_text_of_the_filesystem_section) {
    EXPECT_EQ(parse_ok("[filesystem]\nkeys_file = \"keys.toml\"\n").filesystem.keys_file, "keys.toml");
    EXPECT_EQ(parse_ok("[filesystem]\n").filesystem.keys_file, std::nullopt);
}

TEST(ConfigDecode, interface_and_sound_sections) {
    // The per-kind tables become arrays ordered Character, Monster, Npc, so the true for Monster
    // lands in the middle. Volumes are not clamped on reading: -0.5 and 2.0 come through as
    // written.
    const Config config = parse_ok(R"(
[interface]
party_hp_gauge = false
[interface.name_tag_settings.show_all]
Character = false
Monster = true
Npc = false
[interface.name_tag_settings.font_size]
Character = 12
Monster = 13.5
Npc = 14
[sound]
volume = { npc_sounds = -0.5, ui_sounds = 2.0 }
)");
    EXPECT_FALSE(config.interface.party_hp_gauge);
    EXPECT_EQ(config.interface.name_tag_settings.show_all, (std::array<bool, 3>{false, true, false}));
    EXPECT_EQ(config.interface.name_tag_settings.font_size, (std::array<float, 3>{12.0f, 13.5f, 14.0f}));
    EXPECT_EQ(config.sound.volume.npc_sounds, -0.5f);
    EXPECT_EQ(config.sound.volume.ui_sounds, 2.0f);
    EXPECT_EQ(config.sound.volume.global, 0.6f);
}

// One document that must be refused. The name becomes part of the test's name, so it must be
// unique and made of letters, digits and underscores. The last member is a piece of text the error
// has to contain.
struct BadCase {
    std::string_view name;
    std::string_view text;
    std::string_view error_contains;
};

class ConfigDecodeRejects : public ::testing::TestWithParam<BadCase> {};

TEST_P(ConfigDecodeRejects, the_whole_file) {
    const auto config = parse_config(GetParam().text);
    ASSERT_FALSE(config.has_value());
    EXPECT_THAT(config.error().full_text(), ::testing::HasSubstr(GetParam().error_contains));
}

// Not every table falls back to defaults. The slots, show_all and font_size tables need exactly
// their known keys: one missing gives "key not specified", one extra gives "unknown variant". A
// window needs both sizes and a device needs its path. Values are not converted between kinds, so
// 1 is no boolean and 29000.5 no port; port 70000 lies above 65535. Enum names must match in case,
// and targeting does not accept an array.
INSTANTIATE_TEST_SUITE_P(
    Cases, ConfigDecodeRejects,
    ::testing::Values(
        BadCase{"syntax", "[account\n", ""}, BadCase{"duplicate_header", "[game]\n[game]\n", ""},
        BadCase{"duplicate_key", "[game]\nui_version = \"a\"\nui_version = \"b\"\n", ""},
        BadCase{"section_of_wrong_kind", "account = \"x\"\n", "struct AccountConfig"},
        BadCase{"server_of_wrong_kind", "server = 5\n", "struct ServerConfig"},
        BadCase{"sound_of_wrong_kind", "sound = true\n", "struct SoundConfig"},
        BadCase{"interface_of_wrong_kind", "interface = 1.5\n", "struct InterfaceConfig"},
        BadCase{"hotkeys_of_wrong_kind", "hotkeys = \"x\"\n", "struct HotkeysConfig"},
        BadCase{"mode_of_wrong_kind", "[graphics]\nmode = 1\n", "internally tagged enum GraphicsModeConfig"},
        BadCase{"mode_without_type", "[graphics.mode]\nwidth = 1.0\nheight = 1.0\n", "missing field `type`"},
        BadCase{"mode_tag_case", "[graphics.mode]\ntype = \"Fullscreen\"\n", "unknown variant"},
        BadCase{"window_without_height", "[graphics.mode]\ntype = \"window\"\nwidth = 1.0\n", "missing field `height`"},
        BadCase{"positional_window_needs_two_numbers", "[graphics]\nmode = [\"window\", 1]\n", "invalid length"},
        BadCase{"port_too_large", "[server]\nport = 70000\n", "port"},
        BadCase{"port_float", "[server]\nport = 29000.5\n", "port"},
        BadCase{"negative_id", "[auto_login]\nserver_id = -1\n", "server_id"},
        BadCase{"flag_as_integer", "[graphics]\ndisable_vsync = 1\n", "a boolean"},
        BadCase{"text_as_number", "[game]\ndata_version = 1\n", "a string"},
        BadCase{"device_kind_unknown", "[[filesystem.devices]]\ntype = \"zip\"\npath = \"a\"\n", "unknown variant"},
        BadCase{"device_without_path", "[[filesystem.devices]]\ntype = \"vfs\"\n", "missing field `path`"},
        BadCase{"slots_without_a_page", "[character.a.slots]\nEquipment = []\nConsumables = []\nMaterials = []\n",
                "key not specified"},
        BadCase{"slots_with_unknown_page",
                "[character.a.slots]\nEquipment = []\nConsumables = []\nMaterials = []\nVehicles = []\nPets = []\n",
                "unknown variant"},
        BadCase{"show_all_missing_a_kind", "[interface.name_tag_settings.show_all]\nCharacter = true\nMonster = true\n",
                "key not specified"},
        BadCase{"font_size_with_fourth_key",
                "[interface.name_tag_settings.font_size]\nCharacter = 1\nMonster = 1\nNpc = 1\nPet = 1\n",
                "unknown variant"},
        BadCase{"targeting_lower_case", "[interface]\ntargeting = \"singleclick\"\n", "unknown variant"},
        BadCase{"targeting_as_array", "[interface]\ntargeting = [\"SingleClick\"]\n", "TargetingType"},
        BadCase{"not_utf8", "[account]\nusername = \"\xff\"\n", "UTF-8"}),
    [](const auto& test) { return std::string(test.param.name); });

// A hand-written password that is not valid TOML: the parser quotes what it rejected, and the
// message on the console keeps only its position.
TEST(ConfigDecode, syntax_errors_never_show_the_text_they_reject) {
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"[account]\npassword = 123456789012345678901234567890\n", "123456789012345678901234567890"},
        {"[account]\npassword = tru3pass\n", "tru3"},
        {"[account]\npassword = 1.5e9999\n", "1.5e9999"},
    };
    for (const auto& [text, secret] : cases) {
        const auto config = parse_config(text);
        ASSERT_FALSE(config.has_value()) << text;
        EXPECT_THAT(config.error().full_text(), ::testing::HasSubstr("line 2")) << text;
        EXPECT_THAT(config.error().full_text(), ::testing::Not(::testing::HasSubstr(secret))) << text;
    }
}

// This text is valid TOML, so it gets past the syntax check and fails when a number is found where
// text is expected. That is a separate error path, which must hide the value as well.
TEST(ConfigDecode, wrong_type_errors_never_show_the_value) {
    const auto config = parse_config("[account]\npassword = 123456\n");
    ASSERT_FALSE(config.has_value());
    EXPECT_THAT(config.error().full_text(), ::testing::Not(::testing::HasSubstr("123456")));
}

} // namespace
} // namespace vosk_client
