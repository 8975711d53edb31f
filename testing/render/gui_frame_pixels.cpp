/*
 * Renders one GUI frame offscreen and returns its pixels. The font texture, target and pass are
 * created anew on each call, so no drawing state of theirs carries over to the next.
 */
#include "testing/render/gui_frame_pixels.hpp"

#include "engine/gpu/render_target.hpp"
#include "engine/gpu/texture.hpp"

namespace vosk_testing_render {

std::vector<std::uint8_t> draw_gui_frame(engine::gpu::Device& device, engine::GuiContext& gui,
                                         const GuiFrameTarget& target, const GuiTextureViews& textures) {
    const engine::FontAtlasPixels atlas = gui.font_atlas_pixels();
    engine::gpu::Texture font = engine::gpu::Texture::create(
        engine::gpu::TextureDesc{atlas.width, atlas.height, 1, false, 1, 1, engine::gpu::TextureFormat::Rgba8});
    font.upload(0, 0, atlas.rgba);
    const auto drawn = engine::gpu::RenderTarget::create(
        engine::gpu::RenderTargetDesc{target.width, target.height, engine::gpu::TextureFormat::Rgba8Srgb, false, 1});
    drawn.bind(device.state());
    drawn.clear(device.state(), target.clear[0], target.clear[1], target.clear[2], target.clear[3]);
    engine::GuiPass pass(device);
    const std::uint32_t sampler = device.samplers().get(engine::gpu::SamplerKey{});
    // The pass asks for a view by ImGui texture id. The font atlas is answered here, so `textures`
    // never has to handle it.
    pass.draw(*gui.draw_data(), drawn, [&](void* id) -> std::optional<engine::GpuImageView> {
        const engine::TextureId texture = engine::from_imgui_texture(id);
        if (texture == engine::TextureId::font_atlas()) {
            return engine::GpuImageView{font.id(), sampler};
        }
        // An empty `textures` must be tested first, since calling an empty `std::function` throws.
        return textures ? textures(texture, sampler) : std::nullopt;
    });
    return drawn.read_rgba8();
}

} // namespace vosk_testing_render
