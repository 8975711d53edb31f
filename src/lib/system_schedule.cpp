/*
 * Assembles the client's systems into the engine's schedules and adds a few shared resources.
 * register_client_systems calls the narrower register functions for the per-frame work, while
 * register_startup_systems and register_version_systems are separate later steps. Order within a
 * schedule comes from the after, before and set constraints given with each system, and most
 * in-game systems also carry a state condition. Only register_version_systems can fail, because it
 * turns configuration text into choices through version_choice.
 */
#include "src/lib/system_schedule.hpp"

#include <fmt/format.h>

#include "engine/app/system_config.hpp"
#include "engine/gui/gui_plugin.hpp"
#include "src/core/app_state.hpp"
#include "src/core/system_sets.hpp"
#include "src/lib/debug_systems.hpp"
#include "src/lib/startup/load_common_game_data.hpp"
#include "src/lib/startup/load_game_data_zarn.hpp"
#include "src/resources/client_entity_list.hpp"
#include "src/resources/game_data.hpp"
#include "src/resources/selected_target.hpp"
#include "src/systems/character_select_systems.hpp"
#include "src/systems/collision_system.hpp"
#include "src/systems/combat_systems.hpp"
#include "src/systems/command_system.hpp"
#include "src/systems/effect_systems.hpp"
#include "src/systems/facing_direction_system.hpp"
#include "src/systems/game_connection_system.hpp"
#include "src/systems/game_mouse_input_system.hpp"
#include "src/systems/game_state_systems.hpp"
#include "src/systems/login_systems.hpp"
#include "src/systems/model_systems.hpp"
#include "src/systems/name_tag_systems.hpp"
#include "src/systems/network_thread_system.hpp"
#include "src/systems/npc_model_add_collider_system.hpp"
#include "src/systems/npc_model_system.hpp"
#include "src/systems/orbit_camera_system.hpp"
#include "src/systems/player_command_system.hpp"
#include "src/systems/spawn_effect_system.hpp"
#include "src/systems/time_of_day_systems.hpp"
#include "src/systems/update_position_system.hpp"
#include "src/ui/load_dialog_sprites_system.hpp"
#include "src/ui/load_ui_resources.hpp"
#include "src/ui/ui_drag_and_drop_system.hpp"
#include "src/ui/ui_requested_cursor_apply_system.hpp"
#include "src/ui/ui_sound_event_system.hpp"
#include "src/ui/ui_window_sound_system.hpp"
#include "src/zone_loader/zone_loader_system.hpp"

