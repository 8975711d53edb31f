/*
 * Writes small EFT and PTL files into the test app's device, spawns effects from them and reads
 * back the components of the resulting entities. An effect is three levels deep: the root, a
 * holder for a particle system or mesh record, and under the holder one entity per PTL sequence or
 * the mesh itself. The fixture's helpers spawn an effect by path and walk down these levels, so
 * the tests find entities by their position among the children. The last two tests call the
 * placement and code conversions directly and need no app.
 */
#include <gtest/gtest.h>

#include <glm/gtc/epsilon.hpp>

#include "engine/transform/visibility.hpp"
#include "src/animation/animation_state.hpp"
#include "src/components/effect.hpp"
#include "src/components/particle_sequence.hpp"
#include "src/effect_loader/effect_loader.hpp"
#include "src/tests/model_loader/model_test_fixture.hpp"
#include "testing/files/ptl_writer.hpp"

namespace vosk_client {
namespace {

namespace vfr = vosk_file_readers;
namespace tf = vosk_testing_files;
using engine::gpu::BlendFactor;
using engine::gpu::BlendOperation;

// Sets the fields the tests read back and leaves the others at their defaults. The blend codes 5,
// 2 and 1 are expected to reach ParticleRenderData as the same numbers, while the alignment is
// translated first.
vfr::PtlSequence sequence(const std::string& texture, std::int32_t particles, std::int32_t alignment) {
    vfr::PtlSequence s;
    s.texture_path = vfr::VfsPathBuf(texture);
    s.num_particles = particles;
    s.billboard_type = alignment;
    s.src_blend_factor = 5;
    s.dst_blend_factor = 2;
    s.blend_op = 1;
    return s;
}

// The position is in file units with Z up and the delay is in milliseconds: {100, 200, 300} and
// 250 come out as a translation of (1, 3, -2) and a start delay of 0.25 seconds.
tf::EftFixtureParticle particle_system(const std::string& ptl, std::array<float, 3> position, std::uint32_t delay) {
    tf::EftFixtureParticle p;
    p.particle_file = ptl;
    p.placement.position = position;
    p.placement.start_delay = delay;
    return p;
}

struct EffectTest : ::testing::Test {
    testing::ModelTestApp app;

