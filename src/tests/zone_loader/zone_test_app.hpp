#pragma once

// A headless app with the zone loader over an in-memory data tree: the asset server reads through
// the client's asset reader, `GameData` holds only the zone list and the sky table, and the zone
// loader system runs in Update with a recorder of the `ZoneEvent`s it sends. Tests build the
// zone list and the files before the first update. The fixture is compiled once, in
// zone_test_app.cpp.

#include <memory>
#include <string>
#include <vector>

#include "engine/asset/asset_plugin.hpp"
#include "engine/render/cpu/image.hpp"
#include "engine/render/cpu/mesh.hpp"
#include "src/asset_io/vfs_asset_io.hpp"
#include "src/audio/audio_source.hpp"
#include "src/audio/wav_loader.hpp"
#include "src/core/random_source.hpp"
#include "src/events/load_zone_event.hpp"
#include "src/events/zone_event.hpp"
#include "src/mesh_asset/zms_asset_loader.hpp"
#include "src/mesh_asset/zms_material_num_faces.hpp"
#include "src/mesh_asset/zms_no_skin_asset_loader.hpp"
#include "src/motion_asset/zmo_asset.hpp"
#include "src/motion_asset/zmo_asset_loader.hpp"
#include "src/render/effect_mesh_material.hpp"
#include "src/render/object_material.hpp"
#include "src/render/particle_material.hpp"
#include "src/render/sky_material.hpp"
#include "src/render/terrain_material.hpp"
#include "src/render/water_material.hpp"
#include "src/resources/debug_inspector.hpp"
#include "src/resources/game_data.hpp"
#include "src/resources/vfs_resource.hpp"
#include "src/zone_loader/zone_loader.hpp"
#include "src/zone_loader/zone_loader_system.hpp"
#include "testing/app/test_app.hpp"
#include "testing/files/memory_device.hpp"

namespace vosk_client::testing {

struct ZoneEventLog {
    std::vector<std::uint16_t> zones;
};

// Registers what the zone loader needs beside the asset plugin and the image store.
void add_zone_loading(engine::App& app);

struct ZoneTestApp : engine::TestApp {
    ZoneTestApp();

    // Inserts `GameData` with the zone list and sky table, and registers the zone loader over
    // `loader_zones` (the game data's list when null).
    void set_zones(vosk_data::ZoneList zones, vosk_data::SkyboxDatabase skies = {},
                   std::shared_ptr<const vosk_data::ZoneList> loader_zones = nullptr);

    void request(std::uint16_t zone, bool despawn_other_zones);

    [[nodiscard]] std::vector<std::uint16_t> take_zone_events();

    vosk_testing_files::MemoryDevice* device = nullptr;
};

// A zone-list entry whose files are "<folder>/ZONE.ZON", "<folder>/CNST.ZSC" and "<folder>/DECO.ZSC".
vosk_data::ZoneListEntry zone_entry(std::uint16_t id, const std::string& folder);

} // namespace vosk_client::testing
