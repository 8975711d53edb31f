#pragma once

// A loaded ZMO motion, shared by handle, in one of two forms: per-bone tracks converted to the
// world's axes and metres (the "zmo" loader), or per-vertex tracks packed into a float texture for
// the effect-mesh shader (the "zmo_texture" loader). Plain value; read-only once stored, so it may
// be read from any thread.

#include <cmath>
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

namespace detail {

// Four floats, one per lane: the type of the four-wide slerp.
using Lanes = float __attribute__((vector_size(16)));

[[nodiscard]] inline float square_root(float x) noexcept {
    return std::sqrt(x);
}
// Correctly rounded in every lane, as std::sqrt is.
[[nodiscard]] inline Lanes square_root(Lanes x) noexcept {
#if defined(__SSE__)
    return __builtin_ia32_sqrtps(x);
#else
    return Lanes{std::sqrt(x[0]), std::sqrt(x[1]), std::sqrt(x[2]), std::sqrt(x[3])};
#endif
}

// The arc cosine on [0, 1]: sqrt(1 - x) times a polynomial, within 2e-8 of the true value (Abramowitz
// and Stegun 4.4.46). 1 - x is exact for x in [0.5, 1], so small angles keep their relative precision.
// The polynomials are evaluated in pairs of terms (Estrin's scheme) for short dependency chains.
// For a float or for Lanes, lane by lane the same operations.
template <class F>
[[nodiscard]] inline F arc_cosine(F x) noexcept {
    const F x2 = x * x;
    const F x4 = x2 * x2;
    const F low = (1.5707963050f - 0.2145988016f * x) + x2 * (0.0889789874f - 0.0501743046f * x);
    const F high = (0.0308918810f - 0.0170881256f * x) + x2 * (0.0066700901f - 0.0012624911f * x);
    return square_root(1.0f - x) * (low + x4 * high);
}

template <class F>
struct SineCosine {
    F sine;
    F cosine;
};

// Sine and cosine on [0, pi/2] from their series up to x^13 and x^12, whose remainders stay below
// 1e-8 there.
template <class F>
[[nodiscard]] inline SineCosine<F> sine_cosine(F x) noexcept {
    const F y = x * x;
    const F y2 = y * y;
    const F y4 = y2 * y2;
    const F s = ((1.0f - y * (1.0f / 6.0f)) + y2 * (1.0f / 120.0f - y * (1.0f / 5040.0f))) +
                y4 * ((1.0f / 362880.0f - y * (1.0f / 39916800.0f)) + y2 * (1.0f / 6227020800.0f));
    const F c = ((1.0f - y * 0.5f) + y2 * (1.0f / 24.0f - y * (1.0f / 720.0f))) +
                y4 * ((1.0f / 40320.0f - y * (1.0f / 3628800.0f)) + y2 * (1.0f / 479001600.0f));
    return {s * x, c};
}

} // namespace detail

// Spherical interpolation along the shortest arc for t in [0, 1], falling back to a normalised linear
// one when the two rotations are within a dot product of 0.9995. Inline: it runs for every joint of
// every model, every frame.
[[nodiscard, gnu::always_inline]] inline engine::Quat slerp_shortest(engine::Quat q0, engine::Quat q1,
                                                                     float t) noexcept {
    float d = glm::dot(q0, q1);
    if (d < 0.0f) {
        q1 = -q1;
        d = -d;
    }
    if (d > 0.9995f) {
        return glm::normalize(q0 + (q1 - q0) * t);
    }
    // The angle lies in [0, pi/2] here, where short polynomials are as precise as the library's
    // functions at a fraction of their cost. With sin((1 - t)θ) = sin θ cos tθ - cos θ sin tθ and
    // cos θ = d, one angle's sine and cosine suffice; sin θ from (1 - d)(1 + d) keeps its precision
    // as d nears 1.
    const float theta = detail::arc_cosine(d);
    const float inv_sin_theta = 1.0f / std::sqrt((1.0f - d) * (1.0f + d));
    const detail::SineCosine<float> at = detail::sine_cosine(t * theta);
    return q0 * (at.cosine - d * at.sine * inv_sin_theta) + q1 * (at.sine * inv_sin_theta);
}

// slerp_shortest(from[i], to[i], t) into out[i] for four pairs at once, each the same to the bit as
// the one at a time: the same operations lane by lane, both branches computed and one kept.
void slerp_shortest_4(const engine::Quat* const from[4], const engine::Quat* const to[4], float t,
                      engine::Quat out[4]) noexcept;

namespace detail {
// slerp_shortest_4 as built for the baseline instruction set, which runs where AVX2 is missing; the
// tests compare it too on a machine with AVX2.
void slerp_shortest_4_baseline(const engine::Quat* const from[4], const engine::Quat* const to[4], float t,
                               engine::Quat out[4]) noexcept;
} // namespace detail

} // namespace vosk_client
