#pragma once

// The render plugin: cameras, lights, bounds and frustum culling (PostUpdate, VisibilitySet), and
// one exclusive render step at the end of Last that extracts the main world into the render world,
// prepares, queues, sorts and draws the frame, then the GUI. Needs the AssetPlugin (meshes, images,
// inverse bind poses and materials are asset types).
//
// With `context` set, `finish` creates the context and the device and checks the features; a
// failure stops the app with the error. Without it, a `RenderContextSource` resource may offer one
// (the standard plugins offer the primary window's); with neither the app runs headless:
// extraction still runs (the render world is inspectable) but nothing is drawn.
//
// `add_material<M>(app)` registers a material type (see material.hpp); the plugin adds
// StandardMaterial itself.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "engine/app/app.hpp"
#include "engine/app/plugin.hpp"
#include "engine/asset/asset_plugin.hpp"
#include "engine/gpu/context.hpp"
#include "engine/gpu/device.hpp"
#include "engine/render/extract.hpp"
#include "engine/render/gui_pass.hpp"
#include "engine/render/render_world.hpp"
#include "engine/render/renderer.hpp"

namespace engine {

// Where a frame ends up: the renderer's offscreen target only (tests), or also copied to the
// window's default framebuffer of this size (the window layer updates it on resize).
struct RenderOutput {
    std::optional<std::pair<std::uint32_t, std::uint32_t>> window_size;
};

// The GPU side, present once the plugin finished with a context. Main thread only.
struct RenderDevice {
    static constexpr bool main_thread_only = true;
    std::unique_ptr<gpu::GlContext> context;
    std::unique_ptr<gpu::Device> device;
    std::unique_ptr<Renderer> renderer;
    std::unique_ptr<GuiPass> gui;
    std::map<std::uint64_t, std::uint64_t> event_cursors; // asset type → event cursor
};

// The registered material types: how to extract their entities, prepare their assets and build
// their pipelines.
struct RenderMaterials {
    struct Entry {
        std::uint64_t type = 0;
        void (*extract)(World&, RenderWorld&) = nullptr;
        MaterialPrepareFn (*source)(World&) = nullptr;
        std::unique_ptr<MaterialPipeline> (*pipeline)() = nullptr;
        void (*invalidate)(World&, Renderer&, std::uint64_t& cursor) = nullptr;
    };
    std::vector<Entry> entries;
};

namespace detail {

template <class T>
void invalidate_changed(World& world, Renderer& renderer, std::uint64_t& cursor) {
    const auto* events = world.resource<Events<AssetEvent<T>>>();
    if (events == nullptr) {
        return;
    }
    for (const AssetEvent<T>& e : events->since(cursor)) {
        if (e.kind != AssetEventKind::Created) {
            renderer.invalidate(e.handle.id());
        } else {
            renderer.created(e.handle.id());
        }
    }
    cursor = events->end_id();
}

template <class M>
MaterialPrepareFn material_source(World& world) {
    const Assets<M>* assets = world.resource<Assets<M>>();
    return [assets](AssetId id, MaterialPrepareContext& ctx) -> vosk_core::Result<std::optional<PreparedMaterial>> {
        const M* m = assets != nullptr ? assets->get(id) : nullptr;
        if (m == nullptr) {
            return std::optional<PreparedMaterial>{};
        }
        return m->prepare(ctx);
    };
}

} // namespace detail

template <class M>
App& add_material(App& app) {
    init_asset<M>(app);
    auto& materials = app.world().init_resource<RenderMaterials>();
    for (const auto& e : materials.entries) {
        if (e.type == type_hash<M>()) {
            return app;
        }
    }
    materials.entries.push_back(RenderMaterials::Entry{type_hash<M>(), &extract_material_meshes<M>,
                                                       &detail::material_source<M>, &M::pipeline,
                                                       &detail::invalidate_changed<M>});
    if (auto* device = app.world().resource_mut<RenderDevice>(); device != nullptr && device->renderer) {
        device->renderer->add_material_type(type_hash<M>(), M::pipeline());
    }
    return app;
}

// A context offered by another layer to a render plugin without its own `context`, asked once in
// the plugin's `finish`. A null context means there is none to offer (headless).
struct RenderContextSource {
    std::function<vosk_core::Result<std::unique_ptr<gpu::GlContext>>(World&)> create;
};

struct RenderPlugin final : Plugin {
    std::function<vosk_core::Result<std::unique_ptr<gpu::GlContext>>()> context;
    Renderer::Settings settings;

    void build(App& app) override;
    void finish(App& app) override;
};

// Extraction hooks of passes that are not mesh materials (particles, digits, trails, world UI):
// run every frame after the built-in extraction, with the device current (null when headless).
// They read the main world and add `CustomPhaseItem`s (and whatever GPU data those draw) to the
// render world.
struct RenderHooks {
    std::vector<std::function<void(World& main, RenderWorld& render, gpu::Device* device)>> extract;
};

// The render step (exclusive, end of Last).
void render_system(World& world);

} // namespace engine
