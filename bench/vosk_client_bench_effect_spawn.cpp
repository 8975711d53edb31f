// Effects and zone objects: one `spawn_effect` call for an effect of two particle systems (two
// emitter sequences each) and one animated mesh, read from an in-memory tree, with the reading and
// parsing of its EFT and PTL files alone beside it; and spawning one block of 500 construction
// objects of 4 parts each, with light maps and one effect point per object.

#include <memory>
#include <optional>
#include <random>
#include <vector>

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include "engine/asset/asset_plugin.hpp"
#include "engine/ecs/hierarchy.hpp"
#include "engine/ecs/system.hpp"
#include "engine/render/cpu/image.hpp"
#include "engine/render/cpu/mesh.hpp"
#include "src/asset_io/vfs_asset_io.hpp"
#include "src/audio/audio_source.hpp"
#include "src/effect_loader/effect_loader.hpp"
#include "src/motion_asset/zmo_asset.hpp"
#include "src/resources/game_data.hpp"
#include "src/resources/vfs_resource.hpp"
#include "src/zone_loader/zone_objects.hpp"
#include "testing/app/test_app.hpp"
#include "testing/files/eft_writer.hpp"
#include "testing/files/memory_device.hpp"
#include "testing/files/ptl_writer.hpp"
#include "vosk-file-readers/src/eft.hpp"
#include "vosk-file-readers/src/ptl.hpp"

namespace {

namespace vfr = vosk_file_readers;
namespace tf = vosk_testing_files;
using namespace vosk_client;

// Only the texture path depends on `n`; all other values are the same, so the sequences cost the
// same to parse and spawn.
vfr::PtlSequence bench_sequence(int n) {
    vfr::PtlSequence s;
    s.texture_path = vfr::VfsPathBuf(fmt::format("FX/SPARK{}.DDS", n));
    s.num_particles = 40;
    s.billboard_type = 0;
    s.src_blend_factor = 5;
    s.dst_blend_factor = 2;
    s.blend_op = 1;
    s.life = {1.0f, 2.0f};
    s.emit_rate = {10.0f, 20.0f};
    // Six size keyframes with start ranges that widen as they go: k = 3 starts between 0.3 and
    // 0.6.
    for (std::uint32_t k = 1; k <= 6; ++k) {
        vfr::PtlKeyframe keyframe;
        keyframe.start_time = {0.1f * static_cast<float>(k), 0.2f * static_cast<float>(k)};
        keyframe.data.value = vfr::PtlKeyframeData::Size{{1.0f, 2.0f}, {1.0f, 2.0f}};
        s.keyframes.push_back(keyframe);
    }
    return s;
}

// A headless app over an in-memory tree with the stores effects and zone objects write to.
struct BenchApp {
    BenchApp() {
        auto owned = std::make_unique<tf::MemoryDevice>();
        // The raw pointer is taken before ownership passes to the filesystem, which is then held
        // as const. It is the way to add files afterwards, and it stays valid as long as `vfs`
        // lives.
        device = owned.get();
        std::vector<std::unique_ptr<vfr::VirtualFilesystemDevice>> devices;
        devices.push_back(std::move(owned));
        vfs = std::make_shared<const vfr::VirtualFilesystem>(std::move(devices));
        // The asset server and the `VfsResource` share one filesystem, so a file added through
        // `device` is there for asset loads and direct reads alike.
        app.insert_resource(engine::AssetServer(std::make_shared<VfsAssetIo>(vfs)));
        app.insert_resource(VfsResource{vfs});
        app.insert_resource(GameData{});
        app.insert_resource(RandomSource(1));
        app.add_plugin(engine::AssetPlugin{});
        engine::init_asset<engine::Image>(app);
        engine::init_asset<engine::Mesh>(app);
        engine::init_asset<ZmoAsset>(app);
        engine::init_asset<AudioSource>(app);
        engine::init_asset<ObjectMaterial>(app);
        engine::init_asset<ParticleMaterial>(app);
        engine::init_asset<EffectMeshMaterial>(app);
        engine::init_asset<SkyMaterial>(app);
        engine::init_asset<WaterMaterial>(app);
        engine::init_asset<TerrainMaterial>(app);
        vfr::PtlFile ptl;
        ptl.sequences = {bench_sequence(0), bench_sequence(1)};
        device->add("FX/SPARKS.PTL", tf::write_ptl(ptl));
        tf::EftFixture eft;
        // Both particle systems name the same PTL file, which holds two sequences, so the effect
        // has four emitter sequences in all.
        for (int n = 0; n < 2; ++n) {
            tf::EftFixtureParticle particle;
            particle.particle_file = "FX/SPARKS.PTL";
            particle.placement.rotation_angles = {30.0f, 45.0f, 60.0f};
            eft.particles.push_back(particle);
        }
        // The mesh refers to its files by path only. The tree gets contents for the PTL and EFT
        // files, so this case does not measure decoding a mesh, texture or motion.
        tf::EftFixtureMesh mesh;
        mesh.mesh_file = "FX/RING.ZMS";
        mesh.mesh_texture_file = "FX/RING.DDS";
        mesh.mesh_animation_file = "FX/RING.ZMO";
        eft.meshes.push_back(mesh);
        device->add("FX/HIT.EFT", tf::write_eft(eft));
    }

