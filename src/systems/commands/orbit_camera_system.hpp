#pragma once

// The in-game camera orbiting the player: the right mouse button drags the view, the wheel zooms,
// and the arm eases out to the wanted distance but pulls in at once when level geometry stands
// between the target and the camera.

#include <optional>

#include "engine/app/events.hpp"
#include "engine/app/time.hpp"
#include "engine/ecs/entity.hpp"
#include "engine/ecs/system.hpp"
#include "engine/ecs/system_param.hpp"
#include "engine/gui/gui_context.hpp"
#include "engine/input/button_input.hpp"
#include "engine/input/input_events.hpp"
#include "engine/input/mouse.hpp"
#include "engine/physics/physics_context.hpp"
#include "engine/transform/transform.hpp"
#include "engine/window/window.hpp"
#include "src/components/orbit_camera.hpp"

namespace vosk_client {

// The camera's obstruction cast meets terrain and zone objects (groups 17 and 19), not creatures.
inline constexpr engine::CollisionGroups camera_cast_groups{0xA0000u, 0xFFFFFFDFu};

// The arm length after one frame: eased toward `wanted` by 1 − exp(−8 dt), never past `obstruction`.
[[nodiscard]] float ease_distance(std::optional<float> current, float wanted, float obstruction, float dt) noexcept;

// The product of (1 − 0.1 y) per line-unit wheel event and (1 − 0.0005 y) per pixel-unit one, as
// `engine::wheel_factor` takes it (each event's factor at least 0, the product finite).
[[nodiscard]] float wheel_zoom_factor(const engine::EventRange<engine::MouseWheel>& events) noexcept;

void orbit_camera_system(engine::Persistent<CameraControlState> state,
                         engine::Query<engine::Data<OrbitCamera&, engine::Transform&>> cameras,
                         engine::Query<engine::Data<const engine::GlobalTransform&>> global_transforms,
                         engine::EventIn<engine::MouseMotion> mouse_motion,
                         engine::EventIn<engine::MouseWheel> mouse_wheel,
                         engine::Query<engine::Data<engine::Window&>, engine::With<engine::PrimaryWindow>> windows,
                         engine::Read<engine::GuiContext> gui, engine::Read<engine::MouseButtonState> mouse_buttons,
                         engine::Read<engine::Time> time, engine::Read<engine::PhysicsContext> physics);

} // namespace vosk_client

ENGINE_EXTERN_SYSTEM(vosk_client::orbit_camera_system)
