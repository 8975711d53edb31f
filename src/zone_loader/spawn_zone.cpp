/*
 * Turns a loaded zone into entities under one root. The zone list entry is looked up before
 * anything is spawned; then the zone-wide texture handles and the water material are prepared,
 * since the blocks share them. The sky follows, and after it a single pass over the blocks adds
 * terrain, water and objects. The helpers attach what they spawn to the root, so its id has to
 * exist before they run.
 */
#include "src/zone_loader/spawn_zone.hpp"

#include <fmt/format.h>

#include "engine/physics/components.hpp"
#include "engine/render/components.hpp"
#include "engine/transform/transform.hpp"
#include "engine/transform/visibility.hpp"
#include "src/components/zone_interactive_object.hpp"
#include "src/components/zone_object.hpp"
#include "src/zone_loader/terrain_block.hpp"
#include "src/zone_loader/water_plane.hpp"
#include "src/zone_loader/zone_objects.hpp"

namespace vosk_client {

namespace {

using ImageHandle = engine::Handle<engine::Image>;

constexpr int water_frames = 25;

// The ZON texture list up to the first entry that is exactly "end".
std::vector<ImageHandle> load_zone_textures(const engine::AssetServer& server, const ZoneLoaderAsset& zone) {
    std::vector<ImageHandle> textures;
    // List order is kept because a tile's layer number is used as an index into the result.
    // Stopping at "end" also shortens the list, so layer numbers past that point count as invalid
    // when the block textures are built.
    for (const std::string& path : zone.zon.tile_textures) {
        if (path == "end") {
            break;
        }
        textures.push_back(server.load<engine::Image>(path));
    }
    return textures;
}

engine::Handle<WaterMaterial> add_water_material(SpawnZoneParams& params) {
    WaterMaterial material;
    // Frames count from 1 and are padded to two digits: OCEAN01_01.DDS up to OCEAN01_25.DDS,
    // pushed in playing order.
    for (int frame = 1; frame <= water_frames; ++frame) {
        material.textures.push_back(
            params.asset_server->load<engine::Image>(fmt::format("3DDATA/DIVOV/WATER/OCEAN01_{:02}.DDS", frame)));
    }
    return params.water_materials->add(std::move(material));
}

void spawn_sky(SpawnZoneParams& params, const vosk_data::ZoneListEntry& entry, engine::Entity root) {
    const auto& skyboxes = params.game_data->skybox_database;
    // A zone without a skybox id, a missing skybox database and an id the database doesn't hold
    // all end as null, and the zone is spawned without a sky.
    const vosk_data::SkyboxData* sky = entry.skybox_id && skyboxes ? skyboxes->get_skybox(*entry.skybox_id) : nullptr;
    if (sky == nullptr) {
        return;
    }
    const engine::AssetServer& server = *params.asset_server;
    const auto material = params.sky_materials->add(SkyMaterial{
        .texture_day = server.load<engine::Image>(sky->texture_day.text()),
        .texture_night = server.load<engine::Image>(sky->texture_night.text()),
    });
    const engine::Entity entity =
        params.commands
            .spawn(server.load<engine::Mesh>(sky->mesh.text()), material,
                   engine::Transform::from_scale(engine::Vec3(10.0f)), engine::GlobalTransform(),
                   engine::Visibility::Inherited, engine::ComputedVisibility{}, engine::SkipFrustumCulling{})
            .id();
    params.commands.entity(root).add_child(entity);
}

void spawn_terrain(SpawnZoneParams& params, const ZoneLoaderAsset& zone, const ZoneLoaderBlock& block,
                   std::span<const ImageHandle> zone_textures, engine::Entity root) {
    const ImageHandle lightmap =
        params.asset_server->load<engine::Image>(terrain_lightmap_path(zone.zone_path, block.block_x, block.block_y));
    // This has to precede the mesh, which copies the per-tile slot numbers into its vertices.
    // Those numbers index the texture list that goes to the material below, so mesh and material
    // must come from the same result.
    TerrainBlockTextures textures = build_terrain_block_textures(zone, block, lightmap, zone_textures);
    const auto mesh = params.meshes->add(build_terrain_mesh(block.him, textures));
    // Moving the list out is fine here, as the mesh has already been built and needed just the
    // tile info.
    const auto material = params.terrain_materials->add(TerrainMaterial{std::move(textures.textures)});
    const auto x = static_cast<float>(block.block_x);
    const auto y = static_cast<float>(block.block_y);
    // The transform puts the block's first height sample at its corner. Blocks are 160 m apart,
    // which is 64 sample steps of 2.5 m, so neighbours meet at their edges. Block (32, 33) lands
    // at x = 5120 and z = -(65 - 33) * 160 = -5120; a larger block_y moves towards positive z, the
    // direction in which rows grow inside the mesh. The collider uses the same local coordinates
    // and needs no offset of its own.
    const engine::Entity entity =
        params.commands
            .spawn(ZoneObject::terrain(ZoneObjectTerrain{static_cast<std::uint32_t>(block.block_x),
                                                         static_cast<std::uint32_t>(block.block_y)}),
                   mesh, material, engine::Transform::from_xyz(x * 160.0f, 0.0f, -(65.0f - y) * 160.0f),
                   engine::GlobalTransform(), engine::Visibility::Inherited, engine::ComputedVisibility{},
                   engine::NoShadowCast{}, engine::RigidBody::Fixed,
                   engine::Collider{build_terrain_collider(block.him)},
                   engine::CollisionGroups{terrain_collision_membership, terrain_collision_filter})
            .id();
    params.commands.entity(root).add_child(entity);
}

void spawn_water(SpawnZoneParams& params, const vosk_file_readers::IfoFile& ifo,
                 const engine::Handle<WaterMaterial>& material, engine::Entity root) {
    for (const auto& [start, end] : ifo.water_planes) {
        // The plane is spawned with an identity transform, so its mesh and collider must already
        // be in the root's space, unlike terrain, which is built relative to its block.
        WaterPlane plane = build_water_plane(start, end, ifo.water_size);
        const engine::Entity entity =
            params.commands
                .spawn(ZoneObject::water(), params.meshes->add(std::move(plane.mesh)), material, engine::Transform(),
                       engine::GlobalTransform(), engine::Visibility::Inherited, engine::ComputedVisibility{},
                       engine::NoShadowCast{}, engine::NoShadowReceive{}, engine::RigidBody::Fixed,
                       engine::Collider{std::move(plane.collider)},
                       engine::CollisionGroups{water_collision_membership, water_collision_filter})
                .id();
        params.commands.entity(root).add_child(entity);
    }
}

} // namespace

vosk_core::Result<SpawnedZone> spawn_zone(SpawnZoneParams& params, const ZoneLoaderAsset& zone) {
    const auto& zone_list = params.game_data->zone_list;
    // A missing zone list is treated like an unknown id and gives the same error.
    const vosk_data::ZoneListEntry* entry = zone_list ? zone_list->get_zone(zone.zone_id) : nullptr;
    if (entry == nullptr) {
        return std::unexpected(vosk_core::Error(ZoneLoadError::InvalidZoneId));
    }
    const std::vector<ImageHandle> zone_textures = load_zone_textures(*params.asset_server, zone);
    const engine::Handle<WaterMaterial> water_material = add_water_material(params);
    SpawnedZone spawned;
    spawned.root = params.commands
                       .spawn(Zone{zone.zone_id}, engine::Visibility::Inherited, engine::ComputedVisibility{},
                              engine::Transform(), engine::GlobalTransform())
                       .id();
    spawn_sky(params, *entry, spawned.root);
    // One spawner serves all blocks, and the mesh handles of their objects are gathered in the
    // result's list.
    ZoneObjectSpawner objects{params, spawned.mesh_handles, {}};
    for (const std::unique_ptr<ZoneLoaderBlock>& block : zone.blocks) {
        // Block slots may be null where the zone has no block; these are skipped.
        if (!block) {
            continue;
        }
        spawn_terrain(params, zone, *block, zone_textures, spawned.root);
        // A block without an IFO file still gets its terrain, but neither water nor objects.
        if (block->ifo) {
            spawn_water(params, *block->ifo, water_material, spawned.root);
            spawn_block_objects(objects, zone, *block, spawned.root);
        }
    }
    return spawned;
}

} // namespace vosk_client
