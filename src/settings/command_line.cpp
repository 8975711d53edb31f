/*
 * Turns the argument list into either filled-in options or a request to exit. `add_options` binds
 * each option to a field, the parser fills those fields, and `all_utf8` then checks the text
 * values before they are handed out. Parser exceptions are caught here and become a
 * `CommandLineExit`, so printing and ending the process stay with the caller.
 */
#include "src/settings/command_line.hpp"

#include <cstdint>
#include <sstream>
#include <vector>

#include <CLI/CLI.hpp>
#include <fmt/format.h>

#include "vosk-file-readers/src/number_text.hpp"
#include "vosk-file-readers/src/text_encoding.hpp"

namespace vosk_client {
namespace {

// The parser keeps references to the fields of `o`, so `o` must stay in place until parsing is
// done. A text option that is not given leaves its field empty, which keeps "absent" apart from
// any given value; flags have no such third state.
void add_options(CLI::App& app, CommandLineOptions& o) {
    app.add_option("--config", o.config, "Path to config.toml");
    app.add_option("--data-idx", o.data_idx, "Path to data.idx");
    app.add_option("--data-keldvfs-idx", o.data_keldvfs_idx, "Path to keldvosk data.idx");
    app.add_option("--data-braskvfs-idx", o.data_braskvfs_idx, "Path to braskvosk data.idx");
    app.add_option("--data-ombrix-idx", o.data_ombrix_idx, "Path to Ombrix data.idx");
    app.add_option("--data-path", o.data_path,
                   "Optional path to extracted data, any files here override ones in data.idx");
    // The zone is read only with --zone-viewer; a value that is no zone number is refused rather
    // than quietly loading the first zone.
    app.add_option("--zone", o.zone, "Zone the zone viewer loads (with --zone-viewer)")
        ->check(CLI::Validator(
            [](const std::string& value) {
                // A validator accepts by returning an empty string; any other text is the error
                // shown, so 70000 is refused with this message.
                return vosk_file_readers::parse_decimal<std::uint16_t>(value)
                           ? std::string()
                           : fmt::format("{:?} is not a zone number (0 to 65535)", value);
            },
            "ZONE"));
    app.add_flag("--zone-viewer", o.zone_viewer, "Run zone viewer");
    app.add_flag("--model-viewer", o.model_viewer, "Run model viewer");
    app.add_flag("--disable-vsync", o.disable_vsync, "Disable v-sync to see accurate frame times");
    app.add_option("--ip", o.ip, "Server IP for game login");
    app.add_option("--port", o.port, "Server port for game login");
    app.add_option("--username", o.username, "Username for game login");
    app.add_option("--password", o.password, "Password for game login");
    app.add_option("--server-id", o.server_id, "Server id to use for auto-login");
    app.add_option("--channel-id", o.channel_id, "Channel id to use for auto-login");
    app.add_option("--character-name", o.character_name,
                   "If --auto-login is set, this will also auto login to the given character");
    app.add_flag("--auto-login", o.auto_login, "Automatically login to server");
    app.add_flag("--passthrough-terrain-textures", o.passthrough_terrain_textures,
                 "Assume all terrain textures are the same format such that we can pass through compressed textures "
                 "to the GPU without decompression on the CPU. Note: This is not true for the default zarn assets.");
    app.add_flag("--disable-sound", o.disable_sound, "Disable sound.");
    // The match is case-sensitive: "Zarn" is refused.
    app.add_option("--data-version", o.data_version, "Select which game version to use for game data.")
        ->check(CLI::IsMember({"zarn"}));
    app.add_option("--network-version", o.network_version, "Select which game version to use for network.")
        ->check(CLI::IsMember({"zarn"}));
    app.add_option("--ui-version", o.ui_version, "Select which game version to use for ui.")
        ->check(CLI::IsMember({"zarn"}));
}

bool all_utf8(const CommandLineOptions& o) {
    // Lists the 17 text fields by pointer to avoid copying them. A new text option must be added
    // here as well, or its value skips the check.
    for (const std::optional<std::string>* value :
         {&o.config, &o.data_idx, &o.data_keldvfs_idx, &o.data_braskvfs_idx, &o.data_ombrix_idx, &o.data_path, &o.zone,
          &o.ip, &o.port, &o.username, &o.password, &o.server_id, &o.channel_id, &o.character_name, &o.data_version,
          &o.network_version, &o.ui_version}) {
        if (*value && !vosk_file_readers::is_valid_utf8(
                          {reinterpret_cast<const std::uint8_t*>((*value)->data()), (*value)->size()})) {
            return false;
        }
    }
    return true;
}

} // namespace

std::variant<CommandLineOptions, CommandLineExit> parse_command_line(std::span<const std::string> args) {
    CommandLineOptions options;
    CLI::App app("", "vosk-offline-client");
    add_options(app, options);
    std::vector<const char*> argv;
    argv.reserve(args.size() + 1);
    // The parser takes the first entry as the program name and does not parse it, so without this
    // the first real argument would be lost.
    argv.push_back("vosk-offline-client");
    for (const std::string& arg : args) {
        // Only pointers are stored, so the strings behind `args` must outlive the parse.
        argv.push_back(arg.c_str());
    }
    try {
        app.parse(static_cast<int>(argv.size()), argv.data());
    } catch (const CLI::ParseError& error) {
        // Help arrives as an exception too, so both streams are captured for either case.
        std::ostringstream out;
        std::ostringstream err;
        // For `--help` the code is 0 and the text is not an error; an unknown option gives a
        // non-zero code and counts as one.
        const int code = app.exit(error, out, err);
        return CommandLineExit{code, out.str() + err.str(), code != 0};
    }
    // The settings file holds only UTF-8, and these values may be saved into it.
    if (!all_utf8(options)) {
        return CommandLineExit{2, "Invalid UTF-8 was detected in one or more arguments\n", true};
    }
    return options;
}

} // namespace vosk_client
