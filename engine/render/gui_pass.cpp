/*
 * Renders ImGui draw lists with one program and one pipeline state. The overload taking a target
 * binds it and forwards its size to the other, which does the drawing. Each list overwrites the
 * same vertex and index buffers, so its commands are issued before the next list is written.
 */
#include "engine/render/gui_pass.hpp"

#include <array>

#include <imgui.h>

#include "engine/render/engine_shaders.hpp"
#include "vosk-core/src/log.hpp"

namespace engine {

// The starting sizes hold 3276 vertices of 20 bytes and 16384 indices of 2 bytes; draw reserves
// what each list needs before writing. The shaders are registered here because draw looks up
// gui_module.
GuiPass::GuiPass(gpu::Device& device)
    : device_(device), vertices_(gpu::Buffer::create(64 * 1024)), indices_(gpu::Buffer::create(32 * 1024)) {
    register_engine_shaders(device_.shaders());
}

void GuiPass::draw(const ImDrawData& data, const gpu::RenderTarget& target, const TextureResolver& resolve) {
    target.bind(device_.state());
    draw(data, target.desc().width, target.desc().height, resolve);
}

void GuiPass::draw(const ImDrawData& data, std::uint32_t width, std::uint32_t height, const TextureResolver& resolve) {
    // Besides skipping empty frames, this keeps the divisions by the display size below from
    // dividing by zero.
    if (data.CmdListsCount == 0 || data.DisplaySize.x <= 0.0f || data.DisplaySize.y <= 0.0f) {
        return;
    }
    auto program = device_.shaders().program(gui_module, {});
    if (!program) {
        vosk_core::logger("engine::render").error("GUI pass: {}", program.error().message());
        return;
    }
    // The index buffer is bound as Uint16 below, so an ImGui build with 32-bit indices must not
    // compile.
    static_assert(sizeof(ImDrawVert) == 20 && sizeof(ImDrawIdx) == 2);
    gpu::PipelineState s;
    s.cull = gpu::CullMode::None;
    s.depth.test = false;
    s.depth.write = false;
    // Colour is weighted by source alpha, but alpha itself uses One so that coverage adds up: 0.5
    // over 0.5 gives 0.5 + 0.5 * 0.5 = 0.75, where SrcAlpha would give 0.5.
    s.blend =
        gpu::BlendState{{gpu::BlendFactor::SrcAlpha, gpu::BlendFactor::OneMinusSrcAlpha, gpu::BlendOperation::Add},
                        {gpu::BlendFactor::One, gpu::BlendFactor::OneMinusSrcAlpha, gpu::BlendOperation::Add}};
    s.vertex_layout.buffers.push_back(
        gpu::VertexBufferLayout{sizeof(ImDrawVert),
                                {gpu::VertexAttribute{0, gpu::VertexFormat::Float32x2, 0, offsetof(ImDrawVert, pos)},
                                 gpu::VertexAttribute{1, gpu::VertexFormat::Float32x2, 0, offsetof(ImDrawVert, uv)},
                                 gpu::VertexAttribute{2, gpu::VertexFormat::Unorm8x4, 0, offsetof(ImDrawVert, col)}}});
    gpu::StateCache& state = device_.state();
    state.set_pipeline(*program, s);
    state.set_viewport(0, 0, static_cast<std::int32_t>(width), static_cast<std::int32_t>(height));
    // Display rectangle → clip space, y down.
    const ImVec2 pos = data.DisplayPos;
    const ImVec2 size = data.DisplaySize;
    // Two scales, then two offsets. For a display 800 wide starting at x = 100, the left edge
    // gives 100 * 2/800 - 1 - 200/800 = -1 and the right edge, 900, gives 1. The negative y scale
    // puts the top edge at 1.
    const std::array<float, 4> scale_translate{2.0f / size.x, -2.0f / size.y, -1.0f - pos.x * 2.0f / size.x,
                                               1.0f + pos.y * 2.0f / size.y};
    // Target pixels per display unit: a target 1600 wide showing a display 800 wide gives 2. Clip
    // rectangles need this, as they come in display units.
    const float sx = static_cast<float>(width) / size.x;
    const float sy = static_cast<float>(height) / size.y;

    for (int n = 0; n < data.CmdListsCount; ++n) {
        const ImDrawList* list = data.CmdLists[n];
        const std::size_t vbytes = static_cast<std::size_t>(list->VtxBuffer.Size) * sizeof(ImDrawVert);
        const std::size_t ibytes = static_cast<std::size_t>(list->IdxBuffer.Size) * sizeof(ImDrawIdx);
        vertices_.reserve(vbytes);
        indices_.reserve(ibytes);
        vertices_.write(0, list->VtxBuffer.Data, vbytes);
        indices_.write(0, list->IdxBuffer.Data, ibytes);
        state.set_vertex_buffer(0, vertices_.id());
        state.set_index_buffer(indices_.id(), gpu::IndexFormat::Uint16);
        for (int c = 0; c < list->CmdBuffer.Size; ++c) {
            const ImDrawCmd& cmd = list->CmdBuffer[c];
            if (cmd.UserCallback != nullptr) {
                continue; // no callbacks: nothing of ours registers any
            }
            const float x0 = (cmd.ClipRect.x - pos.x) * sx;
            const float y0 = (cmd.ClipRect.y - pos.y) * sy;
            const float x1 = (cmd.ClipRect.z - pos.x) * sx;
            const float y1 = (cmd.ClipRect.w - pos.y) * sy;
            // An empty or inverted rectangle shows nothing and would give the scissor a zero or
            // negative size.
            if (x1 <= x0 || y1 <= y0) {
                continue;
            }
            const std::optional<GpuImageView> texture = resolve ? resolve(cmd.TextureId) : std::nullopt;
            if (!texture) {
                continue;
            }
            // The scissor counts y from the bottom, so its origin is the rectangle's lower edge:
            // in a target 600 high, a clip from y 100 to 150 starts at 600 - 150 = 450 and is 50
            // high.
            state.set_scissor(gpu::ScissorRect{static_cast<std::int32_t>(x0),
                                               static_cast<std::int32_t>(static_cast<float>(height) - y1),
                                               static_cast<std::int32_t>(x1 - x0), static_cast<std::int32_t>(y1 - y0)});
            state.bind_texture(gpu::texture_unit(1, 0), texture->texture, texture->sampler);
            device_.push(scale_translate.data(), sizeof(scale_translate));
            // VtxOffset is added to each index, which lets 16-bit indices reach vertices past
            // 65535 in a long list.
            state.draw_indexed(cmd.IdxOffset, cmd.ElemCount, static_cast<std::int32_t>(cmd.VtxOffset));
        }
    }
    // Otherwise the last command's rectangle would go on clipping whatever is drawn next.
    state.set_scissor(std::nullopt);
}

} // namespace engine
