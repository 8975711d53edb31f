#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/app/time.hpp"
#include "engine/ecs/world.hpp"
#include "engine/transform/transform.hpp"
#include "src/render/effect_mesh_material.hpp"
#include "src/render/render_configuration.hpp"
#include "src/render/trail_effect.hpp"
#include "src/render/world_ui.hpp"

namespace vosk_client {
namespace {

using engine::Vec2;
using engine::Vec3;
using engine::Vec4;

constexpr float dpp = 0.1f;

void expect_point(const TrailEffectPoint& got, const TrailEffectPoint& want, const char* what) {
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(got.start[i], want.start[i], 1e-5f) << what;
        EXPECT_NEAR(got.end[i], want.end[i], 1e-5f) << what;
    }
    EXPECT_NEAR(got.time, want.time, 1e-5f) << what;
}

TEST(TrailEffect, catmull_rom_passes_through_the_inner_points_and_keeps_the_blade_width) {
    const TrailEffectPoint p0{{0, 0, 0}, {0, 1, 0}, 0.0f};
    const TrailEffectPoint p1{{1, 0, 0}, {1, 1, 0}, 1.0f};
    const TrailEffectPoint p2{{2, 0, 0}, {2, 3, 0}, 2.0f};
    const TrailEffectPoint p3{{3, 0, 0}, {3, 1, 0}, 3.0f};
    expect_point(trail_catmull_rom(p0, p1, p2, p3, 0.0f, 0.5f), {{1, 0, 0}, {1, 0.5f, 0}, 1.0f}, "t = 0");
    expect_point(trail_catmull_rom(p0, p1, p2, p3, 1.0f, 0.5f), {{2, 0, 0}, {2, 0.5f, 0}, 2.0f}, "t = 1");
    // Evenly spaced starts and times stay linear; the end only gives the direction.
    const TrailEffectPoint mid = trail_catmull_rom(p0, p1, p2, p3, 0.5f, 2.0f);
    EXPECT_NEAR(mid.start.x, 1.5f, 1e-6f);
    EXPECT_NEAR(mid.time, 1.5f, 1e-6f);
    EXPECT_NEAR(glm::length(mid.end - mid.start), 2.0f, 1e-5f);
}

TEST(TrailEffect, first_sample_sets_every_key_point_and_a_resting_blade_adds_nothing) {
    TrailEffectPositionHistory h;
    EXPECT_EQ(h.history.capacity(), trail_history_capacity);
    update_trail_history(h, Vec3(0), Vec3(0, 1, 0), 1.0f, dpp, 0.5f);
    ASSERT_EQ(h.history.size(), 1u);
    for (const TrailEffectPoint& k : h.key_points) {
        EXPECT_EQ(k, (TrailEffectPoint{Vec3(0), Vec3(0, 1, 0), 1.0f}));
    }
    update_trail_history(h, Vec3(0), Vec3(0, 1, 0), 1.2f, dpp, 0.5f);
    EXPECT_EQ(h.history.size(), 1u);
    // Expiry is strict: the sample at the cutoff stays, one past it goes ...
    update_trail_history(h, Vec3(0), Vec3(0, 1, 0), 1.5f, dpp, 0.5f);
    EXPECT_EQ(h.history.size(), 1u);
    update_trail_history(h, Vec3(0), Vec3(0, 1, 0), 1.5625f, dpp, 0.5f);
    EXPECT_TRUE(h.history.empty());
    // ... and the next update records a fresh single sample, which is never drawn.
    update_trail_history(h, Vec3(0), Vec3(0, 1, 0), 1.6f, dpp, 0.5f);
    ASSERT_EQ(h.history.size(), 1u);
    EXPECT_EQ(h.history.front().time, 1.6f);
    EXPECT_EQ(h.key_points[0].time, 1.6f);
}

TEST(TrailEffect, remainder_keeps_the_whole_distance_so_a_resting_blade_extends_on_the_second_update) {
    TrailEffectPositionHistory h;
    update_trail_history(h, Vec3(0), Vec3(1, 0, 0), 0.0f, dpp, 100.0f);
    // Start and end 0.03 each from key0: d = 0.06, no extension.
    const Vec3 a(0, 0.03f, 0), b(1, 0.03f, 0);
    update_trail_history(h, a, b, 0.1f, dpp, 100.0f);
    EXPECT_EQ(h.history.size(), 1u);
    EXPECT_NEAR(h.distance_remainder, 0.06f, 1e-6f);
    update_trail_history(h, a, b, 0.2f, dpp, 100.0f);
    EXPECT_NEAR(h.distance_remainder, 0.02f, 1e-6f);
    EXPECT_EQ(h.key_points[0], (TrailEffectPoint{a, b, 0.2f}));
    EXPECT_EQ(h.key_points[1].time, 0.0f);
    // key1 → key0 is 0.06 long: m2 = 0, so only the sample is pushed, provisional alone.
    EXPECT_EQ(h.provisional_count, 1u);
    ASSERT_EQ(h.history.size(), 2u);
    EXPECT_EQ(h.history.front(), h.key_points[0]);
}

TEST(TrailEffect, key_points_shift_and_only_the_provisional_segment_is_regenerated) {
    TrailEffectPositionHistory h;
    update_trail_history(h, Vec3(0), Vec3(0, 1, 0), 0.0f, dpp, 100.0f);
    // Move 0.25 m along x: d = 0.5 → n = 5 ≥ 1, one key point.
    update_trail_history(h, Vec3(0.25f, 0, 0), Vec3(0.25f, 1, 0), 1.0f, dpp, 100.0f);
    // key2 → key1 has length 0 (m = 0); key1 → key0 has m2 = 5 points, the last equal to key0,
    // then key0 itself: the newest key point stands twice at the front.
    EXPECT_EQ(h.provisional_count, 6u);
    ASSERT_EQ(h.history.size(), 7u);
    expect_point(h.history[0], h.key_points[0], "newest");
    expect_point(h.history[1], h.key_points[0], "t = 1 of the newest segment");
    expect_point(h.history[6], (TrailEffectPoint{Vec3(0), Vec3(0, 1, 0), 0.0f}), "first sample");
    // The next extension drops the six provisional points and regenerates key2 → key1 (now final)
    // and key1 → key0.
    update_trail_history(h, Vec3(0.5f, 0, 0), Vec3(0.5f, 1, 0), 2.0f, dpp, 100.0f);
    EXPECT_EQ(h.key_points[1].time, 1.0f);
    EXPECT_EQ(h.key_points[2].time, 0.0f);
    EXPECT_EQ(h.provisional_count, 6u);
    ASSERT_EQ(h.history.size(), 1u + 5u + 6u);
    for (std::size_t i = 1; i < h.history.size(); ++i) {
        EXPECT_LE(h.history[i].time, h.history[i - 1].time + 1e-5f) << i;
    }
    expect_point(h.history[6], h.key_points[1], "end of the final segment");
}

TEST(TrailEffect, generation_stops_when_the_history_reaches_its_capacity) {
    TrailEffectPositionHistory h;
    update_trail_history(h, Vec3(0), Vec3(0, 1, 0), 0.0f, dpp, 1000.0f);
    // 60 m in one update: 600 points per segment would be generated.
    update_trail_history(h, Vec3(30, 0, 0), Vec3(30, 1, 0), 1.0f, dpp, 1000.0f);
    update_trail_history(h, Vec3(60, 0, 0), Vec3(60, 1, 0), 2.0f, dpp, 1000.0f);
    // 1 + 600 + 1 after the first; the second drops 601, keeps 1, adds 600 and stops at 1000
    // during the newest segment, then the sample's push grows the queue.
    EXPECT_EQ(h.history.size(), 1001u);
    EXPECT_EQ(h.history.capacity(), 2000u);
}

// One frame whose blade points are not numbers (a broken bone transform) adds nothing, and the
// trail extends again once the blade is back.
TEST(TrailEffect, a_frame_of_non_finite_points_does_not_stop_the_trail_for_good) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    for (const Vec3 broken : {Vec3(nan, 0, 0), Vec3(inf, 0, 0)}) {
        TrailEffectPositionHistory h;
        update_trail_history(h, Vec3(0), Vec3(0, 1, 0), 0.0f, dpp, 100.0f);
        update_trail_history(h, broken, Vec3(0, 1, 0), 0.1f, dpp, 100.0f);
        EXPECT_EQ(h.history.size(), 1u) << broken.x;
        update_trail_history(h, Vec3(0.25f, 0, 0), Vec3(0.25f, 1, 0), 0.2f, dpp, 100.0f);
        EXPECT_EQ(h.key_points[0].time, 0.2f) << broken.x << ": extended again";
        EXPECT_EQ(h.history.size(), 7u) << broken.x;
    }
}

