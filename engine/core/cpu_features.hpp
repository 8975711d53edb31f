#pragma once

// What the processor running the program offers beyond the baseline x86-64 target, for the few
// loops built more than once (for the baseline and with [[gnu::target(...)]]) that choose at run
// time. Each answer is asked of the processor once.

namespace engine {

#if defined(__x86_64__)
[[nodiscard]] inline bool has_avx2() noexcept {
    static const bool avx2 = __builtin_cpu_supports("avx2");
    return avx2;
}
// AVX-512 with its byte and word instructions.
[[nodiscard]] inline bool has_avx512() noexcept {
    static const bool avx512 = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw");
    return avx512;
}
// The same, and the byte permutes of VBMI.
[[nodiscard]] inline bool has_avx512_vbmi() noexcept {
    static const bool vbmi = has_avx512() && __builtin_cpu_supports("avx512vbmi");
    return vbmi;
}
#else
[[nodiscard]] constexpr bool has_avx2() noexcept {
    return false;
}
[[nodiscard]] constexpr bool has_avx512() noexcept {
    return false;
}
[[nodiscard]] constexpr bool has_avx512_vbmi() noexcept {
    return false;
}
#endif

} // namespace engine
