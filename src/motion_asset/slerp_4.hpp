#pragma once

// The four-wide slerp's kernel: slerp_shortest(from[i], to[i], t) into out[i] for four pairs at
// once, each the same to the bit as the one at a time. Written once and compiled for the baseline
// and, inlined into loops built with [[gnu::target("avx2")]], for AVX2, whose three-operand
// instructions and broadcasts need fewer of them. Without FMA (AVX2 does not imply it) each
// operation rounds as on the baseline, so both give the same bits.

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "src/motion_asset/zmo_asset.hpp"

namespace vosk_client::detail {

namespace slerp_lanes {

using Mask = std::int32_t __attribute__((vector_size(16)));

// glm keeps x, y, z, w in that order; a quaternion is read and written as four lanes.
static_assert(sizeof(engine::Quat) == sizeof(Lanes));
static_assert(offsetof(engine::Quat, x) == 0 && offsetof(engine::Quat, w) == 3 * sizeof(float));

// One component of four quaternions per member.
struct Quat4 {
    Lanes x, y, z, w;
};

inline Lanes load(const engine::Quat& q) noexcept {
    Lanes v;
    std::memcpy(&v, &q, sizeof v);
    return v;
}

// Four rows into four columns, the same both ways.
inline Quat4 transpose(Lanes a, Lanes b, Lanes c, Lanes d) noexcept {
    const Lanes ab_low = __builtin_shuffle(a, b, Mask{0, 4, 1, 5});
    const Lanes ab_high = __builtin_shuffle(a, b, Mask{2, 6, 3, 7});
    const Lanes cd_low = __builtin_shuffle(c, d, Mask{0, 4, 1, 5});
    const Lanes cd_high = __builtin_shuffle(c, d, Mask{2, 6, 3, 7});
    return {__builtin_shuffle(ab_low, cd_low, Mask{0, 1, 4, 5}), __builtin_shuffle(ab_low, cd_low, Mask{2, 3, 6, 7}),
            __builtin_shuffle(ab_high, cd_high, Mask{0, 1, 4, 5}),
            __builtin_shuffle(ab_high, cd_high, Mask{2, 3, 6, 7})};
}

inline Quat4 gather(const engine::Quat* const q[4]) noexcept {
    return transpose(load(*q[0]), load(*q[1]), load(*q[2]), load(*q[3]));
}

// glm::dot's order for quaternions: (w·w + x·x) + (y·y + z·z).
inline Lanes dot(const Quat4& a, const Quat4& b) noexcept {
    return (a.w * b.w + a.x * b.x) + (a.y * b.y + a.z * b.z);
}

// Bit i set when lane i of `m` is set (all ones).
inline int lane_signs(Mask m) noexcept {
#if defined(__SSE__)
    return __builtin_ia32_movmskps(reinterpret_cast<Lanes>(m));
#else
    return (m[0] & 1) | (m[1] & 2) | (m[2] & 4) | (m[3] & 8);
#endif
}

inline Quat4 select(Mask m, const Quat4& a, const Quat4& b) noexcept {
    return {m ? a.x : b.x, m ? a.y : b.y, m ? a.z : b.z, m ? a.w : b.w};
}

} // namespace slerp_lanes

[[gnu::always_inline]] inline void slerp_4(const engine::Quat* const from[4], const engine::Quat* const to[4], float t,
                                           engine::Quat out[4]) noexcept {
    using namespace slerp_lanes;
    const Quat4 q0 = gather(from);
    Quat4 q1 = gather(to);
    Lanes d = dot(q0, q1);
    const Mask flip = d < 0.0f;
    q1 = select(flip, Quat4{-q1.x, -q1.y, -q1.z, -q1.w}, q1);
    d = flip ? -d : d;
    // The linear branch, glm::normalize of q0 + (q1 - q0)·t, identity where the length is not positive.
    const auto linear = [&] {
        const Quat4 mixed{q0.x + (q1.x - q0.x) * t, q0.y + (q1.y - q0.y) * t, q0.z + (q1.z - q0.z) * t,
                          q0.w + (q1.w - q0.w) * t};
        const Lanes length = detail::square_root(dot(mixed, mixed));
        const Lanes inv_length = 1.0f / length;
        return select(length <= 0.0f, Quat4{Lanes{}, Lanes{}, Lanes{}, Lanes{} + 1.0f},
                      Quat4{mixed.x * inv_length, mixed.y * inv_length, mixed.z * inv_length, mixed.w * inv_length});
    };
    // The arc.
    const auto arc = [&] {
        const Lanes theta = detail::arc_cosine(d);
        const Lanes inv_sin_theta = 1.0f / detail::square_root((1.0f - d) * (1.0f + d));
        const detail::SineCosine<Lanes> at = detail::sine_cosine(t * theta);
        const Lanes a = at.cosine - d * at.sine * inv_sin_theta;
        const Lanes b = at.sine * inv_sin_theta;
        return Quat4{q0.x * a + q1.x * b, q0.y * a + q1.y * b, q0.z * a + q1.z * b, q0.w * a + q1.w * b};
    };
    // Only the branches some lane takes are computed.
    const Mask near = d > 0.9995f;
    const int near_lanes = lane_signs(near);
    const Quat4 r = near_lanes == 0 ? arc() : near_lanes == 0b1111 ? linear() : select(near, linear(), arc());
    const Quat4 rows = transpose(r.x, r.y, r.z, r.w);
    std::memcpy(&out[0], &rows.x, sizeof rows.x);
    std::memcpy(&out[1], &rows.y, sizeof rows.y);
    std::memcpy(&out[2], &rows.z, sizeof rows.z);
    std::memcpy(&out[3], &rows.w, sizeof rows.w);
}

} // namespace vosk_client::detail
