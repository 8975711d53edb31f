/*
 * Sets up and takes down what the login screen owns. Entering also happens on the way back from a
 * world session, so it clears what that session left behind before the form starts. The account is
 * among the things dropped, which is why a return to character selection copies the name and
 * password into `AutoLogin` before it asks for this state.
 */
#include "src/systems/login/login_state_systems.hpp"

#include "src/animation/animation_state.hpp"
#include "src/components/free_camera.hpp"
#include "src/motion_asset/zmo_asset.hpp"
#include "src/resources/login_resources.hpp"
#include "src/resources/server_connection.hpp"
#include "src/systems/commands/orbit_camera_system.hpp"

namespace vosk_client {

void login_state_enter_system(engine::Commands commands, LoginWindowQuery windows, LoginCameraQuery cameras,
                              engine::Read<engine::AssetServer> asset_server,
                              engine::EventOut<LoadZoneEvent> load_zone_events) {
    // Without a single primary window the pointer is left alone, and the rest of the setup still
    // runs.
    if (auto window = windows.single()) {
        (*window)->cursor.visible = true;
        (*window)->cursor.grab_mode = engine::CursorGrabMode::None;
    }
    for (const engine::Entity camera : cameras) {
        commands.entity(camera).remove<FreeCamera, OrbitCamera>().insert(
            CameraAnimation::repeat(asset_server->load<ZmoAsset>(title_camera_motion), std::nullopt));
    }
    // With the connection gone, `world_connection_system` returns early and no late reply of the
    // old session can switch the state again.
    commands.remove_resource<WorldConnection>();
    commands.remove_resource<Account>();
    // `login_system` does nothing while this resource is missing, so the screen needs it from the
    // start.
    commands.insert_resource(LoginState::Input);
    load_zone_events.send(LoadZoneEvent{vosk_data::ZoneId(title_zone_id), true});
}

void login_state_exit_system(engine::Commands commands) {
    // The account stays because `world_connection_system` handles no message without it, and the
    // server list stays because the chosen ids are read from it on a return to character
    // selection.
    commands.remove_resource<LoginConnection>();
    commands.remove_resource<LoginState>();
}

} // namespace vosk_client

ENGINE_INSTANTIATE_SYSTEM(vosk_client::login_state_enter_system)
ENGINE_INSTANTIATE_SYSTEM(vosk_client::login_state_exit_system)
