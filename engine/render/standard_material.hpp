#pragma once

// A plain material: a base colour (linear RGBA) times an optional sRGB texture, lit by the ambient
// and directional light (with its shadow) unless unlit, with opaque, masked or blended alpha.
// Meshes need positions; normals enable lighting, UV0 the texture, joints and weights skinning.

#include <memory>
#include <optional>

#include "engine/asset/handle.hpp"
#include "engine/core/math.hpp"
#include "engine/render/cpu/image.hpp"
#include "engine/render/material.hpp"

namespace engine {

struct StandardMaterial {
    Vec4 base_color{1.0f};
    std::optional<Handle<Image>> base_color_texture;
    AlphaMode alpha = AlphaMode::Opaque;
    float alpha_cutoff = 0.5f;
    bool unlit = false;
    bool double_sided = false;
    float depth_bias_value = 0.0f;

    [[nodiscard]] AlphaMode alpha_mode() const noexcept { return alpha; }
    [[nodiscard]] float depth_bias() const noexcept { return depth_bias_value; }
    [[nodiscard]] vosk_core::Result<std::optional<PreparedMaterial>> prepare(MaterialPrepareContext& ctx) const;
    static std::unique_ptr<MaterialPipeline> pipeline();
};

} // namespace engine
