#pragma once

// Four floats in one register, for the frame's matrix work (joint matrices, transform composition).
// Each lane does what the scalar code does with the same operands in the same order, so results
// stay the same to the bit as the scalar code's. Lanes are moved within one register by `permute`,
// which is one instruction on the baseline x86-64 target (an integer shuffle), where a float
// shuffle of one register also needs a copy.

#include <cstdint>
#include <cstring>

namespace engine::lanes {

using Lanes = float __attribute__((vector_size(16)));
using LaneMask = std::int32_t __attribute__((vector_size(16)));

// Four floats from `at`, which must have four to read.
[[nodiscard]] inline Lanes load(const void* at) noexcept {
    Lanes v;
    std::memcpy(&v, at, sizeof v);
    return v;
}

// Four floats to `at`, which must have room for four. A store of floats, not of bytes: the compiler
// need not read again what it loaded from other types (a pool's arrays) after it.
inline void store(float* at, Lanes v) noexcept {
    using Unaligned = float __attribute__((vector_size(16), aligned(alignof(float))));
    *reinterpret_cast<Unaligned*>(at) = v;
}

// Lanes A, B, C and D of `v`, in that order.
template <int A, int B, int C, int D>
[[nodiscard]] inline Lanes permute(Lanes v) noexcept {
    return reinterpret_cast<Lanes>(__builtin_shuffle(reinterpret_cast<LaneMask>(v), LaneMask{A, B, C, D}));
}

// Lane L of `v` in every lane.
template <int L>
[[nodiscard]] inline Lanes splat(Lanes v) noexcept {
    return permute<L, L, L, L>(v);
}

} // namespace engine::lanes