TEST(TrailEffect, non_finite_duration_multiplier_counts_as_one) {
    EXPECT_EQ(trail_duration_multiplier(2.5f), 2.5f);
    EXPECT_EQ(trail_duration_multiplier(std::numeric_limits<float>::quiet_NaN()), 1.0f);
    EXPECT_EQ(trail_duration_multiplier(std::numeric_limits<float>::infinity()), 1.0f);
    EXPECT_EQ(trail_duration_multiplier(-std::numeric_limits<float>::infinity()), 1.0f);
}

TEST(TrailEffect, systems_add_the_history_sample_world_points_and_expire_with_a_nan_multiplier_as_one) {
    engine::World w;
    w.insert_resource(RenderConfiguration{false, std::numeric_limits<float>::quiet_NaN()});
    engine::Time& time = w.insert_resource(engine::Time{});
    const auto start = engine::Clock::now();
    time.update(start);
    TrailEffect trail;
    trail.duration = 0.5f;
    trail.start = Vec3(0, 0, 0);
    trail.end = Vec3(0, 1, 0);
    const engine::Entity e = w.spawn(trail, engine::GlobalTransform(engine::Transform::from_xyz(5, 0, 0)));
    initialise_trail_effects(w);
    ASSERT_NE(w.get<TrailEffectPositionHistory>(e), nullptr);
    update_trail_effects(w);
    const TrailEffectPositionHistory& h = *w.get<TrailEffectPositionHistory>(e);
    ASSERT_EQ(h.history.size(), 1u);
    EXPECT_EQ(h.history.front(), (TrailEffectPoint{Vec3(5, 0, 0), Vec3(5, 1, 0), 0.0f}));
    w.resource_mut<engine::Time>()->update(start + std::chrono::seconds(1));
    update_trail_effects(w);
    // Taken literally, a NaN cutoff would keep every sample for ever.
    EXPECT_TRUE(w.get<TrailEffectPositionHistory>(e)->history.empty());
}

