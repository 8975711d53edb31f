/*
 * Renders one effect at a time into a small frame and compares single read-back pixels with
 * colours worked out by hand. Each case builds its own app, adds the assets, spawns a camera 5 m
 * from the origin and the effect, steps the app, and only then reads the frame. At that distance
 * one metre covers 3.2 pixels and the view centre falls at pixel 16, so a point x metres to the
 * side lands at 16 + 3.2x, and the sample positions follow from this. `expect_near` compares
 * stored bytes, while `expect_pixel` takes its expected colours in linear values.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <numbers>

#include <glm/gtc/quaternion.hpp>

#include "src/motion_asset/zmo_asset_loader.hpp"
#include "src/render/damage_digit_render.hpp"
#include "src/render/effect_mesh_material.hpp"
#include "src/render/object_material.hpp"
#include "src/render/particle_render.hpp"
#include "src/render/trail_effect.hpp"
#include "src/render/world_ui.hpp"
#include "src/tests/render/render_test_app.hpp"

namespace vosk_client {
namespace {

using engine::Vec2;
using engine::Vec3;
using engine::Vec4;
using testing::Rgba;

// Spawns the effect components together with the transform and visibility set. The box is a
// default one that says nothing about the real extent, so `SkipFrustumCulling` goes with it to
// keep culling from deciding on that box.
template <class... Cs>
engine::Entity spawn_visible(engine::World& w, engine::Transform t, Cs&&... components) {
    return w.spawn(std::forward<Cs>(components)..., t, engine::GlobalTransform{}, engine::Visibility::Inherited,
                   engine::ComputedVisibility{}, engine::SkipFrustumCulling{}, engine::Aabb{});
}

// Compares red, green and blue but not alpha. The tolerance is in byte steps out of 255, and the
// checks are non-fatal, so one bad pixel still lets the remaining samples report.
void expect_near(Rgba got, Rgba want, const std::string& what, int tolerance = 3) {
    EXPECT_NEAR(got.r, want.r, tolerance) << what;
    EXPECT_NEAR(got.g, want.g, tolerance) << what;
    EXPECT_NEAR(got.b, want.b, tolerance) << what;
}

const Rgba black{0, 0, 0, 255};

// Red on the left half, green on the right; `texels` wide.
engine::Image red_green(std::uint32_t texels = 2) {
    std::vector<std::uint8_t> bytes;
    for (std::uint32_t i = 0; i < texels; ++i) {
        // Integer division puts the seam at texels / 2: 2 texels give one red and one green, 8
        // give four of each. Use an even count, since 3 would give one red and two green. The
        // bytes are only 0 or 255, which sRGB conversion leaves unchanged.
        const bool left = i < texels / 2;
        bytes.insert(bytes.end(),
                     {static_cast<std::uint8_t>(left ? 255 : 0), static_cast<std::uint8_t>(left ? 0 : 255), 0, 255});
    }
    return testing::rgba_image(texels, 1, std::move(bytes));
}

// One particle at the origin, half size 2.5 m, additive (one, one), the whole texture.
ParticleRenderData one_particle(std::uint8_t billboard, float rotation) {
    // The arguments after the first are the blend operation, source factor, destination factor and
    // billboard mode, in the order the blend test below passes them.
    ParticleRenderData d(1, 1, 2, 2, billboard);
    // The fourth component of the position is the rotation in radians. Positions, sizes, colours
    // and textures are parallel arrays, so a particle needs one entry in each of them.
    d.positions.emplace_back(0, 0, 0, rotation);
    d.sizes.emplace_back(2.5f, 2.5f);
    d.colors.emplace_back(1.0f);
    d.textures.emplace_back(0, 0, 1, 1);
    return d;
}

// Views each billboard mode from the front and from above. The quad is 5 m wide and covers pixels
// 8 to 24, so 12 and 20 lie in its left and right halves and 2 lies outside. A quad seen edge-on
// must leave all three black.
TEST(ParticlePixels, billboard_modes_from_the_front_and_from_above) {
    struct Case {
        const char* name;
        std::uint8_t billboard;
        bool from_above;
        bool drawn;
    };
    // Mode 0 lies flat in the horizontal plane, mode 1 turns only about the vertical axis, and
    // mode 2 faces the camera fully. That is why 0 vanishes from the front, 1 vanishes from above,
    // and 2 is drawn in both views.
    const Case cases[] = {
        {"flat, front: edge-on", 0, false, false},  {"flat, above", 0, true, true},  {"Y axis, front", 1, false, true},
        {"Y axis, above: edge-on", 1, true, false}, {"full, front", 2, false, true}, {"full, above", 2, true, true},
    };
    for (const Case& c : cases) {
        CLIENT_RENDER_APP_OR_RETURN(app);
        engine::World& w = app.world();
        const engine::Entity camera = testing::spawn_camera(w, c.from_above ? Vec3(0, 5, 0) : Vec3(0, 0, 5));
        if (c.from_above) {
            // A quarter turn of -90 degrees about X points the camera's forward axis, -Z, straight
            // down to -Y. Its right axis stays +X, so red is still expected on the left in the
            // view from above.
            w.get_mut<engine::Transform>(camera)->rotation =
                glm::angleAxis(-std::numbers::pi_v<float> / 2.0f, Vec3(1, 0, 0));
        }
        // The pass samples with its own linear, repeating sampler: 8 texels keep the halves apart.
        const auto material = testing::add_asset(app, ParticleMaterial{testing::add_asset(app, red_green(8))});
        spawn_visible(w, engine::Transform{}, one_particle(c.billboard, 0.0f), material);
        ASSERT_TRUE(app.step(0.016).has_value());
        ASSERT_TRUE(app.step(0.016).has_value());
        const auto pixels = testing::frame_pixels(app);
        testing::write_frame_png(pixels, std::string("particle_billboard_") + std::to_string(c.billboard) +
                                             (c.from_above ? "_above" : "_front"));
        // The centre of pixel 12 is at x = -1.09 m, which is U = 0.28. With 8 texels, linear
        // filtering there mixes texels 1 and 2, both red. With 2 texels it would already blend in
        // about 6 % green, far beyond the tolerance once encoded as sRGB.
        const Rgba left = testing::pixel_at(pixels, 12, 16);
        const Rgba right = testing::pixel_at(pixels, 20, 16);
        if (c.drawn) {
            expect_near(left, {255, 0, 0, 255}, std::string(c.name) + " left");
            expect_near(right, {0, 255, 0, 255}, std::string(c.name) + " right");
        } else {
            expect_near(left, black, std::string(c.name) + " left");
            expect_near(right, black, std::string(c.name) + " right");
        }
        expect_near(testing::pixel_at(pixels, 2, 16), black, std::string(c.name) + " outside");
    }
}

TEST(ParticlePixels, rotation_turns_the_texture_with_the_quad_and_the_colour_multiplies) {
    CLIENT_RENDER_APP_OR_RETURN(app);
    engine::World& w = app.world();
    testing::spawn_camera(w, Vec3(0, 0, 5));
    const auto material = testing::add_asset(app, ParticleMaterial{testing::add_asset(app, red_green(8))});
    // Half a turn swaps the two halves of the texture on screen, so a rotation that was ignored
    // would show red on the left.
    ParticleRenderData d = one_particle(2, std::numbers::pi_v<float>);
    // The factor applies to linear values, so 0.5 is expected as linear 0.5 and not as byte 127.
    d.colors[0] = Vec4(0.5f, 0.5f, 0.5f, 1.0f);
    spawn_visible(w, engine::Transform{}, d, material);
    ASSERT_TRUE(app.step(0.016).has_value());
    const auto pixels = testing::frame_pixels(app);
    testing::write_frame_png(pixels, "particle_rotated");
    testing::expect_pixel(testing::pixel_at(pixels, 12, 16), Vec3(0, 0.5f, 0), "left shows the right texel");
    testing::expect_pixel(testing::pixel_at(pixels, 20, 16), Vec3(0.5f, 0, 0), "right shows the left texel");
}

// Each expected colour is the blend equation worked out over linear grey 0.5. For the source-alpha
// case, red is 1 × 0.5 + 0.5 × 0.5 = 0.75, and green and blue are 0 + 0.5 × 0.5 = 0.25.
TEST(ParticlePixels, blend_codes_over_a_grey_backdrop) {
    struct Case {
        const char* name;
        std::uint8_t op, src, dst;
        Vec4 colour;
        Vec3 expected; // linear, over 0.5 grey
    };
    const Case cases[] = {
        {"add one one", 1, 2, 2, Vec4(0.25f, 0, 0, 1), Vec3(0.75f, 0.5f, 0.5f)},
        {"source alpha, one minus source alpha", 1, 5, 6, Vec4(1, 0, 0, 0.5f), Vec3(0.75f, 0.25f, 0.25f)},
        {"reverse subtract: destination minus source", 3, 2, 2, Vec4(0.25f, 0, 0, 1), Vec3(0.25f, 0.5f, 0.5f)},
        {"minimum ignores the factors", 4, 1, 1, Vec4(0.25f, 1, 1, 1), Vec3(0.25f, 0.5f, 0.5f)},
        {"operation code 7 is add, factor 12 is zero", 7, 2, 12, Vec4(0.25f, 0, 0, 1), Vec3(0.25f, 0, 0)},
    };
    for (const Case& c : cases) {
        CLIENT_RENDER_APP_OR_RETURN(app);
        engine::World& w = app.world();
        *w.resource_mut<ZoneLighting>() = testing::neutral_lighting();
        testing::spawn_camera(w, Vec3(0, 0, 5));
        ObjectMaterial grey;
        // The sRGB byte 188 decodes to about 0.503 in linear light, which serves as the 0.5 grey.
        // The 40 m quad stands 1 m behind the particle, where the view is only 12 m wide, so it
        // fills the frame.
        grey.base_texture = testing::add_asset(app, testing::solid_image(1, 1, {188, 188, 188, 255}));
        testing::spawn_mesh(w, testing::add_asset(app, testing::quad_mesh(40.0f)),
                            testing::add_asset(app, std::move(grey)), engine::Transform::from_xyz(0, 0, -1));
        const auto white = testing::add_asset(app, testing::solid_image(1, 1, {255, 255, 255, 255}));
        ParticleRenderData d(1, c.op, c.src, c.dst, 2);
        d.positions.emplace_back(0, 0, 0, 0);
        d.sizes.emplace_back(2.5f, 2.5f);
        d.colors.push_back(c.colour);
        d.textures.emplace_back(0, 0, 1, 1);
        spawn_visible(w, engine::Transform{}, d, testing::add_asset(app, ParticleMaterial{white}));
        ASSERT_TRUE(app.step(0.016).has_value());
        const auto pixels = testing::frame_pixels(app);
        // Pixel (2, 2) lies outside the particle, which covers 8 to 24. The check on it is fatal
        // because the expected blend results mean nothing over a different backdrop.
        const Vec3 backdrop = testing::linear_of(testing::pixel_at(pixels, 2, 2));
        ASSERT_NEAR(backdrop.r, 0.5f, 0.01f) << "backdrop";
        testing::expect_pixel(testing::pixel_at(pixels, 16, 16), c.expected, c.name);
    }
}

// Draws a four-digit number from a strip texture and checks the outer pixels of every digit, so a
// gap, an overlap or colour bleeding in from the neighbouring digit fails the test.
TEST(DamageDigitPixels, four_digits_edge_to_edge_untinted) {
    CLIENT_RENDER_APP_OR_RETURN(app);
    engine::World& w = app.world();
    testing::spawn_camera(w, Vec3(0, 0, 5));
    // A strip of four digits: red, green, blue, white.
    const auto strip = testing::add_asset(
        app, testing::rgba_image(4, 1, {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255}));
    const auto material = testing::add_asset(app, DamageDigitMaterial{strip});
    DamageDigitRenderData digits(4);
    for (int i = 0; i < 4; ++i) {
        // Offsets -1.5, -0.5, 0.5 and 1.5 quad widths: edge to edge, centred on the anchor.
        digits.positions.emplace_back(0, 0, 0, static_cast<float>(i) - 1.5f);
        digits.sizes.emplace_back(2.0f, 2.0f);
        // Each digit takes a quarter of the strip: digit 2 uses U from 0.5 to 0.75, which is the
        // blue texel.
        digits.uvs.emplace_back(static_cast<float>(i) / 4.0f, 0, static_cast<float>(i + 1) / 4.0f, 1);
    }
    // Hidden numbers are drawn as well.
    w.spawn(digits, material, engine::Transform{}, engine::GlobalTransform{}, engine::Visibility::Hidden,
            engine::ComputedVisibility{});
    ASSERT_TRUE(app.step(0.016).has_value());
    const auto pixels = testing::frame_pixels(app);
    testing::write_frame_png(pixels, "damage_digits");
    // Each quad is 2 m = 6.4 pixels wide: [3.2, 9.6), [9.6, 16), [16, 22.4), [22.4, 28.8).
    const Rgba colours[] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 255, 255}};
    // These are pixels whose centres lie inside the quad. The first quad ends at 9.6, so pixel 9
    // with its centre at 9.5 still belongs to it. Pixel 22 is left out because its centre, 22.5,
    // is only 0.1 past the edge at 22.4.
    const std::uint32_t first_and_last[][2] = {{4, 9}, {10, 15}, {16, 21}, {23, 28}};
    for (int i = 0; i < 4; ++i) {
        for (std::uint32_t x : first_and_last[i]) {
            expect_near(testing::pixel_at(pixels, x, 16), colours[i], "digit " + std::to_string(i));
        }
    }
    expect_near(testing::pixel_at(pixels, 2, 16), black, "left of the number");
    expect_near(testing::pixel_at(pixels, 29, 16), black, "right of the number");
    expect_near(testing::pixel_at(pixels, 16, 10), black, "above the number");
}

// The ribbon spans x and y from -3 to 3 m, so pixels 6.4 to 25.6 both ways. Over the black
// background, additive drawing leaves the trail colour itself.
TEST(TrailEffectPixels, ribbon_between_two_samples_additive_in_the_trail_colour) {
    CLIENT_RENDER_APP_OR_RETURN(app);
    engine::World& w = app.world();
    testing::spawn_camera(w, Vec3(0, 0, 5));
    TrailEffect trail;
    trail.texture = testing::add_asset(app, testing::solid_image(1, 1, {255, 255, 255, 255}));
    // Green 0.5 becomes byte 127 when packed (0.5 × 255 = 127.5, cut off). It is then compared as
    // a stored byte, unlike the linear colours of the particle tests.
    trail.colour = Vec4(1.0f, 0.5f, 0.0f, 1.0f);
    trail.duration = 100.0f;
    trail.start = Vec3(3, -3, 0);
    trail.end = Vec3(3, 3, 0);
    // The blade rests at x = 3 (its key point), the oldest sample lies at x = -3.
    TrailEffectPositionHistory history;
    const TrailEffectPoint newest{trail.start, trail.end, 0.0f};
    history.history.push_back(newest);
    history.history.push_back({Vec3(-3, -3, 0), Vec3(-3, 3, 0), 0.0f});
    // All key points hold the resting blade, so the newer end of the ribbon stays at x = 3 and
    // only the second history entry stretches it to x = -3.
    std::fill(std::begin(history.key_points), std::end(history.key_points), newest);
    spawn_visible(w, engine::Transform{}, trail, history);
    ASSERT_TRUE(app.step(0.016).has_value());
    const auto pixels = testing::frame_pixels(app);
    testing::write_frame_png(pixels, "trail_effect");
    // The packed sRGB bytes come back as they were: (255, 127, 0).
    for (std::uint32_t x : {8u, 16u, 24u}) {
        expect_near(testing::pixel_at(pixels, x, 16), {255, 127, 0, 255}, "inside " + std::to_string(x));
    }
    expect_near(testing::pixel_at(pixels, 2, 16), black, "left of the ribbon");
    expect_near(testing::pixel_at(pixels, 16, 30), black, "above the ribbon");
}

// A world UI rectangle is placed in pixels around its projected anchor but is depth-tested at the
// anchor's distance: 7 m from the camera here, against 5 m for the wall.
TEST(WorldUiPixels, rectangle_behind_a_nearer_quad_is_hidden_where_the_quad_covers_it) {
    CLIENT_RENDER_APP_OR_RETURN(app);
    engine::World& w = app.world();
    *w.resource_mut<ZoneLighting>() = testing::neutral_lighting();
    testing::spawn_camera(w, Vec3(0, 0, 5));
    // A green wall at z = 0 over the left half of the view.
    ObjectMaterial green;
    // The wall is 10 m wide and centred at x = -5, so its right edge falls at x = 0, on the middle
    // column of the frame.
    green.base_texture = testing::add_asset(app, testing::solid_image(1, 1, {0, 255, 0, 255}));
    testing::spawn_mesh(w, testing::add_asset(app, testing::quad_mesh(10.0f)),
                        testing::add_asset(app, std::move(green)), engine::Transform::from_xyz(-5, 0, 0));
    // A 16 × 16 pixel rectangle centred on an anchor 2 m behind the wall; the texture's top row is
    // white and the bottom row red.
    WorldUiRect rect;
    rect.image = testing::add_asset(app, testing::rgba_image(1, 2, {255, 255, 255, 255, 255, 0, 0, 255}));
    // The anchor projects to (16, 16). An offset of -8 and a size of 16 cover pixels 8 to 24 both
    // ways, and the anchor's distance does not shrink this. Columns 12 and 20 therefore fall on
    // either side of the wall's edge.
    rect.screen_offset = Vec2(-8, -8);
    rect.screen_size = Vec2(16, 16);
    rect.uv_min = Vec2(0, 0);
    rect.uv_max = Vec2(1, 1);
    rect.color = Vec4(1.0f);
    w.spawn(rect, engine::Transform::from_xyz(0, 0, -2), engine::GlobalTransform{}, engine::Visibility::Inherited,
            engine::ComputedVisibility{});
    ASSERT_TRUE(app.step(0.016).has_value());
    const auto pixels = testing::frame_pixels(app);
    testing::write_frame_png(pixels, "world_ui_behind_wall");
    // Read-back row 0 is the top of the view.
    expect_near(testing::pixel_at(pixels, 12, 12), {0, 255, 0, 255}, "wall over the rectangle");
    expect_near(testing::pixel_at(pixels, 20, 12), {255, 255, 255, 255}, "rectangle, upper half");
    expect_near(testing::pixel_at(pixels, 20, 20), {255, 0, 0, 255}, "rectangle, lower half");
    expect_near(testing::pixel_at(pixels, 28, 16), black, "beside the rectangle");
    expect_near(testing::pixel_at(pixels, 20, 27), black, "below the rectangle");
}

// Covers two ways for a rectangle to disappear: its anchor lies too deep in the fog, or its entity
// is hidden. Unlike the damage digits above, world UI respects `Visibility::Hidden`.
TEST(WorldUiPixels, anchor_beyond_the_alpha_fog_end_draws_nothing_and_a_hidden_entity_neither) {
    for (const bool hidden : {false, true}) {
        CLIENT_RENDER_APP_OR_RETURN(app);
        engine::World& w = app.world();
        ZoneLighting lighting = testing::neutral_lighting();
        lighting.color_fog_enabled = true; // the fog amount needs the density
        lighting.alpha_fog_enabled = true;
        lighting.fog_density = 0.05f;
        lighting.fog_alpha_weight_start = 0.85f;
        lighting.fog_alpha_weight_end = 0.98f;
        *w.resource_mut<ZoneLighting>() = lighting;
        testing::spawn_camera(w, Vec3(0, 0, 5));
        // The two anchors are 5 m and 205 m from the camera. The first must stay short of the fog
        // range and the second must be past its end at 0.98.
        for (const float z : {0.0f, -200.0f}) {
            WorldUiRect rect;
            rect.image = testing::add_asset(app, testing::solid_image(1, 1, {255, 255, 255, 255}));
            // Both anchors have x = 0 and project to the centre, so opposite offsets keep the
            // rectangles apart: the near one covers columns 4 to 12 and the far one 20 to 28.
            rect.screen_offset = z == 0.0f ? Vec2(-12, -4) : Vec2(4, -4);
            rect.screen_size = Vec2(8, 8);
            w.spawn(rect, engine::Transform::from_xyz(0, 0, z), engine::GlobalTransform{},
                    hidden ? engine::Visibility::Hidden : engine::Visibility::Inherited, engine::ComputedVisibility{});
        }
        ASSERT_TRUE(app.step(0.016).has_value());
        const auto pixels = testing::frame_pixels(app);
        const Rgba near_rect = testing::pixel_at(pixels, 8, 16);
        if (hidden) {
            expect_near(near_rect, black, "hidden");
        } else {
            // Only a lower bound is checked, so the test does not fix the exact fade at 5 m.
            EXPECT_GT(near_rect.r, 200) << "near rectangle";
        }
        expect_near(testing::pixel_at(pixels, 24, 16), black, "far rectangle, fogged out");
    }
}

// Both rectangles share one anchor, so depth cannot separate them and `order` has to. Pixel 16
// lies in both, while pixel 9 lies only in the big one, which covers 8 to 24 against 12 to 20.
TEST(WorldUiPixels, rectangles_on_one_anchor_draw_in_order_the_later_on_top) {
    for (const bool green_later : {true, false}) {
        CLIENT_RENDER_APP_OR_RETURN(app);
        engine::World& w = app.world();
        *w.resource_mut<ZoneLighting>() = testing::neutral_lighting();
        testing::spawn_camera(w, Vec3(0, 0, 5));
        const auto anchor = engine::Transform::from_xyz(0, 0, -1);
        WorldUiRect big;
        big.image = testing::add_asset(app, testing::solid_image(1, 1, {255, 0, 0, 255}));
        big.screen_offset = Vec2(-8, -8);
        big.screen_size = Vec2(16, 16);
        big.order = green_later ? 0 : 1;
        WorldUiRect small = big;
        small.image = testing::add_asset(app, testing::solid_image(1, 1, {0, 255, 0, 255}));
        small.screen_offset = Vec2(-4, -4);
        small.screen_size = Vec2(8, 8);
        // When `green_later` is set, the small rectangle has the higher order but is spawned
        // first, so the green centre can only come from sorting by `order`.
        small.order = green_later ? 1 : 0;
        // The later-spawned rectangle first, so that spawn order alone would give the other result.
        for (const WorldUiRect& r : {small, big}) {
            w.spawn(r, anchor, engine::GlobalTransform{}, engine::Visibility::Inherited, engine::ComputedVisibility{});
        }
        ASSERT_TRUE(app.step(0.016).has_value());
        const auto pixels = testing::frame_pixels(app);
        testing::write_frame_png(pixels, green_later ? "world_ui_order_green_on_top" : "world_ui_order_red_on_top");
        expect_near(testing::pixel_at(pixels, 16, 16), green_later ? Rgba{0, 255, 0, 255} : Rgba{255, 0, 0, 255},
                    "centre");
        expect_near(testing::pixel_at(pixels, 9, 16), {255, 0, 0, 255}, "edge of the big one");
    }
}

// A square of side 2h without normals (so unlit), UVs over the whole texture.
engine::Mesh unlit_quad(float h = 2.0f) {
    engine::Mesh m;
    m.insert_attribute(engine::mesh_attribute::Position,
                       std::vector<Vec3>{{-h, -h, 0}, {h, -h, 0}, {h, h, 0}, {-h, h, 0}});
    // V is 0 along the top edge and 1 along the bottom, so the first image row appears at the top
    // of the quad.
    m.insert_attribute(engine::mesh_attribute::Uv0, std::vector<Vec2>{{0, 1}, {1, 1}, {1, 0}, {0, 0}});
    m.indices = std::vector<std::uint16_t>{0, 1, 2, 0, 2, 3};
    return m;
}

// Two frames: the quad 3 m left of its mesh position, then 3 m right; the U of every vertex is
// 0.25 in frame 0 and 0.75 in frame 1, V stays 0.5.
engine::Image two_frame_animation() {
    // The corners must come in the same order as the vertices of `unlit_quad`, because each one
    // fills the texture row of the vertex with that index.
    const Vec3 corners[] = {{-2, -2, 0}, {2, -2, 0}, {2, 2, 0}, {-2, 2, 0}};
    std::vector<float> texels;
    for (const Vec3& c : corners) {
        for (float shift : {-3.0f, 3.0f}) {
            // One texel per frame: the moved position in the first three components and U in the
            // fourth. For corner 0 this gives (-5, -2, 0, 0.25) and then (1, -2, 0, 0.75).
            texels.insert(texels.end(), {c.x + shift, c.y, c.z, shift < 0 ? 0.25f : 0.75f});
        }
        // A second block of two columns follows in the same row, again one per frame, with V in
        // the fourth component. Two blocks of two frames make the width of 4, and four vertices
        // make the height of 4.
        for (int f = 0; f < 2; ++f) {
            texels.insert(texels.end(), {0.0f, 0.0f, 1.0f, 0.5f});
        }
    }
    engine::Image image;
    image.width = 4;
    image.height = 4;
    image.format = engine::ImageFormat::Rgba32F;
    // There are 16 texels of four floats, 64 values or 256 bytes, which is exactly what a 4 × 4
    // `Rgba32F` level needs.
    engine::ImageLevel bytes(texels.size() * 4);
    std::memcpy(bytes.data(), texels.data(), bytes.size());
    image.mips.push_back(std::move(bytes));
    return image;
}

// Turns the animation channels on separately and together, to show that each flag replaces only
// its own data and that the mesh supplies the rest.
TEST(EffectMeshMaterialPixels, animated_mesh_takes_positions_and_uvs_from_the_pushed_frames) {
    using af = EffectMeshAnimationRenderState;
    const Rgba red{255, 0, 0, 255}, green{0, 255, 0, 255};
    struct Case {
        const char* name;
        std::optional<std::uint32_t> channels; // none: no animation state on the entity
        float weight;
        // Pixels at x = 3, 10, 16, 21 and 28 (centres at -3.9, -1.72, 0.16, 1.72 and 3.9 m).
        Rgba expected[5];
    };
    // In frame 0 the quad covers x from -5 to -1, so pixel 3 at -3.9 m has U = 0.27 and is red,
    // and pixel 10 at -1.72 m has U = 0.82 and is green. Without state, pixel 16 has U = 0.54,
    // just past the seam, and pure green there requires that the two texels are not blended.
    const Case cases[] = {
        {"position, frame 0: the quad 3 m left", af::POSITION, 0.0f, {red, green, black, black, black}},
        {"position, frame 1: the quad 3 m right", af::POSITION, 1.0f, {black, black, black, red, green}},
        {"position and uv, frame 0: every U 0.25", af::POSITION | af::UV, 0.0f, {red, red, black, black, black}},
        {"position and uv, frame 1: every U 0.75", af::POSITION | af::UV, 1.0f, {black, black, black, green, green}},
        {"uv only: the mesh's own square", af::UV, 1.0f, {black, green, green, green, black}},
        {"no state: the mesh as it is", std::nullopt, 0.0f, {black, red, green, green, black}},
    };
    for (const Case& c : cases) {
        CLIENT_RENDER_APP_OR_RETURN(app);
        engine::World& w = app.world();
        *w.resource_mut<ZoneLighting>() = testing::neutral_lighting();
        testing::spawn_camera(w, Vec3(0, 0, 5));
        EffectMeshMaterial m;
        m.base_texture = testing::add_asset(app, red_green());
        m.animation_texture = testing::add_asset(app, two_frame_animation());
        const auto mesh = testing::add_asset(app, unlit_quad());
        const engine::Entity e =
            testing::spawn_mesh(w, mesh, testing::add_asset(app, std::move(m)), engine::Transform{});
        if (c.channels) {
            // Shifts bind tighter than `|`, so the first value is the channel flags in the low
            // bits plus a 2 above them, the number of frames in the texture. The second packs
            // frame 0 in the low half and frame 1 in the high half. A weight of 0 shows the first
            // frame and a weight of 1 the second.
            w.insert(e, EffectMeshAnimationRenderState{*c.channels | 2u << 4, 0u | 1u << 16, c.weight, 1.0f});
        }
        ASSERT_TRUE(app.step(0.016).has_value());
        const auto pixels = testing::frame_pixels(app);
        // Channels and weight together give each case its own file name, with 99 standing for the
        // case without animation state.
        testing::write_frame_png(pixels, std::string("effect_mesh_") + std::to_string(c.channels.value_or(99)) + "_" +
                                             std::to_string(static_cast<int>(c.weight)));
        const std::uint32_t xs[] = {3, 10, 16, 21, 28};
        for (int i = 0; i < 5; ++i) {
            expect_near(testing::pixel_at(pixels, xs[i], 16), c.expected[i],
                        std::string(c.name) + " at x " + std::to_string(xs[i]));
        }
    }
}

// The quad of `unlit_quad` moved 3 m left in frame 0 and 3 m right in frame 1, as a motion file's
// vertex channels (game units: centimetres, Z up), packed by the motion-texture loader.
engine::Image packed_motion_texture() {
    namespace vfr = vosk_file_readers;
    const Vec3 corners[] = {{-2, -2, 0}, {2, -2, 0}, {2, 2, 0}, {-2, 2, 0}};
    vfr::ZmoFile zmo;
    zmo.fps = 30;
    zmo.num_frames = 2;
    for (std::uint32_t v = 0; v < 4; ++v) {
        vfr::ZmoChannel::Position position;
        for (const float shift : {-3.0f, 3.0f}) {
            // World (x, y, z) in metres is game (100 x, -100 z, 100 y).
            const Vec3 p = corners[v] + Vec3(shift, 0, 0);
            // Corner 0 in frame 0 is (-5, -2, 0) m and becomes (-500, 0, -200) in game units. The
            // loader has to undo both the scale and the axis swap for the mesh to land where the
            // test looks.
            position.values.push_back(vfr::Vec3<float>{p.x * 100.0f, -p.z * 100.0f, p.y * 100.0f});
        }
        // The channel is keyed by the vertex index, which ties it to the vertices of `unlit_quad`.
        // Only position channels exist, so the texture is used for movement and not for UVs.
        zmo.channels.emplace_back(v, vfr::ZmoChannel{position});
    }
    auto packed = zmo_to_texture_asset(zmo);
    // A non-fatal check is needed because googletest's fatal assertions only work in functions
    // returning void. On failure the error is recorded and an empty image is returned.
    EXPECT_TRUE(packed.has_value());
    return packed ? std::move(packed->image) : engine::Image{};
}

// Runs the same movement through the real loader instead of a hand-built texture, so the loader's
// packing and the shader's reading have to agree.
TEST(EffectMeshMaterialPixels, motion_texture_from_the_loader_moves_the_mesh) {
    using af = EffectMeshAnimationRenderState;
    for (const float weight : {0.0f, 1.0f}) {
        CLIENT_RENDER_APP_OR_RETURN(app);
        engine::World& w = app.world();
        *w.resource_mut<ZoneLighting>() = testing::neutral_lighting();
        testing::spawn_camera(w, Vec3(0, 0, 5));
        EffectMeshMaterial m;
        m.base_texture = testing::add_asset(app, red_green());
        m.animation_texture = testing::add_asset(app, packed_motion_texture());
        const engine::Entity e = testing::spawn_mesh(w, testing::add_asset(app, unlit_quad()),
                                                     testing::add_asset(app, std::move(m)), engine::Transform{});
        // Only the position flag is set, so the UVs come from the mesh. The last value, an alpha
        // of 0, must not make the quad disappear, since the alpha flag is off.
        w.insert(e, EffectMeshAnimationRenderState{af::POSITION | 2u << 4, 0u | 1u << 16, weight, 0.0f});
        ASSERT_TRUE(app.step(0.016).has_value());
        const auto pixels = testing::frame_pixels(app);
        const bool right = weight == 1.0f;
        // The moved quad keeps its red left half and green right half. Pixel 3 falls in the red
        // half when it is moved left, pixel 28 in the green half when it is moved right, and the
        // centre is uncovered in both frames.
        expect_near(testing::pixel_at(pixels, 3, 16), right ? black : Rgba{255, 0, 0, 255}, "far left");
        expect_near(testing::pixel_at(pixels, 16, 16), black, "centre");
        expect_near(testing::pixel_at(pixels, 28, 16), right ? Rgba{0, 255, 0, 255} : black, "far right");
    }
}

// Draws a white quad over blue under each lighting and alpha rule. Texel alpha 100 gives a =
// 0.392. Blended, red and green become a, and blue becomes a + (1 - a) = 1.
TEST(EffectMeshMaterialPixels, lighting_with_normals_and_the_alpha_rules_over_a_blue_backdrop) {
    using af = EffectMeshAnimationRenderState;
    using engine::gpu::BlendFactor;
    struct Case {
        const char* name;
        bool normals, alpha_enabled, alpha_test, animated_alpha;
        std::uint8_t texel_alpha;
        Vec3 expected; // linear
    };
    const float a = 100.0f / 255.0f;
    // The test threshold lies between the two texel alphas: 100 / 255 = 0.392 is discarded and 128
    // / 255 = 0.502 is kept and drawn opaque. With animation alpha, 0.392 × 0.5 = 0.196 is blended
    // instead, although it is below the threshold and `alpha_enabled` is false.
    const Case cases[] = {
        {"lit by half the map ambient, opaque", true, false, false, false, 100, Vec3(0.5f)},
        {"unlit, blended", false, true, false, false, 100, Vec3(a, a, 1.0f)},
        {"alpha test discards below 0.5", false, false, true, false, 100, Vec3(0, 0, 1)},
        {"alpha test passes at 0.5 and up, alpha 1", false, false, true, false, 128, Vec3(1.0f)},
        {"animation alpha replaces the test", false, false, true, true, 100, Vec3(a * 0.5f, a * 0.5f, 1.0f)},
    };
    for (const Case& c : cases) {
        CLIENT_RENDER_APP_OR_RETURN(app);
        engine::World& w = app.world();
        ZoneLighting lighting = testing::neutral_lighting();
        lighting.map_ambient_color = Vec3(0.5f);
        *w.resource_mut<ZoneLighting>() = lighting;
        testing::spawn_camera(w, Vec3(0, 0, 5));
        ObjectMaterial blue;
        blue.base_texture = testing::add_asset(app, testing::solid_image(1, 1, {0, 0, 255, 255}));
        testing::spawn_mesh(w, testing::add_asset(app, testing::quad_mesh(40.0f)),
                            testing::add_asset(app, std::move(blue)), engine::Transform::from_xyz(0, 0, -1));
        EffectMeshMaterial m;
        m.base_texture = testing::add_asset(app, testing::solid_image(1, 1, {255, 255, 255, c.texel_alpha}));
        // The blend factors are set in every case, so the opaque ones also show that the factors
        // have no effect unless blending is on.
        m.src_blend_factor = BlendFactor::SrcAlpha;
        m.dst_blend_factor = BlendFactor::OneMinusSrcAlpha;
        m.alpha_enabled = c.alpha_enabled;
        m.alpha_test = c.alpha_test;
        if (c.animated_alpha) {
            m.animation_texture = testing::add_asset(app, two_frame_animation());
        }
        // Both meshes are 4 m squares. They differ in having normals or not, and that alone
        // decides whether the map ambient colour of 0.5 darkens the quad.
        const auto mesh = testing::add_asset(app, c.normals ? testing::quad_mesh(4.0f) : unlit_quad());
        const engine::Entity e =
            testing::spawn_mesh(w, mesh, testing::add_asset(app, std::move(m)), engine::Transform{});
        if (c.animated_alpha) {
            // Only the alpha flag is set, with both frame numbers 0, so the quad keeps its own
            // position and UVs and just the last value, 0.5, takes effect.
            w.insert(e, EffectMeshAnimationRenderState{af::ALPHA | 2u << 4, 0, 0.0f, 0.5f});
        }
        ASSERT_TRUE(app.step(0.016).has_value());
        const auto pixels = testing::frame_pixels(app);
        testing::write_frame_png(pixels, std::string("effect_mesh_alpha_") + c.name);
        // The blue backdrop is lit by the map ambient colour too (objects without a lightmap are
        // lit as characters, whose colours stay white here).
        testing::expect_pixel(testing::pixel_at(pixels, 16, 16), c.expected, c.name);
    }
}

} // namespace
} // namespace vosk_client
