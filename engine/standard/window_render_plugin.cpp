/*
 * Connects the window's GL surface and the GUI to the render core through resources in the app's
 * world. `build` stores callbacks there for the GL context, the GUI draw data and the GUI
 * textures; they run later and look up what they need at each call, answering with null or nothing
 * when it is absent. Two systems carry the drawable size into the render output and the
 * perspective cameras. The font atlas texture is kept in `GuiRenderTextures` between calls, so it
 * is uploaded only when it is out of date.
 */
#include "engine/standard/window_render_plugin.hpp"

#include <memory>
#include <utility>
#include <variant>

#include "engine/app/app.hpp"
#include "engine/gpu/context.hpp"
#include "engine/gui/gui_context.hpp"
#include "engine/render/components.hpp"
#include "engine/render/gui_pass.hpp"
#include "engine/transform/visibility.hpp"

namespace engine {

namespace {

vosk_core::Result<void> make_current(const GlSurface& surface) {
    if (!surface.make_current()) {
        return std::unexpected(vosk_core::Error("cannot make the window's OpenGL context current"));
    }
    return {};
}

// A null pointer is a success here and means there is no window surface; an error means the
// surface exists but could not be made current.
vosk_core::Result<std::unique_ptr<gpu::GlContext>> window_context(World& world) {
    const GlSurface* found = world.resource<GlSurface>();
    if (found == nullptr) {
        return std::unique_ptr<gpu::GlContext>();
    }
    // Copied because the callback below outlives this call and must not point into the world's
    // storage.
    const GlSurface surface = *found;
    VOSK_CHECK(make_current(surface));
    return std::make_unique<gpu::ExternalContext>([surface] { return make_current(surface); });
}

// The font atlas texture, uploaded again whenever the atlas was rebuilt.
std::optional<GpuImageView> font_atlas_view(World& world, GuiContext& gui, gpu::Device& device) {
    auto* textures = world.resource_mut<GuiRenderTextures>();
    if (textures == nullptr) {
        return std::nullopt;
    }
    const FontAtlasPixels pixels = gui.font_atlas_pixels();
    if (pixels.width == 0 || pixels.height == 0) {
        return std::nullopt;
    }
    const std::uint64_t version = gui.font_atlas_version();
    // Any one mismatch forces a new texture: with version 3 stored and the atlas at version 4, it
    // is replaced even at the same size. Views returned earlier name the replaced texture, so
    // callers need a new one after a rebuild.
    if (!textures->font_atlas || textures->font_atlas_version != version ||
        textures->font_atlas->desc().width != pixels.width || textures->font_atlas->desc().height != pixels.height) {
        gpu::Texture texture = gpu::Texture::create(
            gpu::TextureDesc{pixels.width, pixels.height, 1, false, 1, 1, gpu::TextureFormat::Rgba8});
        texture.upload(0, 0, pixels.rgba);
        textures->font_atlas = std::move(texture);
        textures->font_atlas_version = version;
    }
    return GpuImageView{textures->font_atlas->id(), device.samplers().get(gpu::SamplerKey{})};
}

GuiDrawSource gui_draw_source(World* world) {
    GuiDrawSource source;
    source.draw_data = [world]() -> const ImDrawData* {
        const GuiContext* gui = world->resource<GuiContext>();
        return gui != nullptr ? gui->draw_data() : nullptr;
    };
    source.resolve = [world](void* id) -> std::optional<GpuImageView> {
        auto* gui = world->resource_mut<GuiContext>();
        auto* rd = world->resource_mut<RenderDevice>();
        // Both members are tested because each path below dereferences one of them: the atlas path
        // the device, the image path the renderer.
        if (gui == nullptr || rd == nullptr || !rd->device || !rd->renderer) {
            return std::nullopt;
        }
        const TextureId texture = from_imgui_texture(id);
        if (texture == TextureId::font_atlas()) {
            return font_atlas_view(*world, *gui, *rd->device);
        }
        const Handle<Image>* image = gui->texture_image(texture);
        if (image == nullptr) {
            return std::nullopt;
        }
        return rd->renderer->image_view(*image, world->resource<Assets<Image>>());
    };
    return source;
}

} // namespace

void window_render_size_system(MaybeRead<GlSurface> surface, Write<RenderOutput> output) {
    if (!surface) {
        return;
    }
    const auto size = surface->drawable_size();
    // Compared through `get()` first, so an unchanged size never reaches the write below.
    if (size.first == 0 || size.second == 0 || output.get().window_size == size) {
        return; // a minimised window keeps the last size
    }
    output->window_size = size;
}

void camera_aspect_system(MaybeRead<GlSurface> surface, Query<Data<Projection&>> projections) {
    if (!surface) {
        return;
    }
    const auto [width, height] = surface->drawable_size();
    if (width == 0 || height == 0) {
        return; // a minimised window keeps the last shape
    }
    // Both sides are cast before dividing: 1920 by 1080 gives about 1.78, where whole-number
    // division would give 1.
    const float aspect = static_cast<float>(width) / static_cast<float>(height);
    projections.for_each([&](Tracked<Projection> projection) {
        const auto* perspective = std::get_if<PerspectiveProjection>(&projection.get().value);
        // Exact float comparison is enough, since the same width and height always give the same
        // quotient. Null means another kind of projection, which is left alone.
        if (perspective != nullptr && perspective->aspect != aspect) {
            std::get<PerspectiveProjection>(projection->value).aspect = aspect;
        }
    });
}

void WindowRenderPlugin::build(App& app) {
    World& world = app.world();
    // A source already in the world is kept, so an app can supply its own by inserting it before
    // this plugin is built.
    if (!world.contains_resource<RenderContextSource>()) {
        app.insert_resource(RenderContextSource{&window_context});
    }
    if (!world.contains_resource<GuiDrawSource>()) {
        app.insert_resource(gui_draw_source(&world));
    }
    app.init_resource<GuiRenderTextures>();
    app.init_resource<RenderOutput>();
    // The textures go before the device they were created under.
    world.init_resource<GlSurfaceReleases>().releases.emplace_back([](World& w) {
        (void)w.remove_resource<GuiRenderTextures>();
        (void)w.remove_resource<RenderDevice>();
    });
    // Tested once, during `build`: the render plugin must already be known to the app by then, or
    // neither system is added.
    if (app.has_plugin<RenderPlugin>()) {
        app.add_systems(Last, system<&window_render_size_system>().before(&render_system));
        app.add_systems(PostUpdate, system<&camera_aspect_system>().before(VisibilitySet::CheckVisibility));
    }
}

} // namespace engine
