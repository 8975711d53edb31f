#pragma once

// The standard 3D camera: the components a 3D camera entity carries, at their defaults (active,
// order 0, HDR off, MSAA write-back on, perspective π/4 with aspect 1, near 0.1, far 1000, identity
// transform), plus the tone-mapping, dithering and bloom settings. Those three act only while the
// camera is HDR: the renderer then draws the scene in linear RGBA16F and brings it onto the 8-bit
// output through bloom (when the camera has `BloomSettings`), tone mapping and dithering. Plain
// data.

#include <cstdint>
#include <tuple>

#include "engine/render/components.hpp"
#include "engine/transform/transform.hpp"

namespace engine {

enum class Tonemapping : std::uint8_t { None, Reinhard, ReinhardLuminance, AcesFitted };

enum class DebandDither : std::uint8_t { Disabled, Enabled };

enum class BloomCompositeMode : std::uint8_t { EnergyConserving, Additive };

struct BloomPrefilterSettings {
    float threshold = 0.0f;
    float threshold_softness = 0.0f;
    bool operator==(const BloomPrefilterSettings&) const = default;
};

struct BloomSettings {
    float intensity = 0.15f;
    float low_frequency_boost = 0.7f;
    float low_frequency_boost_curvature = 0.95f;
    float high_pass_frequency = 1.0f;
    BloomPrefilterSettings prefilter_settings;
    BloomCompositeMode composite_mode = BloomCompositeMode::EnergyConserving;
    bool operator==(const BloomSettings&) const = default;
};

struct Camera3dBundle {
    Camera camera;
    Camera3DTag tag;
    Projection projection;
    Transform transform;
    GlobalTransform global_transform;
    Tonemapping tonemapping = Tonemapping::ReinhardLuminance;
    DebandDither deband_dither = DebandDither::Enabled;

    // The components, for `std::apply` over `spawn` or `insert`.
    [[nodiscard]] auto components() && {
        return std::tuple{camera, tag, projection, transform, global_transform, tonemapping, deband_dither};
    }
};

} // namespace engine
