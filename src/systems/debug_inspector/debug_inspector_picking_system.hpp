#pragma once

// Picking for the entity inspector: while `DebugInspector::enable` is set and the pointer is over
// the 3D view (inside the primary window, not over the GUI), pressing P casts a ray through the
// cursor from every 3D camera (up to 10,000,000 m, not solid, default filter) and shows the entity
// whose collider it hits; the last camera's hit wins. Nothing else changes `entity` here. Update,
// every state.

#include "engine/ecs/query.hpp"
#include "engine/ecs/system.hpp"
#include "engine/ecs/system_param.hpp"
#include "engine/gui/gui_context.hpp"
#include "engine/input/mouse.hpp"
#include "engine/physics/physics_context.hpp"
#include "engine/render/components.hpp"
#include "engine/transform/transform.hpp"
#include "engine/window/window.hpp"
#include "src/resources/debug_inspector.hpp"

namespace vosk_client {

using PickingCameraQuery =
    engine::Query<engine::Data<const engine::Camera&, const engine::Projection&, const engine::GlobalTransform&>,
                  engine::With<engine::Camera3DTag>>;

void debug_inspector_picking_system(
    engine::Write<DebugInspector> inspector, engine::MaybeRead<engine::GuiContext> gui,
    engine::Read<engine::KeyState> keys, engine::MaybeRead<engine::PhysicsContext> physics,
    engine::Query<engine::Data<const engine::Window&>, engine::With<engine::PrimaryWindow>> windows,
    PickingCameraQuery cameras);

} // namespace vosk_client

ENGINE_EXTERN_SYSTEM(vosk_client::debug_inspector_picking_system)
