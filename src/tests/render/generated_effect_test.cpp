#include <gtest/gtest.h>

#include <cstdlib>
#include <random>

#include "engine/app/system_config.hpp"
#include "engine/ecs/commands.hpp"
#include "engine/ecs/query.hpp"
#include "src/components/effect.hpp"
#include "src/effect_loader/effect_loader.hpp"
#include "src/resources/vfs_resource.hpp"
#include "src/systems/effects/particle_sequence_system.hpp"
#include "src/tests/render/generated_tree.hpp"
#include "src/tests/render/render_test_app.hpp"
#include "testing/files/png_writer.hpp"
#include "testing/render/zone_render_app.hpp"
#include "testing/sample_data/sample_data.hpp"

namespace vosk_client {
namespace {

constexpr std::uint32_t frame_width = 64;
constexpr std::uint32_t frame_height = 64;

testing::Rgba frame_pixel(const std::vector<std::uint8_t>& p, std::uint32_t x, std::uint32_t y) {
    return testing::pixel_in(p, frame_width, x, y);
}

using testing::brightness;

struct GeneratedEffectRender : ::testing::Test {
    void SetUp() override {
        auto created = vosk_testing_render::ZoneRenderApp::create(vosk_testing_sample_data::small_sample_filesystem(),
                                                                  frame_width, frame_height);
        if (!created) {
            if (std::getenv("CI") == nullptr && !testing::mesa_egl_installed()) {
                GTEST_SKIP() << "no EGL: " << created.error().message();
            }
            FAIL() << created.error().message();
        }
        zone = std::move(*created);
    }

    std::mt19937 rng{5}; // the particle keyframes' start times

    // Spawns the effect in `path` with its root at `position`, as the game does.
    std::optional<engine::Entity> spawn(std::string_view path, engine::Vec3 position) {
        engine::World& w = zone->app().world();
        engine::CommandBuffer buffer;
        engine::Commands commands(w, buffer);
        const auto root =
            spawn_effect(*w.resource<VfsResource>()->vfs, commands, *w.resource<engine::AssetServer>(),
                         *w.resource_mut<engine::Assets<ParticleMaterial>>(),
                         *w.resource_mut<engine::Assets<EffectMeshMaterial>>(), rng, path, true, std::nullopt);
        buffer.apply(w);
        if (root) {
            w.get_mut<engine::Transform>(*root)->translation = position;
        }
        return root;
    }

    // Runs frames until every drawn item is prepared (its images on the GPU), at most 300.
    void run_until_prepared() {
        ASSERT_TRUE(zone->frame().has_value());
        auto ready = zone->app().run_until([this](engine::TestApp&) { return zone->stats().skipped_items == 0; }, 300);
        ASSERT_TRUE(ready.has_value()) << "the effect's materials never became ready";
    }

    std::vector<std::uint8_t> shot(const char* name) {
        EXPECT_TRUE(zone->frame().has_value());
        return saved(name);
    }

    // The last frame, also written as a PNG for looking at.
    std::vector<std::uint8_t> saved(const char* name) {
        auto p = zone->pixels();
        vosk_testing_files::write_png_for_a_look(name, frame_width, frame_height, p);
        return p;
    }

