// Zone objects from damaged block files: the input is a little-endian u16 length n, then n bytes of
// model list, a u16 length m, m bytes of light-map list and the rest as block object file. Every
// object kind spawns from them (the model list serving all four model kinds) without indexing past
// a list, dividing by zero or exceeding the part limit.

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>

#include "engine/app/app.hpp"
#include "engine/asset/asset_plugin.hpp"
#include "engine/ecs/hierarchy.hpp"
#include "engine/ecs/system.hpp"
#include "engine/render/cpu/image.hpp"
#include "engine/render/cpu/mesh.hpp"
#include "fuzz/fuzz_target.hpp"
#include "src/audio/audio_source.hpp"
#include "src/core/random_source.hpp"
#include "src/motion_asset/zmo_asset.hpp"
#include "src/zone_loader/zone_objects.hpp"
#include "testing/files/byte_writer.hpp"
#include "testing/files/ifo_writer.hpp"
#include "testing/files/lit_writer.hpp"
#include "testing/files/memory_device.hpp"
#include "testing/files/zsc_writer.hpp"

namespace {

namespace vfr = vosk_file_readers;
using namespace vosk_client;

// Reads a T from the whole of bytes with that type's default read options. A failed read becomes
// nullopt and its error is dropped, so callers only need to test for presence.
template <class T>
std::optional<T> parse(vfr::ByteView bytes) {
    vfr::VoskFileReader reader(bytes);
    auto file = T::read(reader, typename T::ReadOptions{});
    return file ? std::optional<T>(std::move(*file)) : std::nullopt;
}

// Carries one input into the system and the spawned root back out, as a resource in the world. The
// pointers borrow the caller's local zone and block, so they hold only during the call that set
// them; the next job replaces them before the system runs again.
struct FuzzBlock {
    const ZoneLoaderAsset* zone = nullptr;
    const ZoneLoaderBlock* block = nullptr;
    std::optional<engine::Entity> root;
};

// Runs as a system because the spawner needs SnawnZoneParams, which the engine fills in. The
// root's id is stored in the job so that the caller can later remove it with its descendants.
void spawn_fuzz_block(SpawnZoneParams params, engine::Write<FuzzBlock> job) {
    std::vector<engine::AnyHandle> handles;
    ZoneObjectSpawner spawner{params, handles, {}};
    job->root = params.commands.spawn(engine::Transform()).id();
    spawn_block_objects(spawner, *job->zone, *job->block, *job->root);
}

// Builds the app on the first call and hands out the same one afterwards, so inputs don't pay for
// the setup again. It is never freed. As its world outlives each input, whatever an input spawns
// has to be removed before the next.
engine::App& fuzz_app() {
    static engine::App* app = [] {
        auto* made = new engine::App();
        std::vector<std::unique_ptr<vfr::VirtualFilesystemDevice>> devices;
        // The only device is an in-memory one that gets no files here, so paths named by an input
        // aren't looked up on the disk.
        devices.push_back(std::make_unique<vosk_testing_files::MemoryDevice>());
        auto vfs = std::make_shared<const vfr::VirtualFilesystem>(std::move(devices));
        made->insert_resource(VfsResource{vfs});
        made->insert_resource(RandomSource(1));
        made->add_plugin(engine::AssetPlugin{});
        engine::init_asset<engine::Image>(*made);
        engine::init_asset<engine::Mesh>(*made);
        engine::init_asset<ZmoAsset>(*made);
        engine::init_asset<AudioSource>(*made);
        engine::init_asset<ObjectMaterial>(*made);
        engine::init_asset<ParticleMaterial>(*made);
        engine::init_asset<EffectMeshMaterial>(*made);
        engine::init_asset<SkyMaterial>(*made);
        engine::init_asset<WaterMaterial>(*made);
        engine::init_asset<TerrainMaterial>(*made);
        return made;
    }();
    return *app;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    vfr::ByteView input(data, size);
    // Cuts the next length-prefixed section off the front of input. With fewer than two bytes left
    // it returns an empty view and leaves input as it was.
    const auto take = [&input]() {
        if (input.size() < 2) {
            return vfr::ByteView();
        }
        // The length is clamped to what follows the prefix: for the bytes 05 00 AA BB, n is min(2,
        // 5) = 2, the section is AA BB and input ends up empty. The size check above keeps the
        // subtraction from wrapping.
        const std::size_t n = std::min<std::size_t>(input.size() - 2, input[0] | (input[1] << 8));
        const vfr::ByteView part = input.subspan(2, n);
        input = input.subspan(2 + n);
        return part;
    };
    const vfr::ByteView zsc_bytes = take();
    const vfr::ByteView lit_bytes = take();
    auto zsc = parse<vfr::ZscFile>(zsc_bytes);
    auto ifo = parse<vfr::IfoFile>(input);
    // Only the model list and the object file are required. A light-map list that fails to parse
    // doesn't end the run.
    if (!zsc || !ifo) {
        return 0;
    }
    auto models = std::make_shared<const vfr::ZscFile>(*zsc);
    GameData game_data;
    game_data.event_object_models = models;
    game_data.special_decoration_models = models;
    engine::World& world = fuzz_app().world();
    // Replaces the game data of the previous input, so the spawn sees this input's models.
    world.insert_resource(std::move(game_data));
    ZoneLoaderAsset zone;
    zone.zone_path = "3DDATA/MAPS/FUZZ";
    zone.zsc_cnst = *zsc;
    zone.zsc_deco = *zsc;
    ZoneLoaderBlock block;
    block.ifo = std::move(*ifo);
    // Stays empty when the bytes don't parse, which also covers spawning a block without light
    // maps.
    block.lit_cnst = parse<vfr::LitFile>(lit_bytes);
    block.lit_deco = block.lit_cnst;
    // The job holds addresses of the locals above, so zone and block must stay in place until the
    // system has run.
    world.insert_resource(FuzzBlock{&zone, &block, std::nullopt});
    // Static, so the system is made once and reused with the one shared world.
    static auto system = engine::make_system<&spawn_fuzz_block>();
    if (!engine::run_system_once(world, *system)) {
        std::abort();
    }
    // The system wrote the root into the world's copy of the job, so it is read back from there.
    // Without this removal, entities would pile up from input to input.
    if (const auto root = world.resource<FuzzBlock>()->root) {
        engine::despawn_recursive(world, *root);
    }
    return 0;
}

// Builds well-formed inputs whose references resolve, so that mutation starts from data that
// reaches the spawning code instead of being turned away by the parsers.
std::vector<std::vector<std::uint8_t>> vosk_fuzz_seeds() {
    vfr::ZscFile models;
    models.meshes.emplace_back("M0.ZMS");
    models.meshes.emplace_back("M1.ZMS");
    vfr::ZscMaterial material;
    material.path = vfr::VfsPathBuf("T0.DDS");
    material.alpha = 1.0f;
    models.materials.push_back(material);
    models.effects.emplace_back("FX.EFT");
    vfr::ZscObject object;
    vfr::ZscObjectPart part;
    part.collision_shape = vfr::ZscCollisionShape::Polygon;
    object.parts = {part, part};
    object.parts[1].mesh_id = 1;
    object.parts[1].animation_path = vfr::VfsPathBuf("A.ZMO");
    vfr::ZscObjectEffect point;
    point.parent = 1;
    object.effects = {point};
    // Two objects, so the object_id of 1 used by every placed object below is within the list.
    models.objects = {object, object};
    vfr::LitFile lit{{vfr::LitObject{1, {{"LM.DDS", 0, 2, 3}, {"LM.DDS", 4, 0, 1}}}}};
    vfr::IfoFile ifo;
    vfr::IfoObject header;
    header.object_id = 1;
    header.rotation = {0, 0, 0, 1};
    header.scale = {1, 1, 1};
    ifo.cnst_objects = {header, header};
    ifo.deco_objects = {header};
    ifo.warp_objects = {header};
    ifo.event_objects = {vfr::IfoEventObject{header, "Q", "F"}};
    ifo.animated_objects = {header};
    ifo.effect_objects = {vfr::IfoEffectObject{header, "FX.EFT"}};
    ifo.sound_objects = {vfr::IfoSoundObject{header, "S.WAV", 500, {}}};
    // Writes the sections in the order in which the fuzz target takes them. The object file comes
    // last and has no length, since it is whatever remains. The casts need both lists to stay
    // under 65536 bytes, or the prefix would no longer match the data.
    const auto seed = [&](const vfr::LitFile& light_maps) {
        const vosk_testing_files::Bytes zsc = vosk_testing_files::write_zsc(models);
        const vosk_testing_files::Bytes lit_bytes = vosk_testing_files::write_lit(light_maps);
        vosk_testing_files::ByteWriter out;
        out.u16(static_cast<std::uint16_t>(zsc.size()));
        out.bytes(zsc);
        out.u16(static_cast<std::uint16_t>(lit_bytes.size()));
        out.bytes(lit_bytes);
        out.bytes(vosk_testing_files::write_ifo(ifo));
        return out.take();
    };
    // The second seed differs only in its empty light-map list.
    return {seed(lit), seed(vfr::LitFile{})};
}
