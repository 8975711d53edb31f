/*
 * Turns a key press into a new inspected entity by casting a ray through the cursor. Cheap checks
 * come first, and each one that fails leaves the current selection as it is. The cameras are then
 * tried in query order, and each hit overwrites the one before.
 */
#include "src/systems/debug_inspector/debug_inspector_picking_system.hpp"

#include "engine/render/camera_math.hpp"

namespace vosk_client {

namespace {

constexpr float picking_distance = 10'000'000.0f;

} // namespace

void debug_inspector_picking_system(
    engine::Write<DebugInspector> inspector, engine::MaybeRead<engine::GuiContext> gui,
    engine::Read<engine::KeyState> keys, engine::MaybeRead<engine::PhysicsContext> physics,
    engine::Query<engine::Data<const engine::Window&>, engine::With<engine::PrimaryWindow>> windows,
    PickingCameraQuery cameras) {
    if (!inspector.get().enable) {
        return;
    }
    auto window = windows.single();
    if (!window || !window->get().physical_cursor_position) {
        return;
    }
    // A missing GUI context does not block picking, but missing physics does, since the loop
    // dereferences it.
    if ((gui && gui->wants_pointer_input()) || !keys->just_pressed(engine::KeyCode::P) || !physics) {
        return;
    }
    // Cursor and viewport size are both in physical pixels; mixing in logical units would skew the
    // ray on scaled displays.
    const engine::Vec2 cursor = *window->get().physical_cursor_position;
    const engine::Vec2 size(static_cast<float>(window->get().resolution.physical_width()),
                            static_cast<float>(window->get().resolution.physical_height()));
    for (auto [camera, projection, transform] : cameras) {
        const auto ray = engine::viewport_to_world(transform, projection, size, cursor);
        if (!ray) {
            continue;
        }
        if (auto hit = physics->ray_cast(ray->origin, ray->direction, picking_distance, false, {})) {
            inspector->entity = hit->entity;
        }
    }
}

} // namespace vosk_client

ENGINE_INSTANTIATE_SYSTEM(vosk_client::debug_inspector_picking_system)
