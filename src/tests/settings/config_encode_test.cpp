/*
 * Checks the text that format_config writes for a Config, partly by reading it back with
 * parse_config and partly by matching pieces of the exact layout. Reading back shows that no
 * setting is lost; the layout tests pin section order, which tables get a header, how numbers are
 * written and what is left out. A value that TOML cannot hold makes the whole write fail.
 */
#include "src/settings/config_encode.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "src/settings/config_file.hpp"

namespace vosk_client {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using vosk_game_common::InventoryPageType;

// A failed write is reported with its error and gives empty text, so the expectations that follow
// still run.
std::string text_of(const Config& config) {
    auto text = format_config(config);
    EXPECT_TRUE(text.has_value()) << text.error().full_text();
    return text.value_or("");
}

// A record where every section differs from its default.
Config changed_config() {
    Config config;
    // Quotes and backslashes have to be escaped in the file to come back unchanged.
    config.account.username = "user \"quoted\" \\ name";
    config.character["plain-Name_1"] = CharacterConfig{};
    config.character["with blanks.and dots"].slots[2] = {{InventoryPageType::Vehicles, 45},
                                                         {InventoryPageType::Materials, 0}};
    config.auto_login = AutoLoginConfig{true, 7, 3, "Character Name"};
    config.filesystem.keys_file = "keys/keys.toml";
    config.filesystem.devices = {{FilesystemDeviceKind::KeldVfs, "a/data.idx"},
                                 {FilesystemDeviceKind::Directory, "loose"},
                                 {FilesystemDeviceKind::Ombrix, "c:\\games\\data.idx"}};
    config.game = GameConfig{"custom", "", "zarn2"};
    config.graphics.mode.value = GraphicsModeConfig::Fullscreen{};
    config.graphics.passthrough_terrain_textures = true;
    config.graphics.trail_effect_duration_multiplier = 0.1f;
    config.graphics.disable_vsync = true;
    config.server = ServerConfig{"login.example.invalid", 1};
    config.sound.enabled = false;
    // Fractions such as 0.1 have no exact binary form and 1e-7 is very small, so these values test
    // that the written digits restore the same float.
    config.sound.volume = SoundVolumeConfig{2.0f, -0.25f, 0.1f, 0.2f, 0.3f, 0.4f, 0.7f, 1e-7f};
    config.interface.targeting = TargetingType::SingleClick;
    config.interface.name_tag_settings.show_all = {false, true, false};
    config.interface.name_tag_settings.font_size = {8.0f, 24.5f, 1e20f};
    config.interface.party_hp_gauge = false;
    config.hotkeys.inventory = KeyboardShortcut{Modifiers{false, true, true, true, true}, Key::F20};
    config.hotkeys.hotbar_8 = KeyboardShortcut{Modifiers{.mac_cmd = true}, Key::ArrowDown};
    return config;
}

// The default record alone would prove little: a setting that is not written reads back as its
// default and still compares equal. The changed record exposes such a loss.
TEST(ConfigEncode, every_section_round_trips) {
    for (const Config& config : {Config{}, changed_config()}) {
        const auto read_back = parse_config(text_of(config));
        ASSERT_TRUE(read_back.has_value()) << read_back.error().full_text() << "\n" << text_of(config);
        EXPECT_EQ(*read_back, config) << text_of(config);
    }
}

TEST(ConfigEncode, writes_the_default_record_in_the_file_layout) {
    const std::string text = text_of(Config{});
    EXPECT_TRUE(text.starts_with("[account]\nusername = \"\"\n\n[character]\n\n[auto_login]\n")) << text;
    EXPECT_THAT(text, HasSubstr("\n\n[filesystem]\ndevices = []\n\n[game]\n"));
    EXPECT_THAT(text, HasSubstr("[graphics]\npassthrough_terrain_textures = false\n"
                                "trail_effect_duration_multiplier = 1.0\ndisable_vsync = false\n\n"
                                "[graphics.mode]\ntype = \"window\"\nwidth = 1280.0\nheight = 720.0\n"));
    // Floats are written with the digits of their double value, so 0.6f appears as
    // 0.6000000238418579 and narrows back to the same float.
    EXPECT_THAT(text,
                HasSubstr("[server]\nip = \"127.0.0.1\"\nport = 29000\n\n[sound]\nenabled = true\n\n"
                          "[sound.volume]\nglobal = 0.6000000238418579\nbackground_music = 0.15000000596046448\n"
                          "player_footstep = 0.8999999761581421\nplayer_combat = 1.0\nother_footstep = 0.5\n"
                          "other_combat = 0.5\nnpc_sounds = 0.6000000238418579\nui_sounds = 0.5\n\n"
                          "[interface]\ntargeting = \"DoubleClick\"\nparty_hp_gauge = true\n\n"
                          "[interface.name_tag_settings.show_all]\nCharacter = true\nMonster = false\nNpc = true\n\n"
                          "[interface.name_tag_settings.font_size]\nCharacter = 16.0\nMonster = 16.0\nNpc = 16.0\n\n"
                          "[hotkeys.inventory]\nkey = \"I\"\n\n[hotkeys.inventory.modifiers]\nalt = true\n"
                          "ctrl = false\nshift = false\nmac_cmd = false\ncommand = false\n\n[hotkeys.skills]\n"));
    // These two tables hold nothing but subtables, whose own headers already imply them.
    EXPECT_THAT(text, Not(HasSubstr("[hotkeys]\n")));
    EXPECT_THAT(text, Not(HasSubstr("[interface.name_tag_settings]\n")));
    EXPECT_THAT(text, Not(HasSubstr("password")));
    EXPECT_TRUE(text.ends_with("[hotkeys.hotbar_8.modifiers]\nalt = false\nctrl = false\nshift = false\n"
                               "mac_cmd = false\ncommand = false\n"));
}

TEST(ConfigEncode, tables_holding_only_tables_get_no_header) {
    Config config = changed_config();
    const std::string text = text_of(config);
    // The header disappears once there are characters; the empty table in the default text does
    // get one.
    EXPECT_THAT(text, Not(HasSubstr("[character]\n")));
    EXPECT_THAT(text,
                HasSubstr("[character.plain-Name_1.slots]\nEquipment = [[\"Equipment\", 0], [\"Equipment\", 1], "));
    // A name with blanks or dots needs quotes as a TOML key, while letters, digits, hyphens and
    // underscores can stand bare.
    EXPECT_THAT(text, HasSubstr("[character.\"with blanks.and dots\".slots]\n"));
    EXPECT_THAT(text, HasSubstr("Materials = [[\"Vehicles\", 45], [\"Materials\", 0]]\n"));
    EXPECT_THAT(
        text, HasSubstr("[filesystem]\nkeys_file = \"keys/keys.toml\"\n\n[[filesystem.devices]]\n"
                        "type = \"keldvfs\"\npath = \"a/data.idx\"\n\n[[filesystem.devices]]\ntype = \"directory\"\n"));
    EXPECT_THAT(
        text,
        HasSubstr(
            "[auto_login]\nenabled = true\nchannel_id = 7\nserver_id = 3\ncharacter_name = \"Character Name\"\n"));
    EXPECT_THAT(text, HasSubstr("[graphics.mode]\ntype = \"fullscreen\"\n\n[server]"));
    // Without the keys file the section holds just the device tables, each with its own
    // double-bracket header, so the plain header goes as well.
    config.filesystem.keys_file.reset();
    EXPECT_THAT(text_of(config), Not(HasSubstr("[filesystem]\n")));
}

// In the array form the devices come first, but in the written file a plain key placed after a
// [[filesystem.devices]] header would belong to that device.
TEST(ConfigEncode, keys_file_is_written_before_the_devices_it_follows_in_the_positional_form) {
    Config config;
    config.filesystem.keys_file = "keys.toml";
    EXPECT_THAT(text_of(config), HasSubstr("[filesystem]\nkeys_file = \"keys.toml\"\ndevices = []\n"));
    EXPECT_EQ(parse_config("filesystem = [[], \"keys.toml\"]\n")->filesystem, config.filesystem);
}

TEST(ConfigEncode, optional_values_are_left_out_when_absent) {
    Config config;
    config.auto_login.enabled = true;
    config.auto_login.server_id = 3;
    // TOML has no null, so an absent channel id is expressed by leaving its line out.
    EXPECT_THAT(text_of(config), HasSubstr("[auto_login]\nenabled = true\nserver_id = 3\n\n[filesystem]"));
}

TEST(ConfigEncode, ids_toml_cannot_hold_fail_the_whole_write) {
    Config config;
    // This is 9223372036854775808, one more than the largest signed 64-bit integer, which is the
    // range TOML integers are held in.
    config.auto_login.channel_id = std::uint64_t{1} << 63;
    EXPECT_FALSE(format_config(config).has_value());
}

TEST(ConfigEncode, whole_window_sizes_keep_a_decimal_point) {
    Config config;
    config.graphics.mode.value = GraphicsModeConfig::Window{1600.0f, 900.0f};
    // Without the ".0" the sizes would be TOML integers instead of floats.
    EXPECT_THAT(text_of(config), HasSubstr("width = 1600.0\nheight = 900.0\n"));
}

} // namespace
} // namespace vosk_client
