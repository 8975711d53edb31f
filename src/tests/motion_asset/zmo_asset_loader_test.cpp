/*
 * Tests the two forms a ZMO motion converts to: keyframes per bone, and an image with one row per
 * vertex and its frames along the columns. The conversion tests build a motion in memory and
 * compare single values, the sampling tests check how bone rotations are interpolated, and the
 * last test sends written files through the asset server and its loaders. Both forms turn
 * centimetres with Z up into metres with Y up: (x, y, z) becomes (x, z, -y) / 100.
 */
#include "src/motion_asset/zmo_asset_loader.hpp"

#include <cstring>

#include <gtest/gtest.h>

#include "engine/asset/asset_plugin.hpp"
#include "src/animation/vosk_animation_plugin.hpp"
#include "testing/app/test_app.hpp"
#include "testing/files/zmo_writer.hpp"
#include "vosk-core/src/limits.hpp"

namespace vosk_client {
namespace {

namespace vfr = vosk_file_readers;
using Channel = vfr::ZmoChannel;

Channel position(std::vector<vfr::Vec3<float>> values) {
    return Channel{Channel::Position{std::move(values)}};
}
Channel rotation(std::vector<vfr::Quat4<float>> values) {
    return Channel{Channel::Rotation{std::move(values)}};
}
Channel scale(std::vector<float> values) {
    return Channel{Channel::Scale{std::move(values)}};
}

vfr::ZmoFile motion(std::size_t frames, std::vector<std::pair<std::uint32_t, Channel>> channels) {
    vfr::ZmoFile zmo;
    zmo.fps = 30;
    zmo.num_frames = frames;
    zmo.channels = std::move(channels);
    return zmo;
}

// The texel (column, row) of a packed RGBA32F image.
engine::Vec4 texel(const engine::Image& image, std::size_t column, std::size_t row) {
    engine::Vec4 out;
    // Rows are packed without padding at 16 bytes a texel: column 2 of row 1 in an image 3 wide
    // starts at (1 * 3 + 2) * 16 = 80. The copy avoids reading floats through a byte pointer.
    std::memcpy(&out, image.mips[0].data() + (row * image.width + column) * 16, 16);
    return out;
}

TEST(ZmoBoneAsset, assigns_channels_to_bones_by_index_unless_all_are_unset) {
    const Channel p1 = position({{100, 0, 0}});
    const Channel p2 = position({{200, 0, 0}});
    const Channel r = rotation({{0, 0, 0, 1}});
    struct Case {
        const char* name;
        std::vector<std::pair<std::uint32_t, Channel>> channels;
        std::size_t bones;
        std::vector<float> x_of_bone; // translation x of each bone, -1 when empty
    };
    // Index 0 is also what an unset index looks like. With three channels all at 0 the place in
    // the list picks the bone, so the rotation takes bone 1 and leaves its translation empty; with
    // two, both stay on bone 0. Otherwise the highest index sets the size: 2 gives 3 bones, with
    // bone 1 empty. No channels still give one empty bone.
    const Case cases[] = {
        {"no channels", {}, 1, {-1}},
        {"one unset", {{0, p1}}, 1, {1}},
        {"two unset: the later position replaces", {{0, p1}, {0, p2}}, 1, {2}},
        {"three unset: channel i drives bone i", {{0, p1}, {0, r}, {0, p2}}, 3, {1, -1, 2}},
        {"indexed", {{2, p1}, {0, p2}}, 3, {2, -1, 1}},
    };
    for (const Case& c : cases) {
        const auto asset = zmo_to_bone_asset(motion(1, c.channels));
        ASSERT_TRUE(asset) << c.name;
        ASSERT_EQ(asset->bones.size(), c.bones) << c.name;
        for (std::size_t b = 0; b < c.bones; ++b) {
            const auto& t = asset->bones[b].translation;
            EXPECT_EQ(t.empty() ? -1.0f : t[0].x, c.x_of_bone[b]) << c.name << " bone " << b;
        }
    }
}

TEST(ZmoBoneAsset, converts_units_and_axes_and_keeps_scale) {
    const auto asset = zmo_to_bone_asset(
        motion(1, {{0, position({{100, 200, 300}})}, {0, rotation({{0.1f, 0.2f, 0.3f, 0.9f}})}, {1, scale({2.5f})}}));
    ASSERT_TRUE(asset);
    ASSERT_EQ(asset->bones.size(), 2u);
    EXPECT_EQ(asset->bones[0].translation[0], engine::Vec3(1, 3, -2));
    // The axis part turns like a position but is not scaled, and w is kept.
    EXPECT_EQ(asset->bones[0].rotation[0], engine::quat_from_xyzw(0.1f, 0.3f, -0.2f, 0.9f));
    EXPECT_EQ(asset->bones[1].scale, std::vector<float>{2.5f});

    const auto identity = zmo_to_bone_asset(motion(1, {{0, rotation({{0, 0, 0, 1}})}}));
    EXPECT_EQ(identity->bones[0].rotation[0], engine::Quat(1, 0, 0, 0));
}

TEST(ZmoBoneAsset, header_values_and_interpolation_interval) {
    struct Case {
        std::optional<std::uint32_t> ms;
        float seconds;
    };
    // A missing interval means half a second, while a stored 0 becomes 0.0001 s and so stays above
    // zero. Other values are milliseconds: 250 gives 0.25.
    for (const Case c : {Case{std::nullopt, 0.5f}, Case{0, 0.0001f}, Case{250, 0.25f}}) {
        vfr::ZmoFile zmo = motion(12, {});
        zmo.interpolation_interval = c.ms;
        const auto asset = zmo_to_bone_asset(zmo);
        EXPECT_FLOAT_EQ(asset->interpolation_interval, c.seconds);
        EXPECT_EQ(asset->num_frames, 12u);
        EXPECT_EQ(asset->fps, 30u);
        EXPECT_TRUE(asset->frame_events.empty());
        EXPECT_FALSE(asset->animation_texture);
    }
}

TEST(ZmoAssets, refuse_a_channel_index_beyond_the_limit) {
    // 0xFFFFFFFF matters because index + 1 wraps to 0 in 32 bits, so a size worked out that way
    // would look small instead of huge.
    for (const std::uint32_t index : {65536u, 0xFFFFFFFFu}) {
        const vfr::ZmoFile zmo = motion(1, {{index, position({{0, 0, 0}})}});
        EXPECT_FALSE(zmo_to_bone_asset(zmo)) << index;
        EXPECT_FALSE(zmo_to_texture_asset(zmo)) << index;
    }
}

// One row per vertex: a texture taller than an image may be cannot be made on the GPU, so the
// mesh would read nothing but zeros for its vertices.
TEST(ZmoTextureAsset, refuses_more_vertices_than_an_image_has_rows) {
    // The limit is 16384 rows, as the message below shows: index 16383 needs 16384 rows and fits,
    // index 16384 needs 16385 and is refused.
    const std::uint32_t last_row = vosk_core::limits::image_side - 1;
    EXPECT_TRUE(zmo_to_texture_asset(motion(1, {{last_row, position({{0, 0, 0}})}})));
    const auto tall = zmo_to_texture_asset(motion(1, {{last_row + 1, position({{0, 0, 0}})}}));
    ASSERT_FALSE(tall);
    EXPECT_EQ(tall.error().message(), "Motion texture of 1 x 16385 texels is beyond the image limits");
    // The same index drives a bone, which has no such limit.
    EXPECT_TRUE(zmo_to_bone_asset(motion(1, {{last_row + 1, position({{0, 0, 0}})}})));
}

TEST(ZmoTextureAsset, packs_positions_alone_num_frames_wide) {
    const auto packed = zmo_to_texture_asset(motion(3, {{1, position({{100, 200, 300}, {0, 0, 0}, {0, 0, 100}})}}));
    ASSERT_TRUE(packed);
    const engine::Image& image = packed->image;
    EXPECT_EQ(image.format, engine::ImageFormat::Rgba32F);
    EXPECT_EQ(image.width, 3u);
    // The highest index, 1, gives two rows. No channel drives vertex 0, so its row stays zero.
    EXPECT_EQ(image.height, 2u);
    EXPECT_EQ(texel(image, 0, 1), engine::Vec4(1, 3, -2, 0));
    EXPECT_EQ(texel(image, 2, 1), engine::Vec4(0, 1, 0, 0));
    EXPECT_EQ(texel(image, 0, 0), engine::Vec4(0));
    const auto& texture = *packed->asset.animation_texture;
    EXPECT_TRUE(texture.has_position_channel);
    EXPECT_FALSE(texture.has_normal_channel || texture.has_uv1_channel || texture.has_alpha_channel);
    EXPECT_TRUE(packed->asset.bones.empty());

    // A motion without channels is not an error: it gives an image of no rows and no bytes.
    const auto empty = zmo_to_texture_asset(motion(3, {}));
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->image.height, 0u);
    EXPECT_TRUE(empty->image.mips[0].empty());
}

TEST(ZmoTextureAsset, normals_and_uvs_fill_the_second_half) {
    const auto packed = zmo_to_texture_asset(motion(2, {{0, position({{100, 0, 0}, {200, 0, 0}})},
                                                        {0, Channel{Channel::UV1{{{0.25f, 0.75f}, {0.5f, 1.0f}}}}},
                                                        {1, Channel{Channel::Normal{{{0, 0, 1}, {0, 1, 0}}}}},
                                                        {0, Channel{Channel::Alpha{{0.1f, 0.2f}}}},
                                                        {0, Channel{Channel::Alpha{{0.3f, 0.4f}}}}}));
    ASSERT_TRUE(packed);
    const engine::Image& image = packed->image;
    // Two frames times two halves. For frame f the left texel, column f, holds the position and u,
    // and the right one, column 2 + f, holds the normal and v. Frame 1 of vertex 0 has uv (0.5,
    // 1.0), so 0.5 lies in column 1 and 1.0 in column 3.
    EXPECT_EQ(image.width, 4u);
    EXPECT_EQ(texel(image, 1, 0), engine::Vec4(2, 0, 0, 0.5f));
    EXPECT_EQ(texel(image, 3, 0), engine::Vec4(0, 0, 0, 1.0f)); // v only
    EXPECT_EQ(texel(image, 2, 1), engine::Vec4(0, 1, 0, 0));    // normal (0, 0, 1) turned Y-up
    EXPECT_EQ(texel(image, 3, 1), engine::Vec4(0, 0, -1, 0));
    // Alpha is kept outside the image as one value per frame, and the second alpha channel
    // replaces the first.
    EXPECT_EQ(packed->asset.animation_texture->alphas, (std::vector<float>{0.3f, 0.4f}));
    EXPECT_TRUE(packed->asset.animation_texture->has_alpha_channel);
}

TEST(ZmoAsset, sample_rotation_takes_the_shortest_arc_and_checks_ranges) {
    ZmoAsset asset;
    const engine::Quat a(1, 0, 0, 0);
    const engine::Quat near = glm::normalize(engine::Quat(0.9999f, 0.0141f, 0, 0)); // dot about 0.9999
    const engine::Quat quarter = glm::angleAxis(glm::half_pi<float>(), engine::Vec3(0, 1, 0));
    asset.bones.push_back(ZmoAssetBone{{}, {a, near, -quarter}, {}});

    const auto lerped = asset.sample_rotation(0, 0.5f, 0, 1);
    ASSERT_TRUE(lerped);
    // A straight blend of two different unit quaternions is shorter than 1, so the result has to
    // be normalised again.
    EXPECT_NEAR(glm::length(*lerped), 1.0f, 1e-6f);
    EXPECT_NEAR(lerped->x, near.x / 2, 1e-4f);

    // -quarter is the same rotation as quarter: halfway is an eighth turn, not a detour.
    const auto half = asset.sample_rotation(0, 0.5f, 0, 2);
    const engine::Quat eighth = glm::angleAxis(glm::quarter_pi<float>(), engine::Vec3(0, 1, 0));
    EXPECT_NEAR(std::abs(glm::dot(*half, eighth)), 1.0f, 1e-5f);
    // The dot product of the two keys is about -0.71, so the second one is negated before
    // blending. A positive w shows that the first key kept its sign.
    EXPECT_GT(half->w, 0.0f);

    EXPECT_FALSE(asset.sample_rotation(0, 0.5f, 0, 3));
    EXPECT_FALSE(asset.sample_rotation(1, 0.5f, 0, 1));
}

// The interpolation against the same formula in double precision, over angles from just past the
// linear range to half a turn, both signs of the dot product and fractions across [0, 1].
TEST(ZmoAsset, slerp_stays_within_a_few_float_steps_of_the_exact_arc) {
    const engine::Vec3 axis = glm::normalize(engine::Vec3(1.0f, 0.5f, -0.25f));
    const engine::Quat from = glm::angleAxis(0.3f, glm::normalize(engine::Vec3(0.0f, 1.0f, 1.0f)));
    float worst = 0.0f;
    // The dot product is the cosine of half the angle: 0.065 gives cos(0.0325), about 0.99947,
    // just under the 0.9995 where the linear range begins.
    for (const float angle : {0.065f, 0.1f, 0.2f, 0.5f, 1.0f, 2.0f, 3.0f, 3.14159f}) {
        for (const float sign : {1.0f, -1.0f}) {
            const engine::Quat to = (glm::angleAxis(angle, axis) * from) * sign;
            for (const float t : {0.0f, 0.1f, 0.37f, 0.5f, 0.77f, 0.999f, 1.0f}) {
                // The float inputs are widened after rounding, so both formulas start from the
                // same values and the difference measures the interpolation alone.
                const glm::dquat q0(from), q1(to);
                double d = glm::dot(q0, q1);
                const glm::dquat target = d < 0.0 ? -q1 : q1;
                d = std::abs(d);
                const double theta = std::acos(d);
                const glm::dquat exact =
                    (q0 * std::sin((1.0 - t) * theta) + target * std::sin(t * theta)) / std::sin(theta);
                const engine::Quat got = slerp_shortest(from, to, t);
                for (int i = 0; i < 4; ++i) {
                    worst = std::max(worst, static_cast<float>(std::abs(got[i] - exact[i])));
                }
            }
        }
    }
    EXPECT_LT(worst, 4e-7f) << "about three steps of a float near 1";
}

struct LoaderApp : engine::TestApp {
    LoaderApp() {
        add_plugin(engine::AssetPlugin{});
        engine::init_asset<engine::Image>(*this);
        add_plugin(VoskAnimationPlugin{});
    }
};

TEST(ZmoLoaders, load_both_forms_and_fail_on_a_damaged_file) {
    LoaderApp app;
    vfr::ZmoFile zmo = motion(2, {{0, position({{0, 0, 0}, {100, 0, 0}})}});
    zmo.frame_events = {0, 7};
    app.asset_files().insert("M.ZMO", vosk_testing_files::write_zmo(zmo));
    // The same bytes stand under a second name, so the path decides which form is loaded.
    app.asset_files().insert("M.ZMO.zmo_texture", vosk_testing_files::write_zmo(zmo));
    app.asset_files().insert("BAD.ZMO", vosk_testing_files::write_zmo(zmo, {.magic = std::string("ZMO0001")}));
    const auto& server = *app.world().resource<engine::AssetServer>();
    const auto bones = server.load<ZmoAsset>("M.ZMO");
    const auto texture_form = server.load<ZmoAsset>(ZmoTextureAssetLoader::convert_path("M.ZMO"));
    const auto image = server.load<engine::Image>(ZmoTextureAssetLoader::convert_path_texture("M.ZMO"));
    const auto bad = server.load<ZmoAsset>("BAD.ZMO");
    // Loading may take several updates, so the app runs until both forms are ready. The damaged
    // file has to reach Failed, not just stay unloaded.
    ASSERT_TRUE(app.run_until(
        [&](engine::TestApp& a) {
            const auto& s = *a.world().resource<engine::AssetServer>();
            return s.load_state(bones) == engine::LoadState::Loaded &&
                   s.load_state(texture_form) == engine::LoadState::Loaded &&
                   s.load_state(bad) == engine::LoadState::Failed;
        },
        5));
    const auto& motions = *app.world().resource<engine::Assets<ZmoAsset>>();
    EXPECT_EQ(motions.get(bones)->bones[0].translation[1], engine::Vec3(1, 0, 0));
    EXPECT_EQ(motions.get(bones)->frame_events, (std::vector<std::uint16_t>{0, 7}));
    const auto& texture = *motions.get(texture_form)->animation_texture;
    // The motion refers to its image by the same handle that loading the image path gives. With
    // positions alone the width is the 2 frames, not doubled.
    EXPECT_EQ(texture.texture, image);
    EXPECT_EQ(app.world().resource<engine::Assets<engine::Image>>()->get(image)->width, 2u);
}

} // namespace
} // namespace vosk_client
