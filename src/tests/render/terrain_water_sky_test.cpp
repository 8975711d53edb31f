#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include <glm/gtc/quaternion.hpp>

#include "src/render/object_material.hpp"
#include "src/render/sky_material.hpp"
#include "src/render/terrain_material.hpp"
#include "src/render/water_material.hpp"
#include "src/tests/render/render_test_app.hpp"

namespace vosk_client {
namespace {

using testing::Rgba;

std::vector<std::uint8_t> texel_row(std::initializer_list<Rgba> texels) {
    std::vector<std::uint8_t> out;
    for (const Rgba& t : texels) {
        out.insert(out.end(), {static_cast<std::uint8_t>(t.r), static_cast<std::uint8_t>(t.g),
                               static_cast<std::uint8_t>(t.b), static_cast<std::uint8_t>(t.a)});
    }
    return out;
}

engine::Vec4 linear_rgba(Rgba c) {
    return {testing::srgb_to_linear(c.r), testing::srgb_to_linear(c.g), testing::srgb_to_linear(c.b), c.a / 255.0f};
}

TEST(TerrainMaterial, layer2_uv_transforms) {
    const engine::Vec2 uv{0.2f, 0.7f};
    struct Case {
        std::uint32_t transform;
        engine::Vec2 expected;
    };
    for (const Case& c : {Case{0, {0.2f, 0.7f}}, Case{1, {0.2f, 0.7f}}, Case{2, {0.8f, 0.7f}}, Case{3, {0.2f, 0.3f}},
                          Case{4, {0.8f, 0.3f}}, Case{5, {0.7f, 0.8f}}, Case{6, {0.7f, 0.2f}}, Case{7, {0.2f, 0.7f}}}) {
        const engine::Vec2 got = terrain_layer2_uv(c.transform, uv);
        EXPECT_NEAR(got.x, c.expected.x, 1e-6f) << c.transform;
        EXPECT_NEAR(got.y, c.expected.y, 1e-6f) << c.transform;
    }
}

TEST(TerrainMaterialPixels, two_layers_mixed_by_the_second_alpha_times_twice_the_lightmap) {
    const Rgba a{200, 40, 40, 255}, b{40, 200, 40, 255};
    struct Case {
        const char* name;
        std::uint32_t layer1, layer2, transform;
        std::uint8_t layer2_alpha;
        // Expected left and right texel colours before the lightmap (linear).
        engine::Vec3 left, right;
        std::size_t list_length;
    };
    const Rgba c{40, 40, 200, 0}, d{200, 200, 40, 0};
    auto lin = [](Rgba x) { return testing::linear_of(x); };
    auto mixed = [&](Rgba one, Rgba two, float alpha) { return glm::mix(lin(one), lin(two), alpha); };
    const Case cases[] = {
        {"second layer transparent", 1, 2, 0, 0, lin(a), lin(b), 3},
        {"second layer opaque", 1, 2, 0, 255, lin(c), lin(d), 3},
        {"transform 1 is none", 1, 2, 1, 255, lin(c), lin(d), 3},
        {"mirrored x", 1, 2, 2, 255, lin(d), lin(c), 3},
        {"mirrored both", 1, 2, 4, 255, lin(d), lin(c), 3},
        {"half", 1, 2, 0, 128, mixed(a, c, 128 / 255.0f), mixed(b, d, 128 / 255.0f), 3},
        {"layer past the list is white", 1, 7, 0, 255, engine::Vec3(1.0f), engine::Vec3(1.0f), 3},
        {"layer 105 of a 120-long list is white", 1, 105, 0, 255, engine::Vec3(1.0f), engine::Vec3(1.0f), 120},
    };
    for (const Case& k : cases) {
        CLIENT_RENDER_APP_OR_RETURN(app);
        engine::World& w = app.world();
        *w.resource_mut<ZoneLighting>() = testing::neutral_lighting();
        testing::spawn_camera(w, engine::Vec3(0, 0, 5));
        const Rgba c2{c.r, c.g, c.b, k.layer2_alpha}, d2{d.r, d.g, d.b, k.layer2_alpha};
        TerrainMaterial material;
        material.textures.push_back(testing::add_asset(app, testing::solid_image(1, 1, {128, 128, 128, 255})));
        material.textures.push_back(testing::add_asset(app, testing::rgba_image(4, 1, texel_row({a, a, b, b}))));
        material.textures.push_back(testing::add_asset(app, testing::rgba_image(4, 1, texel_row({c2, c2, d2, d2}))));
        while (material.textures.size() < k.list_length) {
            material.textures.push_back(material.textures[1]);
        }
        engine::Mesh mesh = testing::quad_mesh(10.0f);
        mesh.insert_attribute(Vertex_TileInfo,
                              std::vector<std::uint32_t>(4, k.layer1 | k.layer2 << 8 | k.transform << 16));
        testing::spawn_mesh(w, testing::add_asset(app, std::move(mesh)), testing::add_asset(app, std::move(material)),
                            engine::Transform{});
        ASSERT_TRUE(app.step(0.016).has_value());
        const auto pixels = testing::frame_pixels(app);
        testing::write_frame_png(pixels, std::string("terrain_") + k.name);
        const float lightmap = 128.0f / 255.0f * 2.0f; // data, not colour
        testing::expect_pixel(testing::pixel_at(pixels, 8, 16), k.left * lightmap, std::string(k.name) + " left");
        testing::expect_pixel(testing::pixel_at(pixels, 24, 16), k.right * lightmap, std::string(k.name) + " right");
    }
}

TEST(WaterMaterial, frame_choice_from_the_clock) {
    struct Case {
        float seconds;
        std::int32_t current, next;
        float weight;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (const Case& c : {Case{2.45f, 24, 0, 0.5f}, Case{0.0f, 0, 1, 0.0f}, Case{0.13f, 1, 2, 0.3f},
                          Case{3599.99f, 24, 0, 0.9f}, Case{nan, 0, 1, nan}, Case{1e30f, 22, 23, 0.0f}}) {
        const WaterPushConstantData d = water_push_constant_data(c.seconds);
        EXPECT_EQ(d.current_index, c.current) << c.seconds;
        EXPECT_EQ(d.next_index, c.next) << c.seconds;
        if (std::isnan(c.weight)) {
            EXPECT_TRUE(std::isnan(d.next_weight));
        } else {
            EXPECT_NEAR(d.next_weight, c.weight, 2e-3f) << c.seconds;
        }
    }
}

// The frame colours: every frame different.
Rgba water_frame_colour(int i) {
    return {10 * i, 100, 200 - 5 * i, 255};
}

TEST(WaterMaterialPixels, frames_cross_fade_and_add_to_the_background) {
    struct Case {
        const char* name;
        double seconds;
        std::size_t frames;
        std::uint8_t alpha;
    };
    for (const Case& c : {Case{"2.45 s", 2.45, 25, 255}, Case{"1.23 s", 1.23, 25, 255}, Case{"alpha 0", 2.45, 25, 0},
                          Case{"missing frame", 1.0, 3, 255}}) {
        CLIENT_RENDER_APP_OR_RETURN(app);
        engine::World& w = app.world();
        *w.resource_mut<ZoneLighting>() = testing::neutral_lighting();
        testing::spawn_camera(w, engine::Vec3(0, 0, 5));
        const Rgba backdrop{40, 0, 0, 255};
        ObjectMaterial back;
        back.base_texture = testing::add_asset(app, testing::solid_image(1, 1, backdrop));
        testing::spawn_mesh(w, testing::add_asset(app, testing::quad_mesh(40.0f)),
                            testing::add_asset(app, std::move(back)), engine::Transform::from_xyz(0, 0, -1));
        WaterMaterial water;
        std::vector<engine::Vec4> colours;
        for (std::size_t i = 0; i < WATER_MATERIAL_FRAMES; ++i) {
            Rgba colour = water_frame_colour(static_cast<int>(i));
            colour.a = c.alpha;
            colours.push_back(i < c.frames ? linear_rgba(colour) : engine::Vec4(1.0f));
            if (i < c.frames) {
                water.textures.push_back(testing::add_asset(app, testing::solid_image(1, 1, colour)));
            }
        }
        testing::spawn_mesh(w, testing::add_asset(app, testing::quad_mesh(40.0f)),
                            testing::add_asset(app, std::move(water)), engine::Transform{});
        app.advance(c.seconds);
        ASSERT_TRUE(app.step(0.0).has_value());
        const auto* push = w.resource<engine::RenderWorld>()->resource<WaterPushConstantData>();
        ASSERT_NE(push, nullptr);
        const WaterPushConstantData want = water_push_constant_data(w.resource<engine::Time>()->elapsed_wrapped());
        ASSERT_EQ(push->current_index, want.current_index) << c.name;
        const engine::Vec4 water_colour =
            glm::mix(colours[static_cast<std::size_t>(push->current_index)],
                     colours[static_cast<std::size_t>(push->next_index)], push->next_weight);
        const engine::Vec3 expected = testing::linear_of(backdrop) + engine::Vec3(water_colour) * water_colour.a;
        const auto pixels = testing::frame_pixels(app);
        testing::write_frame_png(pixels, std::string("water_") + c.name);
        testing::expect_pixel(testing::pixel_at(pixels, 16, 16), expected, c.name);
    }
}

TEST(SkyMaterial, day_weight_by_time_of_day) {
    struct Case {
        ZoneTimeState state;
        float percent;
        float weight;
    };
    for (const Case& c : {Case{ZoneTimeState::Morning, 0.25f, 0.25f}, Case{ZoneTimeState::Day, 0.7f, 1.0f},
                          Case{ZoneTimeState::Evening, 0.25f, 0.75f}, Case{ZoneTimeState::Night, 0.5f, 0.0f}}) {
        EXPECT_FLOAT_EQ(sky_day_weight(ZoneTime{c.state, c.percent}), c.weight);
    }
}

TEST(SkyMaterialPixels, the_sky_fades_between_night_and_day_follows_only_the_camera_rotation_and_lies_behind_all) {
    const Rgba day{90, 160, 230, 255}, night{10, 20, 60, 255};
    struct Case {
        const char* name;
        ZoneTime time;
        bool with_night;
        engine::Vec3 camera;
        float expected_weight;
    };
    for (const Case& c : {Case{"morning", {ZoneTimeState::Morning, 0.25f}, true, {0, 0, 0}, 0.25f},
                          Case{"evening, camera moved", {ZoneTimeState::Evening, 0.5f}, true, {300, 40, -900}, 0.5f},
                          Case{"night without a night image", {ZoneTimeState::Night, 0.0f}, false, {0, 0, 0}, 0.0f}}) {
        CLIENT_RENDER_APP_OR_RETURN(app);
        engine::World& w = app.world();
        *w.resource_mut<ZoneLighting>() = testing::neutral_lighting();
        w.insert_resource(c.time);
        testing::spawn_camera(w, c.camera);
        SkyMaterial sky;
        sky.texture_day = testing::add_asset(app, testing::solid_image(1, 1, day));
        if (c.with_night) {
            sky.texture_night = testing::add_asset(app, testing::solid_image(1, 1, night));
        }
        // A dome stand-in: a quad 1 m in front of its origin, scaled by 10, far from the camera.
        engine::Mesh dome = testing::quad_mesh(4.0f);
        for (engine::Vec3& p : std::get<std::vector<engine::Vec3>>(dome.attributes[engine::mesh_attribute::Position])) {
            p.z = -1.0f;
        }
        engine::Transform sky_transform = engine::Transform::from_scale(engine::Vec3(10.0f));
        sky_transform.translation = engine::Vec3(5000, 0, 0);
        w.spawn(testing::add_asset(app, std::move(dome)), testing::add_asset(app, std::move(sky)), sky_transform,
                engine::GlobalTransform{}, engine::Visibility::Inherited, engine::ComputedVisibility{},
                engine::SkipFrustumCulling{});
        // An object far behind the sky's place still covers it.
        testing::spawn_mesh(w, testing::add_asset(app, testing::quad_mesh(200.0f)),
                            testing::add_asset(app, ObjectMaterial{}),
                            engine::Transform::from_translation(c.camera + engine::Vec3(0, 0, -1000)));
        ASSERT_TRUE(app.step(0.016).has_value());
        const auto pixels = testing::frame_pixels(app);
        testing::write_frame_png(pixels, std::string("sky_") + c.name);
        const engine::Vec3 night_colour = c.with_night ? testing::linear_of(night) : engine::Vec3(1.0f);
        testing::expect_pixel(testing::pixel_at(pixels, 2, 2),
                              glm::mix(night_colour, testing::linear_of(day), c.expected_weight), c.name);
        testing::expect_pixel(testing::pixel_at(pixels, 16, 16), engine::Vec3(1.0f), "the object covers the sky");
    }
}

} // namespace
} // namespace vosk_client

namespace vosk_client {
namespace {

// The sun shining along (1, 0, −1) past a 1 m wide post 2 m in front of the receiver (at the left
// edge of the view), whose shadow falls on x from −1 to 0: a lightmapped receiver keeps 0.8 of its
// lightmap there. (Only entities in the view are extracted, so the post must be in view.)
TEST(TerrainMaterialPixels, full_shadow_scales_the_lightmap_by_0_8) {
    for (const bool terrain : {true, false}) {
        CLIENT_RENDER_APP_OR_RETURN(app);
        engine::World& w = app.world();
        *w.resource_mut<ZoneLighting>() = testing::neutral_lighting();
        testing::spawn_camera(w, engine::Vec3(0, 0, 5));
        engine::DirectionalLight sun;
        sun.shadows_enabled = true;
        w.spawn(sun, engine::ShadowCascade{engine::Vec3(0.0f), 12.0f, 40.0f},
                engine::Transform::from_rotation(
                    glm::quatLookAtRH(glm::normalize(engine::Vec3(1, 0, -1)), engine::Vec3(0, 1, 0))),
                engine::GlobalTransform{});
        testing::spawn_mesh(w, testing::add_asset(app, testing::quad_mesh(1.0f)),
                            testing::add_asset(app, ObjectMaterial{}),
                            engine::Transform{engine::Vec3(-2.5f, 0.0f, 2.0f), engine::Quat(1, 0, 0, 0),
                                              engine::Vec3(1.0f, 6.0f, 1.0f)});
        const Rgba tile{180, 120, 60, 255};
        const auto lightmap = testing::add_asset(app, testing::solid_image(1, 1, {128, 128, 128, 255}));
        const auto texture = testing::add_asset(app, testing::solid_image(1, 1, tile));
        engine::Mesh mesh = testing::quad_mesh(10.0f);
        engine::Entity receiver;
        if (terrain) {
            mesh.insert_attribute(Vertex_TileInfo, std::vector<std::uint32_t>(4, 1u | 1u << 8));
            TerrainMaterial material{{lightmap, texture}};
            receiver = testing::spawn_mesh(w, testing::add_asset(app, std::move(mesh)),
                                           testing::add_asset(app, std::move(material)), engine::Transform{});
        } else {
            ObjectMaterial material;
            material.base_texture = texture;
            material.lightmap_texture = lightmap;
            receiver = testing::spawn_mesh(w, testing::add_asset(app, std::move(mesh)),
                                           testing::add_asset(app, std::move(material)), engine::Transform{});
        }
        w.insert(receiver, engine::NoShadowCast{});
        ASSERT_TRUE(app.step(0.016).has_value());
        const auto pixels = testing::frame_pixels(app);
        testing::write_frame_png(pixels, terrain ? "terrain_shadow" : "object_shadow");
        const engine::Vec3 lit = testing::linear_of(tile) * (128.0f / 255.0f * 2.0f);
        testing::expect_pixel(testing::pixel_at(pixels, 14, 16), lit * 0.8f,
                              terrain ? "terrain, shaded" : "object, shaded");
        testing::expect_pixel(testing::pixel_at(pixels, 27, 16), lit, terrain ? "terrain, lit" : "object, lit");
    }
}

} // namespace
} // namespace vosk_client

namespace vosk_client {
namespace {

// The sky follows its entity's rotation and scale (not its translation): turned around, the dome
// stand-in lies behind the camera; squeezed sideways, it covers only the middle of the view.
TEST(SkyMaterialPixels, rotating_or_scaling_the_sky_entity_moves_the_sky) {
    struct Case {
        const char* name;
        engine::Quat rotation;
        engine::Vec3 scale;
        bool edge_sky;
        bool centre_sky;
    };
    const engine::Quat none(1, 0, 0, 0);
    const engine::Quat turned = glm::angleAxis(3.1415927f, engine::Vec3(0, 1, 0));
    for (const Case& c : {Case{"plain", none, engine::Vec3(10.0f), true, true},
                          Case{"turned around", turned, engine::Vec3(10.0f), false, false},
                          Case{"squeezed", none, engine::Vec3(1.0f, 10.0f, 10.0f), false, true}}) {
        CLIENT_RENDER_APP_OR_RETURN(app);
        engine::World& w = app.world();
        testing::spawn_camera(w, engine::Vec3(40, 0, 0));
        SkyMaterial sky;
        sky.texture_day = testing::add_asset(app, testing::solid_image(1, 1, {90, 160, 230, 255}));
        engine::Mesh dome = testing::quad_mesh(4.0f);
        for (engine::Vec3& p : std::get<std::vector<engine::Vec3>>(dome.attributes[engine::mesh_attribute::Position])) {
            p.z = -1.0f;
        }
        w.spawn(testing::add_asset(app, std::move(dome)), testing::add_asset(app, std::move(sky)),
                engine::Transform{engine::Vec3(0.0f), c.rotation, c.scale}, engine::GlobalTransform{},
                engine::Visibility::Inherited, engine::ComputedVisibility{}, engine::SkipFrustumCulling{});
        ASSERT_TRUE(app.step(0.016).has_value());
        const auto pixels = testing::frame_pixels(app);
        EXPECT_EQ(testing::pixel_at(pixels, 2, 16).b > 0, c.edge_sky) << c.name;
        EXPECT_EQ(testing::pixel_at(pixels, 16, 16).b > 0, c.centre_sky) << c.name;
    }
}

// Water writes no depth: a blended quad drawn after it (its origin is nearer, so it sorts after
// the water) whose surface lies behind the water still shows.
TEST(WaterMaterialPixels, water_hides_nothing_drawn_after_it) {
    CLIENT_RENDER_APP_OR_RETURN(app);
    engine::World& w = app.world();
    *w.resource_mut<ZoneLighting>() = testing::neutral_lighting();
    testing::spawn_camera(w, engine::Vec3(0, 0, 5));
    WaterMaterial water{{testing::add_asset(app, testing::solid_image(1, 1, {0, 0, 80, 255}))}};
    testing::spawn_mesh(w, testing::add_asset(app, testing::quad_mesh(40.0f)),
                        testing::add_asset(app, std::move(water)), engine::Transform{});
    ObjectMaterial red;
    red.base_texture = testing::add_asset(app, testing::solid_image(1, 1, {255, 0, 0, 255}));
    red.alpha_value = 0.999f;
    engine::Mesh behind = testing::quad_mesh(40.0f);
    for (engine::Vec3& p : std::get<std::vector<engine::Vec3>>(behind.attributes[engine::mesh_attribute::Position])) {
        p.z = -3.0f; // 2 m behind the water once placed at z = 1
    }
    testing::spawn_mesh(w, testing::add_asset(app, std::move(behind)), testing::add_asset(app, std::move(red)),
                        engine::Transform::from_xyz(0, 0, 1));
    ASSERT_TRUE(app.step(0.016).has_value());
    const testing::Rgba centre = testing::pixel_at(testing::frame_pixels(app), 16, 16);
    EXPECT_GT(centre.r, 240) << "the red quad behind the water, drawn after it";
}

} // namespace
} // namespace vosk_client
