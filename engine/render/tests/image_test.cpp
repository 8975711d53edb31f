// Image assets end to end: the loader behind the asset server, the GPU images of the render core
// (fallbacks, colour spaces, array textures) and a textured draw. With VOSK_TEST_PNG_DIR set, the
// drawn frame is also written there as a PNG for a look by eye.

#include <epoxy/gl.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include "engine/render/gpu_images.hpp"
#include "engine/render/image_loader.hpp"
#include "engine/render/tests/render_fixture.hpp"
#include "testing/files/bmp_writer.hpp"
#include "testing/files/dds_writer.hpp"
#include "testing/files/png_writer.hpp"
#include "testing/files/tga_writer.hpp"
#include "testing/sample_data/sample_data.hpp"

namespace engine {
namespace {

using testing::add_asset;
using testing::frame_pixels;
using testing::pixel_at;
using testing::quad_mesh;
using testing::Rgba;
using testing::spawn_camera;
using testing::spawn_mesh;
using vosk_testing_files::DdsLayout;
using vosk_testing_files::Rgba8;
using vosk_testing_files::write_bmp;
using vosk_testing_files::write_tga;
using Bytes = std::vector<std::uint8_t>;

Bytes solid_dds(DdsLayout layout, std::uint32_t side, Rgba8 color) {
    const Rgba8 colors[] = {color};
    return write_dds(vosk_testing_files::solid_dds(layout, side, side, colors));
}

// A 4×4 Dxt1 image is a single block of 8 bytes. Cutting one byte leaves 7, so decoding fails on
// the size of level 0 and not on the header.
Bytes damaged_dds() {
    auto dds = vosk_testing_files::solid_dds(DdsLayout::Dxt1, 4, 4, {}, 1);
    dds.cut = 1;
    return write_dds(dds);
}

// Repeats one colour for the given number of pixels, tightly packed, so a 2×2 image is 16 bytes.
Bytes rgba(std::uint32_t pixels, Rgba8 color) {
    Bytes out;
    for (std::uint32_t i = 0; i < pixels; ++i) {
        out.insert(out.end(), color.begin(), color.end());
    }
    return out;
}

// Failed counts as settled as well as Loaded; waiting for Loaded alone would never end for the
// damaged files.
bool settled(TestApp& app, std::initializer_list<AssetId> ids) {
    const auto* server = app.world().resource<AssetServer>();
    return std::all_of(ids.begin(), ids.end(), [&](AssetId id) {
        const LoadState s = server->load_state(id);
        return s == LoadState::Loaded || s == LoadState::Failed;
    });
}

TEST(ImageAssets, loaders_match_extensions_in_any_case_and_a_damaged_file_fails_alone) {
    auto app = testing::make_render_app(false);
    MemoryReader& files = app->asset_files();
    // One set of four red pixels is the source for three file formats and also the expected result
    // of decoding them.
    const Bytes red_pixels = rgba(4, {255, 0, 0, 255});
    files.insert("TEXTURES/RED.DDS", solid_dds(DdsLayout::Dxt1, 4, {255, 0, 0, 255}));
    files.insert("ui/arrow.Tga", write_tga({2, 2, 32, true, false, red_pixels, 0}));
    files.insert("ui/atlas.png", vosk_testing_files::write_png(2, 2, red_pixels));
    files.insert("ui/back.BMP", write_bmp({2, 2, 24, false, red_pixels, std::nullopt, 0}));
    files.insert("TEXTURES/BROKEN.dds", damaged_dds());
    const auto* server = app->world().resource<AssetServer>();
    const std::vector<Handle<Image>> good{server->load<Image>("TEXTURES/RED.DDS"), server->load<Image>("ui/arrow.Tga"),
                                          server->load<Image>("ui/atlas.png"), server->load<Image>("ui/back.BMP")};
    const Handle<Image> broken = server->load<Image>("TEXTURES/BROKEN.dds");
    // The damaged file is waited for together with the good ones, so the checks below show that
    // its failure did not stop their loading.
    ASSERT_TRUE(app->run_until(
                       [&](TestApp& a) {
                           return settled(a, {good[0].id(), good[1].id(), good[2].id(), good[3].id(), broken.id()});
                       },
                       10)
                    .has_value());
    const auto* images = app->world().resource<Assets<Image>>();
    for (const Handle<Image>& h : good) {
        EXPECT_EQ(server->load_state(h), LoadState::Loaded) << *images->path_of(h.id());
        const Image* image = images->get(h);
        ASSERT_NE(image, nullptr);
        // The DDS image keeps its compressed blocks, so only its format is checked. The others
        // decode to RGBA, and the 24-bit BMP, which stores no alpha, must come out opaque to
        // match.
        if (h == good[0]) {
            EXPECT_EQ(image->format, ImageFormat::Bc1);
        } else {
            EXPECT_THAT(image->mips[0], ::testing::ElementsAreArray(red_pixels)) << *images->path_of(h.id());
        }
    }
    EXPECT_EQ(server->load_state(broken), LoadState::Failed);
    // Offset 128 is the end of the DDS header, where the one block of 8 bytes should begin.
    EXPECT_TRUE(app->logs().contains(
        "Failed to load asset TEXTURES/BROKEN.dds: DDS level 0 (4x4) needs 8 bytes at offset 128, the file has 7"));
}

TEST(ImageAssets, every_image_of_the_generated_data_tree_decodes) {
    std::size_t images = 0;
    for (const auto& [path, bytes] :
         vosk_testing_sample_data::build_sample_data(vosk_testing_sample_data::SampleSize::Small).files) {
        // For a path without a dot, find_last_of returns npos and adding 1 wraps to 0. The whole
        // path is then taken as the extension and, not being one of the four, is skipped.
        const std::string_view extension = std::string_view(path).substr(path.find_last_of('.') + 1);
        if (extension != "DDS" && extension != "TGA" && extension != "PNG" && extension != "BMP") {
            continue;
        }
        ++images;
        auto image = decode_image(extension, bytes);
        // The message after EXPECT_TRUE is evaluated only when the check fails, so error() is not
        // called on an image that decoded.
        EXPECT_TRUE(image.has_value()) << path << ": " << image.error().message();
    }
    // Keeps the test from passing on a tree in which no image was found.
    EXPECT_GE(images, 10u);
}

GLint internal_format(std::uint32_t texture) {
    // Starts at 0, which is no valid format, so a query that GL rejects cannot pass for a match.
    GLint format = 0;
    glGetTextureLevelParameteriv(texture, 0, GL_TEXTURE_INTERNAL_FORMAT, &format);
    return format;
}

TEST(GpuImages, answer_white_for_absent_and_failed_images_retry_while_loading_and_upload_per_colour_space) {
    RENDER_APP_OR_RETURN(app);
    app.asset_files().insert("GOOD.DDS", solid_dds(DdsLayout::Dxt1, 8, {0, 0, 255, 255}));
    app.asset_files().insert("BAD.DDS", damaged_dds());
    app.asset_files().insert("LATE.DDS", solid_dds(DdsLayout::Dxt1, 8, {0, 0, 255, 255}));
    const auto* server = app.world().resource<AssetServer>();
    const Handle<Image> good = server->load<Image>("GOOD.DDS");
    const Handle<Image> bad = server->load<Image>("BAD.DDS");
    ASSERT_TRUE(app.run_until([&](TestApp& a) { return settled(a, {good.id(), bad.id()}); }, 10).has_value());
    // Requested after run_until has returned, and no step follows, so the request is still open
    // when the images are asked for below.
    const Handle<Image> late = server->load<Image>("LATE.DDS"); // loading until the next frame
    Image unstorable; // consistent levels, one more than a 4x4 image has: GL refuses the storage
    unstorable.width = unstorable.height = 4;
    unstorable.format = ImageFormat::Rgba8;
    // The sides 4, 2 and 1 are the full chain of a 4×4 image; the second 1 is the level too many.
    for (const std::uint32_t side : {4u, 2u, 1u, 1u}) {
        const Bytes level = rgba(side * side, {0, 0, 255, 255});
        unstorable.mips.emplace_back(level.begin(), level.end());
    }
    const Handle<Image> refused = add_asset(app, std::move(unstorable));

    // The test builds its own GpuImages, so the textures come from the calls below and not from
    // frames the app has drawn.
    GpuImages images(*app.world().resource_mut<RenderDevice>()->device);
    const GpuImages::Sources sources{app.world().resource<Assets<Image>>(), server};
    const std::uint32_t white = images.white().texture;
    EXPECT_EQ(images.image(sources, Handle<Image>(), ColorSpace::Srgb)->texture, white);
    EXPECT_EQ(images.image(sources, bad, ColorSpace::Srgb)->texture, white);
    // No value means that the caller should ask again later. It differs from the white texture,
    // which is a final answer for an absent or failed image.
    EXPECT_FALSE(images.image(sources, late, ColorSpace::Srgb).has_value());
    EXPECT_EQ(images.image(sources, refused, ColorSpace::Srgb)->texture, white);

    // The colour space is part of the texture's internal format, so one image needs a separate
    // texture for each space it is used in.
    const auto srgb = images.image(sources, good, ColorSpace::Srgb);
    const auto linear = images.image(sources, good, ColorSpace::Linear);
    ASSERT_TRUE(srgb && linear);
    EXPECT_NE(srgb->texture, white);
    EXPECT_NE(srgb->texture, linear->texture);
    EXPECT_EQ(internal_format(srgb->texture), GL_COMPRESSED_SRGB_ALPHA_S3TC_DXT1_EXT);
    EXPECT_EQ(internal_format(linear->texture), GL_COMPRESSED_RGBA_S3TC_DXT1_EXT);
    EXPECT_EQ(images.image(sources, good, ColorSpace::Srgb)->texture, srgb->texture) << "uploaded once";
    // A failed image that is loaded again later is reported as arrived: materials must re-prepare.
    EXPECT_TRUE(images.created(bad.id()));
    EXPECT_FALSE(images.created(good.id()));
}

// The first texel of each layer of a level of an array texture (whole levels are read: block
// formats allow no smaller regions).
std::vector<Rgba8> first_texels(std::uint32_t texture, std::uint32_t layers, GLint level) {
    GLint w = 0;
    GLint h = 0;
    glGetTextureLevelParameteriv(texture, level, GL_TEXTURE_WIDTH, &w);
    glGetTextureLevelParameteriv(texture, level, GL_TEXTURE_HEIGHT, &h);
    std::vector<Rgba8> out;
    // Sized for one layer of the level and reused for all of them. The level must exist: GL
    // reports 0 × 0 for a missing one, and reading pixels[0] would then run past the empty buffer.
    Bytes pixels(static_cast<std::size_t>(w) * h * 4);
    for (std::uint32_t layer = 0; layer < layers; ++layer) {
        // For an array texture the z offset selects the layer, and the depth of 1 reads just that
        // one. GL decodes compressed texels to RGBA bytes on the way.
        glGetTextureSubImage(texture, level, 0, 0, static_cast<GLint>(layer), w, h, 1, GL_RGBA, GL_UNSIGNED_BYTE,
                             static_cast<GLsizei>(pixels.size()), pixels.data());
        out.push_back({pixels[0], pixels[1], pixels[2], pixels[3]});
    }
    return out;
}

TEST(GpuImages, array_textures_take_one_layer_per_image_with_white_for_absent_ones) {
    RENDER_APP_OR_RETURN(app);
    app.asset_files().insert("RED.DDS", solid_dds(DdsLayout::Dxt1, 8, {255, 0, 0, 255}));
    app.asset_files().insert("BLUE.DDS", solid_dds(DdsLayout::Dxt1, 8, {0, 0, 255, 255}));
    app.asset_files().insert("GREEN.TGA", write_tga({4, 4, 24, false, false, rgba(16, {0, 255, 0, 255}), 0}));
    app.asset_files().insert("BAD.DDS", damaged_dds());
    const auto* server = app.world().resource<AssetServer>();
    const Handle<Image> red = server->load<Image>("RED.DDS");
    const Handle<Image> blue = server->load<Image>("BLUE.DDS");
    const Handle<Image> green = server->load<Image>("GREEN.TGA");
    const Handle<Image> bad = server->load<Image>("BAD.DDS");
    ASSERT_TRUE(app.run_until([&](TestApp& a) { return settled(a, {red.id(), blue.id(), green.id(), bad.id()}); }, 10));
    GpuImages images(*app.world().resource_mut<RenderDevice>()->device);
    const GpuImages::Sources sources{app.world().resource<Assets<Image>>(), server};
    const Rgba8 white{255, 255, 255, 255};

    // An empty handle and a failed image sit between two good ones, so a layer that slipped out of
    // place would show in the order of the colours.
    const std::vector<Handle<Image>> same{red, Handle<Image>(), bad, blue};
    const auto bc = images.image_array(sources, same, ColorSpace::Linear);
    ASSERT_TRUE(bc.has_value());
    // The array stays compressed, so the white layers have to be supplied as Dxt1 blocks as well.
    EXPECT_EQ(internal_format(bc->texture), GL_COMPRESSED_RGBA_S3TC_DXT1_EXT);
    const std::vector<Rgba8> want{{255, 0, 0, 255}, white, white, {0, 0, 255, 255}};
    EXPECT_EQ(first_texels(bc->texture, 4, 0), want);
    // An 8×8 image has levels of 8, 4, 2 and 1, so level 3 is the last. White must be present
    // there too, not just in level 0.
    EXPECT_EQ(first_texels(bc->texture, 4, 3), want) << "1×1 level";

    // Layers of one array share a size and a format. Red is 8×8 Dxt1 and green a 4×4 TGA, so the
    // result is expected in plain RGBA8.
    const std::vector<Handle<Image>> mixed{red, green};
    const auto decoded = images.image_array(sources, mixed, ColorSpace::Linear);
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(internal_format(decoded->texture), GL_RGBA8);
    EXPECT_EQ(first_texels(decoded->texture, 2, 0), (std::vector<Rgba8>{{255, 0, 0, 255}, {0, 255, 0, 255}}));
    EXPECT_EQ(images.image_array(sources, mixed, ColorSpace::Linear)->texture, decoded->texture) << "built once";

    app.asset_files().insert("LATE.DDS", solid_dds(DdsLayout::Dxt1, 8, {0, 0, 255, 255}));
    // No step follows the load, so this image stays unfinished, and one such layer holds back the
    // whole array although red is ready.
    const std::vector<Handle<Image>> waiting{red, server->load<Image>("LATE.DDS")};
    EXPECT_FALSE(images.image_array(sources, waiting, ColorSpace::Linear).has_value());
}

TEST(ImageRender, textured_quads_show_their_image_and_the_white_fallback_for_a_failed_one) {
    RENDER_APP_OR_RETURN(app);
    app.asset_files().insert("BLUE.DDS", solid_dds(DdsLayout::Dxt5, 16, {0, 0, 255, 255}));
    app.asset_files().insert("BAD.DDS", damaged_dds());
    World& w = app.world();
    const auto* server = w.resource<AssetServer>();
    const Handle<Image> blue = server->load<Image>("BLUE.DDS");
    const Handle<Image> bad = server->load<Image>("BAD.DDS");
    spawn_camera(w, Vec3(0, 0, 5));
    const Handle<Mesh> quad = add_asset(app, quad_mesh(4.0f));
    // The quads are 4 wide with centres at -2.2 and 2.2, so they cover -4.2 to -0.2 and 0.2 to 4.2
    // and leave a narrow gap in the middle.
    spawn_mesh(w, quad, add_asset(app, StandardMaterial{Vec4(1.0f), blue, AlphaMode::Opaque, 0.5f, true}),
               Transform::from_translation(Vec3(-2.2f, 0, 0)));
    spawn_mesh(w, quad, add_asset(app, StandardMaterial{Vec4(1.0f), bad, AlphaMode::Opaque, 0.5f, true}),
               Transform::from_translation(Vec3(2.2f, 0, 0)));
    ASSERT_TRUE(app.run_until([&](TestApp& a) { return settled(a, {blue.id(), bad.id()}); }, 10));
    // run_until stops once both images have settled; one more step makes the frame read below
    // begin with both outcomes known.
    ASSERT_TRUE(app.step(0.016).has_value());
    const auto p = frame_pixels(app);
    const Rgba left = pixel_at(p, 16, 32);
    const Rgba right = pixel_at(p, 48, 32);
    // An exact comparison works because pure blue is stored without loss in a Dxt5 block and is
    // multiplied by a white material colour.
    EXPECT_EQ((std::array{left.r, left.g, left.b}), (std::array{0, 0, 255}));
    EXPECT_EQ((std::array{right.r, right.g, right.b}), (std::array{255, 255, 255}));
    if (const char* dir = std::getenv("VOSK_TEST_PNG_DIR")) {
        const auto png = vosk_testing_files::write_png(testing::target_size, testing::target_size, p);
        // The directory has to exist, as ofstream does not create it. The temporary stream closes
        // the file at the end of the statement, and binary mode keeps the PNG bytes unchanged.
        std::ofstream(std::filesystem::path(dir) / "textured_quads.png", std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    }
}

} // namespace
} // namespace engine