    engine::TestApp app;
    tf::MemoryDevice* device = nullptr;
    std::shared_ptr<const vfr::VirtualFilesystem> vfs;
};

void spawn_effect_call(benchmark::State& state) {
    BenchApp bench;
    auto& world = bench.app.world();
    // A fixed seed gives every run of the program the same sequence of random values.
    std::mt19937 rng(1);
    for (auto _ : state) {
        // Each iteration starts with an empty buffer, so applying it below replays the commands of
        // one effect only.
        engine::CommandBuffer buffer;
        engine::Commands commands(world, buffer);
        const auto root = spawn_effect(*bench.vfs, commands, *world.resource<engine::AssetServer>(),
                                       *world.resource_mut<engine::Assets<ParticleMaterial>>(),
                                       *world.resource_mut<engine::Assets<EffectMeshMaterial>>(), rng, "FX/HIT.EFT",
                                       false, std::nullopt);
        // Applying belongs to the timed part because the spawn is recorded in the buffer and takes
        // effect in the world only here. It must also come before the despawn, which needs the
        // finished hierarchy.
        buffer.apply(world);
        benchmark::DoNotOptimize(root);
        state.PauseTiming();
        // Removes the effect with the clock stopped; otherwise entities would pile up and later
        // iterations would run in an ever larger world.
        engine::despawn_recursive(world, *root);
        state.ResumeTiming();
    }
}
BENCHMARK(spawn_effect_call)->Unit(benchmark::kMicrosecond);

// Does three reads per iteration: the EFT file once, then the PTL file once for each of its two
// particles. Set against `spawn_effect_call`, it shows how much of that time goes into files.
void read_effect_files(benchmark::State& state) {
    BenchApp bench;
    for (auto _ : state) {
        auto eft = bench.vfs->read_file<vfr::EftFile>(vfr::VfsPath("FX/HIT.EFT"));
        for (const vfr::EftParticle& particle : eft->particles) {
            auto ptl = bench.vfs->read_file<vfr::PtlFile>(vfr::VfsPath(particle.particle_file.text()));
            benchmark::DoNotOptimize(ptl);
        }
        benchmark::DoNotOptimize(eft);
    }
}
BENCHMARK(read_effect_files)->Unit(benchmark::kMicrosecond);

// Carries the job into the system and its result out, since a system takes its arguments from the
// world. The two pointers are borrowed from locals of `spawn_object_block`, which must outlive
// every run; `root` is overwritten by each run.
struct BlockToSpawn {
    const ZoneLoaderAsset* zone = nullptr;
    const ZoneLoaderBlock* block = nullptr;
    engine::Entity root;
    std::size_t mesh_handles = 0;
};

void spawn_bench_block(SpawnZoneParams params, engine::Write<BlockToSpawn> job) {
    std::vector<engine::AnyHandle> handles;
    ZoneObjectSpawner spawner{params, handles, {}};
    // The root is spawned first and handed to `spawn_block_objects` as the parent for the block,
    // so the caller can clear a whole run by despawning this one entity recursively.
    job->root = params.commands.spawn(engine::Transform(), engine::GlobalTransform()).id();
    spawn_block_objects(spawner, *job->zone, *job->block, job->root);
    job->mesh_handles = handles.size();
}

void spawn_object_block(benchmark::State& state) {
    constexpr std::size_t objects = 500;
    constexpr std::size_t parts = 4;
    BenchApp bench;
    // An effect file with no particles or meshes: the effect points have a real file to open, but
    // it adds no emitters or effect meshes to the cost of the objects.
    bench.device->add("FX/GLOW.EFT", tf::write_eft({}));
    ZoneLoaderAsset zone;
    zone.zone_path = "3DDATA/MAPS/BENCH";
    // Eight meshes and eight materials serve all 2,000 parts, so most parts refer to a path that
    // others use too.
    for (std::size_t n = 0; n < 8; ++n) {
        zone.zsc_cnst.meshes.emplace_back(fmt::format("CNST/M{}.ZMS", n));
        vfr::ZscMaterial material;
        material.path = vfr::VfsPathBuf(fmt::format("CNST/T{}.DDS", n));
        material.alpha = 1.0f;
        zone.zsc_cnst.materials.push_back(material);
    }
    zone.zsc_cnst.effects.emplace_back("FX/GLOW.EFT");
    ZoneLoaderBlock block;
    block.ifo.emplace();
    block.lit_cnst.emplace();
    for (std::size_t o = 0; o < objects; ++o) {
        vfr::ZscObject model;
        // Lit objects are numbered from 1, whereas the placed objects below use the index from 0:
        // the object at index 3 has lit id 4.
        vfr::LitObject lit{static_cast<std::int32_t>(o + 1), {}};
        for (std::size_t p = 0; p < parts; ++p) {
            vfr::ZscObjectPart part;
            // Meshes advance by one per part and materials by two, which varies the pairs: object
            // 3, part 2 takes mesh 5 and material 7. The modulo keeps both indices inside the
            // eight entries added above.
            part.mesh_id = static_cast<std::int16_t>((o + p) % 8);
            part.material_id = static_cast<std::int16_t>((o + 2 * p) % 8);
            part.collision_shape = vfr::ZscCollisionShape::Polygon;
            model.parts.push_back(part);
            // The light map name cycles through 16 files, so object 20 shares LM4.DDS with object
            // 4, and all four parts of an object use the same one.
            lit.parts.push_back(
                {fmt::format("LM{}.DDS", o % 16), static_cast<std::int32_t>(p), 4, static_cast<std::int32_t>(p)});
        }
        model.effects.push_back(vfr::ZscObjectEffect{});
        zone.zsc_cnst.objects.push_back(std::move(model));
        block.lit_cnst->objects.push_back(std::move(lit));
        vfr::IfoObject object;
        // The id is the index of the model pushed in this same pass, so each placement has a model
        // of its own and the three lists must grow together.
        object.object_id = static_cast<std::int32_t>(o);
        object.rotation = {0, 0, 0, 1};
        object.scale = {1, 1, 1};
        block.ifo->cnst_objects.push_back(object);
    }
    auto& world = bench.app.world();
    // Inserted once the zone and block are complete. Both stay in this function's frame and are
    // not changed while the loop runs.
    world.insert_resource(BlockToSpawn{&zone, &block, {}, 0});
    auto system = engine::make_system<&spawn_bench_block>();
    for (auto _ : state) {
        (void)engine::run_system_once(world, *system);
        state.PauseTiming();
        // The system has just stored the new root in the resource, so this removes exactly the
        // block spawned in this iteration, outside the timed part.
        engine::despawn_recursive(world, world.resource<BlockToSpawn>()->root);
        state.ResumeTiming();
    }
    // Each iteration spawns 500 * 4 = 2,000 parts, and the counter divides the total by the
    // measured time: at 10 ms per block it reads 200,000 parts per second.
    state.counters["parts"] =
        benchmark::Counter(static_cast<double>(objects * parts * state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(spawn_object_block)->Unit(benchmark::kMillisecond);

} // namespace
