#pragma once

// What the processor running the program offers beyond the baseline x86-64 target, for the few
// loops built twice (for the baseline and with [[gnu::target("avx2")]]) that choose at run time.

namespace engine {

#if defined(__x86_64__)
[[nodiscard]] inline bool has_avx2() noexcept {
    static const bool avx2 = __builtin_cpu_supports("avx2");
    return avx2;
}
#else
[[nodiscard]] constexpr bool has_avx2() noexcept {
    return false;
}
#endif

} // namespace engine
