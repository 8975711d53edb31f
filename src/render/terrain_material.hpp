#pragma once

// The material of one terrain block: element 0 is the block's lightmap, the others are the tile
// textures that the block's vertices name through their tile descriptor. At most
// `TERRAIN_MATERIAL_MAX_TEXTURES` elements are drawn. Plain value; its pipeline comes with the
// terrain renderer.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/asset/handle.hpp"
#include "engine/render/cpu/image.hpp"

namespace vosk_client {

inline constexpr std::size_t TERRAIN_MATERIAL_MAX_TEXTURES = 100;

// Mesh attribute of the packed tile descriptor (u32 per vertex): bits 0-7 the first layer's index
// into the material's textures, bits 8-15 the second layer's, bits 16-23 the second layer's UV
// transform.
inline constexpr std::uint32_t Vertex_TileInfo = 0xE5D07AD0u;

struct TerrainMaterial {
    std::vector<engine::Handle<engine::Image>> textures;
};

} // namespace vosk_client
