/*
 * Puts together a test app that can run animated frames without a window of its own: it sets the
 * compute pool, adds the engine and client plugins, finishes the app and spawns one camera. The
 * models are left to the caller.
 */
#include "testing/render/animated_frame_app.hpp"

#include <memory>

#include "engine/app/task_pool_plugin.hpp"
#include "engine/asset/asset_plugin.hpp"
#include "engine/render/render_plugin.hpp"
#include "engine/transform/propagate.hpp"
#include "engine/transform/visibility.hpp"
#include "src/animation/vosk_animation_plugin.hpp"
#include "src/render/vosk_render_plugin.hpp"

namespace vosk_testing_render {

void build_animated_frame_app(engine::TestApp& app, std::size_t compute_threads, engine::Vec3 eye) {
    // Replaces the pool inside the existing `TaskPools` resource, which the app must already hold,
    // before any plugin is added.
    app.world().resource_mut<engine::TaskPools>()->compute = std::make_shared<engine::ComputeTaskPool>(compute_threads);
    app.add_plugin(engine::AssetPlugin{});
    app.add_plugin(engine::TransformPlugin{});
    app.add_plugin(engine::VisibilityPlugin{});
    app.add_plugin(engine::RenderPlugin{});
    app.add_plugin(vosk_client::VoskRenderPlugin{});
    app.add_plugin(vosk_client::VoskAnimationPlugin{});
    app.finish();
    engine::Projection projection;
    // The aspect is fixed at 16:9, whatever size a test has in mind, and the view reaches 500
    // units.
    projection.value = engine::PerspectiveProjection{1.6f, 16.0f / 9.0f, 0.1f, 500.0f};
    app.world().spawn(engine::Camera{}, engine::Camera3DTag{}, projection,
                      engine::Transform::from_xyz(eye.x, eye.y, eye.z), engine::GlobalTransform{});
}

} // namespace vosk_testing_render
