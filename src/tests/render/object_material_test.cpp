/*
 * Pins down the object material at two levels. The first tests compute the alpha mode, uniform
 * bytes, key bits and clip ranges without drawing. The others render a mesh in a test app and
 * compare chosen pixels with values worked out from the inputs. They share an order: create the
 * app, set neutral lighting, spawn the camera, add assets and meshes, step, then read the frame
 * back. Tests with several cases build a new app for each, so meshes from one case cannot show up
 * in the next.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include <glm/gtc/quaternion.hpp>

#include "engine/asset/asset_server.hpp"
#include "src/render/object_material.hpp"
#include "src/tests/render/render_test_app.hpp"

namespace vosk_client {
namespace {

namespace flags = object_material_flags;
using engine::AlphaMode;
using testing::Rgba;

// A material with the alpha fields set (and a sphere map when `specular`).
ObjectMaterial alpha_material(bool alpha_enabled, std::optional<float> alpha_test, std::optional<float> alpha_value,
                              bool specular = false) {
    ObjectMaterial m;
    m.alpha_enabled = alpha_enabled;
    m.alpha_test = alpha_test;
    m.alpha_value = alpha_value;
    if (specular) {
        // The handle is weak and its id belongs to no image added here, so it suits only tests
        // that compute the mode and uniform. A test that draws a specular material has to add a
        // real image.
        m.specular_texture =
            engine::Handle<engine::Image>::weak_of(engine::AssetId{engine::type_hash<engine::Image>(), 7});
    }
    return m;
}

TEST(ObjectMaterial, alpha_mode_and_uniform_follow_the_alpha_rules) {
    // Each row ties one set of inputs to both results: the alpha mode and the uniform. The two
    // need not agree: an alpha value of 1 over a test expects Opaque while the flags still carry
    // MASK and BLEND.
    struct Case {
        const char* name;
        ObjectMaterial material;
        AlphaMode mode;
        std::uint32_t flags;
        float cutoff;
        float alpha_value;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The rows show which setting wins. A specular texture overrides the alpha fields and puts
    // both cutoff and value at 1. Otherwise an alpha value decides the mode alone: 1 gives Opaque
    // even with a test set, and 0.4 gives Blend even with alpha disabled. Without a value, a test
    // counts only while alpha is enabled, so 0.3 gives Mask in one row and is ignored in the next,
    // where the cutoff stays at 0.5.
    const Case cases[] = {
        {"plain", ObjectMaterial{}, AlphaMode::Opaque, flags::OPAQUE, 0.5f, 1.0f},
        {"alpha enabled", alpha_material(true, std::nullopt, std::nullopt), AlphaMode::Blend, flags::BLEND, 0.5f, 1.0f},
        {"alpha test", alpha_material(true, 0.3f, std::nullopt), AlphaMode::Mask, flags::MASK | flags::BLEND, 0.3f,
         1.0f},
        {"alpha test without alpha", alpha_material(false, 0.3f, std::nullopt), AlphaMode::Opaque, flags::OPAQUE, 0.5f,
         1.0f},
        {"alpha value 1 over a test", alpha_material(true, 0.3f, 1.0f), AlphaMode::Opaque,
         flags::MASK | flags::BLEND | flags::OPAQUE, 0.3f, 1.0f},
        {"alpha value 0.4", alpha_material(false, std::nullopt, 0.4f), AlphaMode::Blend,
         flags::OPAQUE | flags::HAS_ALPHA_VALUE, 0.5f, 0.4f},
        {"specular over alpha", alpha_material(true, std::nullopt, 0.4f, true), AlphaMode::Opaque,
         flags::OPAQUE | flags::SPECULAR, 1.0f, 1.0f},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.material.alpha_mode(), c.mode) << c.name;
        const ObjectMaterialUniform u = c.material.uniform();
        EXPECT_EQ(u.flags, c.flags) << c.name;
        EXPECT_EQ(u.alpha_cutoff, c.cutoff) << c.name;
        EXPECT_EQ(u.alpha_value, c.alpha_value) << c.name;
    }
    // NaN is "different from 1.0": blended, with the value stored.
    const ObjectMaterial nan_alpha = alpha_material(false, std::nullopt, nan);
    EXPECT_EQ(nan_alpha.alpha_mode(), AlphaMode::Blend);
    // NaN never equals itself, so the stored value cannot be checked with EXPECT_EQ; the flag is
    // checked in its place.
    EXPECT_NE(nan_alpha.uniform().flags & flags::HAS_ALPHA_VALUE, 0u);
}

TEST(ObjectMaterial, uniform_bytes_and_key_bits) {
    ObjectMaterial m;
    m.lightmap_uv_offset = {0.25f, 0.5f};
    m.lightmap_uv_scale = 2.0f;
    const auto bytes = m.uniform().to_bytes();
    // The bytes are viewed as eight floats, 32 bytes in all. The offset must sit in floats 4 and 5
    // (bytes 16 to 23), the scale in float 6, and float 7 must be zero. Moving a field changes
    // these positions and breaks the test.
    float v[8];
    std::memcpy(v, bytes.data(), sizeof(v));
    EXPECT_EQ(v[4], 0.25f);
    EXPECT_EQ(v[5], 0.5f);
    EXPECT_EQ(v[6], 2.0f);
    EXPECT_EQ(v[7], 0.0f);
    std::uint32_t f = 0;
    // The first four bytes hold the flags as an integer, so they are copied out again as one
    // instead of being read through the float array.
    std::memcpy(&f, bytes.data(), 4);
    EXPECT_EQ(f, flags::OPAQUE);
    // Four switches give 16 bit patterns, and each must survive the trip to a key and back.
    for (std::uint64_t bits = 0; bits < 16; ++bits) {
        EXPECT_EQ(ObjectMaterialKey::from_bits(bits).bits(), bits);
    }
    // The round trip would also pass if fields and bits were paired differently. Setting the first
    // and third fields must give 1 + 4 = 5, which ties those two to bits 0 and 2.
    EXPECT_EQ((ObjectMaterialKey{true, false, true, false}.bits()), 5u);
}

TEST(ObjectMaterial, clip_face_ranges_skip_the_first_or_last_triangles) {
    struct Case {
        std::optional<ObjectMaterialClipFace> clip;
        std::uint32_t elements;
        std::uint32_t first;
        std::uint32_t count;
    };
    // Elements are indices, three to a triangle. With 12 of them, first(1) starts at 3 and leaves
    // 9, while last(1) keeps the start at 0 and leaves 9. Skipping all four triangles from the
    // front gives start 12 and count 0, so the start never passes the end.
    const Case cases[] = {
        {std::nullopt, 12, 0, 12},
        {ObjectMaterialClipFace::first(0), 12, 0, 12},
        {ObjectMaterialClipFace::last(0), 12, 0, 12},
        {ObjectMaterialClipFace::first(1), 12, 3, 9},
        {ObjectMaterialClipFace::last(1), 12, 0, 9},
        {ObjectMaterialClipFace::first(4), 12, 12, 0},
        {ObjectMaterialClipFace::first(5), 12, 12, 0},         // 3n past the elements: clamped, empty
        {ObjectMaterialClipFace::last(0xFFFFFFFFu), 12, 0, 0}, // no overflow of 3n
    };
    for (const Case& c : cases) {
        const auto [first, count] = clip_face_range(c.clip, c.elements);
        EXPECT_EQ(first, c.first);
        EXPECT_EQ(count, c.count);
    }
}

// Red opaque backdrop behind everything, unlit.
void spawn_backdrop(engine::TestApp& app, float z = -1.0f) {
    // At z = −1 the backdrop is 6 m from the usual camera, where the view is 12 m wide, so the 40
    // m quad fills the frame and any gap in front of it shows red.
    ObjectMaterial red;
    red.base_texture = testing::add_asset(app, testing::solid_image(1, 1, {255, 0, 0, 255}));
    testing::spawn_mesh(app.world(), testing::add_asset(app, testing::quad_mesh(40.0f)),
                        testing::add_asset(app, std::move(red)), engine::Transform::from_xyz(0, 0, z));
}

TEST(ObjectMaterialPixels, lightmap_multiplies_twice_its_value_at_the_offset_and_scaled_uv) {
    CLIENT_RENDER_APP_OR_RETURN(app);
    engine::World& w = app.world();
    *w.resource_mut<ZoneLighting>() = testing::neutral_lighting();
    testing::spawn_camera(w, engine::Vec3(0, 0, 5));
    const Rgba base{200, 100, 50, 255};
    // Left texel pair dark, right pair the one the offset and scale select.
    const Rgba left{20, 20, 20, 255};
    const Rgba right{64, 128, 96, 255};
    std::vector<std::uint8_t> lightmap;
    for (const Rgba& t : {left, left, right, right}) {
        lightmap.insert(lightmap.end(), {static_cast<std::uint8_t>(t.r), static_cast<std::uint8_t>(t.g),
                                         static_cast<std::uint8_t>(t.b), 255});
    }
    ObjectMaterial m;
    m.base_texture = testing::add_asset(app, testing::solid_image(1, 1, base));
    m.lightmap_texture = testing::add_asset(app, testing::rgba_image(4, 1, lightmap));
    // The camera sees 10 m of the 30 m quad, so u runs from 1/3 to 2/3 over the frame and the
    // lightmap coordinate from 2/3 to 5/6. On four texels that is 2.67 to 3.33, between the
    // centres of the two equal right texels, so filtering cannot mix in the dark pair.
    m.lightmap_uv_offset = {1.0f, 0.0f};
    m.lightmap_uv_scale = 0.5f; // (u + 1) / 2 lies in the right half
    testing::spawn_mesh(w, testing::add_asset(app, testing::quad_mesh(30.0f)), testing::add_asset(app, std::move(m)),
                        engine::Transform{});
    ASSERT_TRUE(app.step(0.016).has_value());
    const auto pixels = testing::frame_pixels(app);
    testing::write_frame_png(pixels, "object_lightmap");
    // The lightmap is data: its bytes are linear.
    const engine::Vec3 lm(right.r / 255.0f, right.g / 255.0f, right.b / 255.0f);
    // The base colour is converted to linear first, but the lightmap bytes are only divided by
    // 255. Doubling makes a byte near 128 neutral: green is scaled by about 1.004, red (64) by
    // about 0.5 and blue (96) by about 0.75.
    const engine::Vec3 expected = testing::linear_of(base) * lm * 2.0f;
    for (std::uint32_t x : {3u, 16u, 28u}) {
        testing::expect_pixel(testing::pixel_at(pixels, x, 16), expected, "lightmapped texel");
    }
}

TEST(ObjectMaterialPixels, mask_cuts_blend_composes_and_alpha_value_replaces_texture_alpha) {
    struct Case {
        const char* name;
        ObjectMaterial material;
        // Expected linear colour over the red backdrop for the left (alpha 0) and right (alpha 0.5) texels;
        // nullopt: the backdrop.
        std::optional<float> left_alpha;
        std::optional<float> right_alpha;
    };
    // The right texels have alpha 128/255, about 0.502, so they pass a cutoff of 0.4 and are then
    // drawn solid, but fail 0.6. Blending uses the texture's alpha as it is. The alpha value case
    // also carries a 0.6 test that would cut both halves, yet both must show at 0.25. The opaque
    // case draws even the texels with alpha 0.
    const Case cases[] = {
        {"mask at 0.4", alpha_material(true, 0.4f, std::nullopt), std::nullopt, 1.0f},
        {"mask at 0.6", alpha_material(true, 0.6f, std::nullopt), std::nullopt, std::nullopt},
        {"blend", alpha_material(true, std::nullopt, std::nullopt), 0.0f, 128.0f / 255.0f},
        {"alpha value 0.25", alpha_material(true, 0.6f, 0.25f), 0.25f, 0.25f},
        {"opaque", ObjectMaterial{}, 1.0f, 1.0f},
    };
    for (const Case& c : cases) {
        CLIENT_RENDER_APP_OR_RETURN(app);
        engine::World& w = app.world();
        *w.resource_mut<ZoneLighting>() = testing::neutral_lighting();
        testing::spawn_camera(w, engine::Vec3(0, 0, 5));
        spawn_backdrop(app);
        ObjectMaterial m = c.material;
        // The 10 m quad exactly fills the view, so each of the four texels is 8 pixels wide.
        // Columns 10 and 21 each lie between the centres of two equal texels, which keeps the
        // halves from mixing at the sampled pixels.
        m.base_texture = testing::add_asset(
            app, testing::rgba_image(4, 1, {0, 255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 128, 0, 255, 0, 128}));
        testing::spawn_mesh(w, testing::add_asset(app, testing::quad_mesh(10.0f)),
                            testing::add_asset(app, std::move(m)), engine::Transform{});
        ASSERT_TRUE(app.step(0.016).has_value());
        const auto pixels = testing::frame_pixels(app);
        testing::write_frame_png(pixels, std::string("object_alpha_") + c.name);
        const engine::Vec3 red(1, 0, 0);
        const engine::Vec3 green(0, 1, 0);
        // Mixing happens on linear colours: an alpha of 0.25 expects 0.75 red and 0.25 green. A
        // missing alpha means the texel was cut, which looks the same as alpha 0.
        auto expected = [&](std::optional<float> a) { return a ? glm::mix(red, green, *a) : red; };
        testing::expect_pixel(testing::pixel_at(pixels, 10, 16), expected(c.left_alpha), std::string(c.name) + " left");
        testing::expect_pixel(testing::pixel_at(pixels, 21, 16), expected(c.right_alpha),
                              std::string(c.name) + " right");
    }
}

TEST(ObjectMaterialPixels, specular_adds_alpha_times_the_sphere_map_and_stays_opaque) {
    CLIENT_RENDER_APP_OR_RETURN(app);
    engine::World& w = app.world();
    *w.resource_mut<ZoneLighting>() = testing::neutral_lighting();
    testing::spawn_camera(w, engine::Vec3(0, 0, 5));
    spawn_backdrop(app);
    const Rgba base{60, 60, 120, 128};
    const Rgba specular{100, 50, 25, 255};
    ObjectMaterial m;
    m.base_texture = testing::add_asset(app, testing::solid_image(1, 1, base));
    // A sphere map of a single colour gives the same sample wherever it is read, so the expected
    // value does not depend on the normal or view direction.
    m.specular_texture = testing::add_asset(app, testing::solid_image(1, 1, specular));
    // Without the specular texture this flag would select blending, and the backdrop's red would
    // come through the half-transparent base.
    m.alpha_enabled = true;
    testing::spawn_mesh(w, testing::add_asset(app, testing::quad_mesh(30.0f)), testing::add_asset(app, std::move(m)),
                        engine::Transform{});
    ASSERT_TRUE(app.step(0.016).has_value());
    const auto pixels = testing::frame_pixels(app);
    // The base alpha does not fade the base colour here; it only scales the added sphere map, by
    // about 0.502.
    const engine::Vec3 expected = testing::linear_of(base) + (128.0f / 255.0f) * testing::linear_of(specular);
    testing::expect_pixel(testing::pixel_at(pixels, 16, 16), expected, "specular, no red backdrop showing");
}

TEST(ObjectMaterialPixels, clip_face_skips_first_or_last_triangles_in_the_main_pass) {
    // Two quads side by side: triangles 0-1 on the left, 2-3 on the right.
    engine::Mesh mesh;
    // The quads meet at x = 0 but have their own vertices there, so positions, normals and
    // coordinates all need eight entries.
    mesh.insert_attribute(
        engine::mesh_attribute::Position,
        std::vector<engine::Vec3>{
            {-10, -10, 0}, {0, -10, 0}, {0, 10, 0}, {-10, 10, 0}, {0, -10, 0}, {10, -10, 0}, {10, 10, 0}, {0, 10, 0}});
    mesh.insert_attribute(engine::mesh_attribute::Normal, std::vector<engine::Vec3>(8, engine::Vec3(0, 0, 1)));
    mesh.insert_attribute(engine::mesh_attribute::Uv0, std::vector<engine::Vec2>(8, engine::Vec2(0.5f)));
    // Clipping counts triangles in index order, so this order decides which side vanishes.
    // Skipping the first two leaves indices 6 to 11, the right quad; skipping nine of the four
    // leaves nothing to draw.
    mesh.indices = std::vector<std::uint16_t>{0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7};
    struct Case {
        std::optional<ObjectMaterialClipFace> clip;
        bool left;
        bool right;
    };
    for (const Case& c :
         {Case{std::nullopt, true, true}, Case{ObjectMaterialClipFace::first(2), false, true},
          Case{ObjectMaterialClipFace::last(2), true, false}, Case{ObjectMaterialClipFace::first(9), false, false}}) {
        CLIENT_RENDER_APP_OR_RETURN(app);
        engine::World& w = app.world();
        *w.resource_mut<ZoneLighting>() = testing::neutral_lighting();
        testing::spawn_camera(w, engine::Vec3(0, 0, 5));
        const engine::Entity e = testing::spawn_mesh(w, testing::add_asset(app, engine::Mesh(mesh)),
                                                     testing::add_asset(app, ObjectMaterial{}), engine::Transform{});
        // The clip is a component on the entity, not part of the material, and an entity without
        // it draws the whole mesh.
        if (c.clip) {
            w.insert(e, *c.clip);
        }
        ASSERT_TRUE(app.step(0.016).has_value());
        const auto pixels = testing::frame_pixels(app);
        // Columns 8 and 24 fall near the middle of each half. The untextured material draws white,
        // so red reads 255 where a quad is drawn and 0 where only the background remains.
        EXPECT_EQ(testing::pixel_at(pixels, 8, 16).r, c.left ? 255 : 0);
        EXPECT_EQ(testing::pixel_at(pixels, 24, 16).r, c.right ? 255 : 0);
    }
}

TEST(ObjectMaterialPixels, a_skinned_quad_follows_its_joint) {
    CLIENT_RENDER_APP_OR_RETURN(app);
    engine::World& w = app.world();
    *w.resource_mut<ZoneLighting>() = testing::neutral_lighting();
    testing::spawn_camera(w, engine::Vec3(0, 0, 5));
    // A 4 m quad bound to joint 0 with full weight; the joint stands 3 m to the right.
    engine::Mesh mesh = testing::quad_mesh(4.0f);
    // Joint indices and weights need one entry per vertex, four for this quad. Index 0 refers to
    // the first entry in the joint list of the SkinnedMesh inserted below.
    mesh.insert_attribute(engine::mesh_attribute::JointIndex,
                          std::vector<std::array<std::uint16_t, 4>>(4, std::array<std::uint16_t, 4>{0, 0, 0, 0}));
    mesh.insert_attribute(engine::mesh_attribute::JointWeight, std::vector<engine::Vec4>(4, engine::Vec4(1, 0, 0, 0)));
    const engine::Entity joint = w.spawn(engine::Transform::from_xyz(3.0f, 0.0f, 0.0f), engine::GlobalTransform{});
    // An identity inverse bind pose places the joint's bind position at the origin, so its 3 m
    // translation moves the vertices by the full 3 m.
    const auto poses = testing::add_asset(app, engine::SkinnedMeshInverseBindposes{{engine::Mat4(1.0f)}});
    ObjectMaterial m;
    m.skinned = true;
    const engine::Entity e = testing::spawn_mesh(w, testing::add_asset(app, std::move(mesh)),
                                                 testing::add_asset(app, std::move(m)), engine::Transform{});
    w.insert(e, engine::SkinnedMesh{poses, {joint}});
    ASSERT_TRUE(app.step(0.016).has_value());
    const auto pixels = testing::frame_pixels(app);
    testing::write_frame_png(pixels, "object_skinned");
    // The view spans ±5 m at z = 0: the quad covers x from 1 to 5 m, pixels 19 to 32.
    EXPECT_EQ(testing::pixel_at(pixels, 16, 16).r, 0) << "the bind position is empty";
    // Column 26 looks at about x = 3.3 m, inside the moved quad. Left at its bind position, the
    // quad would span −2 to 2 m and cover column 16 instead.
    EXPECT_EQ(testing::pixel_at(pixels, 26, 16).r, 255) << "the quad moved with the joint";
}

TEST(ObjectMaterialPixels, a_texture_that_fails_to_load_draws_white) {
    CLIENT_RENDER_APP_OR_RETURN(app);
    engine::World& w = app.world();
    *w.resource_mut<ZoneLighting>() = testing::neutral_lighting();
    testing::spawn_camera(w, engine::Vec3(0, 0, 5));
    ObjectMaterial m;
    m.base_texture = w.resource<engine::AssetServer>()->load<engine::Image>("3DDATA/MISSING.DDS");
    testing::spawn_mesh(w, testing::add_asset(app, testing::quad_mesh(30.0f)), testing::add_asset(app, std::move(m)),
                        engine::Transform{});
    // The frame in which the failed load takes effect is not fixed, so the centre pixel is polled,
    // with 20 as the limit.
    auto frames = app.run_until(
        [](engine::TestApp& a) { return testing::pixel_at(testing::frame_pixels(a), 16, 16).g == 255; }, 20);
    ASSERT_TRUE(frames.has_value()) << "the fallback image never showed";
    // The poll looked at green alone; this checks the full colour.
    testing::expect_pixel(testing::pixel_at(testing::frame_pixels(app), 16, 16), engine::Vec3(1.0f), "white");
}

} // namespace
} // namespace vosk_client

namespace vosk_client {
namespace {

// A green quad turned away from the camera, or standing behind a red one: culling and the depth
// switches decide whether it shows.
TEST(ObjectMaterialPixels, two_sided_and_depth_test_switches) {
    struct Case {
        const char* name;
        bool turned_away;
        bool two_sided;
        bool z_test;
        bool green_shows;
    };
    // The turned quad stands alone, so when it is culled the clear colour shows. The other two
    // cases place it 1 m behind the red quad, where only the depth test decides.
    for (const Case& c : {Case{"back face culled", true, false, true, false}, Case{"two-sided", true, true, true, true},
                          Case{"behind, depth tested", false, false, true, false},
                          Case{"behind, no depth test", false, false, false, true}}) {
        CLIENT_RENDER_APP_OR_RETURN(app);
        engine::World& w = app.world();
        *w.resource_mut<ZoneLighting>() = testing::neutral_lighting();
        testing::spawn_camera(w, engine::Vec3(0, 0, 5));
        if (!c.turned_away) {
            spawn_backdrop(app, 0.0f); // red, nearer than the green quad
        }
        ObjectMaterial green;
        green.base_texture = testing::add_asset(app, testing::solid_image(1, 1, {0, 255, 0, 255}));
        green.two_sided = c.two_sided;
        green.z_test_enabled = c.z_test;
        engine::Transform t = engine::Transform::from_xyz(0, 0, -1);
        if (c.turned_away) {
            // Half a turn about the vertical axis points the quad's front away from the camera
            // without moving it off the centre pixel.
            t.rotation = glm::angleAxis(3.1415927f, engine::Vec3(0, 1, 0));
        }
        testing::spawn_mesh(w, testing::add_asset(app, testing::quad_mesh(20.0f)),
                            testing::add_asset(app, std::move(green)), t);
        ASSERT_TRUE(app.step(0.016).has_value());
        // Red backdrop and background both have no green, so this one channel tells whether the
        // quad was drawn.
        EXPECT_EQ(testing::pixel_at(testing::frame_pixels(app), 16, 16).g, c.green_shows ? 255 : 0) << c.name;
    }
}

} // namespace
} // namespace vosk_client
