/*
 * Checks how a start of the client turns its command line, the files around it and the environment
 * into a configuration, a run mode and a set of folders. Many cases parse an argument list into
 * options, lay them over a loaded Config and compare the result, while the last one runs the whole
 * preparation and inspects the plan it returns. The fixture first makes a fresh folder the working
 * directory, so a file written under a relative name becomes input for the calls that follow it.
 */
#include "src/startup/startup.hpp"

#include <map>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "src/credentials/memory_store.hpp"
#include "src/tests/app/test_folder.hpp"
#include "vosk-core/src/log.hpp"

namespace vosk_client {
namespace {

using testing::make_test_folder;
using testing::WorkingDirectoryGuard;
using testing::write_text;

// Arguments that make the parser ask for an exit are recorded as a failure together with its
// output, and default options are returned so the test can go on. A value that is merely invalid
// must therefore still parse.
CommandLineOptions options_of(std::vector<std::string> args) {
    auto parsed = parse_command_line(args);
    EXPECT_TRUE(std::holds_alternative<CommandLineOptions>(parsed))
        << (args.empty() ? "" : args.back()) << ": "
        << (std::holds_alternative<CommandLineExit>(parsed) ? std::get<CommandLineExit>(parsed).output : "");
    return std::holds_alternative<CommandLineOptions>(parsed) ? std::get<CommandLineOptions>(parsed)
                                                              : CommandLineOptions{};
}

// "--name value", or "--name=value" for a value that starts with a dash.
std::vector<std::string> option(std::string name, std::string value) {
    // The empty check comes first because front() needs at least one character. With "-1" the
    // result is the single argument "--port=-1", while "" stays a separate argument of its own.
    if (!value.empty() && value.front() == '-') {
        return {name + "=" + value};
    }
    return {std::move(name), std::move(value)};
}

// Works on a copy, so one loaded Config can serve many argument lists without one case leaking
// into the next.
Config applied(const Config& loaded, std::vector<std::string> args) {
    Config config = loaded;
    apply_command_line(config, options_of(std::move(args)));
    return config;
}

class Startup : public ::testing::Test {
protected:
    // Members are constructed before this body runs, so guard_ already exists when the working
    // directory changes.
    Startup() : folder_(make_test_folder()) { std::filesystem::current_path(folder_); }
    WorkingDirectoryGuard guard_;
    std::filesystem::path folder_;
};

TEST_F(Startup, port_applies_only_when_given_and_valid) {
    Config file;
    file.server.port = 29500;
    EXPECT_EQ(applied(file, {}).server.port, 29500);
    EXPECT_EQ(applied(file, {"--port", "29001"}).server.port, 29001);
    EXPECT_EQ(applied(file, {"--port", "+00080"}).server.port, 80);
    // Each of these parses without an exit and then leaves the loaded 29500 in place. 70000 is a
    // plain decimal but does not fit the 16 bits of a port, whereas "+00080" above is accepted as
    // 80.
    for (const char* invalid : {"70000", "abc", "", "+", "-1", "1x", " 1"}) {
        EXPECT_EQ(applied(file, option("--port", invalid)).server.port, 29500) << invalid;
    }
}

TEST_F(Startup, ids_follow_the_decimal_rule_and_stay_within_what_the_file_holds) {
    Config file;
    // Only the server id gets a loaded value. A rejected text thus shows as 4 for the server and
    // as no value for the channel, which is what the comparison with 4 below tells apart.
    file.auto_login.server_id = 4;
    struct Case {
        const char* text;
        std::optional<std::uint64_t> expected;
    };
    // The limit is 2^63 - 1, the largest signed 64-bit number. The next number up would fit the
    // unsigned field but is still refused.
    for (const Case& c : {Case{"+7", 7}, Case{"007", 7}, Case{"9223372036854775807", 9223372036854775807u},
                          Case{"9223372036854775808", 4}, Case{"-1", 4}, Case{"", 4}, Case{"1x", 4}, Case{"+", 4}}) {
        EXPECT_EQ(applied(file, option("--server-id", c.text)).auto_login.server_id, c.expected) << c.text;
        EXPECT_EQ(applied(file, option("--channel-id", c.text)).auto_login.channel_id,
                  c.expected == 4u ? std::nullopt : c.expected)
            << c.text;
    }
}

TEST_F(Startup, overrides_replace_loaded_values_and_keep_text_unchanged) {
    Config file;
    file.account = AccountConfig{"file-user", "file-password"};
    file.sound.enabled = true;
    const Config config = applied(
        file, {"--ip", "", "--username", "cli-user", "--password", "cli-password", "--character-name", "Hero",
               "--disable-vsync", "--passthrough-terrain-textures", "--disable-sound", "--network-version", "zarn"});
    EXPECT_EQ(config.server.ip, "");
    EXPECT_EQ(config.account, (AccountConfig{"cli-user", "cli-password"}));
    EXPECT_EQ(config.auto_login.character_name, "Hero");
    EXPECT_FALSE(config.auto_login.enabled) << "a name alone does not turn auto-login on";
    EXPECT_TRUE(config.graphics.disable_vsync);
    EXPECT_TRUE(config.graphics.passthrough_terrain_textures);
    EXPECT_FALSE(config.sound.enabled);
    // The single --network-version value fills all three fields of the game settings.
    EXPECT_EQ(config.game, (GameConfig{"zarn", "zarn", "zarn"}));
    EXPECT_TRUE(applied(file, {"--auto-login"}).auto_login.enabled);
}

TEST_F(Startup, data_sources_follow_the_file_in_a_fixed_order) {
    Config file;
    file.filesystem.devices = {{FilesystemDeviceKind::Directory, "from-file"}};
    // The options are given in exactly the reverse of the expected order, so the result cannot
    // come from their order on the command line. The device loaded from the file stays in front.
    const Config config = applied(file, {"--data-path", "X", "--data-idx", "Y", "--data-ombrix-idx", "O",
                                         "--data-braskvfs-idx", "B", "--data-keldvfs-idx", "K"});
    EXPECT_EQ(config.filesystem.devices, (std::vector<FilesystemDeviceConfig>{
                                             {FilesystemDeviceKind::Directory, "from-file"},
                                             {FilesystemDeviceKind::KeldVfs, "K"},
                                             {FilesystemDeviceKind::BraskVfs, "B"},
                                             {FilesystemDeviceKind::Ombrix, "O"},
                                             {FilesystemDeviceKind::Vfs, "Y"},
                                             {FilesystemDeviceKind::Directory, "X"},
                                         }));
}

TEST_F(Startup, data_idx_of_the_working_directory_is_the_fallback_source) {
    EXPECT_TRUE(applied(Config{}, {}).filesystem.devices.empty());
    // An empty file is enough, since the choice depends on the file being there and not on its
    // content.
    write_text("data.idx", "");
    EXPECT_EQ(applied(Config{}, {}).filesystem.devices,
              (std::vector<FilesystemDeviceConfig>{{FilesystemDeviceKind::Vfs, "data.idx"}}));
    Config file;
    file.filesystem.devices = {{FilesystemDeviceKind::Directory, "d"}};
    // data.idx still exists here, but one device from the file is enough to keep the fallback out.
    EXPECT_EQ(applied(file, {}).filesystem.devices.size(), 1u);
}

TEST_F(Startup, run_mode_choice) {
    struct Case {
        std::vector<std::string> args;
        RunMode expected;
    };
    // A zone without --zone-viewer is ignored, a viewer without a zone opens zone 0, and
    // --model-viewer wins when both viewers are asked for.
    for (const Case& c :
         {Case{{}, RunGame{}}, Case{{"--zone", "5"}, RunGame{}}, Case{{"--zone-viewer"}, RunZoneViewer{0}},
          Case{{"--zone-viewer", "--zone", "0"}, RunZoneViewer{0}},
          Case{{"--zone-viewer", "--zone", "+65535"}, RunZoneViewer{65535}},
          Case{{"--zone-viewer", "--zone", "007"}, RunZoneViewer{7}},
          Case{{"--model-viewer", "--zone-viewer", "--zone", "2"}, RunModelViewer{}}}) {
        const RunMode mode = choose_run_mode(options_of(c.args));
        // Stops the test on a different kind of mode, so the std::get below cannot throw.
        ASSERT_EQ(mode.index(), c.expected.index());
        if (const auto* zone = std::get_if<RunZoneViewer>(&mode)) {
            EXPECT_EQ(zone->zone, std::get<RunZoneViewer>(c.expected).zone);
        }
    }
}

TEST_F(Startup, settings_path_choice) {
    // This folder is never created: the path is chosen without checking that it exists.
    const std::filesystem::path storage = folder_ / "storage";
    EXPECT_EQ(choose_config_path(options_of({}), storage), storage / "config.toml");
    write_text("config.toml", "");
    EXPECT_EQ(choose_config_path(options_of({}), storage), "config.toml");
    // An explicit --config beats the config.toml that now lies in the working directory, even
    // though the named file is missing.
    EXPECT_EQ(choose_config_path(options_of({"--config", "missing.toml"}), storage), "missing.toml");
}

TEST_F(Startup, working_directory_moves_to_the_executable_only_when_needed) {
    const auto exe_folder = folder_ / "bin";
    std::filesystem::create_directories(exe_folder);
    const auto start = folder_ / "elsewhere";
    std::filesystem::create_directories(start);
    std::filesystem::current_path(start);

    fix_working_directory(exe_folder / "client");
    EXPECT_EQ(std::filesystem::current_path(), start) << "no data.idx beside the executable";

    write_text(exe_folder / "data.idx", "");
    // From here data.idx lies beside the executable, so staying put can only be due to the path
    // that was passed in.
    fix_working_directory(std::nullopt);
    EXPECT_EQ(std::filesystem::current_path(), start);
    fix_working_directory(std::filesystem::path("client"));
    EXPECT_EQ(std::filesystem::current_path(), start) << "no parent folder";

    write_text(start / "data.idx", "");
    fix_working_directory(exe_folder / "client");
    EXPECT_EQ(std::filesystem::current_path(), start) << "data.idx in the working directory wins";

    std::filesystem::remove(start / "data.idx");
    fix_working_directory(exe_folder / "client");
    EXPECT_EQ(std::filesystem::current_path(), exe_folder);
}

TEST(LocalStorage, folder_comes_from_the_data_home) {
    // Builds a lookup like getenv over a fixed map, with null for an unset name. The callable owns
    // the map, so the returned pointers hold for as long as it lives.
    auto lookup = [](std::map<std::string, std::string> env) {
        return find_local_storage_dir([env = std::move(env)](const char* name) -> const char* {
            const auto found = env.find(name);
            return found == env.end() ? nullptr : found->second.c_str();
        });
    };
    EXPECT_EQ(lookup({{"XDG_DATA_HOME", "/d"}, {"HOME", "/h"}}).value(), "/d/vosk-offline-client/data");
    // A relative XDG_DATA_HOME is passed over and HOME is used, just as if the variable were
    // unset.
    EXPECT_EQ(lookup({{"XDG_DATA_HOME", "relative"}, {"HOME", "/h"}}).value(),
              "/h/.local/share/vosk-offline-client/data");
    EXPECT_EQ(lookup({{"HOME", "/h"}}).value(), "/h/.local/share/vosk-offline-client/data");
    EXPECT_FALSE(lookup({}).has_value());
}

TEST(LocalStorage, creation_failure_is_a_warning) {
    const auto folder = make_test_folder();
    EXPECT_TRUE(create_local_storage_dir(folder / "a" / "b"));
    // A folder that already exists counts as success, so the call can be repeated on later starts.
    EXPECT_TRUE(create_local_storage_dir(folder / "a" / "b"));
    // A regular file cannot have a folder inside it, which makes the creation below fail.
    write_text(folder / "file", "");
    vosk_core::LogCapture capture;
    EXPECT_FALSE(create_local_storage_dir(folder / "file" / "data"));
    EXPECT_EQ(capture.count("Failed to create storage directory " + (folder / "file" / "data").string() + "\n",
                            spdlog::level::warn),
              1u);
}

TEST_F(Startup, a_missing_config_file_keeps_its_name_for_the_next_save) {
    const std::vector<std::string> args = {"--config", "named.toml", "--data-path", "loose"};
    ::testing::internal::CaptureStdout();
    auto plan = prepare_startup(args, std::make_unique<MemoryStore>());
    ::testing::internal::GetCapturedStdout();
    ASSERT_TRUE(std::holds_alternative<StartupPlan>(plan));
    const StartupPlan& startup = std::get<StartupPlan>(plan);
    EXPECT_EQ(startup.config.filesystem.config_path, "named.toml");
    EXPECT_EQ(startup.config.filesystem.devices,
              (std::vector<FilesystemDeviceConfig>{{FilesystemDeviceKind::Directory, "loose"}}));
    EXPECT_TRUE(std::holds_alternative<RunGame>(startup.mode));
    // Preparing the start keeps the name but does not write the file, whereas the local storage
    // folder does exist afterwards.
    EXPECT_FALSE(std::filesystem::exists("named.toml"));
    EXPECT_TRUE(std::filesystem::is_directory(local_storage_dir()));
}

} // namespace
} // namespace vosk_client
