#include <epoxy/gl.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>

#include "engine/ecs/query.hpp"
#include "engine/render/camera_3d.hpp"
#include "engine/render/cpu/image.hpp"
#include "engine/render/cpu/mesh.hpp"
#include "engine/render/render_plugin.hpp"
#include "engine/transform/visibility.hpp"
#include "src/components/zone_object.hpp"
#include "src/render/zone_lighting.hpp"
#include "src/resources/game_data.hpp"
#include "src/tests/render/generated_tree.hpp"
#include "src/tests/render/render_test_app.hpp"
#include "testing/files/png_writer.hpp"
#include "testing/render/zone_render_app.hpp"
#include "testing/sample_data/sample_data.hpp"

namespace vosk_client {
namespace {

constexpr std::uint32_t zone_view_width = 96;
constexpr std::uint32_t zone_view_height = 64;

testing::Rgba pixel(const std::vector<std::uint8_t>& p, std::uint32_t x, std::uint32_t y) {
    return testing::pixel_in(p, zone_view_width, x, y);
}

using testing::brightness;

// The sample zone's sky image is one DXT1 colour, 0x867F: (16, 51, 31) in 5:6:5 bits.
constexpr testing::Rgba sample_day_sky{132, 207, 255, 255};

struct GeneratedZoneRender : ::testing::Test {
    void SetUp() override {
        auto created = vosk_testing_render::ZoneRenderApp::create(vosk_testing_sample_data::small_sample_filesystem(),
                                                                  zone_view_width, zone_view_height);
        if (!created) {
            if (std::getenv("CI") == nullptr && !testing::mesa_egl_installed()) {
                GTEST_SKIP() << "no EGL: " << created.error().message();
            }
            FAIL() << created.error().message();
        }
        zone = std::move(*created);
    }

    std::vector<std::uint8_t> shot(const vosk_testing_render::ZoneCamera& camera, const char* name) {
        zone->set_camera(camera);
        EXPECT_TRUE(zone->frame().has_value());
        auto p = zone->pixels();
        vosk_testing_files::write_png_for_a_look(name, zone_view_width, zone_view_height, p);
        return p;
    }

