/*
 * Feeds Bullet's wireframe into `DebugLines` after the poses of the step are written back. The
 * switch is read on each run, so changing the resource takes effect at the system's next run.
 */
#include "engine/physics/physics_debug_render_plugin.hpp"

#include "engine/app/app.hpp"
#include "engine/physics/physics_context.hpp"
#include "engine/physics/physics_plugin.hpp"
#include "engine/render/debug_lines.hpp"

namespace engine {

namespace {

void physics_debug_render_system(Read<PhysicsDebugRenderContext> context, MaybeRead<PhysicsContext> physics,
                                 MaybeWrite<DebugLines> lines) {
    if (!context->enabled || !physics || !lines) {
        return;
    }
    DebugLines& out = *lines;
    // Bullet's colours have no alpha, so each line is made opaque.
    physics->debug_draw([&out](Vec3 start, Vec3 end, Vec3 color) { out.line(start, end, Vec4(color, 1.0f)); });
}

} // namespace

void PhysicsDebugRenderPlugin::build(App& app) {
    app.insert_resource(PhysicsDebugRenderContext{enabled});
    app.add_systems(PostUpdate, system<&physics_debug_render_system>().after(PhysicsSet::ApplyPoses));
}

} // namespace engine
