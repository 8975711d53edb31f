#pragma once

// A loaded ZMO motion, shared by handle, in one of two forms: per-bone tracks converted to the
// world's axes and metres (the "zmo" loader), or per-vertex tracks packed into a float texture for
// the effect-mesh shader (the "zmo_texture" loader). Plain value; read-only once stored, so it may
// be read from any thread.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/asset/handle.hpp"
#include "engine/core/math.hpp"
#include "engine/ecs/reflect.hpp"
#include "engine/render/cpu/image.hpp"

namespace vosk_client {

// One bone's tracks, one value per frame; a track is empty when the motion does not animate it.
struct ZmoAssetBone {
    std::vector<engine::Vec3> translation;
    std::vector<engine::Quat> rotation;
    std::vector<float> scale; // uniform
};
ENGINE_REFLECT(ZmoAssetBone, translation, rotation, scale)

// The texture form: texel (frame, vertex) holds the position and u; texel (num_frames + frame,
// vertex) the normal and v (present only with a normal or UV channel). Alphas are per frame.
struct ZmoAssetAnimationTexture {
    engine::Handle<engine::Image> texture;
    std::vector<float> alphas;
    bool has_position_channel = false;
    bool has_normal_channel = false;
    bool has_alpha_channel = false;
    bool has_uv1_channel = false;
};
ENGINE_REFLECT(ZmoAssetAnimationTexture, texture, alphas, has_position_channel, has_normal_channel, has_alpha_channel,
               has_uv1_channel)

struct ZmoAsset {
    std::size_t num_frames = 0; // frames per loop
    std::size_t fps = 0;
    // One motion event id per frame (0: none); may be shorter than `num_frames`.
    std::vector<std::uint16_t> frame_events;
    // Seconds over which a newly started skeletal motion blends in.
    float interpolation_interval = 0.5f;
    std::vector<ZmoAssetBone> bones; // empty in the texture form
    std::optional<ZmoAssetAnimationTexture> animation_texture;

    // The bone's rotation between frames `current` and `next` at fraction t (shortest arc); none when
    // the bone or either frame is missing from its rotation track.
    [[nodiscard]] std::optional<engine::Quat> sample_rotation(std::size_t bone, float t, std::size_t current,
                                                              std::size_t next) const noexcept;
};
ENGINE_REFLECT(ZmoAsset, num_frames, fps, frame_events, interpolation_interval, bones, animation_texture)

// Spherical interpolation along the shortest arc, falling back to a normalised linear one when the
// two rotations are within a dot product of 0.9995.
[[nodiscard]] engine::Quat slerp_shortest(engine::Quat q0, engine::Quat q1, float t) noexcept;

} // namespace vosk_client