    std::unique_ptr<vosk_testing_render::ZoneRenderApp> zone;
};

TEST_F(GeneratedZoneRender, terrain_below_the_sky_and_water_adding_its_colour) {
    ASSERT_TRUE(zone->load_zone(1).has_value());

    // Looking north over the zone: sky at the top, terrain at the bottom.
    const auto view = shot({{5100.0f, 25.0f, -5000.0f}, {5150.0f, 5.0f, -5200.0f}, 1.0f}, "zone_overview");
    EXPECT_GE(zone->stats().draws, 10u) << "the sky, the terrain blocks in view and the water";
    EXPECT_EQ(zone->stats().skipped_items, 0u);
    for (std::uint32_t x : {5u, 48u, 90u}) {
        const testing::Rgba sky = pixel(view, x, 1);
        EXPECT_NEAR(sky.r, sample_day_sky.r, 3) << x;
        EXPECT_NEAR(sky.g, sample_day_sky.g, 3) << x;
        EXPECT_NEAR(sky.b, sample_day_sky.b, 3) << x;
        const testing::Rgba ground = pixel(view, x, zone_view_height - 2);
        EXPECT_GT(std::abs(ground.b - sample_day_sky.b) + std::abs(ground.r - sample_day_sky.r), 30) << x;
    }

    // Straight down onto the water in a dip of block (32, 32), then the same view without the water.
    const vosk_testing_render::ZoneCamera down{{5170.0f, 40.0f, -5170.0f}, {5170.0f, 0.0f, -5171.0f}, 0.2f};
    const auto with_water = shot(down, "zone_water");
    zone->app().world().query<engine::Data<const ZoneObject&, engine::Visibility&>>().for_each(
        [](const ZoneObject& object, auto visibility) {
            if (std::holds_alternative<ZoneObject::Water>(object.value)) {
                *visibility = engine::Visibility::Hidden;
            }
        });
    const auto without_water = shot(down, "zone_no_water");
    EXPECT_GT(brightness(pixel(with_water, 48, 32)), brightness(pixel(without_water, 48, 32)) + 20);
}

// Away from the terrain and looking down, the view below the horizon is sky too, not the clear
// colour under the sky's lower edge.
TEST_F(GeneratedZoneRender, the_sky_reaches_below_the_horizon) {
    ASSERT_TRUE(zone->load_zone(1).has_value());
    const auto view = shot({{0.0f, 25.0f, 0.0f}, {0.0f, 0.0f, -50.0f}, 1.0f}, "zone_sky_below_horizon");
    for (std::uint32_t y : {1u, zone_view_height / 2, zone_view_height - 2}) {
        for (std::uint32_t x : {5u, 48u, 90u}) {
            const testing::Rgba sky = pixel(view, x, y);
            EXPECT_NEAR(sky.r, sample_day_sky.r, 3) << x << ", " << y;
            EXPECT_NEAR(sky.g, sample_day_sky.g, 3) << x << ", " << y;
            EXPECT_NEAR(sky.b, sample_day_sky.b, 3) << x << ", " << y;
        }
    }
}

TEST_F(GeneratedZoneRender, the_sky_turns_to_its_night_image_at_night) {
    zone->set_time(ZoneTime{ZoneTimeState::Night, 0.5f});
    ASSERT_TRUE(zone->load_zone(1).has_value());
    const auto view = shot({{5100.0f, 25.0f, -5000.0f}, {5150.0f, 5.0f, -5200.0f}, 1.0f}, "zone_night");
    // NIGHT*.DDS is 0x0865: (1, 3, 5) in 5:6:5 bits.
    const testing::Rgba sky = pixel(view, 48, 1);
    EXPECT_NEAR(sky.r, 8, 3);
    EXPECT_NEAR(sky.g, 12, 3);
    EXPECT_NEAR(sky.b, 41, 3);
}

// The zone's clock at noon and at night: the sky image, the lighting colours and the fog follow the
// sample sky's rows, and the night view is much darker than the noon one.
TEST_F(GeneratedZoneRender, noon_and_night_from_the_zone_clock) {
    ASSERT_TRUE(zone->load_zone(1).has_value());
    const auto& data = *zone->app().world().resource<GameData>();
    const vosk_data::ZoneListEntry& entry = *data.zone_list->get_zone(vosk_data::ZoneId(1));
    const vosk_data::SkyboxData& sky = *data.skybox_database->get_skybox(*entry.skybox_id);
    const vosk_testing_render::ZoneCamera over{{5100.0f, 25.0f, -5000.0f}, {5150.0f, 5.0f, -5200.0f}, 1.0f};

    ZoneTime noon;
    noon.overwrite = true;
    noon.overwrite_time = entry.day_time + (entry.evening_time - entry.day_time) / 2;
    zone->set_time(noon);
    ASSERT_TRUE(zone->frame().has_value());
    const auto day_view = shot(over, "zone_clock_noon");
    EXPECT_EQ(zone->app().world().resource<ZoneTime>()->state, ZoneTimeState::Day);
    const ZoneLighting day_light = *zone->app().world().resource<ZoneLighting>();
    EXPECT_FLOAT_EQ(day_light.map_ambient_color.r, sky.map_ambient_color[1][0]);
    EXPECT_FLOAT_EQ(day_light.fog_density, 0.0018f);

    ZoneTime night = noon;
    night.overwrite_time = entry.night_time;
    zone->set_time(night);
    ASSERT_TRUE(zone->frame().has_value());
    const auto night_view = shot(over, "zone_clock_night");
    EXPECT_EQ(zone->app().world().resource<ZoneTime>()->state, ZoneTimeState::Night);
    const ZoneLighting night_light = *zone->app().world().resource<ZoneLighting>();
    EXPECT_FLOAT_EQ(night_light.map_ambient_color.r, sky.map_ambient_color[3][0]);
    EXPECT_FLOAT_EQ(night_light.fog_color.r, 10.0f / 255.0f);

    const testing::Rgba day_sky = pixel(day_view, 48, 1);
    EXPECT_NEAR(day_sky.b, sample_day_sky.b, 3);
    EXPECT_LT(pixel(night_view, 48, 1).b, 60);
    for (std::uint32_t x : {5u, 48u, 90u}) {
        EXPECT_GT(brightness(pixel(day_view, x, zone_view_height - 2)),
                  brightness(pixel(night_view, x, zone_view_height - 2)) + 20)
            << x;
    }
}

// The lighting window's HDR switch with the client camera's tone mapping and dithering: the same
// view with bloom off (intensity 0) and on. Bloom spreads the bright sky over the terrain below
// the horizon, so the sharpest step between two rows of a column softens.
TEST_F(GeneratedZoneRender, bloom_softens_the_horizon_once_the_camera_draws_in_hdr) {
    ASSERT_TRUE(zone->load_zone(1).has_value());
    const vosk_testing_render::ZoneCamera over{{5100.0f, 25.0f, -5000.0f}, {5150.0f, 5.0f, -5200.0f}, 1.0f};
    const auto sharpest_step = [](const std::vector<std::uint8_t>& view, std::uint32_t x) {
        int step = 0;
        for (std::uint32_t y = 1; y < zone_view_height; ++y) {
            step = std::max(step, std::abs(brightness(pixel(view, x, y)) - brightness(pixel(view, x, y - 1))));
        }
        return step;
    };
    const auto ldr = shot(over, "zone_hdr_off");
    engine::World& world = zone->app().world();
    const auto camera = world.query<engine::Data<engine::Entity>, engine::With<engine::Camera>>().single();
    ASSERT_TRUE(camera.has_value());
    const engine::Entity entity = *camera;
    world.get_mut<engine::Camera>(entity)->hdr = true;
    engine::BloomSettings bloom;
    bloom.intensity = 0.0f;
    world.insert(entity, engine::Tonemapping::ReinhardLuminance, engine::DebandDither::Enabled, bloom);
    const auto bloom_off = shot(over, "zone_bloom_off");
    world.get_mut<engine::BloomSettings>(entity)->intensity = 0.5f;
    const auto bloom_on = shot(over, "zone_bloom_on");

    for (std::uint32_t x : {5u, 48u, 90u}) {
        EXPECT_LT(brightness(pixel(bloom_off, x, 1)), brightness(pixel(ldr, x, 1))) << "tone mapping bends the sky";
        EXPECT_GT(sharpest_step(bloom_off, x), 20) << x;
        EXPECT_LT(sharpest_step(bloom_on, x), sharpest_step(bloom_off, x) * 3 / 4) << x;
    }
}

// The OpenGL objects alive in the current context, by kind, found by asking for every name up to
// a bound well above what a few zones make.
std::map<std::string, std::size_t> live_gl_objects() {
    std::map<std::string, std::size_t> out;
    for (GLuint name = 1; name < 200000; ++name) {
        out["textures"] += glIsTexture(name) ? 1 : 0;
        out["buffers"] += glIsBuffer(name) ? 1 : 0;
        out["vertex arrays"] += glIsVertexArray(name) ? 1 : 0;
        out["samplers"] += glIsSampler(name) ? 1 : 0;
        out["framebuffers"] += glIsFramebuffer(name) ? 1 : 0;
    }
    for (GLuint name = 1; name < 20000; ++name) {
        out["programs"] += glIsProgram(name) ? 1 : 0;
    }
    return out;
}

TEST_F(GeneratedZoneRender, changing_zones_again_and_again_holds_no_more_than_the_first_round) {
    // One snapshot per zone of a round, taken once the zone is drawn.
    using Round = std::map<std::string, std::size_t>;
    std::vector<Round> rounds;
    // High above the zone's middle, looking down over all of it.
    zone->set_camera({{5120.0f, 600.0f, -5120.0f}, {5120.0f, 0.0f, -5121.0f}, 1.6f});
    for (int round = 0; round < 4; ++round) {
        Round counts;
        for (const std::uint16_t id : {1, 2, 4}) {
            ASSERT_TRUE(zone->load_zone(id).has_value()) << id;
            for (int frame = 0; frame < 3; ++frame) {
                ASSERT_TRUE(zone->frame().has_value());
            }
            engine::World& world = zone->app().world();
            Round zone_counts = live_gl_objects();
            zone_counts["entities"] = world.entity_count();
            zone_counts["images"] = world.resource<engine::Assets<engine::Image>>()->size();
            zone_counts["meshes"] = world.resource<engine::Assets<engine::Mesh>>()->size();
            zone_counts["prepared materials"] =
                world.resource<engine::RenderDevice>()->renderer->prepared_material_count();
            for (const auto& [name, count] : zone_counts) {
                counts[fmt::format("zone {} {}", id, name)] = count;
            }
        }
        rounds.push_back(std::move(counts));
    }
    EXPECT_EQ(rounds[3], rounds[1]);
}

// A building texture missing from the data: the buildings are drawn white, and the missing file
// is reported once, not on every frame that draws them.
TEST(GeneratedZoneMissingTexture, a_missing_texture_drawn_every_frame_is_read_and_reported_once) {
    auto tree = vosk_testing_sample_data::build_sample_data(vosk_testing_sample_data::SampleSize::Small);
    const std::string missing = "3DDATA/SAMPLE/ZONE/WALLS.DDS";
    ASSERT_EQ(tree.files.erase(missing), 1u);
    auto memory = std::make_unique<vosk_testing_files::MemoryDevice>();
    vosk_testing_sample_data::add_to_device(tree, *memory);
    std::vector<std::unique_ptr<vosk_file_readers::VirtualFilesystemDevice>> devices;
    devices.push_back(std::move(memory));
    auto created = vosk_testing_render::ZoneRenderApp::create(
        std::make_shared<const vosk_file_readers::VirtualFilesystem>(std::move(devices)), zone_view_width,
        zone_view_height);
    if (!created) {
        if (std::getenv("CI") == nullptr && !testing::mesa_egl_installed()) {
            GTEST_SKIP() << "no EGL: " << created.error().message();
        }
        FAIL() << created.error().message();
    }
    auto& zone = **created;
    zone.set_camera({{5120.0f, 600.0f, -5120.0f}, {5120.0f, 0.0f, -5121.0f}, 1.6f});
    ASSERT_TRUE(zone.load_zone(1).has_value()) << "every item drawn, the buildings in white";
    for (int frame = 0; frame < 60; ++frame) {
        ASSERT_TRUE(zone.frame().has_value());
    }
    EXPECT_EQ(zone.stats().skipped_items, 0u);
    EXPECT_EQ(zone.app().logs().count("Failed to load asset " + missing, spdlog::level::err), 1u);
}

} // namespace
} // namespace vosk_client
