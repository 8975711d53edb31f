/*
 * Feeds argument lists to parse_command_line and checks which of its two results comes back: the
 * options, or an exit that carries an exit code, an error flag and the text to print. The lists
 * start with the first option, with no program name in front. Option values stay as the text that
 * was typed, even for numbers such as the zone, which is still range-checked while parsing. Help
 * and parser errors both arrive as an exit and differ in the code and the error flag.
 */
#include "src/settings/command_line.hpp"

#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace vosk_client {
namespace {

using ::testing::HasSubstr;

std::variant<CommandLineOptions, CommandLineExit> parse(std::vector<std::string> args) {
    return parse_command_line(args);
}

// For lists that should parse. An exit is recorded as a non-fatal failure with its output, and
// empty options are returned, so the calling test goes on and its own expectations may fail as
// well.
CommandLineOptions parse_ok(std::vector<std::string> args) {
    auto parsed = parse(std::move(args));
    if (auto* exit = std::get_if<CommandLineExit>(&parsed)) {
        ADD_FAILURE() << exit->output;
        return {};
    }
    // The early return above has ruled out the exit, so this std::get cannot throw.
    return std::get<CommandLineOptions>(parsed);
}

TEST(CommandLine, no_arguments_give_no_options) {
    const CommandLineOptions options = parse_ok({});
    // Used as conditions, these optionals test for presence and not for content: an option given
    // with an empty value would count as set.
    EXPECT_FALSE(options.config || options.port || options.zone || options.password);
    EXPECT_FALSE(options.zone_viewer || options.model_viewer || options.auto_login || options.disable_sound);
}

TEST(CommandLine, takes_every_option_by_its_long_name) {
    // Covers both ways of giving a value, as the next argument and joined with an equals sign, as
    // in the last entry. The empty string after --character-name is a value of its own and must
    // not be skipped.
    const CommandLineOptions o = parse_ok({"--config",
                                           "c.toml",
                                           "--data-idx",
                                           "a",
                                           "--data-keldvfs-idx",
                                           "b",
                                           "--data-braskvfs-idx",
                                           "c",
                                           "--data-ombrix-idx",
                                           "d",
                                           "--data-path",
                                           "e",
                                           "--zone",
                                           "5",
                                           "--zone-viewer",
                                           "--model-viewer",
                                           "--disable-vsync",
                                           "--ip",
                                           "1.2.3.4",
                                           "--port",
                                           "29500",
                                           "--username",
                                           "u",
                                           "--password",
                                           "p",
                                           "--server-id",
                                           "+7",
                                           "--channel-id",
                                           "2",
                                           "--character-name",
                                           "",
                                           "--auto-login",
                                           "--passthrough-terrain-textures",
                                           "--disable-sound",
                                           "--data-version",
                                           "zarn",
                                           "--network-version",
                                           "zarn",
                                           "--ui-version=zarn"});
    EXPECT_EQ(o.config, "c.toml");
    EXPECT_EQ(o.data_idx, "a");
    EXPECT_EQ(o.data_keldvfs_idx, "b");
    EXPECT_EQ(o.data_braskvfs_idx, "c");
    EXPECT_EQ(o.data_ombrix_idx, "d");
    EXPECT_EQ(o.data_path, "e");
    EXPECT_EQ(o.zone, "5");
    EXPECT_TRUE(o.zone_viewer && o.model_viewer && o.disable_vsync && o.auto_login);
    EXPECT_TRUE(o.passthrough_terrain_textures && o.disable_sound);
    EXPECT_EQ(o.ip, "1.2.3.4");
    EXPECT_EQ(o.port, "29500");
    EXPECT_EQ(o.username, "u");
    EXPECT_EQ(o.password, "p");
    // The plus sign is still there because the id is kept as typed, not converted to a number.
    EXPECT_EQ(o.server_id, "+7");
    EXPECT_EQ(o.channel_id, "2");
    // Passes for a present, empty value but not for an absent one, since an empty optional does
    // not equal "".
    EXPECT_EQ(o.character_name, "");
    EXPECT_EQ(o.data_version, "zarn");
    EXPECT_EQ(o.network_version, "zarn");
    EXPECT_EQ(o.ui_version, "zarn");
}

TEST(CommandLine, help_lists_every_option_with_its_text) {
    const auto parsed = parse({"--help"});
    ASSERT_TRUE(std::holds_alternative<CommandLineExit>(parsed));
    const CommandLineExit& exit = std::get<CommandLineExit>(parsed);
    // Help ends the program too, but as a success: code 0 and no error flag.
    EXPECT_EQ(exit.exit_code, 0);
    EXPECT_FALSE(exit.error);
    // Each entry is searched for on its own, so the order and layout of the help may change. A
    // description broken over two lines would no longer match.
    for (const char* text : {"vosk-offline-client",
                             "Path to config.toml",
                             "Path to data.idx",
                             "Path to keldvosk data.idx",
                             "Path to braskvosk data.idx",
                             "Path to Ombrix data.idx",
                             "Optional path to extracted data, any files here override ones in data.idx",
                             "Zone the zone viewer loads (with --zone-viewer)",
                             "Run zone viewer",
                             "Run model viewer",
                             "Disable v-sync to see accurate frame times",
                             "Server IP for game login",
                             "Server port for game login",
                             "Username for game login",
                             "Password for game login",
                             "Server id to use for auto-login",
                             "Channel id to use for auto-login",
                             "If --auto-login is set, this will also auto login to the given character",
                             "Automatically login to server",
                             "Disable sound.",
                             "Select which game version to use for game data.",
                             "Select which game version to use for network.",
                             "Select which game version to use for ui.",
                             "--passthrough-terrain-textures",
                             "--character-name",
                             "--data-ombrix-idx"}) {
        EXPECT_THAT(exit.output, HasSubstr(text));
    }
}

TEST(CommandLine, parser_errors_end_the_program) {
    // Names and values are case-sensitive: "zarn" is accepted as a UI version, "Zarn" is not.
    // "custom" is refused here although the config file's game section takes it. There is no short
    // -p. Zone 65536 is one past the 16-bit limit, and -1 is joined with an equals sign so that it
    // reaches the zone check as a value. The byte 0xFF cannot occur in valid UTF-8.
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{{"--unknown"},
                                                                                      {"--port"},
                                                                                      {"--data-version", "custom"},
                                                                                      {"--ui-version", "Zarn"},
                                                                                      {"-p", "1"},
                                                                                      {"--zone", "abc"},
                                                                                      {"--zone", "65536"},
                                                                                      {"--zone=-1"},
                                                                                      {"--username", "\xff"}}) {
        const auto parsed = parse(args);
        // Stops the test at the first list that parses, because the std::get calls below would
        // throw on options. The streamed first argument tells which list it was.
        ASSERT_TRUE(std::holds_alternative<CommandLineExit>(parsed)) << args[0];
        EXPECT_NE(std::get<CommandLineExit>(parsed).exit_code, 0) << args[0];
        EXPECT_TRUE(std::get<CommandLineExit>(parsed).error) << args[0];
    }
}

// A mistyped zone used to load the first zone without a word.
TEST(CommandLine, a_zone_that_is_no_number_is_refused_with_its_value) {
    const auto parsed = parse({"--zone-viewer", "--zone", "abc"});
    ASSERT_TRUE(std::holds_alternative<CommandLineExit>(parsed));
    EXPECT_THAT(std::get<CommandLineExit>(parsed).output,
                HasSubstr("--zone: \"abc\" is not a zone number (0 to 65535)"));
    // Both ends of the range are accepted, 0 and 65535, and so is a leading plus: the zone is
    // checked as a number even though the option holds text.
    for (const char* zone : {"0", "1", "+7", "65535"}) {
        EXPECT_TRUE(std::holds_alternative<CommandLineOptions>(parse({"--zone-viewer", "--zone", zone}))) << zone;
    }
}

} // namespace
} // namespace vosk_client
