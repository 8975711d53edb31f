/*
 * Checks how a particle sequence read from a file becomes its runtime form. Conversion draws a
 * start time for each keyframe from its range, orders the keyframes by that time, links fades, and
 * copies the emitter settings. The random generator is passed in by the caller, so equal seeds
 * give equal results. The helpers build keyframes whose start range has no width, which makes
 * their drawn time exact.
 */
#include "src/components/particle_sequence.hpp"

#include <gtest/gtest.h>

#include "vosk-core/src/limits.hpp"

namespace vosk_client {
namespace {

using vosk_file_readers::PtlKeyframe;
using vosk_file_readers::PtlKeyframeData;
using vosk_file_readers::PtlRange;
using vosk_file_readers::PtlSequence;

PtlKeyframe red(float start, bool fade, float value) {
    return PtlKeyframe{PtlKeyframeData{PtlKeyframeData::Red{{value, value}}}, {start, start}, fade};
}
PtlKeyframe green(float start, bool fade) {
    return PtlKeyframe{PtlKeyframeData{PtlKeyframeData::Green{{0, 1}}}, {start, start}, fade};
}

// Ordering has to be stable: with equal start times, an unstable sort could swap keyframes and
// change which fade follows which.
TEST(ParticleSequence, equal_start_times_keep_file_order_and_fades_link_to_next_faded_same_kind) {
    PtlSequence ptl;
    // red, red with fade, green, red with fade: all starting at once, so file order stays.
    ptl.keyframes = {red(1, false, 0.1f), red(1, true, 0.2f), green(1, false), red(1, true, 0.4f)};
    std::mt19937 rng(1);
    const ParticleSequence seq = ParticleSequence::from(ptl, rng);
    ASSERT_EQ(seq.keyframes.size(), 4U);
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(seq.keyframes[i].data, ptl.keyframes[i].data) << i;
        EXPECT_EQ(seq.keyframes[i].start_time, 1.0f);
    }
    // Keyframe 0 links to 1, the next red one with a fade, although 0 itself has none. Keyframe 1
    // skips the green one and links to 3. The green keyframe and the last red one have no later
    // match, so their links stay empty.
    const std::vector<std::optional<std::size_t>> links = {1, 3, std::nullopt, std::nullopt};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(seq.keyframes[i].next_fade_keyframe, links[i]) << i;
    }
}

TEST(ParticleSequence, keyframes_sort_by_drawn_start_time_within_their_ranges) {
    PtlSequence ptl;
    // The blue range from 4 to 6 lies between 2 and 9, so its place after sorting is known
    // whatever time is drawn. The input order differs from the sorted one, so the sort has work to
    // do.
    ptl.keyframes = {red(9, false, 0), green(2, false),
                     PtlKeyframe{PtlKeyframeData{PtlKeyframeData::Blue{}}, {4, 6}, false},
                     red(std::nanf(""), false, 1)};
    std::mt19937 rng(2);
    for (int round = 0; round < 20; ++round) {
        const ParticleSequence seq = ParticleSequence::from(ptl, rng);
        ASSERT_EQ(seq.keyframes.size(), 4U);
        EXPECT_EQ(seq.keyframes[0].start_time, 2.0f);
        EXPECT_GE(seq.keyframes[1].start_time, 4.0f);
        EXPECT_LE(seq.keyframes[1].start_time, 6.0f);
        EXPECT_EQ(seq.keyframes[2].start_time, 9.0f);
        // NaN compares false with every number, so a plain less-than would not give the sort a
        // valid order. It needs a place of its own, here at the end.
        EXPECT_TRUE(std::isnan(seq.keyframes[3].start_time)) << "unordered start times go last";
    }
    // Two generators with the same seed are needed, because one generator moves on with each draw.
    std::mt19937 first(9);
    std::mt19937 second(9);
    EXPECT_EQ(ParticleSequence::from(ptl, first).keyframes[1].start_time,
              ParticleSequence::from(ptl, second).keyframes[1].start_time)
        << "one seed draws one start time";
}

TEST(ParticleSequence, copies_emitter_values_and_bounds_the_reservation) {
    struct Case {
        std::int32_t num_particles;
        std::int32_t stored;
        std::size_t min_capacity, max_capacity;
    };
    // A count of -3 is stored as 0. One million is stored unchanged, but memory is reserved only
    // up to the limit, so a huge count in a file can't force a huge allocation.
    for (const Case& c : {Case{0, 0, 0, 0}, Case{50, 50, 50, 50}, Case{-3, 0, 0, 0},
                          Case{1'000'000, 1'000'000, vosk_core::limits::particle_reservation,
                               vosk_core::limits::particle_reservation}}) {
        PtlSequence ptl;
        ptl.name = "spark";
        ptl.num_particles = c.num_particles;
        ptl.loop_count = 2;
        ptl.life = PtlRange{1, 2};
        ptl.emit_rate = PtlRange{3, 4};
        ptl.texture_atlas_columns = 4;
        ptl.texture_atlas_rows = 2;
        ptl.update_coords = vosk_file_readers::PtlUpdateCoords::Local;
        std::mt19937 rng(3);
        const ParticleSequence seq = ParticleSequence::from(ptl, rng);
        EXPECT_TRUE(seq.keyframes.empty());
        EXPECT_TRUE(seq.particles.empty());
        EXPECT_EQ(seq.num_particles, c.stored);
        EXPECT_GE(seq.particles.capacity(), c.min_capacity);
        EXPECT_LE(seq.particles.capacity(), c.max_capacity);
        EXPECT_EQ(seq.life, ptl.life);
        EXPECT_EQ(seq.emit_rate, ptl.emit_rate);
        EXPECT_EQ(seq.loop_count, 2);
        EXPECT_EQ(seq.texture_atlas_columns, 4U);
        EXPECT_EQ(seq.update_coords, vosk_file_readers::PtlUpdateCoords::Local);
        EXPECT_EQ(seq.emitted_count, 0U);
        EXPECT_FALSE(seq.finished);
    }
}

} // namespace
} // namespace vosk_client
