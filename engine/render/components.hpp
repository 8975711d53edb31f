#pragma once

// The render core's components and resources in the main world: cameras, lights, shadow markers,
// skinning, ambient light, clear colour and multisampling. Plain data.

#include <cmath>
#include <cstdint>
#include <variant>
#include <vector>

#include "engine/asset/handle.hpp"
#include "engine/core/math.hpp"
#include "engine/ecs/entity.hpp"

namespace engine {

struct Camera {
    bool active = true;
    std::int32_t order = 0; // lower renders first
    bool hdr = false;
    bool msaa_writeback = true;
};

// Marks a camera that draws the 3D phases.
struct Camera3DTag {};

struct PerspectiveProjection {
    float fov_y = 0.7853982f; // radians
    float aspect = 1.0f;
    float near = 0.1f;
    float far = 1000.0f;
};

struct OrthographicProjection {
    float left = -1.0f;
    float right = 1.0f;
    float bottom = -1.0f;
    float top = 1.0f;
    float near = 0.0f;
    float far = 1000.0f;
};

// Reversed depth (near maps to 1, far to 0), zero-to-one clip range.
struct Projection {
    std::variant<PerspectiveProjection, OrthographicProjection> value = PerspectiveProjection{};
    [[nodiscard]] Mat4 matrix() const noexcept;
};

// The sun. Illuminance in lux: 100000 lux lights a white surface that faces the light at 1.0.
// The light travels along the entity's forward axis (−Z of its global transform).
struct DirectionalLight {
    Vec4 color{1.0f};
    float illuminance = 100000.0f;
    bool shadows_enabled = false;
    float shadow_depth_bias = 0.02f;
    float shadow_normal_bias = 0.6f;
};

// The one shadow cascade of a directional light, placed by the program (the engine does not fit it
// to the camera): an orthographic box of ±half_size around `center`, `depth_range` deep along the
// light direction.
struct ShadowCascade {
    Vec3 center{0.0f};
    float half_size = 50.0f;
    float depth_range = 200.0f;
};

struct AmbientLight {
    Vec4 color{1.0f};
    float brightness = 0.05f;
};

// One non-linear sRGB component (0-1) in linear form.
[[nodiscard]] inline float srgb_to_linear(float c) noexcept {
    return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}

struct ClearColor {
    Vec4 color{0.0f, 0.0f, 0.0f, 1.0f}; // linear

    // From non-linear sRGB colour components; alpha is taken as it is.
    [[nodiscard]] static ClearColor from_srgb(float r, float g, float b, float a) noexcept {
        return ClearColor{Vec4(srgb_to_linear(r), srgb_to_linear(g), srgb_to_linear(b), a)};
    }
};

struct Msaa {
    std::uint32_t samples = 1; // 1 or 4
};

struct NoShadowCast {};
struct NoShadowReceive {};

// The inverse bind poses of a skin, one per joint.
struct SkinnedMeshInverseBindposes {
    std::vector<Mat4> matrices;
};

// Joint entities in skin order. Joint matrix k = global transform of joints[k] × inverse bind pose
// k; at most `max_joints` per mesh (later joints are ignored).
struct SkinnedMesh {
    Handle<SkinnedMeshInverseBindposes> inverse_bindposes;
    std::vector<Entity> joints;
};

inline constexpr std::size_t max_joints = 256;

} // namespace engine