    std::unique_ptr<vosk_testing_render::ZoneRenderApp> zone;
};

// The generated effects (the named ones of the effect table and the zone's fire) are a spark
// particle system 1 m up and a flat 1 m square ring mesh at the root, turned 45° and drawn additive
// (source alpha, one) with a grey texture. Here only the ring is checked: this app runs no particle
// simulation until a test adds it.
TEST_F(GeneratedEffectRender, the_effect_mesh_of_a_generated_effect_adds_its_colour_where_it_stands) {
    // Looking down at the origin from 2 m up and 2 m back.
    zone->set_camera({{0.0f, 2.0f, 2.0f}, {0.0f, 0.0f, 0.0f}, 1.0f});
    const auto before = shot("generated_effect_before");

    const auto root = spawn("3DDATA/EFFECT/SAMPLE_001.EFT", engine::Vec3(0.0f));
    ASSERT_TRUE(root.has_value());
    run_until_prepared();
    for (int i = 0; i < 10; ++i) {
        ASSERT_TRUE(zone->frame().has_value());
    }
    const auto with_effect = shot("generated_effect");
    EXPECT_GE(zone->stats().draws, 1u);

    // The ring covers the middle of the frame. It is two-sided, so its top and its bottom each add
    // the texture's grey (132, 130, 132) to the black backdrop; the corners, outside it, stay as
    // they were. The next frame is the same: nothing piles up from frame to frame.
    const testing::Rgba texel{132, 130, 132, 255};
    const engine::Vec3 twice = 2.0f * testing::linear_of(texel);
    const testing::Rgba backdrop = frame_pixel(before, frame_width / 2, frame_height / 2);
    EXPECT_EQ(brightness(backdrop), 0);
    testing::expect_pixel(frame_pixel(with_effect, frame_width / 2, frame_height / 2), twice, "centre");
    testing::expect_pixel(frame_pixel(with_effect, 33, 26), twice, "upper part");
    for (const auto& [x, y] :
         {std::pair{1u, 1u}, {frame_width - 2, 1u}, {1u, frame_height - 2}, {frame_width - 2, frame_height - 2}}) {
        EXPECT_EQ(brightness(frame_pixel(with_effect, x, y)), brightness(frame_pixel(before, x, y))) << x << "," << y;
    }
    EXPECT_EQ(shot("generated_effect_next"), with_effect);

    // Hiding the effect's root brings back the frame without it.
    *zone->app().world().get_mut<engine::Visibility>(*root) = engine::Visibility::Hidden;
    const auto hidden = shot("generated_effect_hidden");
    EXPECT_EQ(brightness(frame_pixel(hidden, frame_width / 2, frame_height / 2)),
              brightness(frame_pixel(before, frame_width / 2, frame_height / 2)));
}

// What a frame adds to the one before the sparks: the linear light added over all pixels, and the
// light-weighted mean row (0 at the top).
struct AddedLight {
    float total = 0.0f;
    float mean_row = 0.0f;
    int pixels = 0;
};

AddedLight added_light(const std::vector<std::uint8_t>& frame, const std::vector<std::uint8_t>& before) {
    AddedLight out;
    float weighted_rows = 0.0f;
    for (std::uint32_t y = 0; y < frame_height; ++y) {
        for (std::uint32_t x = 0; x < frame_width; ++x) {
            const engine::Vec3 now = testing::linear_of(frame_pixel(frame, x, y));
            const engine::Vec3 was = testing::linear_of(frame_pixel(before, x, y));
            const float added = std::max(0.0f, (now.r - was.r) + (now.g - was.g) + (now.b - was.b));
            if (added > 0.01f) {
                ++out.pixels;
            }
            out.total += added;
            weighted_rows += added * static_cast<float>(y);
        }
    }
    out.mean_row = out.total > 0.0f ? weighted_rows / out.total : 0.0f;
    return out;
}

// The generated sparks burst once: eight of them start within 30 cm of their emitter 1 m up, rise
// 24 to 36 cm per tenth of a second and fade out over half a second, drawn additive with the grey
// texture. Three frames of a tenth of a second with the particle simulation running: they appear,
// move up the frame and lose light.
TEST_F(GeneratedEffectRender, the_sparks_of_a_generated_effect_appear_rise_and_fade) {
    // 1.2 m in front of the emitter and a little above it: each spark covers some 60 pixels, so the
    // pixel grid changes its light by little as it moves.
    zone->set_camera({{0.0f, 1.35f, 1.2f}, {0.0f, 1.35f, 0.0f}, 1.0f});
    ASSERT_TRUE(spawn("3DDATA/EFFECT/SAMPLE_001.EFT", engine::Vec3(0.0f)).has_value());
    run_until_prepared();
    engine::World& w = zone->app().world();
    const auto spark_texture_loaded = [](engine::TestApp& app) {
        bool loaded = false;
        engine::World& world = app.world();
        world.query<engine::Data<const engine::Handle<ParticleMaterial>&>>().for_each(
            [&](const engine::Handle<ParticleMaterial>& handle) {
                const ParticleMaterial* material = world.resource<engine::Assets<ParticleMaterial>>()->get(handle);
                loaded =
                    material != nullptr && world.resource<engine::Assets<engine::Image>>()->contains(material->texture);
            });
        return loaded;
    };
    ASSERT_TRUE(zone->app().run_until(spark_texture_loaded, 300).has_value());
    const auto before = shot("generated_sparks_before");

    zone->app().add_systems(engine::Update, engine::system<&particle_sequence_system>());
    std::vector<AddedLight> light;
    for (const char* name : {"generated_sparks_1", "generated_sparks_2", "generated_sparks_3"}) {
        ASSERT_TRUE(zone->app().step(0.1).has_value());
        light.push_back(added_light(saved(name), before));
    }
    std::size_t particles = 0;
    w.query<engine::Data<const ParticleSequence&>>().for_each(
        [&](const ParticleSequence& s) { particles += s.particles.size(); });
    EXPECT_EQ(particles, 8u);

    EXPECT_GE(light[0].pixels, 8) << "the sparks appear";
    for (std::size_t i = 1; i < light.size(); ++i) {
        // Over 0.1 s they rise about 15 pixels, and their alpha drops from 1 to 0.8 to 0.6.
        EXPECT_LT(light[i].mean_row, light[i - 1].mean_row - 3.0f) << "frame " << i + 1 << " rises";
        EXPECT_LT(light[i].total, light[i - 1].total * 0.95f) << "frame " << i + 1 << " fades";
    }
    EXPECT_LT(light[2].total, light[0].total * 0.75f);
    EXPECT_GT(light[2].total, light[0].total * 0.45f);
}

} // namespace
} // namespace vosk_client
