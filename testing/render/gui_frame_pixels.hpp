#pragma once

// A finished GUI frame drawn for real into an offscreen target, for the windows' pixel tests:
// the font atlas uploaded, the frame's draw lists drawn by the client's GUI pass, the pixels read
// back. Main thread only, with a current GL context.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "engine/gpu/device.hpp"
#include "engine/gui/gui_context.hpp"
#include "engine/render/gui_pass.hpp"

namespace vosk_testing_render {

// The GPU view of a texture the frame's widgets painted with, other than the font atlas, sampled
// by `sampler`; no view leaves its shapes undrawn.
using GuiTextureViews = std::function<std::optional<engine::GpuImageView>(engine::TextureId, std::uint32_t sampler)>;

struct GuiFrameTarget {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::array<float, 4> clear{0.0f, 0.0f, 0.0f, 1.0f};
};

// Draws `gui`'s last finished frame into an sRGB target cleared to `target.clear`; its RGBA8
// pixels, row 0 at the top.
std::vector<std::uint8_t> draw_gui_frame(engine::gpu::Device& device, engine::GuiContext& gui,
                                         const GuiFrameTarget& target, const GuiTextureViews& textures = {});

} // namespace vosk_testing_render
