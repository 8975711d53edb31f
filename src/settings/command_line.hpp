#pragma once

// The client's command line: 23 long options, values kept as given (numbers are read later by
// the start-up rules). Thread-safe (no shared state).

#include <optional>
#include <span>
#include <string>
#include <variant>

namespace vosk_client {

struct CommandLineOptions {
    std::optional<std::string> config;
    std::optional<std::string> data_idx;
    std::optional<std::string> data_keldvfs_idx;
    std::optional<std::string> data_braskvfs_idx;
    std::optional<std::string> data_ombrix_idx;
    std::optional<std::string> data_path;
    std::optional<std::string> zone;
    bool zone_viewer = false;
    bool model_viewer = false;
    bool disable_vsync = false;
    std::optional<std::string> ip;
    std::optional<std::string> port;
    std::optional<std::string> username;
    std::optional<std::string> password;
    std::optional<std::string> server_id;
    std::optional<std::string> channel_id;
    std::optional<std::string> character_name;
    bool auto_login = false;
    bool passthrough_terrain_textures = false;
    bool disable_sound = false;
    std::optional<std::string> data_version;
    std::optional<std::string> network_version;
    std::optional<std::string> ui_version;
};

// The parser ended the program: help was asked for, or the command line is wrong. `output` is
// what to print (to standard error when `error`), `exit_code` the process status.
struct CommandLineExit {
    int exit_code = 0;
    std::string output;
    bool error = false;
};

// `args` without the program name.
[[nodiscard]] std::variant<CommandLineOptions, CommandLineExit> parse_command_line(std::span<const std::string> args);

} // namespace vosk_client
