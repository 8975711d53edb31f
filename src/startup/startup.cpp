/*
 * Turns the command line, the settings file and the process's surroundings into a `StartupPlan`.
 * `prepare_startup` drives the steps in a fixed order: working directory, command line, storage
 * folder, settings file, then the command-line overrides. The order matters because `config.toml`
 * and `data.idx` are looked up relative to the working directory, and because overrides must land
 * on settings that are already loaded. Having no per-user data folder ends the process, whereas an
 * unusable number on the command line falls back to the loaded value or, for the viewer's zone, to
 * 0.
 */
#include "src/startup/startup.hpp"

#include <cstdlib>
#include <limits>
#include <system_error>

#include <fmt/format.h>

#include "vosk-core/src/log.hpp"
#include "vosk-file-readers/src/number_text.hpp"

namespace vosk_client {
namespace {

// True when the status query gives no error, so a directory passes as well as a file. A path that
// cannot be queried counts as absent, as does a broken symlink, since `status` follows links.
bool file_exists(const std::filesystem::path& path) {
    std::error_code ec;
    (void)std::filesystem::status(path, ec);
    return !ec;
}

// The decimal rule of the command line; ids above 2^63 - 1 count as invalid, since the settings
// file cannot hold them.
std::optional<std::uint64_t> parse_id(const std::string& text) {
    const auto value = vosk_file_readers::parse_decimal<std::uint64_t>(text);
    // 9223372036854775807 is the largest id accepted; 9223372036854775808 still fits the unsigned
    // type but is refused here.
    if (!value || *value > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
        return std::nullopt;
    }
    return *value;
}

void append_device(Config& config, const std::optional<std::string>& path, FilesystemDeviceKind kind) {
    if (path) {
        config.filesystem.devices.push_back(FilesystemDeviceConfig{kind, *path});
    }
}

} // namespace

void fix_working_directory(const std::optional<std::filesystem::path>& executable) {
    // A `data.idx` in the current folder wins, so starting the client from a data folder keeps
    // that folder. Otherwise the move happens just when the executable's own folder has one.
    if (file_exists("data.idx") || !executable || !executable->has_parent_path()) {
        return;
    }
    const std::filesystem::path folder = executable->parent_path();
    if (!file_exists(folder / "data.idx")) {
        return;
    }
    std::error_code ec;
    // The `error_code` overload does not throw; when the change fails, start-up goes on in the old
    // folder.
    std::filesystem::current_path(folder, ec);
}

std::optional<std::filesystem::path> current_executable_path() {
    std::error_code ec;
    // On Linux this link points at the running program's file. Where it cannot be read, the empty
    // result makes `fix_working_directory` rely on the current folder alone.
    auto path = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) {
        return std::nullopt;
    }
    return path;
}

vosk_core::Result<std::filesystem::path> find_local_storage_dir(const std::function<const char*(const char*)>& getenv) {
    std::filesystem::path base;
    const char* data_home = getenv("XDG_DATA_HOME");
    // A relative or empty XDG_DATA_HOME is passed over and HOME is tried next. With HOME=/home/u
    // the result is /home/u/.local/share/vosk-offline-client/data.
    if (data_home != nullptr && std::filesystem::path(data_home).is_absolute()) {
        base = data_home;
    } else if (const char* home = getenv("HOME"); home != nullptr && *home != '\0') {
        base = std::filesystem::path(home) / ".local" / "share";
    } else {
        return std::unexpected(vosk_core::Error("No per-user data folder: neither XDG_DATA_HOME nor HOME is set"));
    }
    return base / "vosk-offline-client" / "data";
}

const std::filesystem::path& local_storage_dir() {
    // The static initialiser runs once, on the first call; later calls return the same path even
    // if the environment changes.
    static const std::filesystem::path folder = [] {
        auto found = find_local_storage_dir([](const char* name) { return std::getenv(name); });
        if (!found) {
            vosk_core::logger("vosk_offline_client").critical("{}", found.error());
            // Flushed by hand so that the message is written out before the process ends.
            vosk_core::flush_logs();
            std::exit(EXIT_FAILURE);
        }
        return *found;
    }();
    return folder;
}

bool create_local_storage_dir(const std::filesystem::path& folder) {
    std::error_code ec;
    // A folder that already exists is not an error, so repeated starts come through here without a
    // warning.
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        vosk_core::logger("vosk_offline_client")
            .warn("Failed to create storage directory {}\n{}", display_path(folder), ec.message());
        return false;
    }
    return true;
}