namespace vosk_client {

namespace {

// "zarn" selects the edition's systems, "custom" none; any other text is an error.
enum class VersionChoice { Zarn, Custom };

// The match is exact, so "Zarn" is an error. The argument what only fills the message: text "x"
// with what "ui" gives "Unknown game ui version x".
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

void register_client_systems(engine::App& app, const RunClientOptions& options) {
    // The flush is registered twice, once in each set, so deferred work is applied at both points
    // of PostUpdate.
    app.add_systems(engine::PostUpdate, engine::deferred_flush().in_set(GameStages::ZoneChangeFlush));
    app.add_systems(engine::PostUpdate, engine::deferred_flush().in_set(GameStages::DebugRenderPreFlush));
    app.add_systems(engine::Update, engine::system<&zone_loader_system>().in_set(GameStages::ZoneChange));

    register_name_tag_systems(app);
    register_ui_resource_systems(app);
    register_model_systems(app);
    register_effect_systems(app);
    register_command_systems(app, options);
    register_combat_systems(app);
    register_time_of_day_systems(app);
    register_game_state_systems(app);
    register_login_systems(app);
    register_character_select_systems(app);

    app.init_resource<UiStateDragAndDrop>();
    app.init_resource<ClientEntityList>();
    app.init_resource<SelectedTarget>();
    register_debug_systems(app);
}

void register_command_systems(engine::App& app, const RunClientOptions& options) {
    using engine::system;
    // orbit_camera_system is the one system here registered without this condition, so a state
    // limit on the camera would have to come from its set.
    const engine::Condition in_game = engine::in_state(AppState::Game);
    app.add_systems(engine::Update, system<&orbit_camera_system>().in_set(GameSystemSets::UpdateCamera));
    // Sets up a chain within the frame: the three systems named here, then command_system, then
    // facing_direction_system, so facing is worked out after the same frame's commands have been
    // handled.
    app.add_systems(engine::Update, system<&command_system>()
                                        .after(&npc_model_update_system)
                                        .after(&npc_model_add_collider_system)
                                        .after(&spawn_effect_system)
                                        .run_if(in_game));
    app.add_systems(engine::Update, system<&facing_direction_system>().after(&command_system).run_if(in_game));
    // The root of the collision order: the three collision systems below run after it and so work
    // on this frame's positions. No constraint here ties it to command_system, so neither may rely
    // on the other having run first.
    app.add_systems(engine::Update, system<&update_position_system>().run_if(in_game));
    // Needs both constraints to sit between the position update and the ordinary player collision.
    // With only the first one, the two collision systems could run in either order.
    app.add_systems(engine::Update, system<&collision_player_system_join_zoin>()
                                        .after(&update_position_system)
                                        .before(&collision_player_system)
                                        .run_if(in_game));
    // Ordered only against the position update; its place relative to the other two collision
    // systems is left open.
    app.add_systems(engine::Update,
                    system<&collision_height_only_system>().after(&update_position_system).run_if(in_game));
    app.add_systems(engine::Update, system<&collision_player_system>().after(&update_position_system).run_if(in_game));
    // Waits for the Ui set, so the frame's UI has run before the game handles the mouse.
    // player_command_system in turn waits for this system.
    app.add_systems(engine::Update, system<&game_mouse_input_system>().after(GameSystemSets::Ui).run_if(in_game));
    // The option leaves out only player_command_system; mouse input, commands and movement stay
    // registered.
    if (!options.skip_player_command_system) {
        app.add_systems(engine::Update,
                        system<&player_command_system>().after(&game_mouse_input_system).run_if(in_game));
    }
}

void register_ui_resource_systems(engine::App& app) {
    // The two PostUpdate systems sit on opposite sides of ProcessOutput: the requested cursor is
    // applied once the GUI's output has been handled, while drag and drop must be done before that
    // step.
    app.add_systems(engine::PostUpdate,
                    engine::system<&ui_requested_cursor_apply_system>().after(engine::GuiSet::ProcessOutput));
    app.add_systems(engine::PostUpdate,
                    engine::system<&ui_drag_and_drop_system>().before(engine::GuiSet::ProcessOutput));
    app.add_systems(engine::Update, engine::system<&update_ui_resources>());
    app.add_systems(engine::Update, engine::system<&load_dialog_sprites_system>().after(&update_ui_resources));
    // Comes before ui_sound_event_system so that whatever it produces for that system can be
    // handled in the same frame instead of the next. Both wait for the UI's last set.
    app.add_systems(
        engine::Update,
        engine::system<&ui_window_sound_system>().after(UiSystemSets::UiLast).before(&ui_sound_event_system));
    app.add_systems(engine::Update, engine::system<&ui_sound_event_system>().after(UiSystemSets::UiLast));
}

void register_startup_systems(engine::App& app) {
    app.add_systems(engine::PreUpdate, engine::system<&game_connection_system>());
    // PostStartup follows Startup, where register_version_systems puts load_ui_resources and
    // load_game_data_zarn, so the common loading runs after both of them.
    app.add_systems(engine::PostStartup, engine::system<&load_common_game_data>());
}

// Registers as it goes and undoes nothing on failure. With network "zarn" and ui "other",
// network_thread_system is already in app when the error is returned, so the app should not be run
// after an error.
vosk_core::Result<void> register_version_systems(engine::App& app, const GameConfig& game) {
    VOSK_TRY(const VersionChoice network, version_choice(game.network_version, "network"));
    if (network == VersionChoice::Zarn) {
        app.add_systems(engine::PostUpdate, engine::system<&network_thread_system>());
    }
    VOSK_TRY(const VersionChoice ui, version_choice(game.ui_version, "ui"));
    if (ui == VersionChoice::Zarn) {
        app.add_systems(engine::Startup, engine::system<&load_ui_resources>());
    }
    VOSK_TRY(const VersionChoice data, version_choice(game.data_version, "data"));
    if (data == VersionChoice::Zarn) {
        app.add_systems(engine::Startup, engine::system<&load_game_data_zarn>());
    }
    // Looks at the world at the moment of the call, so a GameData inserted later does not count.
    // With "zarn" the resource is not needed yet, because the loader registered above runs in
    // Startup.
    if (data == VersionChoice::Custom && !app.world().contains_resource<GameData>()) {
        return std::unexpected(
            vosk_core::Error(fmt::format("No game data loader for game data version {}", game.data_version)));
    }
    return {};
}

} // namespace vosk_client
