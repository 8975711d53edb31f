#pragma once

// Draws Dear ImGui's draw data (1.86) over a target: one program, streaming vertex and index
// buffers, one scissor per command, texture ids resolved to GPU textures by the caller. Vertex
// colours are sRGB bytes and are linearised, so they come out unchanged on an sRGB target. Leaves
// blending on and the scissor set: the state cache knows. Main thread; needs the current context.

#include <cstdint>
#include <functional>
#include <optional>

#include "engine/gpu/buffer.hpp"
#include "engine/gpu/device.hpp"
#include "engine/gpu/render_target.hpp"
#include "engine/render/material.hpp"

struct ImDrawData;

namespace engine {

class GuiPass {
public:
    // Maps an ImTextureID to a texture and sampler; nullopt skips the command.
    using TextureResolver = std::function<std::optional<GpuImageView>(void* texture_id)>;

    explicit GuiPass(gpu::Device& device);

    // Draws into `target` (bound here); the display rectangle of `data` covers the whole target.
    void draw(const ImDrawData& data, const gpu::RenderTarget& target, const TextureResolver& resolve);
    // The same into the bound framebuffer of the given size (the window).
    void draw(const ImDrawData& data, std::uint32_t width, std::uint32_t height, const TextureResolver& resolve);

private:
    gpu::Device& device_;
    gpu::Buffer vertices_;
    gpu::Buffer indices_;
};

// The GUI adapter's side: where the render core finds this frame's draw data and how texture ids
// resolve. A main-world resource; the draw data must stay valid until the render step of the frame.
struct GuiDrawSource {
    static constexpr bool main_thread_only = true;
    std::function<const ImDrawData*()> draw_data;
    GuiPass::TextureResolver resolve;
};

} // namespace engine
