/*
 * Draws real ImGui draw data with GuiPass and checks the resulting pixels. SetUp creates the GL
 * context, the device and the font texture; a test then sets DisplaySize, calls NewFrame, fills a
 * draw list and calls Render before the fixture's draw(). That order matters, since ImGui reads
 * the display size in NewFrame and has valid draw data only after Render. draw() returns the
 * target as RGBA bytes, four per pixel.
 */
#include <memory>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include <imgui.h>

#include "engine/gpu/render_target.hpp"
#include "engine/gpu/texture.hpp"
#include "engine/render/gui_pass.hpp"
#include "engine/render/tests/render_fixture.hpp"
#include "testing/files/png_writer.hpp"

namespace engine {
namespace {

using testing::pixel_at;
using testing::Rgba;

// A GL device, an ImGui context with its font atlas on the GPU, and the pass that draws the
// context's draw data into a white target.
class GuiPassPixels : public ::testing::Test {
protected:
    void SetUp() override {
        auto ctx = gpu::create_surfaceless_context();
        if (!ctx) {
            // Skips only on a machine that is not CI and has no Mesa EGL; any other failure to
            // create a context fails the test, so CI cannot silently pass without drawing.
            if (std::getenv("CI") == nullptr && !testing::mesa_egl_installed()) {
                GTEST_SKIP() << "no EGL (Mesa is not installed): " << ctx.error().message();
            }
            FAIL() << ctx.error().message();
        }
        context_ = std::move(*ctx);
        auto device = gpu::Device::create(*context_);
        ASSERT_TRUE(device.has_value()) << device.error().message();
        device_ = std::move(*device);

        gui_ = ImGui::CreateContext();
        ImGuiIO& io = ImGui::GetIO();
        io.DeltaTime = 1.0f / 60.0f;
        unsigned char* atlas = nullptr;
        int aw = 0;
        int ah = 0;
        // The pixels belong to ImGui's font atlas and are not freed here. Fetching them also
        // builds the atlas, which NewFrame requires.
        io.Fonts->GetTexDataAsRGBA32(&atlas, &aw, &ah);
        font_ = gpu::Texture::create(gpu::TextureDesc{static_cast<std::uint32_t>(aw), static_cast<std::uint32_t>(ah), 1,
                                                      false, 1, 1, gpu::TextureFormat::Rgba8});
        font_->upload(0, 0, std::span<const std::uint8_t>(atlas, static_cast<std::size_t>(aw) * ah * 4));
        // The address of font_tag_ serves as the texture ID and its value is not read. The
        // callback in draw() recognises the address and answers with the GL texture.
        io.Fonts->SetTexID(&font_tag_);
    }
    void TearDown() override {
        // TearDown also runs when SetUp skipped or failed early, and gui_ is then still null.
        if (gui_ != nullptr) {
            ImGui::DestroyContext(gui_);
        }
    }

