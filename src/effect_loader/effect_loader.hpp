#pragma once

// Spawning visual effects from EFT files: an effect root carrying `Effect`, one holder per particle
// system and per mesh placed as the file says, and under each holder its particle emitters or its
// effect mesh. Spawned through deferred commands; the EFT and PTL files are read synchronously on
// the calling thread on every call.

#include <cstdint>
#include <optional>
#include <random>
#include <string_view>

#include "engine/asset/asset_server.hpp"
#include "engine/asset/assets.hpp"
#include "engine/ecs/commands.hpp"
#include "engine/gpu/pipeline_state.hpp"
#include "engine/transform/transform.hpp"
#include "src/render/effect_mesh_material.hpp"
#include "src/render/particle_material.hpp"
#include "vosk-file-readers/src/reader.hpp"
#include "vosk-file-readers/src/vfs.hpp"

namespace vosk_client {

// The root of the effect in `path` (the existing `entity` when given, which must exist), or none
// when the EFT file cannot be read. A particle system whose PTL file cannot be read is left out.
// The particle keyframes' start times are drawn from `rng` (the main schedule's `RandomSource`).
std::optional<engine::Entity> spawn_effect(const vosk_file_readers::VirtualFilesystem& vfs, engine::Commands& commands,
                                           const engine::AssetServer& asset_server,
                                           engine::Assets<ParticleMaterial>& particle_materials,
                                           engine::Assets<EffectMeshMaterial>& effect_mesh_materials, std::mt19937& rng,
                                           std::string_view path, bool manual_despawn,
                                           std::optional<engine::Entity> entity);

// Blend codes in the Direct3D numbering of the effect files and tables: factors 2 to 11 and
// operations 2 to 5 have their own meaning; any other factor is zero and any other operation add.
[[nodiscard]] engine::gpu::BlendFactor blend_factor_from_code(std::int64_t code) noexcept;
[[nodiscard]] engine::gpu::BlendOperation blend_operation_from_code(std::int64_t code) noexcept;

// The placement of an effect holder: position in centimetres on the game's axes, angles in degrees
// about the world X, Y and Z axes, applied Z first, then X, then Y.
[[nodiscard]] engine::Transform effect_holder_transform(const vosk_file_readers::Vec3<float>& position,
                                                        const vosk_file_readers::Vec3<float>& rotation_angles) noexcept;

// The billboard mode a PTL alignment type asks for: 2 about the world Y axis (1), 1 none (0),
// anything else facing the camera (2).
[[nodiscard]] std::uint8_t particle_billboard_type(std::int32_t alignment_type) noexcept;

} // namespace vosk_client
