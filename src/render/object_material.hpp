#pragma once

// The material of every mesh built from the game's model lists: zone objects (with a lightmap, lit
// by the map ambient colour) and character, NPC, vehicle and item parts (lit as characters). A base
// texture, optionally times a lightmap darkened by the sun's shadow, optionally with a sphere-mapped
// specular highlight, with the game's alpha rules, culling and depth switches, skinned or static,
// then zone lighting and fog. `ObjectMaterialClipFace` on a mesh entity skips its first or last
// triangles in the main passes.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <utility>

#include "engine/app/plugin.hpp"
#include "engine/asset/handle.hpp"
#include "engine/core/math.hpp"
#include "engine/ecs/entity.hpp"
#include "engine/ecs/reflect.hpp"
#include "engine/render/cpu/image.hpp"
#include "engine/render/material.hpp"

namespace engine {
class World;
struct RenderWorld;
namespace gpu {
class Device;
}
} // namespace engine

namespace vosk_client {

enum class ObjectMaterialBlend : std::uint8_t { Normal, Lighten };
ENGINE_REFLECT_ENUM(ObjectMaterialBlend, Normal, Lighten)

// Carried for the builders; drawing does not read it.
struct ObjectMaterialGlow {
    enum class Kind : std::uint8_t { Simple, Light, Texture, TextureLight, Alpha };
    Kind kind = Kind::Simple;
    engine::Vec3 color{0.0f};
};
ENGINE_REFLECT(ObjectMaterialGlow, kind, color)

// Flag bits of the material uniform.
namespace object_material_flags {
inline constexpr std::uint32_t OPAQUE = 1;
inline constexpr std::uint32_t MASK = 2;
inline constexpr std::uint32_t BLEND = 4;
inline constexpr std::uint32_t HAS_ALPHA_VALUE = 8;
inline constexpr std::uint32_t SPECULAR = 16;
} // namespace object_material_flags

// The 32-byte uniform at group 1 binding 0.
struct ObjectMaterialUniform {
    std::uint32_t flags = 0;
    float alpha_cutoff = 0.5f;
    float alpha_value = 1.0f;
    engine::Vec2 lightmap_uv_offset{0.0f};
    float lightmap_uv_scale = 1.0f;

    [[nodiscard]] std::array<std::uint8_t, 32> to_bytes() const noexcept;
};

// The pipeline key: materials that agree on these share pipelines.
struct ObjectMaterialKey {
    bool has_lightmap = false;
    bool two_sided = false;
    bool z_test_enabled = true;
    bool z_write_enabled = true;

    [[nodiscard]] std::uint64_t bits() const noexcept;
    [[nodiscard]] static ObjectMaterialKey from_bits(std::uint64_t bits) noexcept;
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

    [[nodiscard]] engine::AlphaMode alpha_mode() const noexcept;
    [[nodiscard]] float depth_bias() const noexcept { return 0.0f; }
    [[nodiscard]] ObjectMaterialUniform uniform() const noexcept;
    [[nodiscard]] ObjectMaterialKey key() const noexcept;
    [[nodiscard]] vosk_core::Result<std::optional<engine::PreparedMaterial>>
    prepare(engine::MaterialPrepareContext& ctx) const;
    static std::unique_ptr<engine::MaterialPipeline> pipeline();
};
ENGINE_REFLECT(ObjectMaterial, base_texture, lightmap_texture, lightmap_uv_offset, lightmap_uv_scale, specular_texture,
               alpha_value, alpha_enabled, alpha_test, two_sided, z_test_enabled, z_write_enabled, skinned, blend, glow)

// Skips the first or the last `count` triangles of the mesh in the main passes.
struct ObjectMaterialClipFace {
    enum class Kind : std::uint8_t { First, Last };
    Kind kind = Kind::First;
    std::uint32_t count = 0;

    static ObjectMaterialClipFace first(std::uint32_t n) noexcept { return {Kind::First, n}; }
    static ObjectMaterialClipFace last(std::uint32_t n) noexcept { return {Kind::Last, n}; }
};
ENGINE_REFLECT(ObjectMaterialClipFace, kind, count)

// The elements [first, first + count) drawn for a mesh of `elements` elements: `First` n starts at
// 3n, `Last` n ends at elements - 3n. A count whose 3n exceeds the elements gives an empty range.
[[nodiscard]] std::pair<std::uint32_t, std::uint32_t> clip_face_range(const std::optional<ObjectMaterialClipFace>& clip,
                                                                      std::uint32_t elements) noexcept;

// The clip faces of the visible mesh entities of the frame (render world).
struct ExtractedObjectMaterialClipFaces {
    std::unordered_map<engine::Entity, ObjectMaterialClipFace> faces;
};

// Render hook: extracts the clip faces of visible entities and registers the object module.
void extract_object_material(engine::World& main, engine::RenderWorld& render, engine::gpu::Device* device);

struct ObjectMaterialPlugin final : engine::Plugin {
    bool prepass_enabled = false;
    void build(engine::App& app) override;
};

} // namespace vosk_client
