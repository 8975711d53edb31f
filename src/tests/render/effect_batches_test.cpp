/*
 * Checks the CPU side of the particle and damage digit passes: bounding boxes, pipeline keys and
 * state, extraction from the world, and batching into staging arrays. Small builders make emitters
 * and extracted lists by hand, so each stage is tested on its own input. In the order of a frame,
 * extraction turns visible emitters into a list, and preparation sorts that list and yields one
 * range per run of equal state. The extraction tests share a headless app with asset stores,
 * because a draw is kept only when its material and texture can be looked up.
 */
#include <gtest/gtest.h>

#include <limits>
#include <memory>

#include "engine/asset/asset_plugin.hpp"
#include "engine/tasks/task_pool.hpp"
#include "engine/transform/visibility.hpp"
#include "src/render/damage_digit_render.hpp"
#include "src/render/particle_render.hpp"
#include "testing/app/test_app.hpp"

namespace vosk_client {
namespace {

namespace key_bits = particle_pipeline_key;
using engine::Vec2;
using engine::Vec3;
using engine::Vec4;
using engine::gpu::BlendFactor;
using engine::gpu::BlendOperation;

// An id built from the type hash and a bare index, with nothing stored under it. That is enough
// for batching, which only compares ids, and it doubles as a texture that is not loaded.
engine::AssetId image_id(std::uint64_t index) {
    return engine::AssetId{engine::type_hash<engine::Image>(), index};
}

// Colours and textures are filled to the number of positions, not of sizes, so a case can pass
// fewer sizes than positions on purpose.
ParticleRenderData emitter(std::initializer_list<Vec4> positions, std::initializer_list<Vec2> sizes) {
    ParticleRenderData d(4, 1, 5, 6, 2);
    d.positions = positions;
    d.sizes = sizes;
    d.colors.assign(d.positions.size(), Vec4(1.0f));
    d.textures.assign(d.positions.size(), Vec4(0, 0, 1, 1));
    return d;
}

// The tag becomes x of each position and the particle's index becomes y, so after sorting a
// staging entry still tells which emitter it came from.
ExtractedParticleRenderData extracted(std::uint64_t texture, std::uint32_t key, std::size_t count, float tag = 0.0f) {
    ExtractedParticleRenderData e;
    e.texture = image_id(texture);
    e.key = key;
    for (std::size_t i = 0; i < count; ++i) {
        e.positions.emplace_back(tag, static_cast<float>(i), 0, 0);
        e.sizes.emplace_back(1, 1);
        e.colors.emplace_back(1.0f);
        e.textures.emplace_back(0, 0, 1, 1);
    }
    return e;
}

TEST(ParticleRender, constructor_reserves_and_keeps_the_codes) {
    // The codes are kept raw: source 12 and destination 0 come back unchanged here, and only the
    // pipeline key later folds both into code 1.
    const ParticleRenderData d(4096, 3, 12, 0, 1);
    EXPECT_TRUE(d.positions.empty());
    EXPECT_GE(d.positions.capacity(), 4096u);
    EXPECT_GE(d.textures.capacity(), 4096u);
    EXPECT_EQ(d.blend_op, 3);
    EXPECT_EQ(d.src_blend_factor, 12);
    EXPECT_EQ(d.dst_blend_factor, 0);
    EXPECT_EQ(d.billboard_type, 1);
}

// A particle's size acts as a half extent, and its x part serves for z as well. For the case
// "one", centre (1, 2, 3) with size (0.5, 2) spans x 0.5 to 1.5, y 0 to 4 and z 2.5 to 3.5; the
// position's w of 0.7 plays no part.
TEST(ParticleRender, compute_aabb_covers_the_quads_with_x_size_on_z) {
    struct Case {
        const char* name;
        ParticleRenderData data;
        std::optional<engine::Aabb> expected;
    };
    const Case cases[] = {
        {"no particles", emitter({}, {}), std::nullopt},
        {"one", emitter({{1, 2, 3, 0.7f}}, {{0.5f, 2.0f}}),
         engine::Aabb::from_min_max({0.5f, 0.0f, 2.5f}, {1.5f, 4.0f, 3.5f})},
        {"two", emitter({{0, 0, 0, 0}, {10, 0, -4, 0}}, {{1, 1}, {2, 3}}),
         engine::Aabb::from_min_max({-1, -3, -6}, {12, 3, 1})},
        // Only positions with a size count; positions alone make no box corner of their own.
        {"fewer sizes", emitter({{0, 0, 0, 0}, {100, 100, 100, 0}}, {{1, 1}}),
         engine::Aabb::from_min_max({-1, -1, -1}, {1, 1, 1})},
    };
    for (const Case& c : cases) {
        const auto got = c.data.compute_aabb();
        // Has to stop the test on a mismatch: only when both agree does a computed box imply an
        // expected one, which the comparison below dereferences.
        ASSERT_EQ(got.has_value(), c.expected.has_value()) << c.name;
        if (got) {
            EXPECT_EQ(*got, *c.expected) << c.name;
        }
    }
    // Positions without any size would leave the box at the inverted extremes (infinite extents):
    // none instead, so the old box stays.
    EXPECT_FALSE(emitter({{1, 1, 1, 0}}, {}).compute_aabb().has_value());
}

TEST(ParticleRender, compute_particles_aabb_keeps_the_old_box_of_an_empty_emitter_on_any_pool) {
    for (std::size_t threads : {0u, 4u}) {
        engine::World world;
        // Centred at 7 on each axis, this box equals none that the full emitters should get (their
        // y is 0), so a box left untouched cannot pass for a computed one.
        const engine::Aabb old{Vec3(7.0f), Vec3(1.0f)};
        const engine::Entity empty = world.spawn(emitter({}, {}), old);
        std::vector<engine::Entity> full;
        for (int i = 0; i < 500; ++i) {
            full.push_back(world.spawn(emitter({{static_cast<float>(i), 0, 0, 0}}, {{1, 2}}), old));
        }
        engine::TaskPool pool(threads);
        compute_particles_aabb(world, pool);
        EXPECT_EQ(*world.get<engine::Aabb>(empty), old) << threads;
        for (int i = 0; i < 500; ++i) {
            const auto* box = world.get<engine::Aabb>(full[static_cast<std::size_t>(i)]);
            // The box is written as centre and half extents: size (1, 2) gives (1, 2, 1), with x
            // used again for z.
            EXPECT_EQ(*box, (engine::Aabb{Vec3(static_cast<float>(i), 0, 0), Vec3(1, 2, 1)})) << threads;
        }
    }
}

// Billboard type sits from bit 19, operation from bit 16, destination factor from bit 12 and
// source factor from bit 8. The first case gives 0x100000 + 0x10000 + 0x6000 + 0x500 = 0x116500.
TEST(ParticleRender, emitter_key_places_the_codes_and_masks_codes_out_of_range) {
    struct Case {
        std::uint8_t op, src, dst, billboard;
        std::uint32_t key;
    };
    const Case cases[] = {
        {1, 5, 6, 2, 2u << 19 | 1u << 16 | 5u << 8 | 6u << 12},
        {5, 11, 2, 1, 1u << 19 | 5u << 16 | 11u << 8 | 2u << 12},
        {3, 9, 10, 0, 3u << 16 | 9u << 8 | 10u << 12},
        // Factor codes 0 and 12-15 mean zero (code 1); operation codes 0, 6 and 7 mean add (code 1).
        {0, 0, 12, 0, 1u << 16 | 1u << 8 | 1u << 12},
        {7, 15, 1, 2, 2u << 19 | 1u << 16 | 1u << 8 | 1u << 12},
        // Codes that would not fit their field never reach the neighbouring bits.
        {200, 255, 16, 9, 1u << 16 | 1u << 8 | 1u << 12},
    };
    for (const Case& c : cases) {
        ParticleRenderData d(0, c.op, c.src, c.dst, c.billboard);
        // The casts make the codes print as numbers; a std::uint8_t would be streamed as a
        // character.
        EXPECT_EQ(particle_emitter_key(d), c.key) << int(c.op) << " " << int(c.src) << " " << int(c.dst);
        // The emitter key leaves the HDR and sample bits clear, so a view's key can be combined
        // with it without either disturbing the other.
        EXPECT_EQ(particle_emitter_key(d) & (key_bits::HDR | key_bits::MSAA_RESERVED_BITS), 0u);
    }
    // The sample field starts at bit 26 and holds one less than the count: 1 sample gives 0 and 4
    // samples give 3.
    EXPECT_EQ(effect_view_key(false, 1), 0u);
    EXPECT_EQ(effect_view_key(true, 4), key_bits::HDR | 3u << 26);
}

TEST(ParticleRender, pipeline_blend_table_and_billboard_defines) {
    struct Case {
        std::uint32_t code;
        BlendFactor factor;
    };
    const Case factors[] = {{0, BlendFactor::Zero},
                            {1, BlendFactor::Zero},
                            {2, BlendFactor::One},
                            {3, BlendFactor::Src},
                            {4, BlendFactor::OneMinusSrc},
                            {5, BlendFactor::SrcAlpha},
                            {6, BlendFactor::OneMinusSrcAlpha},
                            {7, BlendFactor::DstAlpha},
                            {8, BlendFactor::OneMinusDstAlpha},
                            {9, BlendFactor::Dst},
                            {10, BlendFactor::OneMinusDst},
                            {11, BlendFactor::SrcAlphaSaturated},
                            {12, BlendFactor::Zero},
                            {15, BlendFactor::Zero}};
    for (const Case& c : factors) {
        // The same code goes into the source and the destination field, so one call checks the
        // table for both.
        const auto d = specialize_particle_pipeline(c.code << 8 | c.code << 12);
        ASSERT_TRUE(d.state.blend.has_value());
        EXPECT_EQ(d.state.blend->color.src, c.factor) << c.code;
        EXPECT_EQ(d.state.blend->color.dst, c.factor) << c.code;
        EXPECT_EQ(d.state.blend->alpha, d.state.blend->color) << c.code;
    }
    // All eight values of the three-bit field are listed, so a key can hold no operation code
    // without a defined result.
    const std::pair<std::uint32_t, BlendOperation> ops[] = {
        {0, BlendOperation::Add},      {1, BlendOperation::Add},
        {2, BlendOperation::Subtract}, {3, BlendOperation::ReverseSubtract},
        {4, BlendOperation::Min},      {5, BlendOperation::Max},
        {6, BlendOperation::Add},      {7, BlendOperation::Add}};
    for (const auto& [code, op] : ops) {
        EXPECT_EQ(specialize_particle_pipeline(code << 16).state.blend->color.operation, op) << code;
    }
    EXPECT_TRUE(specialize_particle_pipeline(0).defines.empty());
    EXPECT_EQ(specialize_particle_pipeline(1u << 19).defines, engine::gpu::ShaderDefines{"PARTICLE_BILLBOARD_Y_AXIS"});
    EXPECT_EQ(specialize_particle_pipeline(2u << 19).defines, engine::gpu::ShaderDefines{"PARTICLE_BILLBOARD_FULL"});
    const auto state = specialize_particle_pipeline(key_bits::HDR).state;
    EXPECT_FALSE(state.depth.write);
    EXPECT_EQ(state.depth.compare, engine::gpu::CompareFunction::Greater);
    EXPECT_EQ(state.cull, engine::gpu::CullMode::None);
    // With no vertex buffers in the layout, particle data cannot arrive as vertex attributes.
    EXPECT_TRUE(state.vertex_layout.buffers.empty());
}

TEST(ParticleRender, prepare_batches_by_texture_then_key_and_empty_emitters_break_nothing) {
    ParticleMeta meta;
    // The arguments are texture, key, count and tag, deliberately out of order. Sorted, they give
    // texture 1 with keys 7 (0 and 4 particles), 8 (0) and 9 (2 and 1), then texture 2 with 3. The
    // empty key 8 emitter lies between two batches and must not produce one of its own.
    std::vector<ExtractedParticleRenderData> list{
        extracted(2, 7, 3, 1.0f), extracted(1, 9, 2, 2.0f), extracted(1, 7, 0, 3.0f),
        extracted(1, 7, 4, 4.0f), extracted(1, 9, 1, 5.0f), extracted(1, 8, 0, 6.0f),
    };
    const auto batches = prepare_particles(list, meta);
    EXPECT_EQ(meta.total, 10u);
    ASSERT_EQ(batches.size(), 3u);
    // Texture 1, key 7 (the empty key-7 emitter merges), then key 9 (two emitters, one batch), then
    // texture 2.
    EXPECT_EQ(batches[0].texture, image_id(1));
    EXPECT_EQ(batches[0].key, 7u);
    // Ranges are half open and adjoin: each batch starts at the index where the one before it
    // ends.
    EXPECT_EQ(batches[0].range, (BatchRange{0, 4}));
    EXPECT_EQ(batches[1].key, 9u);
    EXPECT_EQ(batches[1].range, (BatchRange{4, 7}));
    EXPECT_EQ(batches[2].texture, image_id(2));
    EXPECT_EQ(batches[2].range, (BatchRange{7, 10}));
    // Each emitter's particles stay contiguous, in the stable order of equal keys.
    ASSERT_EQ(meta.positions.staging.size(), 10u);
    // The x values are the tags: entries 0 to 3 come from tag 4, entries 4 and 5 from tag 2, entry
    // 6 from tag 5 and the rest from tag 1. Tag 2 precedes tag 5 because it came first in the
    // list.
    EXPECT_EQ(meta.positions.staging[0].x, 4.0f);
    EXPECT_EQ(meta.positions.staging[4].x, 2.0f);
    EXPECT_EQ(meta.positions.staging[6].x, 5.0f);
    EXPECT_EQ(meta.positions.staging[7].x, 1.0f);
    EXPECT_EQ(meta.sizes.staging.size(), 10u);
    EXPECT_EQ(meta.colors.staging.size(), 10u);
    EXPECT_EQ(meta.textures.staging.size(), 10u);
}

TEST(ParticleRender, buffers_grow_to_exactly_the_largest_total_and_never_shrink) {
    ParticleMeta meta;
    auto frame = [&](std::size_t n) {
        std::vector<ExtractedParticleRenderData> list{extracted(1, 0, n)};
        return prepare_particles(list, meta);
    };
    frame(100);
    EXPECT_EQ(meta.positions.capacity, 100u);
    // A smaller frame shortens the staging data but keeps the capacity of 100.
    frame(40);
    EXPECT_EQ(meta.total, 40u);
    EXPECT_EQ(meta.positions.capacity, 100u);
    EXPECT_EQ(meta.positions.staging.size(), 40u);
    // One particle over the capacity grows it to 101 exactly, with no doubling or rounding up, in
    // all four buffers alike.
    frame(101);
    for (std::size_t c : {meta.positions.capacity, meta.sizes.capacity, meta.colors.capacity, meta.textures.capacity}) {
        EXPECT_EQ(c, 101u);
    }
    // A frame without particles leaves everything as it was, except the total.
    std::vector<ExtractedParticleRenderData> none{extracted(1, 0, 0)};
    EXPECT_TRUE(prepare_particles(none, meta).empty());
    EXPECT_EQ(meta.total, 0u);
    EXPECT_EQ(meta.positions.capacity, 101u);
}

// A headless app with the asset stores of the effect passes.
std::unique_ptr<engine::TestApp> asset_app() {
    // Extraction goes from the material handle to the material and on to its texture, so the app
    // needs stores for images and for both material types.
    auto app = std::make_unique<engine::TestApp>();
    app->add_plugin(engine::AssetPlugin{});
    engine::init_asset<engine::Image>(*app);
    engine::init_asset<ParticleMaterial>(*app);
    engine::init_asset<DamageDigitMaterial>(*app);
    app->finish();
    return app;
}

template <class T>
engine::Handle<T> add(engine::TestApp& app, T value) {
    // The store for T must already exist, so this works for the types that asset_app registers.
    return app.world().resource_mut<engine::Assets<T>>()->add(std::move(value));
}

engine::ComputedVisibility visible(bool hierarchy, bool view) {
    return engine::ComputedVisibility{hierarchy, view};
}

TEST(ParticleRender, extraction_needs_visibility_a_material_and_a_loaded_texture) {
    auto app = asset_app();
    engine::World& w = app->world();
    const auto texture = add(*app, engine::Image{});
    const auto material = add(*app, ParticleMaterial{texture});
    // Here the material exists but its image does not; the handle after it is the reverse case,
    // where the material itself is absent.
    const auto unloaded = add(*app, ParticleMaterial{engine::Handle<engine::Image>::weak_of(image_id(999))});
    const auto gone =
        engine::Handle<ParticleMaterial>::weak_of(engine::AssetId{engine::type_hash<ParticleMaterial>(), 12345});
    const ParticleRenderData data = emitter({{0, 0, 0, 0}}, {{1, 1}});
    // Only this emitter meets every condition; each of the four after it fails exactly one.
    w.spawn(data, material, visible(true, true));
    w.spawn(data, material, visible(false, true));
    w.spawn(data, material, visible(true, false));
    w.spawn(data, unloaded, visible(true, true));
    w.spawn(data, gone, visible(true, true));
    // The list starts with a leftover entry, so a final size of 1 with the new texture shows that
    // extraction replaces old contents instead of appending.
    std::vector<ExtractedParticleRenderData> out{extracted(5, 5, 5)};
    extract_particles(w, out);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].texture, texture.id());
    EXPECT_EQ(out[0].key, particle_emitter_key(data));
    EXPECT_EQ(out[0].positions, data.positions);
}

