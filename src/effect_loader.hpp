#pragma once

// Spawning visual effects from EFT files: an effect root carrying `Effect`, one holder per particle
// system and per mesh placed as the file says, and their emitters and meshes. Spawned through
// deferred commands; the EFT and PTL files are read synchronously on the calling thread.

#include <optional>
#include <string_view>

#include "engine/asset/asset_server.hpp"
#include "engine/asset/assets.hpp"
#include "engine/ecs/commands.hpp"
#include "src/render/effect_mesh_material.hpp"
#include "src/render/particle_material.hpp"
#include "vosk-file-readers/src/vfs.hpp"

namespace vosk_client {

// The root of the effect in `path` (the existing `entity` when given), or none when the file cannot
// be read.
std::optional<engine::Entity> spawn_effect(const vosk_file_readers::VirtualFilesystem& vfs, engine::Commands& commands,
                                           const engine::AssetServer& asset_server,
                                           engine::Assets<ParticleMaterial>& particle_materials,
                                           engine::Assets<EffectMeshMaterial>& effect_mesh_materials,
                                           std::string_view path, bool manual_despawn,
                                           std::optional<engine::Entity> entity);

} // namespace vosk_client
