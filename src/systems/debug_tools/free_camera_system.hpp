#pragma once

// Steers the one entity that carries `FreeCamera` and a transform: W/S fly along the view, A/D
// sideways, Q/E down and up, left Shift four times faster; the wheel scales the speed (never below
// 1 m/s); the right button alone turns the camera with the cursor locked and hidden; the middle
// button, or left and right together, pans over the ground. Mouse input is ignored while the GUI
// wants the pointer (unless a turn is running), keys while it wants the keyboard. Update,
// `GameSystemSets::UpdateCamera`, every state.

#include <optional>

#include "engine/app/events.hpp"
#include "engine/app/time.hpp"
#include "engine/ecs/query.hpp"
#include "engine/ecs/system.hpp"
#include "engine/ecs/system_param.hpp"
#include "engine/gui/gui_context.hpp"
#include "engine/input/input_events.hpp"
#include "engine/input/mouse.hpp"
#include "engine/transform/transform.hpp"
#include "engine/window/window.hpp"
#include "src/components/free_camera.hpp"

namespace vosk_client {

using FreeCameraQuery = engine::Query<engine::Data<FreeCamera&, engine::Transform&>>;
using PrimaryWindowQuery = engine::Query<engine::Data<engine::Window&>, engine::With<engine::PrimaryWindow>>;

void free_camera_system(engine::Persistent<CameraControlState> state, engine::Read<engine::Time> time,
                        engine::EventIn<engine::MouseMotion> motion, engine::EventIn<engine::MouseWheel> wheel,
                        engine::Read<engine::KeyState> keys, engine::Read<engine::MouseButtonState> buttons,
                        engine::MaybeRead<engine::GuiContext> gui, FreeCameraQuery cameras, PrimaryWindowQuery windows);

} // namespace vosk_client

ENGINE_EXTERN_SYSTEM(vosk_client::free_camera_system)