    // The frame's draw data drawn into a white target of the display's size.
    std::vector<std::uint8_t> draw() {
        const ImVec2 size = ImGui::GetIO().DisplaySize;
        const gpu::RenderTarget target = gpu::RenderTarget::create(
            gpu::RenderTargetDesc{static_cast<std::uint32_t>(size.x), static_cast<std::uint32_t>(size.y),
                                  gpu::TextureFormat::Rgba8Srgb, false, 1});
        target.bind(device_->state());
        target.clear(device_->state(), 1, 1, 1, 1);
        GuiPass pass(*device_);
        const std::uint32_t sampler = device_->samplers().get(gpu::SamplerKey{});
        pass.draw(*ImGui::GetDrawData(), target, [&](void* id) -> std::optional<GpuImageView> {
            if (id == &font_tag_) {
                return GpuImageView{font_->id(), sampler};
            }
            return std::nullopt;
        });
        return target.read_rgba8();
    }

private:
    // Members are destroyed in reverse order: the font texture first, then the device, and the
    // context last, so GL objects are released while their context still exists.
    std::unique_ptr<gpu::GlContext> context_;
    std::unique_ptr<gpu::Device> device_;
    ImGuiContext* gui_ = nullptr;
    std::optional<gpu::Texture> font_;
    int font_tag_ = 0;
};

TEST_F(GuiPassPixels, DrawsImGuiDrawDataWithTexturesBlendingAndClipRects) {
    ImGui::GetIO().DisplaySize = ImVec2(64, 64);
    ImGui::NewFrame();
    ImDrawList* draw_list = ImGui::GetBackgroundDrawList();
    draw_list->AddRectFilled(ImVec2(4, 4), ImVec2(20, 20), IM_COL32(255, 0, 0, 255));
    draw_list->AddRectFilled(ImVec2(24, 4), ImVec2(40, 20), IM_COL32(0, 0, 255, 128));
    // Clipped to its left half.
    draw_list->PushClipRect(ImVec2(44, 4), ImVec2(52, 20));
    draw_list->AddRectFilled(ImVec2(44, 4), ImVec2(60, 20), IM_COL32(0, 255, 0, 255));
    draw_list->PopClipRect();
    ImGui::Render();
    const auto p = draw();

    const Rgba red = pixel_at(p, 12, 12);
    EXPECT_GT(red.r, 250);
    EXPECT_LT(red.g, 5);
    // Half-transparent blue over white: sRGB colours are linearised, blended and encoded again.
    const Rgba blue = pixel_at(p, 32, 12);
    // Alpha 128 leaves about 0.498 of the white's linear red, which encodes to 187 in sRGB.
    // Blending the encoded values directly would give about 127.
    EXPECT_NEAR(blue.r, 187, 4);
    EXPECT_NEAR(blue.b, 255, 2);
    EXPECT_GT(pixel_at(p, 48, 12).g, 250);
    EXPECT_LT(pixel_at(p, 48, 12).r, 5);
    const Rgba clipped = pixel_at(p, 56, 12);
    EXPECT_GT(clipped.r, 250) << "outside the clip rectangle the background stays";
    EXPECT_GT(pixel_at(p, 12, 40).r, 250);
    EXPECT_GT(pixel_at(p, 12, 40).g, 250);
}

// A draw list with more vertices than 16-bit indices reach comes split into commands with vertex
// offsets; each is drawn from its own offset, up to the last rectangle.
TEST_F(GuiPassPixels, DrawsCommandsFromTheirVertexOffsets) {
    constexpr int columns = 130;
    constexpr int rows = 128; // 130 × 128 two-pixel squares: 66,560 vertices
    ImGuiIO& io = ImGui::GetIO();
    // Has to be set before NewFrame, where ImGui decides whether draw lists may be split with
    // vertex offsets.
    io.BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;
    io.DisplaySize = ImVec2(2 * columns, 2 * rows);
    ImGui::NewFrame();
    ImDrawList* draw_list = ImGui::GetBackgroundDrawList();
    for (int y = 0; y < rows; ++y) {
        for (int x = 0; x < columns; ++x) {
            // The 65,536th vertex falls in row 126, so the green last row lies wholly beyond the
            // reach of 16-bit indices.
            const ImU32 colour = y == rows - 1 ? IM_COL32(0, 255, 0, 255) : IM_COL32(255, 0, 0, 255);
            const auto fx = static_cast<float>(2 * x);
            const auto fy = static_cast<float>(2 * y);
            draw_list->AddRectFilled(ImVec2(fx, fy), ImVec2(fx + 2, fy + 2), colour);
        }
    }
    ImGui::Render();
    ASSERT_GT(draw_list->VtxBuffer.Size, 1 << 16);
    ASSERT_GT(draw_list->CmdBuffer.Size, 1);
    const auto p = draw();
    (void)vosk_testing_files::write_png_for_a_look("gui_pass_vertex_offsets", 2 * columns, 2 * rows, p);

    // Rows are 260 pixels wide here, with four bytes for each pixel.
    const auto pixel = [&](std::uint32_t x, std::uint32_t y) {
        const std::size_t i = (std::size_t{y} * 2 * columns + x) * 4;
        return Rgba{p[i], p[i + 1], p[i + 2], p[i + 3]};
    };
    EXPECT_GT(pixel(1, 1).r, 250);
    EXPECT_LT(pixel(1, 1).g, 5);
    EXPECT_GT(pixel(2 * columns - 1, 2 * rows - 1).g, 250) << "the last square, past the first command";
    // The white background also has full green; low red is what proves that the green square was
    // drawn.
    EXPECT_LT(pixel(2 * columns - 1, 2 * rows - 1).r, 5);
    EXPECT_GT(pixel(2 * columns - 1, 2 * rows - 3).r, 250);
}

} // namespace
} // namespace engine
