/*
 * Wires rendering into the app and drives each frame. `build` registers resources, asset types and
 * systems; `finish` creates the context, device and renderer, or leaves `RenderDevice` out when no
 * context is offered. `render_system` then extracts the main world into the `RenderWorld` and, if
 * there is a device, refreshes changed assets, draws the scene and the GUI, and copies the result
 * to the window. Material types reach the frame through the function table in `RenderMaterials`.
 */
#include "engine/render/render_plugin.hpp"

#include "engine/app/task_pool_plugin.hpp"
#include "engine/render/debug_lines.hpp"
#include "engine/render/image_loader.hpp"
#include "engine/render/standard_material.hpp"
#include "vosk-core/src/log.hpp"

namespace engine {

void RenderPlugin::build(App& app) {
    app.init_resource<AmbientLight>();
    app.init_resource<ClearColor>();
    app.init_resource<Msaa>();
    app.init_resource<DebugLines>();
    app.init_resource<RenderWorld>();
    app.init_resource<RenderOutput>();
    app.init_resource<RenderMaterials>();
    app.init_resource<RenderHooks>();
    init_asset<Mesh>(app);
    init_asset<Image>(app);
    if (const auto* server = app.world().resource<AssetServer>()) {
        server->add_loader(std::make_shared<ImageLoader>());
    }
    init_asset<SkinnedMeshInverseBindposes>(app);
    add_material<StandardMaterial>(app);
    app.add_systems(PostUpdate, system<&calculate_bounds_system>().in_set(VisibilitySet::CalculateBounds));
    app.add_systems(PostUpdate, system<&check_visibility_system>().in_set(VisibilitySet::CheckVisibility));
    app.add_systems(Last, system<&render_system>());
}

void RenderPlugin::finish(App& app) {
    // Starts as a success holding null, so having no context source at all ends like a source that
    // offers none: headless and without an error. Only a failed creation stops the app.
    vosk_core::Result<std::unique_ptr<gpu::GlContext>> ctx = std::unique_ptr<gpu::GlContext>();
    // The plugin's own `context` takes precedence; the resource is asked only without it.
    if (context) {
        ctx = context();
    } else if (const auto* source = app.world().resource<RenderContextSource>(); source && source->create) {
        ctx = source->create(app.world());
    }
    if (!ctx) {
        app.fail(ctx.error().context("cannot create the OpenGL context"));
        return;
    }
    if (!*ctx) {
        return;
    }
    auto device = gpu::Device::create(**ctx);
    if (!device) {
        app.fail(device.error().context("the OpenGL implementation lacks a required feature"));
        return;
    }
    RenderDevice rd;
    // Moving the pointer leaves the context object at its address, so the device made from it
    // stays valid. `RenderDevice` declares the context first, which makes it the last of the GPU
    // objects to be destroyed.
    rd.context = std::move(*ctx);
    rd.device = std::move(*device);
    rd.renderer = std::make_unique<Renderer>(*rd.device, settings);
    rd.gui = std::make_unique<GuiPass>(*rd.device);
    // Hands over the material types added before the renderer existed. Types added later are
    // passed to it by `add_material` directly.
    if (const auto* materials = app.world().resource<RenderMaterials>()) {
        for (const auto& e : materials->entries) {
            rd.renderer->add_material_type(e.type, e.pipeline());
        }
    }
    app.insert_resource(std::move(rd));
}

void render_system(World& world) {
    auto* rw = world.resource_mut<RenderWorld>();
    const auto* materials = world.resource<RenderMaterials>();
    if (rw == nullptr || materials == nullptr) {
        return;
    }
    rw->clear();
    // With threads in the compute pool, the skins' joint matrices are written on it once every mesh
    // is extracted.
    const auto* pools = world.resource<TaskPools>();
    TaskPool* pool =
        pools != nullptr && pools->compute && pools->compute->thread_count() > 0 ? pools->compute.get() : nullptr;
    // Set on every frame and before the material extractors run, since they decide by it whether
    // to write joint matrices at once or list them as pending. `clear` does not reset it.
    rw->skin_ranges.defer_matrices = pool != nullptr;
    extract_views(world, *rw);
    extract_lights(world, *rw);
    for (const auto& e : materials->entries) {
        e.extract(world, *rw);
    }
    // The pending entries point at joint lists and bind poses outside the render world, so they
    // are written out before the hooks, which get the main world mutable, and before drawing reads
    // `joints`.
    if (pool != nullptr) {
        write_pending_joint_matrices(world, *rw, *pool);
    }
    extract_debug_lines(world, *rw);

    auto* rd = world.resource_mut<RenderDevice>();
    const bool gpu = rd != nullptr && rd->renderer;
    if (gpu) {
        // Made current ahead of the hooks, which may create GPU data. On failure the frame is
        // dropped before any event cursor moves, so the asset changes are not marked as handled.
        if (auto r = rd->context->make_current(); !r) {
            vosk_core::logger("engine::gpu").error("{}", r.error().message());
            return;
        }
    }
    // Hooks run without a GPU too, and then get a null device.
    if (auto* hooks = world.resource_mut<RenderHooks>()) {
        for (auto& hook : hooks->extract) {
            hook(world, *rw, gpu ? rd->device.get() : nullptr);
        }
    }
    if (!gpu) {
        return;
    }
    Renderer& renderer = *rd->renderer;
    // Has to come before `render`, so that changed assets are not drawn from their old prepared
    // state. Each asset type has its own cursor, starting at 0 and moved past the events just
    // read.
    detail::invalidate_changed<Mesh>(world, renderer, rd->event_cursors[type_hash<Mesh>()]);
    detail::invalidate_changed<Image>(world, renderer, rd->event_cursors[type_hash<Image>()]);
    // Rebuilt every frame: the pointers and the material sources refer to the world's current
    // asset collections and serve this one `render` call.
    Renderer::Sources sources;
    sources.meshes = world.resource<Assets<Mesh>>();
    sources.images = world.resource<Assets<Image>>();
    sources.server = world.resource<AssetServer>();
    for (const auto& e : materials->entries) {
        e.invalidate(world, renderer, rd->event_cursors[e.type]);
        sources.materials.emplace(e.type, e.source(world));
    }
    const RenderOutput* output = world.resource<RenderOutput>();
    if (output != nullptr && output->window_size) {
        renderer.resize(output->window_size->first, output->window_size->second);
    }
    renderer.render(*rw, sources);

    // Drawn over the finished scene, and the target is resolved afterwards so that the copy to the
    // window includes the GUI.
    if (const auto* gui = world.resource<GuiDrawSource>(); gui != nullptr && gui->draw_data) {
        if (const ImDrawData* data = gui->draw_data()) {
            rd->gui->draw(*data, renderer.main_target(), gui->resolve);
            renderer.main_target().resolve();
        }
    }
    // Without a window size the frame simply stays in the renderer's main target.
    if (output != nullptr && output->window_size) {
        rd->device->state().invalidate();
        renderer.main_target().blit_to_default_framebuffer(output->window_size->first, output->window_size->second);
    }
}

} // namespace engine
