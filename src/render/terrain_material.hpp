#pragma once

// The material of one terrain block: element 0 is the block's lightmap, the others are the tile
// textures that the block's vertices name through their tile descriptor. At most
// `TERRAIN_MATERIAL_MAX_TEXTURES` elements are drawn; layer numbers past the list (or from 100 on)
// sample white. Each fragment mixes two tile layers (the second possibly mirrored or rotated),
// multiplies by the lightmap darkened by the sun's shadow and is lit by the map ambient colour and
// fogged. A block is drawn once all its images are on the GPU.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/app/plugin.hpp"
#include "engine/asset/handle.hpp"
#include "engine/core/math.hpp"
#include "engine/render/cpu/image.hpp"
#include "engine/render/material.hpp"

namespace vosk_client {

inline constexpr std::size_t TERRAIN_MATERIAL_MAX_TEXTURES = 100;

// Mesh attribute of the packed tile descriptor (u32 per vertex): bits 0-7 the first layer's index
// into the material's textures, bits 8-15 the second layer's, bits 16-23 the second layer's UV
// transform.
inline constexpr std::uint32_t Vertex_TileInfo = 0xE5D07AD0u;

struct TerrainMaterial {
    std::vector<engine::Handle<engine::Image>> textures;

    [[nodiscard]] engine::AlphaMode alpha_mode() const noexcept { return engine::AlphaMode::Opaque; }
    [[nodiscard]] float depth_bias() const noexcept { return 0.0f; }
    [[nodiscard]] vosk_core::Result<std::optional<engine::PreparedMaterial>>
    prepare(engine::MaterialPrepareContext& ctx) const;
    static std::unique_ptr<engine::MaterialPipeline> pipeline();
};

// The second layer's UV for a transform value: 2 mirrors x, 3 mirrors y, 4 both, 5 rotates
// (x' = y, y' = 1 - x), 6 swaps; other values leave it (the shader's rule, for tests).
[[nodiscard]] engine::Vec2 terrain_layer2_uv(std::uint32_t transform, engine::Vec2 uv) noexcept;

struct TerrainMaterialPlugin final : engine::Plugin {
    bool prepass_enabled = false;
    void build(engine::App& app) override;
};

} // namespace vosk_client
