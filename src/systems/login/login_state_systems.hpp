#pragma once

// Entering and leaving the login screen.
// - Entering: frees the pointer of the primary window, puts the title camera motion on every 3D
//   camera (in place of the free and orbit cameras), drops the world connection and the account,
//   starts the form at `LoginState::Input` and loads the title zone in place of every other zone.
// - Leaving: drops the login connection and `LoginState`; the account and server list stay, since
//   the world and game connections still need them.
// Main thread, on the state's enter and exit schedules.

#include "engine/app/events.hpp"
#include "engine/asset/asset_server.hpp"
#include "engine/ecs/query.hpp"
#include "engine/ecs/system.hpp"
#include "engine/ecs/system_param.hpp"
#include "engine/render/components.hpp"
#include "engine/window/window.hpp"
#include "src/events/load_zone_event.hpp"

namespace vosk_client {

// The title zone and the camera motion that flies over it.
inline constexpr std::uint16_t title_zone_id = 4;
inline constexpr const char* title_camera_motion = "3DDATA/TITLE/CAMERA01_INTRO01.ZMO";

using LoginWindowQuery = engine::Query<engine::Data<engine::Window&>, engine::With<engine::PrimaryWindow>>;
using LoginCameraQuery = engine::Query<engine::Data<engine::Entity>, engine::With<engine::Camera3DTag>>;

void login_state_enter_system(engine::Commands commands, LoginWindowQuery windows, LoginCameraQuery cameras,
                              engine::Read<engine::AssetServer> asset_server,
                              engine::EventOut<LoadZoneEvent> load_zone_events);

void login_state_exit_system(engine::Commands commands);

} // namespace vosk_client

ENGINE_EXTERN_SYSTEM(vosk_client::login_state_enter_system)
ENGINE_EXTERN_SYSTEM(vosk_client::login_state_exit_system)
