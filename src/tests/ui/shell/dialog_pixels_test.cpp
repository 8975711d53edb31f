// A generated dialog drawn for real on the GPU (EGL surfaceless, Mesa), read back and written to
// "dialog_pixels.png" in the temporary folder. Its own CTest entry runs it with leak checking off
// (Mesa leaves allocations behind).

#include <imgui.h>

#include <gtest/gtest.h>

#include "engine/gpu/texture.hpp"
#include "src/tests/render/gpu_device_or_skip.hpp"
#include "src/tests/ui/widgets/dialog_test_support.hpp"
#include "testing/files/png_writer.hpp"
#include "testing/game/sample_dialog.hpp"
#include "testing/render/gui_frame_pixels.hpp"

namespace vosk_client {
namespace {

// The two ids only have to differ from each other and from other textures in the frame: the lookup
// passed to draw_gui_frame compares against them to choose a sheet.
constexpr engine::TextureId ui_texture{1000};
constexpr engine::TextureId exui_texture{1001};
// The size of the whole rendered image, not of the dialog, which is laid out at 600 × 500 below.
// The width is also the row length used to find a pixel in the read-back bytes.
constexpr std::uint32_t dialog_width = 800;
constexpr std::uint32_t dialog_height = 600;

// The colour of sprite cell i of a sheet: distinct per cell and sheet, opaque.
std::array<std::uint8_t, 3> cell_colour(std::size_t sheet, std::size_t i) {
    // The remainder keeps a channel between 40 and 239. Cell 1 gives (77, 131, 93) on sheet 0 and
    // (167, 131, 213) on sheet 1. Green does not depend on the sheet; red and blue tell the sheets
    // apart.
    return {static_cast<std::uint8_t>(40 + (i * 37 + sheet * 90) % 200), static_cast<std::uint8_t>(40 + (i * 91) % 200),
            static_cast<std::uint8_t>(40 + (i * 53 + sheet * 120) % 200)};
}

// A 256 × 256 sheet of 32 × 32 cells, each of its own colour with a lighter 2-pixel border.
engine::gpu::Texture sheet_texture(std::size_t sheet) {
    std::vector<std::uint8_t> rgba(256 * 256 * 4);
    for (std::uint32_t y = 0; y < 256; ++y) {
        for (std::uint32_t x = 0; x < 256; ++x) {
            // Eight cells to a row, counted from the top left: the pixel (70, 40) lies in row 1,
            // column 2, which is cell 10.
            const std::size_t cell = (y / 32) * 8 + x / 32;
            const bool border = x % 32 < 2 || x % 32 >= 30 || y % 32 < 2 || y % 32 >= 30;
            const auto c = cell_colour(sheet, cell);
            for (std::size_t k = 0; k < 3; ++k) {
                // The sum is limited to 255 before the cast, since a channel of 239 plus 60 would
                // wrap around in a byte and come out dark instead of lighter.
                rgba[(y * 256 + x) * 4 + k] = border ? static_cast<std::uint8_t>(std::min(255, c[k] + 60)) : c[k];
            }
            rgba[(y * 256 + x) * 4 + 3] = 255;
        }
    }
    engine::gpu::Texture t = engine::gpu::Texture::create(
        engine::gpu::TextureDesc{256, 256, 1, false, 1, 1, engine::gpu::TextureFormat::Rgba8Srgb});
    t.upload(0, 0, rgba);
    return t;
}

TEST(DialogDrawGpu, a_generated_dialog_shows_its_sprites_and_texts_where_its_widgets_are) {
    GPU_DEVICE_OR_RETURN(context, device);

    const auto sample = vosk_testing_game::make_sample_dialog(40, 2, ui_texture, exui_texture);
    test::DialogFrames frames;
    frames.dialog = sample->dialog;
    frames.bindings = sample->bindings;
    frames.size = engine::Vec2{600.0f, 500.0f};
    frames.frame();
    frames.frame(); // tooltips and child areas settle

    // Both textures must outlive the draw call, because the lookup hands out their ids by
    // reference to these variables.
    const engine::gpu::Texture ui = sheet_texture(0);
    const engine::gpu::Texture exui = sheet_texture(1);
    const std::vector<std::uint8_t> pixels = vosk_testing_render::draw_gui_frame(
        **device, frames.gui, {dialog_width, dialog_height},
        [&](engine::TextureId texture, std::uint32_t sampler) -> std::optional<engine::GpuImageView> {
            if (texture == ui_texture || texture == exui_texture) {
                return engine::GpuImageView{(texture == ui_texture ? ui : exui).id(), sampler};
            }
            return std::nullopt;
        });
    vosk_testing_files::write_png_for_a_look("dialog_pixels", dialog_width, dialog_height, pixels);
    auto pixel = [&](engine::Vec2 p) {
        // Four bytes a pixel, row by row, with fractions cut off: (10.5, 2.5) starts at byte (2 ×
        // 800 + 10) × 4 = 6440. There is no range check, so points must lie inside the image.
        const std::size_t at = (static_cast<std::size_t>(p.y) * dialog_width + static_cast<std::size_t>(p.x)) * 4;
        return std::array<int, 3>{pixels[at], pixels[at + 1], pixels[at + 2]};
    };
    // Samples one point per pixel step from the minimum corner, leaving out the maximum edge, and
    // counts those the predicate accepts.
    auto count_in = [&](const engine::Rect& rect, auto&& wanted) {
        int n = 0;
        for (float y = rect.min.y; y < rect.max.y; y += 1.0f) {
            for (float x = rect.min.x; x < rect.max.x; x += 1.0f) {
                n += wanted(pixel(engine::Vec2{x, y})) ? 1 : 0;
            }
        }
        return n;
    };

    // The close button (the fifth widget): its normal sprite at its own size, and its label in black.
    const Button& close = *frames.dialog.widgets.at(4).as<Button>();
    const engine::Rect rect = engine::Rect::from_min_size(
        test::dialog_origin + engine::Vec2{close.x + close.offset_x, close.y + close.offset_y},
        engine::Vec2{close.width, close.height});
    // The number after the first underscore of the sprite name is the cell index on the sheet, so
    // a name ending in _12 leads to the colour of cell 12.
    const std::size_t cell = std::stoul(close.normal_gid.substr(close.normal_gid.find('_') + 1));
    const auto expected = cell_colour(close.module_id == 3 ? 1 : 0, cell);
    // Four pixels in is past the 2-pixel border, so this reads the plain cell colour; half a pixel
    // in, further down, still reads the border.
    const auto inside = pixel(rect.min + engine::Vec2{4.0f, 4.0f});
    for (std::size_t k = 0; k < 3; ++k) {
        EXPECT_NEAR(inside[k], expected[k], 3) << "channel " << k << " of the close button's sprite";
    }
    const auto lighter_border = pixel(rect.min + engine::Vec2{0.5f, 0.5f});
    EXPECT_GT(lighter_border[0] + lighter_border[1] + lighter_border[2], inside[0] + inside[1] + inside[2]);
    const int sprite_sum = inside[0] + inside[1] + inside[2];
    // A pixel counts as label text when its channel sum is under half that of the sprite: with a
    // sprite sum of 300, anything below 150. Shrinking by 2 leaves the border out.
    EXPECT_GT(count_in(rect.shrink(2.0f), [&](auto c) { return 2 * (c[0] + c[1] + c[2]) < sprite_sum; }), 20)
        << "dark label text";

    // A gauge's white text over its sprites.
    for (const Widget& w : frames.dialog.widgets) {
        if (const auto* gauge = w.as<Gauge>()) {
            const engine::Rect g = engine::Rect::from_min_size(
                test::dialog_origin + engine::Vec2{gauge->x + gauge->offset_x, gauge->y + gauge->offset_y},
                engine::Vec2{gauge->width, gauge->height});
            EXPECT_GT(count_in(g, [](auto c) { return c[0] > 230 && c[1] > 230 && c[2] > 230; }), 10);
            break;
        }
    }
    // Nothing outside the dialog's area.
    const engine::Rect area = engine::Rect::from_min_size(test::dialog_origin, frames.size);
    const engine::Rect screen{engine::Vec2{0.0f}, engine::Vec2{float(dialog_width), float(dialog_height)}};
    // Counts the pixels that are not black on the whole screen. The same count inside the dialog's
    // area must be equal, so a single lit pixel outside fails the test; the minimum of 5000 rules
    // out an empty picture.
    const int lit = count_in(screen, [](auto c) { return c[0] + c[1] + c[2] > 0; });
    EXPECT_EQ(count_in(area, [](auto c) { return c[0] + c[1] + c[2] > 0; }), lit);
    EXPECT_GT(lit, 5000);
}

} // namespace
} // namespace vosk_client
