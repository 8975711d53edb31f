/*
 * Decides which subsystems and which edition-specific systems the client app gets. One function
 * adds the plugins that are the same for every game version; the other reads three version
 * settings and adds the network, interface and data systems they select. The assembly calls the
 * plugins first and the version part after the run mode's extra set-up, because the data check
 * depends on what that set-up inserted.
 */
#include "src/app/client_plugins.hpp"

#include <fmt/format.h>

#include "engine/app/system_config.hpp"
#include "src/animation/vosk_animation_plugin.hpp"
#include "src/audio/sound_mixer_plugin.hpp"
#include "src/events/message_box_event.hpp"
#include "src/events/network_event.hpp"
#include "src/render/vosk_render_plugin.hpp"
#include "src/resources/game_data.hpp"
#include "src/scripting/vosk_scripting_plugin.hpp"
#include "src/startup/load_common_game_data.hpp"
#include "src/startup/load_game_data_zarn.hpp"
#include "src/systems/character_select/character_select_plugin.hpp"
#include "src/systems/combat/combat_plugin.hpp"
#include "src/systems/commands/command_plugin.hpp"
#include "src/systems/debug_inspector/debug_inspector_plugin.hpp"
#include "src/systems/debug_tools/debug_tools_plugin.hpp"
#include "src/systems/effects/effect_plugin.hpp"
#include "src/systems/game_connection/game_connection_plugin.hpp"
#include "src/systems/game_state/game_state_plugin.hpp"
#include "src/systems/login/login_plugin.hpp"
#include "src/systems/models/model_plugin.hpp"
#include "src/systems/name_tags/name_tag_plugin.hpp"
#include "src/systems/network_thread/network_thread_system.hpp"
#include "src/systems/sounds/entity_sound_plugin.hpp"
#include "src/systems/time_of_day/time_of_day_plugin.hpp"
#include "src/ui/shell/load_ui_resources.hpp"
#include "src/ui/shell/ui_resources_plugin.hpp"
#include "src/ui/shell/ui_windows_plugin.hpp"
#include "src/zone_loader/zone_loader_plugin.hpp"

namespace vosk_client {

namespace {

// "zarn" selects the edition's systems, "custom" none; any other text is an error.
enum class VersionChoice { Zarn, Custom };

// The match is exact, and `what` only names the setting in the error: "Zarn" for the interface
// gives "Unknown game ui version Zarn".
vosk_core::Result<VersionChoice> version_choice(const std::string& text, std::string_view what) {
    if (text == "zarn") {
        return VersionChoice::Zarn;
    }
    if (text == "custom") {
        return VersionChoice::Custom;
    }
    return std::unexpected(vosk_core::Error(fmt::format("Unknown game {} version {}", what, text)));
}

} // namespace

// Only two settings vary the list: the sound switch and the player command option. Every plugin is
// added in either case.
void add_client_plugins(engine::App& app, const Config& config, const RunClientOptions& options) {
    app.add_plugin(SoundMixerPlugin(config.sound.enabled));
    app.add_plugin(VoskAnimationPlugin{});
    app.add_plugin(VoskRenderPlugin{});
    app.add_plugin(VoskScriptingPlugin{});
    app.add_plugin(ZoneLoaderPlugin{});
    app.add_plugin(ModelPlugin{});
    app.add_plugin(EffectPlugin{});
    app.add_plugin(EntitySoundPlugin{});
    app.add_plugin(NameTagPlugin{});
    app.add_plugin(TimeOfDayPlugin{});
    app.add_plugin(GameConnectionPlugin{});
    app.add_plugin(GameStatePlugin{});
    // The option says what to skip and the plugin takes the opposite, so a skip value of true
    // passes false here.
    app.add_plugin(CommandPlugin(!options.skip_player_command_system));
    app.add_plugin(CombatPlugin{});
    app.add_plugin(LoginPlugin{});
    app.add_plugin(CharacterSelectPlugin{});
    app.add_plugin(UiResourcesPlugin{});
    app.add_plugin(UiWindowsPlugin{});
    app.add_plugin(DebugInspectorPlugin{});
    app.add_plugin(DebugToolsPlugin{});
    // The edition's data loader is registered in `Startup`, so placing this in `PostStartup` lets
    // it run once that loader has finished.
    app.add_systems(engine::PostStartup, engine::system<&load_common_game_data>());
}

// Each version is checked and applied before the next is read. An error in the data version
// therefore leaves the network and interface systems already registered, and the app must be
// discarded rather than retried.
vosk_core::Result<void> register_version_systems(engine::App& app, const GameConfig& game) {
    VOSK_TRY(const VersionChoice network, version_choice(game.network_version, "network"));
    if (network == VersionChoice::Zarn) {
        app.add_event<NetworkEvent>();
        app.add_event<MessageBoxEvent>();
        app.add_systems(engine::PostUpdate, engine::system<&network_thread_system>());
    }
    VOSK_TRY(const VersionChoice ui, version_choice(game.ui_version, "ui"));
    if (ui == VersionChoice::Zarn) {
        app.add_systems(engine::Startup, engine::system<&load_ui_resources>());
    }
    // Registering the loader does not load anything yet; the data arrives when `Startup` runs.
    VOSK_TRY(const VersionChoice data, version_choice(game.data_version, "data"));
    if (data == VersionChoice::Zarn) {
        app.add_systems(engine::Startup, engine::system<&load_game_data_zarn>());
    }
    // The resource is looked up now, during assembly, so a `GameData` that a start-up system would
    // insert later does not count. The "zarn" choice is exempt because its loader has only just
    // been scheduled.
    if (data == VersionChoice::Custom && !app.world().contains_resource<GameData>()) {
        return std::unexpected(
            vosk_core::Error(fmt::format("No game data loader for game data version {}", game.data_version)));
    }
    return {};
}

} // namespace vosk_client
