// Models and motions: the skeletal animation system on 500 models of 70 joints (one frame, after the
// blend-in), packing a per-vertex motion of 2,000 vertices × 60 frames into its texture, and
// spawning 100 character models with every equipment slot filled from the generated data tree.

#include <memory>
#include <random>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/asset/asset_plugin.hpp"
#include "engine/render/cpu/mesh.hpp"
#include "src/animation/animation_state.hpp"
#include "src/animation/vosk_animation_plugin.hpp"
#include "src/model_loader/model_loader.hpp"
#include "src/motion_asset/zmo_asset_loader.hpp"
#include "testing/app/test_app.hpp"
#include "testing/files/memory_device.hpp"
#include "testing/game/model_equipment_slots.hpp"
#include "testing/sample_data/sample_data.hpp"
#include "vosk-data-zarn/src/character_motion_database.hpp"
#include "vosk-data-zarn/src/effect_database.hpp"
#include "vosk-data-zarn/src/item_database.hpp"
#include "vosk-data-zarn/src/npc_database.hpp"
#include "vosk-data-zarn/src/string_database.hpp"

namespace {

namespace vfr = vosk_file_readers;
namespace vgc = vosk_game_common;
using namespace vosk_client;

// Every bone gets one translation and one rotation key per frame. The value t = f + b shifts each
// bone's curve by one frame against its neighbour's, so the bones do not share a pose: bone 2 at
// frame 3 has t = 5, translation (5, 0, 1) and a rotation of 0.5 rad about X.
ZmoAsset bone_motion(std::size_t bones, std::size_t frames) {
    ZmoAsset motion;
    motion.num_frames = frames;
    motion.fps = 30;
    motion.interpolation_interval = 0.0001f;
    motion.bones.resize(bones);
    for (std::size_t b = 0; b < bones; ++b) {
        for (std::size_t f = 0; f < frames; ++f) {
            const float t = static_cast<float>(f + b);
            motion.bones[b].translation.emplace_back(t, 0.0f, 1.0f);
            motion.bones[b].rotation.push_back(glm::angleAxis(0.1f * t, engine::Vec3(1, 0, 0)));
        }
    }
    return motion;
}

void skeletal_animation_system(benchmark::State& state) {
    constexpr std::size_t models = 500;
    constexpr std::size_t joints = 70;
    engine::TestApp app;
    app.add_plugin(engine::AssetPlugin{});
    engine::init_asset<engine::Image>(app);
    app.add_plugin(VoskAnimationPlugin{});
    // The motion is stored once and its handle is given to all 500 models. At 30 frames and 30 fps
    // it covers one second, so a longer run loops over the same keys.
    const auto motion = app.world().resource_mut<engine::Assets<ZmoAsset>>()->add(bone_motion(joints, 30));
    for (std::size_t m = 0; m < models; ++m) {
        engine::SkinnedMesh skin;
        // Each joint is an entity of its own with its own transform, which makes 500 × 70 = 35,000
        // joint entities beside the 500 model entities.
        for (std::size_t j = 0; j < joints; ++j) {
            skin.joints.push_back(app.world().spawn(engine::Transform()));
        }
        app.world().spawn(SkeletalAnimation::repeat(motion, std::nullopt), std::move(skin));
    }
    (void)app.step(0.0);
    (void)app.step(0.02); // past the blend-in
    for (auto _ : state) {
        (void)app.step(1.0 / 60.0);
    }
    // kIsRate divides the total by the elapsed time, so the counter reads as joints per second, at
    // 35,000 joints per iteration.
    state.counters["joints"] =
        benchmark::Counter(static_cast<double>(models * joints * state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(skeletal_animation_system)->Unit(benchmark::kMillisecond);

// The motion is built once, before the timed loop, and the same input is packed again in each
// iteration, so only the packing is measured.
void pack_motion_texture(benchmark::State& state) {
    constexpr std::size_t vertices = 2000;
    constexpr std::size_t frames = 60;
    vfr::ZmoFile zmo;
    zmo.fps = 30;
    zmo.num_frames = frames;
    for (std::uint32_t v = 0; v < vertices; ++v) {
        vfr::ZmoChannel::Position position;
        vfr::ZmoChannel::Normal normal;
        vfr::ZmoChannel::UV1 uv;
        for (std::size_t f = 0; f < frames; ++f) {
            // Values depend on both vertex and frame, so positions and UVs change along each
            // channel: vertex 3 at frame 4 gives x = 7, position (7, 14, 21) and UV (0.07, 0.5).
            // The normal stays constant.
            const auto x = static_cast<float>(v + f);
            position.values.push_back({x, 2 * x, 3 * x});
            normal.values.push_back({0, 0, 1});
            uv.values.push_back({x / 100.0f, 0.5f});
        }
        // A vertex owns three channels that carry the same index v, one each for position, normal
        // and UV, which makes 6,000 channels in all.
        zmo.channels.emplace_back(v, vfr::ZmoChannel{position});
        zmo.channels.emplace_back(v, vfr::ZmoChannel{normal});
        zmo.channels.emplace_back(v, vfr::ZmoChannel{uv});
    }
    for (auto _ : state) {
        auto packed = zmo_to_texture_asset(zmo);
        benchmark::DoNotOptimize(packed);
    }
    // Counts 2 × 16 = 32 bytes per vertex and frame, so one iteration stands for 2,000 × 60 × 32 =
    // 3,840,000 bytes.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * vertices * frames * 2 * 16));
}
BENCHMARK(pack_motion_texture)->Unit(benchmark::kMicrosecond);

struct GeneratedLoader {
    GeneratedLoader() {
        auto device = std::make_unique<vosk_testing_files::MemoryDevice>();
        // The device is filled while it is still held by its concrete type; the later push_back
        // hands it over as a base-class pointer and leaves this variable null.
        vosk_testing_sample_data::add_to_device(
            vosk_testing_sample_data::build_sample_data(vosk_testing_sample_data::SampleSize::Small), *device);
        std::vector<std::unique_ptr<vfr::VirtualFilesystemDevice>> devices;
        devices.push_back(std::move(device));
        auto vfs = std::make_shared<const vfr::VirtualFilesystem>(std::move(devices));
        // The strings are read first because both the NPC and the item database are built with
        // them.
        const auto strings = *vosk_data_zarn::get_string_database(*vfs, 1);
        auto motions = std::make_shared<const vosk_data::CharacterMotionDatabase>(
            *vosk_data_zarn::get_character_motion_database(*vfs, {}));
        auto npcs = *vosk_data_zarn::get_npc_database(*vfs, strings, {});
        // vfs is passed without std::move because other arguments of this same call dereference
        // it, and the order in which arguments are evaluated is unspecified. motions and npcs are
        // used nowhere else, so they can be moved.
        loader = *ModelLoader::create(vfs, std::move(motions), *vosk_data_zarn::get_effect_database(*vfs),
                                      *vosk_data_zarn::get_item_database(*vfs, strings), std::move(npcs), {}, {});
    }
    ModelLoader loader;
};

// Puts item number n of the matching type into every slot listed in model_equipment_slots; a slot
// missing from that table keeps its default value. The slot's enum value is the index into
// equipped_items.
vgc::Equipment full_equipment(std::size_t n) {
    vgc::Equipment equipment;
    for (const auto& [slot, type] : vosk_testing_game::model_equipment_slots) {
        vgc::EquipmentItem item;
        item.item = vosk_data::ItemReference{type, n};
        item.gem = 301;
        item.has_socket = true;
        equipment.equipped_items[static_cast<std::size_t>(slot)] = item;
    }
    return equipment;
}

void spawn_character_models(benchmark::State& state) {
    // Static, because the benchmark library may call this function several times while it settles
    // on an iteration count, and the data tree and loader need building only once.
    static const GeneratedLoader generated;
    engine::TestApp app;
    app.add_plugin(engine::AssetPlugin{});
    // The asset stores have to be registered before the loop, since the spawn context dereferences
    // them in each iteration.
    engine::init_asset<engine::Image>(app);
    engine::init_asset<engine::Mesh>(app);
    engine::init_asset<ObjectMaterial>(app);
    engine::init_asset<ParticleMaterial>(app);
    engine::init_asset<EffectMeshMaterial>(app);
    engine::init_asset<engine::SkinnedMeshInverseBindposes>(app);
    app.add_plugin(VoskAnimationPlugin{});
    auto& world = app.world();
    vgc::CharacterInfo info;
    info.face = 1;
    info.hair = 1;
    // The fixed seed makes every call of the benchmark start from the same random sequence.
    std::mt19937 rng(1);
    for (auto _ : state) {
        engine::CommandBuffer buffer;
        engine::Commands commands(world, buffer);
        ModelSpawnContext context{commands,
                                  *world.resource<engine::AssetServer>(),
                                  *world.resource_mut<engine::Assets<ObjectMaterial>>(),
                                  *world.resource_mut<engine::Assets<ParticleMaterial>>(),
                                  *world.resource_mut<engine::Assets<EffectMeshMaterial>>(),
                                  *world.resource_mut<engine::Assets<engine::SkinnedMeshInverseBindposes>>(),
                                  rng};
        std::vector<engine::Entity> models;
        for (std::size_t c = 0; c < 100; ++c) {
            // The root entity is spawned directly into the world, so it already exists when the
            // loader records commands for it.
            models.push_back(world.spawn(engine::Transform()));
            // Gender alternates and the item number runs from 1 to 5, giving ten combinations that
            // each occur ten times per batch; c = 7 is a female character wearing item 3.
            info.gender = c % 2 == 0 ? vgc::CharacterGender::Male : vgc::CharacterGender::Female;
            auto spawned =
                generated.loader.spawn_character_model(context, models.back(), info, full_equipment(1 + c % 5));
            benchmark::DoNotOptimize(spawned);
        }
        // Applying the buffer belongs to the measured work: the recorded commands change the world
        // only here.
        buffer.apply(world);
        // Removing the batch is kept out of the timing, and it stops characters from piling up
        // from one iteration to the next.
        state.PauseTiming();
        for (const engine::Entity e : models) {
            commands.entity(e).despawn_recursive();
        }
        // commands still records into the same buffer, so the despawns need this second apply
        // before the app update runs.
        buffer.apply(world);
        (void)app.update();
        state.ResumeTiming();
    }
    // The 100 must match the bound of the spawn loop, or the characters-per-second rate is wrong.
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * 100));
}
BENCHMARK(spawn_character_models)->Unit(benchmark::kMillisecond);

} // namespace