    // Without an entity a new root is made; with one, that entity becomes the root. The result is
    // empty when the effect file cannot be read, so callers check it before using the root.
    std::optional<engine::Entity> spawn(std::string_view path, std::optional<engine::Entity> entity = std::nullopt,
                                        bool manual_despawn = false) {
        return app.spawn([&](ModelSpawnContext& c) {
            return spawn_effect(*app.loader.vfs, c.commands, c.asset_server, c.particle_materials,
                                c.effect_mesh_materials, c.rng, path, manual_despawn, entity);
        });
    }
    // Returns a copy, so the list does not depend on the world's storage afterwards. An entity
    // without a Children component gives an empty list, which makes a size check fail instead of
    // reading through null.
    std::vector<engine::Entity> children(engine::Entity e) {
        const auto* c = app.world().get<engine::Children>(e);
        return c != nullptr ? std::vector<engine::Entity>(c->begin(), c->end()) : std::vector<engine::Entity>{};
    }
    // One mesh record with the given blend codes, repeat count and start delay.
    engine::Entity spawn_mesh(tf::EftFixtureMesh mesh) {
        tf::EftFixture eft;
        eft.meshes.push_back(std::move(mesh));
        // Repeated calls write to the same path, so a test that loops over cases depends on the
        // newest bytes being the ones read.
        app.device->add("FX/MESH.EFT", tf::write_eft(eft));
        const auto root = spawn("FX/MESH.EFT");
        EXPECT_TRUE(root);
        // Goes from the root to its single holder and on to the mesh entity. at() throws if either
        // level is empty, instead of reading past the end.
        return children(children(*root).at(0)).at(0);
    }
};

TEST_F(EffectTest, two_particle_systems_and_a_mesh_spawn_under_their_holders) {
    vfr::PtlFile two;
    // The counts cover an ordinary size, one far too large and, in the next file, a negative one.
    // The alignments 2, 1 and 0 are expected as billboard types 1, 0 and 2.
    two.sequences = {sequence("FX/A.DDS", 10, 2), sequence("FX/B.DDS", 50000, 1)};
    vfr::PtlFile one;
    one.sequences = {sequence("FX/C.DDS", -4, 0)};
    app.device->add("FX/TWO.PTL", tf::write_ptl(two));
    app.device->add("FX/ONE.PTL", tf::write_ptl(one));
    tf::EftFixture eft;
    eft.particles.push_back(particle_system("FX/TWO.PTL", {100, 200, 300}, 250));
    // The missing file sits between two good ones, so the checks on holders[1] also show that a
    // skipped system leaves no gap in the order.
    eft.particles.push_back(particle_system("FX/MISSING.PTL", {}, 0));
    eft.particles.push_back(particle_system("FX/ONE.PTL", {}, 0));
    // The flag and the file together request a transform animation; the repeat count of 2 is
    // expected as its loop limit.
    eft.particles.back().placement.animation_flag = 1;
    eft.particles.back().placement.animation_file = "FX/SPIN.ZMO";
    eft.particles.back().placement.animation_repeat_count = 2;
    tf::EftFixtureMesh mesh;
    mesh.mesh_file = "FX/RING.ZMS";
    mesh.mesh_texture_file = "FX/RING.DDS";
    mesh.placement.position = {0, 0, 50};
    eft.meshes.push_back(mesh);
    app.device->add("FX/HIT.EFT", tf::write_eft(eft));

    const auto root = spawn("FX/HIT.EFT");
    ASSERT_TRUE(root);
    auto& w = app.world();
    EXPECT_EQ(w.get<Effect>(*root)->manual_despawn, false);
    EXPECT_NE(w.get<engine::Transform>(*root), nullptr);
    const auto holders = children(*root);
    ASSERT_EQ(holders.size(), 3u); // the system with the missing PTL is left out
    // Axes change from (x, y, z) to (x, z, -y) and lengths are divided by 100, so {100, 200, 300}
    // becomes (1, 3, -2).
    EXPECT_EQ(w.get<engine::Transform>(holders[0])->translation, engine::Vec3(1.0f, 3.0f, -2.0f));
    // Mesh holders follow the particle holders, so the one mesh is at index 2. Its height of 50
    // along Z becomes 0.5 along Y.
    EXPECT_EQ(w.get<engine::Transform>(holders[2])->translation, engine::Vec3(0.0f, 0.5f, 0.0f));
    EXPECT_EQ(app.logs().count("FX/MISSING.PTL", spdlog::level::warn), 1u);

    const auto first = children(holders[0]);
    ASSERT_EQ(first.size(), 2u);
    const auto* data = w.get<ParticleRenderData>(first[0]);
    EXPECT_EQ(data->billboard_type, 1);
    EXPECT_EQ(data->blend_op, 1);
    EXPECT_EQ(data->src_blend_factor, 5);
    EXPECT_EQ(data->dst_blend_factor, 2);
    // Capacity is checked, not size, because no particle has to be alive yet. The lower bound
    // shows that room for the 10 requested particles is reserved at spawn.
    EXPECT_GE(data->positions.capacity(), 10u);
    EXPECT_EQ(w.get<ParticleRenderData>(first[1])->billboard_type, 0);
    // A request for 50000 particles must not reserve that many: the reservation stays within 4096.
    EXPECT_LE(w.get<ParticleRenderData>(first[1])->positions.capacity(), 4096u);
    EXPECT_FLOAT_EQ(w.get<ParticleSequence>(first[0])->start_delay, 0.25f);
    // Finding B.DDS on the second child shows that the children keep the order of the sequences in
    // the PTL.
    const auto material = w.get<engine::Handle<ParticleMaterial>>(first[1]);
    EXPECT_TRUE(app.is_path(w.resource<engine::Assets<ParticleMaterial>>()->get(*material)->texture, "FX/B.DDS"));
    for (const engine::Entity e : first) {
        EXPECT_NE(w.get<EffectParticle>(e), nullptr);
        EXPECT_NE(w.get<engine::SkipFrustumCulling>(e), nullptr);
        // The box is still the default one and says nothing about where particles are, which is
        // why the entity also needs SkipFrustumCulling to be drawn.
        EXPECT_EQ(*w.get<engine::Aabb>(e), engine::Aabb{});
        EXPECT_EQ(w.get<TransformAnimation>(e), nullptr);
    }

    const auto second = children(holders[1]);
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(w.get<ParticleRenderData>(second[0])->billboard_type, 2);
    // The animation belongs to the particle entity below the holder, so the holder's own placement
    // is left alone.
    const auto* spin = w.get<TransformAnimation>(second[0]);
    ASSERT_NE(spin, nullptr);
    EXPECT_TRUE(app.is_path(spin->state.motion, "FX/SPIN.ZMO"));
    EXPECT_EQ(spin->state.max_loop_count, std::optional<std::size_t>(2));

    const auto meshes = children(holders[2]);
    ASSERT_EQ(meshes.size(), 1u);
    EXPECT_NE(w.get<EffectMesh>(meshes[0]), nullptr);
    EXPECT_TRUE(app.has_mesh(meshes[0], "FX/RING.ZMS.no_skin"));
    // This record names no mesh animation, so the mesh gets neither MeshAnimation nor the culling
    // exemption. The table test further down names one and expects both.
    EXPECT_EQ(w.get<MeshAnimation>(meshes[0]), nullptr);
    EXPECT_EQ(w.get<engine::SkipFrustumCulling>(meshes[0]), nullptr);
}

// A supplied entity gains the Effect component but no Transform or Visibility, so a caller that
// needs those has to put them there itself.
TEST_F(EffectTest, an_existing_entity_becomes_the_root_as_it_is) {
    app.device->add("FX/EMPTY.EFT", tf::write_eft({}));
    const engine::Entity entity = app.world().spawn();
    EXPECT_EQ(spawn("FX/EMPTY.EFT", entity, true), std::optional(entity));
    EXPECT_EQ(app.world().get<Effect>(entity)->manual_despawn, true);
    EXPECT_EQ(app.world().get<engine::Transform>(entity), nullptr);
    EXPECT_EQ(app.world().get<engine::Visibility>(entity), nullptr);
}

TEST_F(EffectTest, an_unreadable_effect_file_spawns_nothing) {
    app.device->add("FX/BAD.EFT", tf::Bytes{1, 2, 3});
    // Counting entities before and after shows that both failures, a missing file and one of three
    // bytes, happen without leaving a half-built effect behind.
    const std::size_t before = app.world().entity_count();
    EXPECT_EQ(spawn("FX/NONE.EFT"), std::nullopt);
    EXPECT_EQ(spawn("FX/BAD.EFT"), std::nullopt);
    EXPECT_EQ(app.world().entity_count(), before);
}

TEST_F(EffectTest, mesh_material_and_animations_follow_the_record) {
    struct Case {
        std::uint32_t src, dst, op, repeat, delay;
        BlendFactor want_src, want_dst;
        BlendOperation want_op;
        std::optional<std::size_t> want_loops;
        std::optional<float> want_delay;
    };
    // A repeat count of 0 means no loop limit and a delay of 0 means no delay, both held as an
    // empty optional; 3 and 250 become 3 loops and 0.25 seconds. Destination code 12 gives Zero,
    // and operation 6 gives Add just as 1 does.
    const Case cases[] = {
        {5, 6, 1, 0, 0, BlendFactor::SrcAlpha, BlendFactor::OneMinusSrcAlpha, BlendOperation::Add, std::nullopt,
         std::nullopt},
        {0, 12, 2, 3, 250, BlendFactor::Zero, BlendFactor::Zero, BlendOperation::Subtract, 3, 0.25f},
        {2, 11, 5, 1, 0, BlendFactor::One, BlendFactor::SrcAlphaSaturated, BlendOperation::Max, 1, std::nullopt},
        {9, 10, 6, 0, 0, BlendFactor::Dst, BlendFactor::OneMinusDst, BlendOperation::Add, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        tf::EftFixtureMesh mesh;
        mesh.mesh_file = "FX/RING.ZMS";
        mesh.mesh_texture_file = "FX/RING.DDS";
        mesh.mesh_animation_file = "FX/WAVE.ZMO";
        // Three switches are on and two are off, alternating, so reading any two neighbours in the
        // wrong order would change a material flag checked below.
        mesh.switches = {1, 0, 1, 0, 1};
        mesh.src_blend_factor = c.src;
        mesh.dst_blend_factor = c.dst;
        mesh.blend_op = c.op;
        mesh.mesh_animation_repeat_count = c.repeat;
        mesh.placement.start_delay = c.delay;
        const engine::Entity e = spawn_mesh(mesh);
        auto& w = app.world();
        const auto* material =
            w.resource<engine::Assets<EffectMeshMaterial>>()->get(*w.get<engine::Handle<EffectMeshMaterial>>(e));
        EXPECT_EQ(material->src_blend_factor, c.want_src) << c.src;
        EXPECT_EQ(material->dst_blend_factor, c.want_dst) << c.dst;
        EXPECT_EQ(material->blend_op, c.want_op) << c.op;
        EXPECT_TRUE(material->alpha_enabled && material->alpha_test && material->depth_write);
        EXPECT_FALSE(material->two_sided || material->depth_test);
        EXPECT_TRUE(app.is_path(*material->base_texture, "FX/RING.DDS"));
        // The material samples the image labelled inside the converted motion, while MeshAnimation
        // below holds the converted motion itself. Both come from the same ZMO path.
        EXPECT_TRUE(app.is_path(*material->animation_texture, "FX/WAVE.ZMO.zmo_texture#image"));
        const auto* animation = w.get<MeshAnimation>(e);
        ASSERT_NE(animation, nullptr);
        EXPECT_TRUE(app.is_path(animation->state.motion, "FX/WAVE.ZMO.zmo_texture"));
        EXPECT_EQ(animation->state.max_loop_count, c.want_loops);
        EXPECT_EQ(animation->state.start_delay, c.want_delay);
        EXPECT_NE(w.get<EffectMeshAnimationRenderState>(e), nullptr);
        EXPECT_NE(w.get<engine::SkipFrustumCulling>(e), nullptr);
    }
}

// The combined case depends on the order. Turning about X, then Y, then Z would send (1, 0, 0) to
// (0, 0, -1) instead of back to itself.
TEST(EffectPlacement, angles_turn_about_the_world_axes_z_then_x_then_y) {
    const auto turn = [](vfr::Vec3<float> angles, engine::Vec3 v) {
        return effect_holder_transform({}, angles).rotation * v;
    };
    // A quarter turn is not exact in floating point, so components are compared within 1e-5.
    const auto near = [](engine::Vec3 a, engine::Vec3 b) { return glm::all(glm::epsilonEqual(a, b, 1e-5f)); };
    EXPECT_TRUE(near(turn({90, 0, 0}, {0, 1, 0}), {0, 0, 1}));
    EXPECT_TRUE(near(turn({0, 90, 0}, {1, 0, 0}), {0, 0, -1}));
    EXPECT_TRUE(near(turn({0, 0, 90}, {1, 0, 0}), {0, 1, 0}));
    // Z turns X to Y, then X turns Y to Z, then Y turns Z to X.
    EXPECT_TRUE(near(turn({90, 90, 90}, {1, 0, 0}), {1, 0, 0}));
    EXPECT_EQ(effect_holder_transform({100, 200, 300}, {}).translation, engine::Vec3(1.0f, 3.0f, -2.0f));
}

TEST(EffectCodes, billboard_types_follow_the_alignment_type) {
    // Only 1 and 2 have a result of their own here; 0, 3 and the negative value all give 2.
    const std::pair<std::int32_t, std::uint8_t> cases[] = {{0, 2}, {1, 0}, {2, 1}, {3, 2}, {-1, 2}};
    for (const auto& [alignment, want] : cases) {
        EXPECT_EQ(particle_billboard_type(alignment), want) << alignment;
    }
}

} // namespace
} // namespace vosk_client
