#pragma once

// A joint's matrix for skinning: its global transform × its inverse bind pose, the same to the bit
// as `global.compute_matrix() * inverse_bindpose` (each lane adds the same products in the same
// order as Mat4 × Mat4). It runs for every joint of every skeleton in view, every frame, so the
// columns are read as whole lanes; `write_joint_matrix_avx2` is the same for processors with AVX2
// (see cpu_features.hpp), two columns at a time in 256-bit lanes and without FMA, so each operation
// rounds as the baseline's does.

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "engine/core/float_lanes.hpp"
#include "engine/core/math.hpp"

namespace engine {

[[gnu::always_inline]] inline void write_joint_matrix(const Affine3& global, const Mat4& inverse_bindpose,
                                                      Mat4& out) noexcept {
    using lanes::LaneMask;
    using lanes::Lanes;
    using lanes::splat;
    static_assert(sizeof(Affine3) == 12 * sizeof(float) && sizeof(Mat4) == 16 * sizeof(float));
    const auto* g = reinterpret_cast<const float*>(&global);
    // Columns at floats 0, 3 and 6 carry the next column's first float in their last lane.
    const LaneMask xyz{-1, -1, -1, 0};
    const auto column = [&](int first) {
        return reinterpret_cast<Lanes>(reinterpret_cast<LaneMask>(lanes::load(g + first)) & xyz);
    };
    const Lanes a0 = column(0);
    const Lanes a1 = column(3);
    const Lanes a2 = column(6);
    // The translation, at floats 9 to 11, with 1 in its last lane.
    const Lanes one{0.0f, 0.0f, 0.0f, 1.0f};
    const Lanes a3 =
        reinterpret_cast<Lanes>((reinterpret_cast<LaneMask>(lanes::permute<1, 2, 3, 0>(lanes::load(g + 8))) & xyz) |
                                reinterpret_cast<LaneMask>(one));
    for (int c = 0; c < 4; ++c) {
        const Lanes b = lanes::load(&inverse_bindpose[c].x);
        lanes::store(&out[c].x, a0 * splat<0>(b) + a1 * splat<1>(b) + a2 * splat<2>(b) + a3 * splat<3>(b));
    }
}

#if defined(__x86_64__)
namespace joint_matrix_detail {

// `global`'s column at `first` (floats 3 apart) in both halves, its last lane 0.
[[gnu::target("avx2"), gnu::always_inline]] inline __m256 column(const float* first, __m256 xyz) noexcept {
    return _mm256_and_ps(_mm256_broadcast_ps(reinterpret_cast<const __m128*>(first)), xyz);
}

// a0·b.x + a1·b.y + a2·b.z + a3·b.w in each half.
[[gnu::target("avx2"), gnu::always_inline]] inline __m256 times(__m256 a0, __m256 a1, __m256 a2, __m256 a3,
                                                                __m256 b) noexcept {
    const __m256 xy =
        _mm256_add_ps(_mm256_mul_ps(a0, _mm256_permute_ps(b, 0x00)), _mm256_mul_ps(a1, _mm256_permute_ps(b, 0x55)));
    return _mm256_add_ps(_mm256_add_ps(xy, _mm256_mul_ps(a2, _mm256_permute_ps(b, 0xaa))),
                         _mm256_mul_ps(a3, _mm256_permute_ps(b, 0xff)));
}

} // namespace joint_matrix_detail

// Not forced inline, so a loop built for the baseline may name it: a loop built with AVX2 inlines
// it (`gnu::flatten`).
[[gnu::target("avx2")]] inline void write_joint_matrix_avx2(const Affine3& global, const Mat4& inverse_bindpose,
                                                            Mat4& out) noexcept {
    using joint_matrix_detail::column;
    using joint_matrix_detail::times;
    const auto* g = reinterpret_cast<const float*>(&global);
    const __m256 xyz = _mm256_castsi256_ps(_mm256_setr_epi32(-1, -1, -1, 0, -1, -1, -1, 0));
    const __m256 a0 = column(g, xyz);
    const __m256 a1 = column(g + 3, xyz);
    const __m256 a2 = column(g + 6, xyz);
    // The translation, at floats 9 to 11, with 1 in its last lane.
    const __m256 a3 = _mm256_or_ps(
        _mm256_and_ps(_mm256_permute_ps(_mm256_broadcast_ps(reinterpret_cast<const __m128*>(g + 8)), 0x39), xyz),
        _mm256_setr_ps(0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f));
    const float* b = &inverse_bindpose[0].x;
    float* o = &out[0].x;
    _mm256_storeu_ps(o, times(a0, a1, a2, a3, _mm256_loadu_ps(b)));
    _mm256_storeu_ps(o + 8, times(a0, a1, a2, a3, _mm256_loadu_ps(b + 8)));
}
#endif

} // namespace engine
