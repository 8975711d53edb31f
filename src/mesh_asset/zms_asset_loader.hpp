#pragma once

// The mesh loader for ZMS files (extension "zms"): a triangle-list mesh with the file's 16-bit
// indices and every vertex stream it carries, Z-up vectors turned Y-up ((x, y, z) → (x, z, −y)),
// positions in the file's units. Meshes without normals get (0, 1, 0) per position. The faces per
// material become the sub-asset "material_num_faces" when the file has them. Tangents are left
// out: the engine's tangent has four components and nothing draws with them. Stateless; loads run
// on several I/O workers at once.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/asset/asset_loader.hpp"
#include "engine/render/cpu/mesh.hpp"
#include "vosk-core/src/error.hpp"
#include "vosk-file-readers/src/zms.hpp"

namespace vosk_client {

// The client's own vertex attributes: the second, third and fourth UV sets.
inline constexpr std::uint32_t Vertex_Uv2 = 0x10B0FFFCu;
inline constexpr std::uint32_t Vertex_Uv3 = 0x905ECCC2u;
inline constexpr std::uint32_t Vertex_Uv4 = 0x1EF9F596u;

class ZmsAssetLoader final : public engine::AssetLoader {
public:
    [[nodiscard]] std::vector<std::string> extensions() const override { return {"zms"}; }
    vosk_core::Result<void> load(std::span<const std::uint8_t> bytes, engine::LoadContext& context) const override;
};

// The mesh of a parsed file; `skinned` keeps the joint weights and indices.
[[nodiscard]] engine::Mesh zms_to_mesh(vosk_file_readers::ZmsFile zms, bool skinned);

// Parses a ZMS file and sets its mesh (and face counts) as the load's assets.
[[nodiscard]] vosk_core::Result<void> load_zms(std::span<const std::uint8_t> bytes, engine::LoadContext& context,
                                               bool skinned);

} // namespace vosk_client
