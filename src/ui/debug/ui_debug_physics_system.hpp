#pragma once

// The "Physics" debug window: the physics simulation switch and a ball launcher. While the launcher
// is armed, the debug UI is shown, B is held and the GUI wants neither keyboard nor pointer, balls
// of the chosen radius and restitution drop at the chosen rate from the chosen height above the
// point under the cursor; each carries a child with NPC 1, which the NPC model system dresses.
// Time gathered while the cursor hits nothing is launched at once when it hits again.
// UiSystemSets::UiDebug, every state.

#include <utility>
#include <vector>

#include "engine/app/time.hpp"
#include "engine/asset/assets.hpp"
#include "engine/ecs/commands.hpp"
#include "engine/ecs/query.hpp"
#include "engine/ecs/system.hpp"
#include "engine/ecs/system_param.hpp"
#include "engine/gui/gui_context.hpp"
#include "engine/input/mouse.hpp"
#include "engine/physics/components.hpp"
#include "engine/physics/physics_context.hpp"
#include "engine/render/components.hpp"
#include "engine/render/cpu/mesh.hpp"
#include "engine/render/standard_material.hpp"
#include "engine/transform/transform.hpp"
#include "engine/window/window.hpp"
#include "src/ui/debug/ui_state_debug_windows.hpp"

namespace vosk_client {

struct UiStateDebugPhysics {
    std::vector<engine::Handle<engine::StandardMaterial>> ball_materials;
    std::vector<std::pair<float, engine::Handle<engine::Mesh>>> ball_meshes;
    float spawn_height = 10.0f;
    float restitution = 0.7f;
    float ball_radius = 0.5f;
    float spawn_timer = 0.0f;
    float spawn_interval = 0.1f;
    bool spawn_enabled = false;

    UiStateDebugPhysics() {
        ball_materials.reserve(38);
        ball_meshes.reserve(32);
    }
};

// The membership group of launched balls.
inline constexpr std::uint32_t debug_ball_collision_group = 0x20;

// A sphere of `radius` from an icosahedron whose faces are split in four `subdivisions` times.
[[nodiscard]] engine::Mesh icosphere_mesh(float radius, int subdivisions);

using PhysicsWindowQuery = engine::Query<engine::Data<const engine::Window&>, engine::With<engine::PrimaryWindow>>;
using PhysicsCameraQuery = engine::Query<engine::Data<const engine::Projection&, const engine::GlobalTransform&>,
                                         engine::With<engine::Camera3DTag>>;

void ui_debug_physics_system(engine::Commands commands, engine::Write<engine::GuiContext> gui,
                             engine::Write<UiStateDebugWindows> windows, engine::Persistent<UiStateDebugPhysics> state,
                             engine::MaybeWrite<engine::PhysicsConfig> physics_config,
                             engine::MaybeWrite<engine::Assets<engine::Mesh>> meshes,
                             engine::MaybeWrite<engine::Assets<engine::StandardMaterial>> materials,
                             engine::MaybeRead<engine::KeyState> keys,
                             engine::MaybeRead<engine::PhysicsContext> physics, engine::Read<engine::Time> time,
                             PhysicsWindowQuery primary_window, PhysicsCameraQuery cameras);

} // namespace vosk_client

ENGINE_EXTERN_SYSTEM(vosk_client::ui_debug_physics_system)