// An explicit option wins even if its file does not exist; next comes a `config.toml` in the
// working directory, then the one in the storage folder.
std::filesystem::path choose_config_path(const CommandLineOptions& options, const std::filesystem::path& storage_dir) {
    if (options.config) {
        return *options.config;
    }
    if (file_exists("config.toml")) {
        return "config.toml";
    }
    return storage_dir / "config.toml";
}

// Expects a loaded `config` and overwrites just what was given. The switches work one way: they
// can turn auto-login on or sound off, but leaving one out keeps the file's setting.
void apply_command_line(Config& config, const CommandLineOptions& o) {
    if (o.ip) {
        config.server.ip = *o.ip;
    }
    // Only a given, valid port replaces the file's.
    if (o.port) {
        if (const auto port = vosk_file_readers::parse_decimal<std::uint16_t>(*o.port)) {
            config.server.port = *port;
        }
    }
    if (o.username) {
        config.account.username = *o.username;
    }
    if (o.password) {
        config.account.password = *o.password;
    }
    if (o.auto_login) {
        config.auto_login.enabled = true;
    }
    if (o.server_id) {
        if (const auto id = parse_id(*o.server_id)) {
            config.auto_login.server_id = *id;
        }
    }
    if (o.channel_id) {
        if (const auto id = parse_id(*o.channel_id)) {
            config.auto_login.channel_id = *id;
        }
    }
    if (o.character_name) {
        config.auto_login.character_name = *o.character_name;
    }
    if (o.disable_vsync) {
        config.graphics.disable_vsync = true;
    }
    if (o.passthrough_terrain_textures) {
        config.graphics.passthrough_terrain_textures = true;
    }
    if (o.disable_sound) {
        config.sound.enabled = false;
    }
    if (o.data_version) {
        config.game.data_version = *o.data_version;
    }
    if (o.network_version) {
        config.game.network_version = *o.network_version;
    }
    if (o.ui_version) {
        config.game.ui_version = *o.ui_version;
    }
    // Devices are added behind those from the settings file, in this order whatever the order on
    // the command line. A file with one directory entry plus `data_path` and `data_idx` gives
    // Directory, Vfs, Directory.
    append_device(config, o.data_keldvfs_idx, FilesystemDeviceKind::KeldVfs);
    append_device(config, o.data_braskvfs_idx, FilesystemDeviceKind::BraskVfs);
    append_device(config, o.data_ombrix_idx, FilesystemDeviceKind::Ombrix);
    append_device(config, o.data_idx, FilesystemDeviceKind::Vfs);
    append_device(config, o.data_path, FilesystemDeviceKind::Directory);
    // The fallback applies when neither the file nor the options named a device, and it depends on
    // the working directory chosen earlier.
    if (config.filesystem.devices.empty() && file_exists("data.idx")) {
        config.filesystem.devices.push_back(FilesystemDeviceConfig{FilesystemDeviceKind::Vfs, "data.idx"});
    }
}

RunMode choose_run_mode(const CommandLineOptions& options) {
    // The model viewer wins when both viewers are asked for.
    if (options.model_viewer) {
        return RunModelViewer{};
    }
    if (options.zone_viewer) {
        std::uint16_t zone = 0;
        if (options.zone) {
            // Text that does not parse gives zone 0, the same as no zone at all.
            zone = vosk_file_readers::parse_decimal<std::uint16_t>(*options.zone).value_or(0);
        }
        return RunZoneViewer{zone};
    }
    return RunGame{};
}

std::variant<StartupPlan, CommandLineExit> prepare_startup(std::span<const std::string> args,
                                                           std::unique_ptr<CredentialStore> credentials) {
    fix_working_directory(current_executable_path());
    auto parsed = parse_command_line(args);
    // Leaves before the storage folder is created or any settings are read.
    if (auto* exit = std::get_if<CommandLineExit>(&parsed)) {
        return std::move(*exit);
    }
    const CommandLineOptions& options = std::get<CommandLineOptions>(parsed);
    // The result is dropped on purpose: a failure has been logged as a warning, and start-up can
    // go on without the folder.
    create_local_storage_dir(local_storage_dir());
    const std::filesystem::path config_path = choose_config_path(options, local_storage_dir());
    auto storage = std::make_unique<SettingsStorage>(std::move(credentials));
    // Braced initialisers are evaluated left to right, so `load_config` uses `*storage` before the
    // last one moves the pointer away. Swapping them would dereference null.
    StartupPlan plan{load_config(config_path, *storage), choose_run_mode(options), std::move(storage)};
    plan.config.filesystem.config_path = config_path;
    apply_command_line(plan.config, options);
    return plan;
}

} // namespace vosk_client
