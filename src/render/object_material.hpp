#pragma once

// The material of every mesh built from the game's model lists: a base texture, optionally times a
// lightmap, optionally with a sphere-mapped specular highlight, with the game's alpha rules, culling
// and depth switches, skinned or static. Plain value; its pipeline comes with the object renderer.

#include <cstdint>
#include <optional>

#include "engine/asset/handle.hpp"
#include "engine/core/math.hpp"
#include "engine/render/cpu/image.hpp"

namespace vosk_client {

enum class ObjectMaterialBlend : std::uint8_t { Normal, Lighten };

// Carried for the builders; drawing does not read it.
struct ObjectMaterialGlow {
    enum class Kind : std::uint8_t { Simple, Light, Texture, TextureLight, Alpha };
    Kind kind = Kind::Simple;
    engine::Vec3 color{0.0f};
};

struct ObjectMaterial {
    std::optional<engine::Handle<engine::Image>> base_texture;
    std::optional<engine::Handle<engine::Image>> lightmap_texture;
    engine::Vec2 lightmap_uv_offset{0.0f};
    float lightmap_uv_scale = 1.0f;
    std::optional<engine::Handle<engine::Image>> specular_texture;
    std::optional<float> alpha_value;
    bool alpha_enabled = false;
    std::optional<float> alpha_test;
    bool two_sided = false;
    bool z_test_enabled = true;
    bool z_write_enabled = true;
    bool skinned = false;
    ObjectMaterialBlend blend = ObjectMaterialBlend::Normal;
    std::optional<ObjectMaterialGlow> glow;
};

} // namespace vosk_client
