#pragma once

// The bridge between the window, the render core and the GUI (a member of the standard group):
// - the render plugin draws with the primary window's GL context (`GlSurface`, present under the
//   SDL runner before the plugins finish) when it has no context of its own;
// - before each render step the frame size follows the window's drawable size, so the frame is
//   presented at the window's pixel size and follows resizes;
// - every perspective camera takes the shape of the window's drawable (PostUpdate, before frustum
//   culling), so the scene is not stretched to the window; a minimised window keeps the last
//   shape;
// - the GUI context's draw data of the frame reaches the render core's GUI pass, with the font
//   atlas uploaded (again after each rebuild) and registered GUI images resolved through the
//   render core's images;
// - before the runner destroys the windows, the GPU objects (device, renderer, GUI textures) are
//   released with the context still current.
// Headless apps (no `GlSurface`) are left as they are: nothing is drawn. Main thread only. The GUI
// draw source refers to the app's world by address (an App never moves). An atlas rebuilt between
// the GUI's frame end and the render step shows for that one frame with the new atlas's pixels.

#include <cstdint>
#include <optional>

#include "engine/app/plugin.hpp"
#include "engine/ecs/query.hpp"
#include "engine/ecs/system_param.hpp"
#include "engine/gpu/texture.hpp"
#include "engine/render/components.hpp"
#include "engine/render/render_plugin.hpp"
#include "engine/window/gl_surface.hpp"

namespace engine {

// The GUI's GPU textures owned by the bridge.
struct GuiRenderTextures {
    static constexpr bool main_thread_only = true;
    std::optional<gpu::Texture> font_atlas;
    std::uint64_t font_atlas_version = 0;
};

// RenderOutput ← the primary window's drawable size (Last, before the render step).
void window_render_size_system(MaybeRead<GlSurface> surface, Write<RenderOutput> output);

// Projection aspect ← the primary window's drawable width ÷ height, for perspective projections.
void camera_aspect_system(MaybeRead<GlSurface> surface, Query<Data<Projection&>> projections);

struct WindowRenderPlugin final : Plugin {
    void build(App& app) override;
};

} // namespace engine
