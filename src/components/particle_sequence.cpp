/*
 * Turns a parsed particle sequence into the starting state of an emitter. Each keyframe's start
 * time is drawn from its range in file order, then the keyframes are sorted, and only then are
 * fades linked, because the links are indices into the sorted list.
 */
#include "src/components/particle_sequence.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>

#include "vosk-core/src/limits.hpp"

namespace vosk_client {
namespace {

// Uniform in [start, end], both ends included; a single-value range yields that value.
float draw(vosk_file_readers::PtlRange range, std::mt19937& rng) {
    // Also catches a reversed range or a NaN bound, which the distribution does not accept; the
    // generator is not advanced.
    if (!(range.end > range.start)) {
        return range.start;
    }
    // The distribution excludes its upper bound, so the bound moves one float up to make range.end
    // reachable.
    const float value = std::uniform_real_distribution<float>(
        range.start, std::nextafter(range.end, std::numeric_limits<float>::infinity()))(rng);
    // Rounding can still yield the raised bound itself.
    return std::min(value, range.end);
}

// NaN start times cannot be ordered; they go after every number.
bool earlier(const ParticleSequenceKeyframe& a, const ParticleSequenceKeyframe& b) {
    if (std::isnan(a.start_time)) {
        return false;
    }
    return std::isnan(b.start_time) || a.start_time < b.start_time;
}

void link_fades(std::vector<ParticleSequenceKeyframe>& keyframes) {
    for (std::size_t i = 0; i < keyframes.size(); ++i) {
        for (std::size_t j = i + 1; j < keyframes.size(); ++j) {
            // Equal variant indices mean the same kind. With kinds A, B, A where only the last
            // fades, keyframe 0 links to 2 and keyframe 1 to none.
            if (keyframes[j].fade && keyframes[j].data.value.index() == keyframes[i].data.value.index()) {
                keyframes[i].next_fade_keyframe = j;
                break;
            }
        }
    }
}

} // namespace

ParticleSequence ParticleSequence::from(vosk_file_readers::PtlSequence sequence, std::mt19937& rng) {
    ParticleSequence out;
    out.keyframes.reserve(sequence.keyframes.size());
    for (vosk_file_readers::PtlKeyframe& keyframe : sequence.keyframes) {
        out.keyframes.push_back(ParticleSequenceKeyframe{
            .next_fade_keyframe = std::nullopt,
            .data = std::move(keyframe.data),
            .start_time = draw(keyframe.start_time, rng),
            .fade = keyframe.fade,
        });
    }
    // Stable, so keyframes with equal start times keep their file order.
    std::stable_sort(out.keyframes.begin(), out.keyframes.end(), earlier);
    link_fades(out.keyframes);

    out.emit_rate = sequence.emit_rate;
    out.life = sequence.life;
    out.spawn_offset = sequence.spawn_offset;
    out.gravity = sequence.gravity;
    out.texture_atlas_columns = sequence.texture_atlas_columns;
    out.texture_atlas_rows = sequence.texture_atlas_rows;
    out.loop_count = sequence.loop_count;
    // Clamped before the cast below, where a negative count would become a huge size.
    out.num_particles = std::max(sequence.num_particles, 0);
    out.update_coords = sequence.update_coords;
    out.particles.reserve(
        std::min(static_cast<std::size_t>(out.num_particles), vosk_core::limits::particle_reservation));
    return out;
}

} // namespace vosk_client
