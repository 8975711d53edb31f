/*
 * Checks zone lighting at two levels. The first tests look at values: the packed uniform bytes,
 * the sun's rotation, what the plugins put into the world and how many fields the registered types
 * have. The pixel tests render one white quad per case, read back the pixel at 16, 16 and compare
 * it with an expected colour. In the fog test one ZoneLighting value feeds both sides: it goes
 * into the world for the renderer, and through extract_zone_lighting into cpu_fog for the expected
 * colour.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "engine/ecs/type_registry.hpp"
#include "src/render/object_material.hpp"
#include "src/render/zone_lighting.hpp"
#include "src/tests/render/render_test_app.hpp"

namespace vosk_client {
namespace {

// Copies the bytes with memcpy because a byte array promises no alignment for reading a float in
// place. The offset counts bytes, and offset + 4 must not pass the end of the array.
float read_f32(const std::array<std::uint8_t, zone_lighting_uniform_size>& b, std::size_t offset) {
    float v = 0.0f;
    std::memcpy(&v, b.data() + offset, 4);
    return v;
}

TEST(ZoneLighting, extraction_packs_the_112_byte_layout_and_switches_fog_off_by_flag) {
    ZoneLighting l;
    l.map_ambient_color = {0.1f, 0.2f, 0.3f};
    l.fog_color = {0.4f, 0.5f, 0.6f};
    l.light_direction = {0.0f, 1.0f, 0.0f};
    const auto bytes = extract_zone_lighting(l).to_bytes();
    // A vector takes 16 bytes, x, y, z and then w, so the ambient red is at 0, its blue at 8 and
    // its w at 12.
    EXPECT_FLOAT_EQ(read_f32(bytes, 0), 0.1f);
    EXPECT_FLOAT_EQ(read_f32(bytes, 8), 0.3f);
    EXPECT_FLOAT_EQ(read_f32(bytes, 12), 1.0f) << "w = 1";
    // The light direction starts at byte 48, which puts y at 48 + 4 = 52 and w at 48 + 12 = 60.
    EXPECT_FLOAT_EQ(read_f32(bytes, 52), 1.0f) << "light direction y";
    EXPECT_FLOAT_EQ(read_f32(bytes, 60), 1.0f) << "light direction w = 1";
    EXPECT_FLOAT_EQ(read_f32(bytes, 68), 0.5f);
    // Nothing above sets the fog numbers, so the checks from byte 80 on pin the defaults of
    // ZoneLighting. Changing a default means changing it here as well.
    EXPECT_FLOAT_EQ(read_f32(bytes, 80), 0.0018f);
    EXPECT_FLOAT_EQ(read_f32(bytes, 88), 0.75f);
    EXPECT_FLOAT_EQ(read_f32(bytes, 92), 0.85f);
    EXPECT_FLOAT_EQ(read_f32(bytes, 96), 0.98f);
    // The last float ends at byte 100. The rest of the block has to be written as zeros and not
    // left with whatever the memory held.
    for (std::size_t i = 100; i < zone_lighting_uniform_size; ++i) {
        EXPECT_EQ(bytes[i], 0) << "padding byte " << i;
    }

    l.color_fog_enabled = false;
    l.alpha_fog_enabled = false;
    const ZoneLightingUniformData off = extract_zone_lighting(l);
    EXPECT_EQ(off.fog_density, 0.0f);
    EXPECT_EQ(off.fog_min_density, 0.0f);
    // An upper limit of 0 forces the blend factor in cpu_fog to 0 for any fog amount, so no fog
    // colour is mixed in.
    EXPECT_EQ(off.fog_max_density, 0.0f);
    // The fog amount is clamped to at most 1, so it can't reach a threshold of 1e11. That way no
    // fragment fades or is discarded, and the formula needs no flag of its own.
    EXPECT_EQ(off.fog_alpha_range_start, 1e11f);
    EXPECT_EQ(off.fog_alpha_range_end, 1e11f);
}

TEST(ZoneLighting, the_sun_travels_against_the_default_light_direction) {
    // The rotated -Z axis is the way the sunlight travels, while light_direction points back
    // towards the light. Hence the minus signs in the comparisons.
    const engine::Vec3 forward = sun_rotation() * engine::Vec3(0.0f, 0.0f, -1.0f);
    const engine::Vec3 towards_light = ZoneLighting{}.light_direction;
    EXPECT_NEAR(forward.x, -towards_light.x, 1e-5f);
    EXPECT_NEAR(forward.y, -towards_light.y, 1e-5f);
    EXPECT_NEAR(forward.z, -towards_light.z, 1e-5f);
}

TEST(ZoneLighting, the_plugin_spawns_the_sun_sets_the_ambient_light_and_extracts_every_frame) {
    engine::TestApp app;
    app.add_plugin(engine::AssetPlugin{});
    app.add_plugin(engine::TransformPlugin{});
    app.add_plugin(engine::VisibilityPlugin{});
    app.add_plugin(engine::RenderPlugin{}); // headless: extraction only
    app.add_plugin(VoskRenderPlugin{});
    app.finish();
    ASSERT_TRUE(app.step(0.016).has_value());
    int suns = 0;
    app.world().query<engine::Data<const engine::DirectionalLight&>>().for_each(
        [&](const engine::DirectionalLight& light) {
            ++suns;
            EXPECT_TRUE(light.shadows_enabled);
            EXPECT_EQ(light.illuminance, 100000.0f);
        });
    EXPECT_EQ(suns, 1);
    EXPECT_FLOAT_EQ(app.world().resource<engine::AmbientLight>()->brightness, 0.9f);

    // The value changes after one frame has already run. Finding 0.5 in the render world after the
    // next step shows that extraction happens again and not just once at the start.
    app.world().resource_mut<ZoneLighting>()->fog_density = 0.5f;
    ASSERT_TRUE(app.step(0.016).has_value());
    const auto* data = app.world().resource<engine::RenderWorld>()->resource<ZoneLightingUniformData>();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->fog_density, 0.5f);
}

TEST(ZoneLighting, the_render_plugins_register_the_types_the_inspector_shows_and_edits) {
    engine::TestApp app;
    app.add_plugin(engine::AssetPlugin{});
    app.add_plugin(engine::TransformPlugin{});
    app.add_plugin(engine::VisibilityPlugin{});
    app.add_plugin(engine::RenderPlugin{}); // headless
    app.add_plugin(VoskRenderPlugin{});
    // The registry is read without finish() or a step, so the types have to be registered while
    // the plugins are being added.
    const auto* registry = app.world().resource<engine::TypeRegistry>();
    ASSERT_NE(registry, nullptr);
    const engine::TypeInfo* lighting = registry->find<ZoneLighting>();
    ASSERT_NE(lighting, nullptr);
    // These counts follow the registered fields, so registering another field on one of the three
    // types means raising its number here.
    EXPECT_EQ(lighting->fields.size(), 12u);
    const engine::TypeInfo* material = registry->find<ObjectMaterial>();
    ASSERT_NE(material, nullptr);
    EXPECT_EQ(material->fields.size(), 14u);
    const engine::TypeInfo* clip = registry->find<ObjectMaterialClipFace>();
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->fields.size(), 2u);
}

// CPU evaluation of the fog of a white, character-lit fragment at view depth z.
struct FogResult {
    engine::Vec3 rgb;
    float alpha;
    bool discarded;
};

// Since 1.442695 is log2(e), amount equals 1 - e^-(d*z)^2. With d = 0.05 and z = 10 the product is
// 0.5 and the amount is 1 - e^-0.25, about 0.22.
FogResult cpu_fog(const ZoneLightingUniformData& u, float z) {
    const float d = u.fog_density;
    const float amount = std::clamp(1.0f - std::exp2(-d * d * z * z * 1.442695f), 0.0f, 1.0f);
    // The upper limit is applied last and wins if the two limits cross. Only the tint uses this
    // limited factor; the alpha thresholds below compare the raw amount, so a capped colour can
    // still fade out.
    const float factor = std::min(std::max(amount, u.fog_min_density), u.fog_max_density);
    FogResult out{glm::mix(engine::Vec3(1.0f), engine::Vec3(u.fog_color), factor), 1.0f, false};
    if (amount >= u.fog_alpha_range_end) {
        out.discarded = true;
    } else if (amount >= u.fog_alpha_range_start) {
        // Reached only for amounts from the start up to but not including the end, so the divisor
        // is above zero. With thresholds of 0.85 and 0.98, an amount of 0.895 gives 1 - 0.045 /
        // 0.13, an alpha of about 0.65.
        out.alpha = 1.0f - (amount - u.fog_alpha_range_start) / (u.fog_alpha_range_end - u.fog_alpha_range_start);
    }
    return out;
}

TEST(ZoneLightingPixels, fog_at_chosen_depths_matches_the_cpu_formula) {
    struct Case {
        const char* name;
        float depth;
        float density;
        float min_density;
        bool color_fog;
        bool alpha_fog;
    };
    // At density 0.05 the raw amount is about 0.22 at depth 10, 0.89 at 30 and 0.998 at 50, which
    // covers plain tint, fading and discarding. At depth 2 it is only about 0.01, so the minimum
    // of 0.3 decides the tint.
    const Case cases[] = {
        {"near", 10.0f, 0.05f, 0.0f, true, true},
        {"capped and fading", 30.0f, 0.05f, 0.0f, true, true},
        {"discarded", 50.0f, 0.05f, 0.0f, true, true},
        {"alpha fog off", 50.0f, 0.05f, 0.0f, true, false},
        {"colour fog off", 30.0f, 0.05f, 0.0f, false, true},
        {"minimum tint", 2.0f, 0.05f, 0.3f, true, true},
        {"depth 0.1 m", 0.1f, 0.05f, 0.0f, true, true},
    };
    for (const Case& c : cases) {
        // Created inside the loop, so no camera or quad of an earlier case is left in the view.
        CLIENT_RENDER_APP_OR_RETURN(app);
        engine::World& w = app.world();
        ZoneLighting lighting;
        lighting.character_ambient_color = engine::Vec3(1.0f);
        lighting.fog_color = {0.1f, 0.3f, 0.8f};
        lighting.fog_density = c.density;
        lighting.fog_min_density = c.min_density;
        lighting.color_fog_enabled = c.color_fog;
        lighting.alpha_fog_enabled = c.alpha_fog;
        *w.resource_mut<ZoneLighting>() = lighting;
        // The quad stands at the origin, so the camera's z is the very depth that cpu_fog gets.
        // The quad's size grows with it, 41 for a depth of 10, to keep filling the view.
        testing::spawn_camera(w, engine::Vec3(0, 0, c.depth));
        // A character-lit white quad (no base texture: the white fallback) filling the view.
        testing::spawn_mesh(w, testing::add_asset(app, testing::quad_mesh(c.depth * 4.0f + 1.0f)),
                            testing::add_asset(app, ObjectMaterial{}), engine::Transform{});
        ASSERT_TRUE(app.step(0.016).has_value());
        const auto pixels = testing::frame_pixels(app);
        testing::write_frame_png(pixels, std::string("fog_") + c.name);
        // Using the real extraction here applies the flags and defaults in the same way on both
        // sides.
        const FogResult want = cpu_fog(extract_zone_lighting(lighting), c.depth);
        // The clear colour is black, so the blend leaves colour × alpha.
        const engine::Vec3 expected = want.discarded ? engine::Vec3(0.0f) : want.rgb * want.alpha;
        testing::expect_pixel(testing::pixel_at(pixels, 16, 16), expected, c.name);
    }
}

TEST(ZoneLightingPixels, character_lighting_facing_away_from_the_light_is_the_ambient_colour) {
    struct Case {
        engine::Vec3 towards_light;
        engine::Vec3 expected;
    };
    // The quad faces the camera on +Z. Light from (0, 0, 1) strikes it head on and adds the whole
    // diffuse 0.5 to the ambient colour, so 0.3 becomes 0.8. Light from behind or exactly from the
    // side adds nothing, and it must not darken the ambient colour either.
    for (const Case& c : {Case{{0, 0, -1}, {0.3f, 0.4f, 0.5f}}, Case{{0, 0, 1}, {0.8f, 0.9f, 1.0f}},
                          Case{{0, 1, 0}, {0.3f, 0.4f, 0.5f}}}) {
        CLIENT_RENDER_APP_OR_RETURN(app);
        engine::World& w = app.world();
        ZoneLighting lighting = testing::neutral_lighting();
        lighting.character_ambient_color = {0.3f, 0.4f, 0.5f};
        lighting.character_diffuse_color = engine::Vec3(0.5f);
        lighting.light_direction = c.towards_light;
        *w.resource_mut<ZoneLighting>() = lighting;
        testing::spawn_camera(w, engine::Vec3(0, 0, 5));
        testing::spawn_mesh(w, testing::add_asset(app, testing::quad_mesh(30.0f)),
                            testing::add_asset(app, ObjectMaterial{}), engine::Transform{});
        ASSERT_TRUE(app.step(0.016).has_value());
        testing::expect_pixel(testing::pixel_at(testing::frame_pixels(app), 16, 16), c.expected, "character light");
    }
}

} // namespace
} // namespace vosk_client