TEST(DamageDigitRender, extraction_ignores_visibility_and_batches_one_draw_per_material) {
    auto app = asset_app();
    engine::World& w = app->world();
    const auto texture = add(*app, engine::Image{});
    // Both materials use the same texture, and the resulting batch is identified by its material
    // id.
    const auto a = add(*app, DamageDigitMaterial{texture});
    const auto b = add(*app, DamageDigitMaterial{texture});
    const auto unloaded = add(*app, DamageDigitMaterial{engine::Handle<engine::Image>::weak_of(image_id(999))});
    auto number = [](std::size_t digits) {
        DamageDigitRenderData d(4);
        for (std::size_t i = 0; i < digits; ++i) {
            d.positions.emplace_back(0, 0, 0, static_cast<float>(i));
            d.sizes.emplace_back(1, 1);
            d.uvs.emplace_back(0, 0, 0.1f, 1);
        }
        return d;
    };
    for (int i = 0; i < 5; ++i) {
        w.spawn(number(3), a, visible(false, false)); // hidden numbers are drawn too
    }
    w.spawn(number(0), b, visible(true, true)); // no digits: no batch
    w.spawn(number(2), unloaded, visible(true, true));
    std::vector<ExtractedDamageDigitRenderData> list;
    extract_damage_digits(w, list);
    // Five hidden numbers plus the empty one: extraction keeps a number without digits, and it
    // drops out only when batches are prepared. The one with the unloaded texture is already gone.
    EXPECT_EQ(list.size(), 6u);
    DamageDigitMeta meta;
    const auto batches = prepare_damage_digits(list, meta);
    ASSERT_EQ(batches.size(), 1u);
    EXPECT_EQ(batches[0].material, a.id());
    // Five numbers of three digits share one material, so they join into a single range of 15.
    EXPECT_EQ(batches[0].range, (BatchRange{0, 15}));
    EXPECT_EQ(meta.total, 15u);
    EXPECT_EQ(meta.uvs.capacity, 15u);
}

TEST(DamageDigitRender, pipeline_is_ordinary_alpha_blending_without_depth_writes) {
    const auto d = specialize_damage_digit_pipeline(damage_digit_pipeline_key::HDR);
    ASSERT_TRUE(d.state.blend.has_value());
    EXPECT_EQ(d.state.blend->color,
              (engine::gpu::BlendComponent{BlendFactor::SrcAlpha, BlendFactor::OneMinusSrcAlpha, BlendOperation::Add}));
    // Alpha uses One as its source factor so that coverage adds up: 0.5 drawn over 0.5 gives 0.5 +
    // 0.5 * 0.5 = 0.75, where SrcAlpha would give 0.5.
    EXPECT_EQ(d.state.blend->alpha,
              (engine::gpu::BlendComponent{BlendFactor::One, BlendFactor::OneMinusSrcAlpha, BlendOperation::Add}));
    // Digits are tested against the stored depth but leave it unchanged, so they do not hide what
    // is drawn after them.
    EXPECT_FALSE(d.state.depth.write);
    EXPECT_EQ(d.state.depth.compare, engine::gpu::CompareFunction::Greater);
    EXPECT_TRUE(d.defines.empty());
}

} // namespace
} // namespace vosk_client
