#pragma once

// `parent.mul_transform(local)` into `out`, the same to the bit, for transform propagation: the
// local transform's matrix as `Transform::compute_affine` makes it (glm::mat3_cast, then the scale)
// and the 3×3 products in the order of the Affine3 product, four lanes at a time. `compose_avx2` is
// the same for processors with AVX2 (see cpu_features.hpp): two columns at a time, in 256-bit
// lanes, without FMA, so each operation rounds as the baseline's does. Both write the columns over
// each other's last lane, in order, and read the parent and the local transform before writing.

#include <cstddef>
#include <cstdint>
#include <type_traits>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "engine/core/float_lanes.hpp"
#include "engine/transform/transform.hpp"

namespace engine {

namespace compose_detail {

static_assert(sizeof(Affine3) == 12 * sizeof(float) && offsetof(Affine3, translation) == 9 * sizeof(float));
static_assert(sizeof(GlobalTransform) == sizeof(Affine3) && std::is_trivially_copyable_v<GlobalTransform>);
static_assert(sizeof(Transform) == 10 * sizeof(float) && offsetof(Transform, rotation) == 3 * sizeof(float) &&
              offsetof(Transform, scale) == 7 * sizeof(float));
static_assert(offsetof(Quat, x) == 0 && offsetof(Quat, w) == 3 * sizeof(float));

constexpr std::int32_t minus = INT32_MIN;

// A column of glm::mat3_cast from products of the quaternion's components (lanes x, y, z, w): 2·(p
// + q), q's sign flipped where `minus` says, and on the diagonal 1 - 2·(p + q). It is computed as
// (p + q)·(±2) + (1 or -0): -2·s is -(2·s), 1 + -(2·s) is 1 - 2·s and -0 + x is x, so each lane is
// the same to the bit as glm's (but for a NaN's sign).
[[gnu::always_inline]] inline lanes::Lanes rotation_column(lanes::Lanes p1, lanes::Lanes p2, lanes::Lanes q1,
                                                           lanes::Lanes q2, lanes::LaneMask minus_lanes,
                                                           lanes::Lanes twice, lanes::Lanes base) noexcept {
    using lanes::LaneMask;
    using lanes::Lanes;
    const Lanes q = reinterpret_cast<Lanes>(reinterpret_cast<LaneMask>(q1 * q2) ^ minus_lanes);
    return (p1 * p2 + q) * twice + base;
}

} // namespace compose_detail

[[gnu::always_inline]] inline void compose(const GlobalTransform& parent, const Transform& local,
                                           GlobalTransform& out) noexcept {
    using compose_detail::minus;
    using compose_detail::rotation_column;
    using lanes::LaneMask;
    using lanes::Lanes;
    using lanes::permute;
    using lanes::splat;
    const auto* g = reinterpret_cast<const float*>(&parent.affine());
    const auto* l = reinterpret_cast<const float*>(&local);
    const Lanes a0 = lanes::load(g);
    const Lanes a1 = lanes::load(g + 3);
    const Lanes a2 = lanes::load(g + 6);
    const Lanes t = permute<1, 2, 3, 0>(lanes::load(g + 8));
    const Lanes q = lanes::load(l + 3);
    const Lanes scale = lanes::load(l + 6); // w, then the scale's x, y and z
    const Lanes translation = lanes::load(l);
    const Lanes c0 =
        rotation_column(permute<1, 0, 0, 0>(q), permute<1, 1, 2, 0>(q), permute<2, 3, 3, 0>(q), permute<2, 2, 1, 0>(q),
                        LaneMask{0, 0, minus, 0}, Lanes{-2.0f, 2.0f, 2.0f, 2.0f}, Lanes{1.0f, -0.0f, -0.0f, -0.0f}) *
        splat<1>(scale);
    const Lanes c1 =
        rotation_column(permute<0, 0, 1, 0>(q), permute<1, 0, 2, 0>(q), permute<3, 2, 3, 0>(q), permute<2, 2, 0, 0>(q),
                        LaneMask{minus, 0, 0, 0}, Lanes{2.0f, -2.0f, 2.0f, 2.0f}, Lanes{-0.0f, 1.0f, -0.0f, -0.0f}) *
        splat<2>(scale);
    const Lanes c2 =
        rotation_column(permute<0, 1, 0, 0>(q), permute<2, 2, 0, 0>(q), permute<3, 3, 1, 0>(q), permute<1, 0, 1, 0>(q),
                        LaneMask{0, minus, 0, 0}, Lanes{2.0f, 2.0f, -2.0f, 2.0f}, Lanes{-0.0f, -0.0f, 1.0f, -0.0f}) *
        splat<3>(scale);
    const auto times = [&](Lanes b) { return a0 * splat<0>(b) + a1 * splat<1>(b) + a2 * splat<2>(b); };
    const Lanes o0 = times(c0);
    const Lanes o1 = times(c1);
    const Lanes o2 = times(c2);
    const Lanes moved = times(translation) + t;
    auto* o = reinterpret_cast<float*>(&out);
    lanes::store(o, o0);
    lanes::store(o + 3, o1);
    lanes::store(o + 6, o2);
    o[9] = moved[0];
    o[10] = moved[1];
    o[11] = moved[2];
}

#if defined(__x86_64__)
namespace compose_detail {

#define ENGINE_COMPOSE_AVX2 gnu::target("avx2"), gnu::always_inline

[[ENGINE_COMPOSE_AVX2]] inline __m256 both_halves(const float* at) noexcept {
    return _mm256_broadcast_ps(reinterpret_cast<const __m128*>(at));
}

// Two columns of `compose`'s rotation times the scale, one in each half: `rotation_column` with the
// lanes of each half's column, times the scale's lane `scale_lane` of that column.
[[ENGINE_COMPOSE_AVX2]] inline __m256 rotation_columns(__m256 q, __m256 scale, __m256i p1, __m256i p2, __m256i q1,
                                                       __m256i q2, __m256i minus_lanes, __m256 twice, __m256 base,
                                                       __m256i scale_lane) noexcept {
    const __m256 products = _mm256_mul_ps(_mm256_permutevar_ps(q, p1), _mm256_permutevar_ps(q, p2));
    const __m256 signed_products = _mm256_xor_ps(
        _mm256_mul_ps(_mm256_permutevar_ps(q, q1), _mm256_permutevar_ps(q, q2)), _mm256_castsi256_ps(minus_lanes));
    const __m256 sum = _mm256_add_ps(products, signed_products);
    return _mm256_mul_ps(_mm256_add_ps(_mm256_mul_ps(sum, twice), base), _mm256_permutevar_ps(scale, scale_lane));
}

// a0·b.x + a1·b.y + a2·b.z in each half.
[[ENGINE_COMPOSE_AVX2]] inline __m256 times(__m256 a0, __m256 a1, __m256 a2, __m256 b) noexcept {
    return _mm256_add_ps(
        _mm256_add_ps(_mm256_mul_ps(a0, _mm256_permute_ps(b, 0x00)), _mm256_mul_ps(a1, _mm256_permute_ps(b, 0x55))),
        _mm256_mul_ps(a2, _mm256_permute_ps(b, 0xaa)));
}

} // namespace compose_detail

// The lanes of `compose`, columns 0 and 1 in one register and column 2 beside the local translation
// in another: the same operations on the same operands, lane for lane. Not forced inline, so a loop
// built for the baseline may name it: a loop built with AVX2 inlines it (`gnu::flatten`).
[[gnu::target("avx2")]] inline void compose_avx2(const GlobalTransform& parent, const Transform& local,
                                                 GlobalTransform& out) noexcept {
    using namespace compose_detail;
    const auto* g = reinterpret_cast<const float*>(&parent.affine());
    const auto* l = reinterpret_cast<const float*>(&local);
    const __m256 a0 = both_halves(g);
    const __m256 a1 = both_halves(g + 3);
    const __m256 a2 = both_halves(g + 6);
    // The parent's translation beside -0 (x + -0 is x): added to the upper half only.
    const __m128 t = _mm_castsi128_ps(_mm_shuffle_epi32(_mm_castps_si128(_mm_loadu_ps(g + 8)), 0x39));
    const __m256 moved_by = _mm256_insertf128_ps(_mm256_set1_ps(-0.0f), t, 1);
    const __m256 q = both_halves(l + 3);
    const __m256 scale = both_halves(l + 6); // w, then the scale's x, y and z
    const __m256 translation = both_halves(l);
    const __m256 c01 =
        rotation_columns(q, scale, _mm256_setr_epi32(1, 0, 0, 0, 0, 0, 1, 0), _mm256_setr_epi32(1, 1, 2, 0, 1, 0, 2, 0),
                         _mm256_setr_epi32(2, 3, 3, 0, 3, 2, 3, 0), _mm256_setr_epi32(2, 2, 1, 0, 2, 2, 0, 0),
                         _mm256_setr_epi32(0, 0, minus, 0, minus, 0, 0, 0),
                         _mm256_setr_ps(-2.0f, 2.0f, 2.0f, 2.0f, 2.0f, -2.0f, 2.0f, 2.0f),
                         _mm256_setr_ps(1.0f, -0.0f, -0.0f, -0.0f, -0.0f, 1.0f, -0.0f, -0.0f),
                         _mm256_setr_epi32(1, 1, 1, 1, 2, 2, 2, 2));
    // Column 2 in the lower half; the upper half is then the local translation.
    const __m256 c2 =
        rotation_columns(q, scale, _mm256_setr_epi32(0, 1, 0, 0, 0, 1, 0, 0), _mm256_setr_epi32(2, 2, 0, 0, 2, 2, 0, 0),
                         _mm256_setr_epi32(3, 3, 1, 0, 3, 3, 1, 0), _mm256_setr_epi32(1, 0, 1, 0, 1, 0, 1, 0),
                         _mm256_setr_epi32(0, minus, 0, 0, 0, minus, 0, 0),
                         _mm256_setr_ps(2.0f, 2.0f, -2.0f, 2.0f, 2.0f, 2.0f, -2.0f, 2.0f),
                         _mm256_setr_ps(-0.0f, -0.0f, 1.0f, -0.0f, -0.0f, -0.0f, 1.0f, -0.0f),
                         _mm256_setr_epi32(3, 3, 3, 3, 3, 3, 3, 3));
    const __m256 o01 = times(a0, a1, a2, c01);
    const __m256 o2_moved = _mm256_add_ps(times(a0, a1, a2, _mm256_blend_ps(c2, translation, 0xf0)), moved_by);
    auto* o = reinterpret_cast<float*>(&out);
    _mm_storeu_ps(o, _mm256_castps256_ps128(o01));
    _mm_storeu_ps(o + 3, _mm256_extractf128_ps(o01, 1));
    _mm_storeu_ps(o + 6, _mm256_castps256_ps128(o2_moved));
    const __m128 moved = _mm256_extractf128_ps(o2_moved, 1);
    _mm_storel_pi(reinterpret_cast<__m64*>(o + 9), moved);
    _mm_store_ss(o + 11, _mm_movehl_ps(moved, moved));
}

#undef ENGINE_COMPOSE_AVX2
#endif

} // namespace engine
