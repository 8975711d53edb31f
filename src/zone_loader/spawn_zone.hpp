#pragma once

// Spawns a loaded zone through deferred commands: one root entity (`Zone`) and beneath it the sky,
// one terrain entity per block (mesh, `TerrainMaterial`, triangle-mesh collider) and each block's
// water planes with the zone's one `WaterMaterial`, then the objects of the blocks' IFO files
// (zone_objects.hpp). Images, meshes, motions and sounds are requested from the asset server; only
// the EFT and PTL files of effects are read from disk here.

#include <vector>

#include "engine/asset/asset_server.hpp"
#include "engine/asset/assets.hpp"
#include "engine/ecs/commands.hpp"
#include "engine/ecs/system_param.hpp"
#include "engine/render/cpu/mesh.hpp"
#include "src/core/random_source.hpp"
#include "src/render/effect_mesh_material.hpp"
#include "src/render/object_material.hpp"
#include "src/render/particle_material.hpp"
#include "src/render/sky_material.hpp"
#include "src/render/terrain_material.hpp"
#include "src/render/water_material.hpp"
#include "src/resources/game_data.hpp"
#include "src/resources/specular_texture.hpp"
#include "src/resources/vfs_resource.hpp"
#include "src/zone_loader/zone_loader_asset.hpp"
#include "vosk-core/src/expected.hpp"

namespace vosk_client {

// What the spawner needs, taken as one system parameter.
struct SpawnZoneParams {
    using system_params =
        engine::ParamList<engine::Commands, engine::Read<engine::AssetServer>, engine::Read<GameData>,
                          engine::Read<VfsResource>, engine::MaybeRead<SpecularTexture>,
                          engine::Write<engine::Assets<engine::Mesh>>, engine::Write<engine::Assets<SkyMaterial>>,
                          engine::Write<engine::Assets<WaterMaterial>>, engine::Write<engine::Assets<TerrainMaterial>>,
                          engine::Write<engine::Assets<ObjectMaterial>>,
                          engine::Write<engine::Assets<ParticleMaterial>>,
                          engine::Write<engine::Assets<EffectMeshMaterial>>, engine::Write<RandomSource>>;

    engine::Commands commands;
    engine::Read<engine::AssetServer> asset_server;
    engine::Read<GameData> game_data;
    engine::Read<VfsResource> vfs;
    engine::MaybeRead<SpecularTexture> specular_texture;
    engine::Write<engine::Assets<engine::Mesh>> meshes;
    engine::Write<engine::Assets<SkyMaterial>> sky_materials;
    engine::Write<engine::Assets<WaterMaterial>> water_materials;
    engine::Write<engine::Assets<TerrainMaterial>> terrain_materials;
    engine::Write<engine::Assets<ObjectMaterial>> object_materials;
    engine::Write<engine::Assets<ParticleMaterial>> particle_materials;
    engine::Write<engine::Assets<EffectMeshMaterial>> effect_mesh_materials;
    engine::Write<RandomSource> random;
};

struct SpawnedZone {
    engine::Entity root;
    // A strong handle of every object part mesh the spawn requested, one per part.
    std::vector<engine::AnyHandle> mesh_handles;
};

// Fails with `ZoneLoadError::InvalidZoneId`, spawning nothing, when the zone list has no entry for
// the zone's id.
[[nodiscard]] vosk_core::Result<SpawnedZone> spawn_zone(SpawnZoneParams& params, const ZoneLoaderAsset& zone);

// Collision groups of terrain and water.
inline constexpr std::uint32_t terrain_collision_membership = 0x2;
inline constexpr std::uint32_t terrain_collision_filter = 0xF0020;
inline constexpr std::uint32_t water_collision_membership = 0x4;
inline constexpr std::uint32_t water_collision_filter = 0x10000;

} // namespace vosk_client
