/*
 * Samples bone rotations from a loaded motion and picks the build of the four-wide slerp that the
 * processor can run.
 */
#include "src/motion_asset/zmo_asset.hpp"

#include <cstddef>

#include "engine/core/cpu_features.hpp"
#include "src/motion_asset/slerp_4.hpp"

namespace vosk_client {

std::optional<engine::Quat> ZmoAsset::sample_rotation(std::size_t bone, float t, std::size_t current,
                                                      std::size_t next) const noexcept {
    if (bone >= bones.size()) {
        return std::nullopt;
    }
    const auto& track = bones[bone].rotation;
    // An empty track fails here for every frame number, so a bone that the motion does not rotate
    // yields none.
    if (current >= track.size() || next >= track.size()) {
        return std::nullopt;
    }
    return slerp_shortest(track[current], track[next], t);
}

namespace {

using detail::slerp_4;

#if defined(__x86_64__)
// The kernel is always inlined, so its body is compiled here with AVX2 instructions. Call this
// only after has_avx2() has said yes; other processors would stop on an illegal instruction.
[[gnu::target("avx2")]] void slerp_4_avx2(const engine::Quat* const from[4], const engine::Quat* const to[4], float t,
                                          engine::Quat out[4]) noexcept {
    slerp_4(from, to, t, out);
}

#endif

} // namespace

void detail::slerp_shortest_4_baseline(const engine::Quat* const from[4], const engine::Quat* const to[4], float t,
                                       engine::Quat out[4]) noexcept {
    slerp_4(from, to, t, out);
}

void slerp_shortest_4(const engine::Quat* const from[4], const engine::Quat* const to[4], float t,
                      engine::Quat out[4]) noexcept {
#if defined(__x86_64__)
    // Checked on each call; both paths give the same bits, so the choice affects speed only.
    if (engine::has_avx2()) {
        slerp_4_avx2(from, to, t, out);
        return;
    }
#endif
    slerp_4(from, to, t, out);
}

} // namespace vosk_client