TEST(TrailEffect, two_points_give_six_strip_vertices_with_u_from_newest_to_oldest) {
    TrailPointQueue q(4);
    q.push_back({Vec3(0, 0, 0), Vec3(0, 1, 0), 2.0f});
    q.push_back({Vec3(1, 0, 0), Vec3(1, 1, 0), 1.0f});
    std::vector<TrailEffectVertex> v;
    trail_vertices(q, 0xAABBCCDDu, v);
    ASSERT_EQ(v.size(), 6u);
    const Vec3 positions[] = {{0, 0, 0}, {0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {1, 1, 0}, {1, 1, 0}};
    const Vec2 uvs[] = {{0, 0}, {0, 0}, {0, 1}, {1, 0}, {1, 1}, {1, 1}};
    for (std::size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(v[i].position, positions[i]) << i;
        EXPECT_EQ(v[i].uv, uvs[i]) << i;
        EXPECT_EQ(v[i].colour, 0xAABBCCDDu);
    }
}

TEST(TrailEffect, colour_packs_srgb_bytes_red_lowest_truncated_and_clamped) {
    EXPECT_EQ(pack_trail_colour(Vec4(1.0f, 0.5f, 0.0f, 1.0f)), 0xFF007FFFu);
    EXPECT_EQ(pack_trail_colour(Vec4(2.0f, -1.0f, std::numeric_limits<float>::quiet_NaN(), 0.999f)), 0xFE0000FFu);
}

TEST(TrailEffect, trails_with_one_texture_form_one_batch_and_the_buffer_only_grows) {
    auto slot = [](std::uint64_t texture, std::size_t vertices) {
        return ExtractedTrailEffect{engine::AssetId{engine::type_hash<engine::Image>(), texture},
                                    std::vector<TrailEffectVertex>(vertices)};
    };
    std::vector<ExtractedTrailEffect> list{slot(2, 8), slot(1, 6), slot(2, 10)};
    GrowableBuffer<TrailEffectVertex> buffer;
    std::uint64_t total = 0;
    const auto batches = prepare_trail_effects(list, buffer, total);
    EXPECT_EQ(total, 24u);
    ASSERT_EQ(batches.size(), 2u);
    EXPECT_EQ(batches[0].range, (BatchRange{0, 6}));
    EXPECT_EQ(batches[1].range, (BatchRange{6, 24}));
    std::vector<ExtractedTrailEffect> smaller{slot(1, 6)};
    prepare_trail_effects(smaller, buffer, total);
    EXPECT_EQ(buffer.capacity, 24u);
    const auto state = specialize_trail_effect_pipeline(0).state;
    EXPECT_EQ(state.topology, engine::PrimitiveTopology::TriangleStrip);
    EXPECT_EQ(state.blend, engine::gpu::BlendState::additive());
    EXPECT_EQ(state.vertex_layout.buffers.at(0).stride, 24u);
}

// A camera at the origin looking along −Z, 90°, aspect 1, reversed depth (near 0.1).
struct Camera {
    engine::Mat4 view{1.0f};
    engine::Mat4 projection;
    Camera() {
        const float n = 0.1f;
        projection = engine::Mat4(0.0f);
        projection[0][0] = 1.0f;
        projection[1][1] = 1.0f;
        projection[2][3] = -1.0f;
        projection[3][2] = n; // infinite reversed: z/w = n / -z_view
    }
};

ExtractedRect rect(Vec3 anchor, Vec2 offset, Vec2 size, std::uint8_t order = 0, std::uint64_t image = 1) {
    ExtractedRect r;
    r.image = engine::AssetId{engine::type_hash<engine::Image>(), image};
    r.position = anchor;
    r.screen_offset = offset;
    r.screen_size = size;
    r.uv_min = Vec2(0.25f, 0.0f);
    r.uv_max = Vec2(0.75f, 1.0f);
    r.order = order;
    return r;
}

std::vector<WorldUiBatch> queue(std::vector<ExtractedRect> rects, std::vector<WorldUiVertex>& vertices) {
    const Camera camera;
    return queue_world_ui_rects(
        rects, camera.view, camera.projection, Vec2(100, 100), [](engine::AssetId id) { return id.index != 99; },
        vertices);
}

TEST(WorldUi, culls_behind_the_camera_off_the_viewport_and_non_finite_anchors) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        ExtractedRect r;
        bool drawn;
    };
    const Case cases[] = {
        {"centre", rect({0, 0, -5}, {0, 0}, {10, 4}), true},
        {"behind the camera", rect({0, 0, 5}, {0, 0}, {10, 4}), false},
        {"partly off the right edge", rect({0, 0, -5}, {45, 0}, {10, 4}), true},
        {"entirely right", rect({0, 0, -5}, {50, 0}, {10, 4}), false},
        {"entirely left", rect({0, 0, -5}, {-61, 0}, {10, 4}), false},
        {"just touching left", rect({0, 0, -5}, {-59, 0}, {10, 4}), true},
        {"entirely above", rect({0, 0, -5}, {0, 50}, {10, 4}), false},
        {"entirely below", rect({0, 0, -5}, {0, -55}, {10, 4}), false},
        {"image without GPU image", rect({0, 0, -5}, {0, 0}, {10, 4}, 0, 99), false},
        {"NaN anchor", rect({nan, 0, -5}, {0, 0}, {10, 4}), false},
        {"infinite anchor", rect({0, std::numeric_limits<float>::infinity(), -5}, {0, 0}, {10, 4}), false},
    };
    for (const Case& c : cases) {
        std::vector<WorldUiVertex> vertices;
        const auto batches = queue({c.r}, vertices);
        EXPECT_EQ(batches.size(), c.drawn ? 1u : 0u) << c.name;
        EXPECT_EQ(vertices.size(), c.drawn ? 6u : 0u) << c.name;
    }
}

