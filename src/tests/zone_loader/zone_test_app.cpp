/*
 * Sets up the app that zone loading tests run on and moves zone requests in and results out. The
 * constructor puts the asset server in place first, because the registration step fetches that
 * server to add its loaders. A test then calls `set_zones`, which adds the zone loader itself, and
 * `request`, which queues an event for the loader system. During an update the recorder copies the
 * ids of the resulting zone events into a log, and `take_zone_events` empties that log.
 */
#include "src/tests/zone_loader/zone_test_app.hpp"

namespace vosk_client::testing {
namespace {

void record_zone_events(engine::EventIn<ZoneEvent> events, engine::Write<ZoneEventLog> log) {
    for (const ZoneEvent& e : events.read()) {
        log->zones.push_back(e.id.get());
    }
}

} // namespace

void add_zone_loading(engine::App& app) {
    engine::init_asset<engine::Mesh>(app);
    engine::init_asset<ZmsMaterialNumFaces>(app);
    engine::init_asset<ZoneLoaderAsset>(app);
    engine::init_asset<TerrainMaterial>(app);
    engine::init_asset<WaterMaterial>(app);
    engine::init_asset<SkyMaterial>(app);
    engine::init_asset<ObjectMaterial>(app);
    engine::init_asset<ParticleMaterial>(app);
    engine::init_asset<EffectMeshMaterial>(app);
    engine::init_asset<ZmoAsset>(app);
    engine::init_asset<AudioSource>(app);
    const auto& server = *app.world().resource<engine::AssetServer>();
    server.add_loader(std::make_shared<ZmsAssetLoader>());
    server.add_loader(std::make_shared<ZmsNoSkinAssetLoader>());
    server.add_loader(std::make_shared<ZmoAssetLoader>());
    server.add_loader(std::make_shared<ZmoTextureAssetLoader>());
    server.add_loader(std::make_shared<WavLoader>());
    app.init_resource<DebugInspector>();
    app.init_resource<ZoneEventLog>();
    app.insert_resource(RandomSource(4));
    app.add_event<LoadZoneEvent>();
    app.add_event<ZoneEvent>();
    // The loader runs in Update and the recorder in PostUpdate, so events sent in a frame are
    // logged in that same frame.
    app.add_systems(engine::Update, engine::system<&zone_loader_system>());
    app.add_systems(engine::PostUpdate, engine::system<&record_zone_events>());
}

ZoneTestApp::ZoneTestApp() {
    auto owned = std::make_unique<vosk_testing_files::MemoryDevice>();
    // The raw pointer is taken before ownership moves into the file system below. It does not own
    // the device, so it must not be used after the file system is gone.
    device = owned.get();
    std::vector<std::unique_ptr<vosk_file_readers::VirtualFilesystemDevice>> devices;
    devices.push_back(std::move(owned));
    auto vfs = std::make_shared<const vosk_file_readers::VirtualFilesystem>(std::move(devices));
    // The asset server and the resource share one file system. This line copies the pointer and
    // the next one moves it, so their order matters.
    insert_resource(engine::AssetServer(std::make_shared<VfsAssetIo>(vfs)));
    insert_resource(VfsResource{std::move(vfs)});
    add_plugin(engine::AssetPlugin{});
    engine::init_asset<engine::Image>(*this);
    add_zone_loading(*this);
}

void ZoneTestApp::set_zones(vosk_data::ZoneList zones, vosk_data::SkyboxDatabase skies,
                            std::shared_ptr<const vosk_data::ZoneList> loader_zones) {
    GameData data;
    data.zone_list = std::make_shared<const vosk_data::ZoneList>(std::move(zones));
    data.skybox_database = std::make_shared<const vosk_data::SkyboxDatabase>(std::move(skies));
    // The loader may get a different list from the one in the game data. The fallback reads
    // `data.zone_list`, so this must come before `data` is moved into the resource.
    world().resource<engine::AssetServer>()->add_loader(
        std::make_shared<ZoneLoader>(loader_zones ? loader_zones : data.zone_list));
    insert_resource(std::move(data));
}

void ZoneTestApp::request(std::uint16_t zone, bool despawn_other_zones) {
    world().resource_mut<engine::Events<LoadZoneEvent>>()->send(
        LoadZoneEvent{vosk_data::ZoneId(zone), despawn_other_zones});
}

std::vector<std::uint16_t> ZoneTestApp::take_zone_events() {
    // Swapping in an empty list means each call returns just the ids logged since the previous
    // call.
    return std::exchange(world().resource_mut<ZoneEventLog>()->zones, {});
}

vosk_data::ZoneListEntry zone_entry(std::uint16_t id, const std::string& folder) {
    vosk_data::ZoneListEntry entry;
    entry.id = vosk_data::ZoneId(id);
    entry.zon_file = vosk_file_readers::VfsPathBuf(folder + "/ZONE.ZON");
    entry.zsc_cnst = vosk_file_readers::VfsPathBuf(folder + "/CNST.ZSC");
    entry.zsc_deco = vosk_file_readers::VfsPathBuf(folder + "/DECO.ZSC");
    return entry;
}

} // namespace vosk_client::testing
