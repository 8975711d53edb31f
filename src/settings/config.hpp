#pragma once

// `Config`: the settings of config.toml while the client runs. Every field has the default that a
// missing key takes. `config_path` and `monitor_resolutions` live only in memory. The account
// password is kept in the credential store, never in the file (see config_file.hpp). Plain
// values; not synchronised.

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include <fmt/format.h>

#include "src/resources/hotkeys_config.hpp"
#include "src/resources/interface_config.hpp"
#include "src/resources/sound_config.hpp"
#include "vosk-core/src/enumerators.hpp"
#include "vosk-game-common/src/inventory_page_type.hpp"

namespace vosk_client {

struct AccountConfig {
    std::string username;
    std::string password;

    friend bool operator==(const AccountConfig&, const AccountConfig&) = default;
};

// (page, slot index) of an inventory slot.
using InventorySlotReference = std::pair<vosk_game_common::InventoryPageType, std::size_t>;
using InventoryPageSlots = std::vector<InventorySlotReference>;

// For each page P, the 30 slots (P, 0) … (P, 29).
[[nodiscard]] std::array<InventoryPageSlots, vosk_game_common::inventory_page_type_count> default_inventory_slots();

struct CharacterConfig {
    // Indexed by `InventoryPageType`. Lists are kept as read: any length, any page, repeats.
    std::array<InventoryPageSlots, vosk_game_common::inventory_page_type_count> slots = default_inventory_slots();

    friend bool operator==(const CharacterConfig&, const CharacterConfig&) = default;
};

struct AutoLoginConfig {
    bool enabled = false;
    std::optional<std::uint64_t> channel_id;
    std::optional<std::uint64_t> server_id;
    std::optional<std::string> character_name;

    friend bool operator==(const AutoLoginConfig&, const AutoLoginConfig&) = default;
};

enum class FilesystemDeviceKind : std::uint8_t { Vfs, Directory, KeldVfs, BraskVfs, Ombrix };
// The `type` texts of the file, by kind.
inline constexpr std::array<std::string_view, 5> filesystem_device_kind_names = {"vfs", "directory", "keldvfs",
                                                                                 "braskvfs", "ombrix"};
static_assert(vosk_core::has_enumerator_count<FilesystemDeviceKind, filesystem_device_kind_names.size()>());

// One game-data source: an archive index file, or a folder for `Directory`.
struct FilesystemDeviceConfig {
    FilesystemDeviceKind kind = FilesystemDeviceKind::Vfs;
    std::string path;

    friend bool operator==(const FilesystemDeviceConfig&, const FilesystemDeviceConfig&) = default;
};

struct FilesystemConfig {
    // Where the settings were loaded from and are saved to. Kept as the native path, so a name that
    // is not UTF-8 is saved to the same file; never in the file itself.
    std::filesystem::path config_path;
    // The user's keys file for the keyed archives and the packet codec; read only.
    std::optional<std::string> keys_file;
    // In search order.
    std::vector<FilesystemDeviceConfig> devices;

    friend bool operator==(const FilesystemConfig&, const FilesystemConfig&) = default;
};

struct GameConfig {
    std::string data_version = "zarn";
    std::string network_version = "zarn";
    std::string ui_version = "zarn";

    friend bool operator==(const GameConfig&, const GameConfig&) = default;
};

struct GraphicsModeConfig {
    struct Window {
        float width = 1280.0f;
        float height = 720.0f;
        friend bool operator==(const Window&, const Window&) = default;
    };
    struct Fullscreen {
        friend bool operator==(const Fullscreen&, const Fullscreen&) = default;
    };

    std::variant<Window, Fullscreen> value = Window{};

    friend bool operator==(const GraphicsModeConfig&, const GraphicsModeConfig&) = default;
};

struct GraphicsConfig {
    GraphicsModeConfig mode;
    bool passthrough_terrain_textures = false;
    float trail_effect_duration_multiplier = 1.0f;
    bool disable_vsync = false;
    // Distinct display-mode sizes of the game window's monitor, ascending; filled at run time.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> monitor_resolutions;

    friend bool operator==(const GraphicsConfig&, const GraphicsConfig&) = default;
};

struct ServerConfig {
    std::string ip = "127.0.0.1";
    std::uint16_t port = 29000;

    friend bool operator==(const ServerConfig&, const ServerConfig&) = default;
};

struct Config {
    AccountConfig account;
    std::map<std::string, CharacterConfig> character;
    AutoLoginConfig auto_login;
    FilesystemConfig filesystem;
    GameConfig game;
    GraphicsConfig graphics;
    ServerConfig server;
    SoundConfig sound;
    InterfaceConfig interface;
    HotkeysConfig hotkeys;

    // The layout of `page` for `character_name`, creating the character's default layout first
    // when there is none. Does not save.
    [[nodiscard]] InventoryPageSlots& get_inventory_slots(std::string character_name,
                                                          vosk_game_common::InventoryPageType page);

    friend bool operator==(const Config&, const Config&) = default;
};

} // namespace vosk_client

// The password never appears in debug text.
template <>
struct fmt::formatter<vosk_client::AccountConfig> : fmt::formatter<std::string_view> {
    auto format(const vosk_client::AccountConfig& account, format_context& ctx) const {
        return fmt::format_to(ctx.out(), "AccountConfig {{ username: {:?}, password: \"<redacted>\" }}",
                              account.username);
    }
};