TEST(WorldUi, six_vertices_with_the_texture_top_at_the_rectangle_top) {
    std::vector<WorldUiVertex> v;
    const auto batches = queue({rect({1, 2, -5}, {-5, 3}, {10, 4})}, v);
    ASSERT_EQ(v.size(), 6u);
    EXPECT_EQ(batches[0].range, (BatchRange{0, 6}));
    const Vec2 offsets[] = {{-5, 3}, {5, 7}, {-5, 7}, {-5, 3}, {5, 3}, {5, 7}};
    const Vec2 uvs[] = {{0.25f, 1}, {0.75f, 0}, {0.25f, 0}, {0.25f, 1}, {0.75f, 1}, {0.75f, 0}};
    for (std::size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(v[i].world_position, Vec3(1, 2, -5));
        EXPECT_EQ(v[i].screen_offset, offsets[i]) << i;
        EXPECT_EQ(v[i].uv, uvs[i]) << i;
    }
    // After the scene's transparent items: view z (−5) + 999999.
    EXPECT_FLOAT_EQ(batches[0].distance, 999994.0f);
}

TEST(WorldUi, far_to_near_then_by_order_with_nan_depths_last) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    std::vector<WorldUiVertex> v;
    std::vector<ExtractedRect> rects{rect({0, 0, -2}, {0, 0}, {1, 1}, 0, 1), rect({0, 0, -9}, {0, 0}, {1, 1}, 5, 2),
                                     rect({0, 0, -9}, {0, 0}, {1, 1}, 1, 3), rect({nan, 0, -3}, {0, 0}, {1, 1}, 0, 4),
                                     rect({0, 0, -4}, {0, 0}, {1, 1}, 0, 5)};
    for (int i = 0; i < 40; ++i) {
        rects.push_back(rect({nan, nan, nan}, {0, 0}, {1, 1}, static_cast<std::uint8_t>(i), 4));
    }
    const auto batches = queue(rects, v);
    ASSERT_EQ(batches.size(), 4u);
    EXPECT_EQ(batches[0].image.index, 3u); // far, order 1
    EXPECT_EQ(batches[1].image.index, 2u); // far, order 5: drawn later, on top
    EXPECT_EQ(batches[2].image.index, 5u);
    EXPECT_EQ(batches[3].image.index, 1u);
    EXPECT_LT(batches[0].distance, batches[3].distance);
}

TEST(EffectMeshMaterial, alpha_mode_uniform_and_key) {
    struct Case {
        const char* name;
        bool alpha_enabled, alpha_test, depth_write;
        engine::AlphaMode mode;
        std::uint32_t flags;
    };
    namespace f = effect_mesh_material_flags;
    const Case cases[] = {
        {"plain", false, false, true, engine::AlphaMode::Opaque, f::OPAQUE},
        {"alpha", true, false, true, engine::AlphaMode::Blend, 0},
        {"alpha test", false, true, true, engine::AlphaMode::Mask, f::MASK},
        {"alpha and test", true, true, true, engine::AlphaMode::Blend, f::MASK},
        {"no depth write", false, false, false, engine::AlphaMode::Blend, f::OPAQUE},
    };
    for (const Case& c : cases) {
        EffectMeshMaterial m;
        m.alpha_enabled = c.alpha_enabled;
        m.alpha_test = c.alpha_test;
        m.depth_write = c.depth_write;
        EXPECT_EQ(m.alpha_mode(), c.mode) << c.name;
        EXPECT_EQ(m.uniform().flags, c.flags) << c.name;
        EXPECT_EQ(m.uniform().alpha_cutoff, 0.5f) << c.name;
    }
    EffectMeshMaterial m;
    m.blend_op = engine::gpu::BlendOperation::Max;
    m.src_blend_factor = engine::gpu::BlendFactor::SrcAlphaSaturated;
    m.dst_blend_factor = engine::gpu::BlendFactor::OneMinusDst;
    m.animation_texture = engine::Handle<engine::Image>{};
    m.two_sided = true;
    m.depth_test = false;
    const EffectMeshMaterialKey key = m.key();
    EXPECT_TRUE(key.has_animation_texture);
    EXPECT_EQ(EffectMeshMaterialKey::from_bits(key.bits()), key);
    EffectMeshMaterial other = m;
    other.depth_write = false;
    EXPECT_NE(other.key().bits(), key.bits());
}

} // namespace
} // namespace vosk_client
