#pragma once

// The live state of one particle emitter: its parameters from a PTL sequence, its keyframes
// sorted for playback and the particles alive now. Time-like values are particle time units
// (4.8 per real second); emission rate, start delay and the accumulator are real seconds;
// positions are centimetres. Owns its keyframes and particles. Not thread-safe.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <random>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/ecs/reflect.hpp"
#include "vosk-file-readers/src/ptl.hpp"

namespace vosk_client {

struct ParticleSequenceKeyframe {
    // The later keyframe of the same kind that this one fades towards.
    std::optional<std::size_t> next_fade_keyframe;
    vosk_file_readers::PtlKeyframeData data;
    float start_time = 0.0f;
    bool fade = false;
};
ENGINE_REFLECT(ParticleSequenceKeyframe, next_fade_keyframe, data, start_time, fade)

struct ActiveParticle {
    bool world_space = false;
    engine::Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    engine::Vec4 color{1.0f};
    engine::Vec4 color_rate{0.0f};
    std::size_t next_keyframe = 0;
    engine::Vec2 size{10.0f};
    engine::Vec2 size_rate{0.0f};
    float age = 0.0f;
    float keyframe_time = 0.0f;
    float life = 0.0f;
    engine::Vec3 gravity{0.0f};
    engine::Vec3 position{0.0f};
    engine::Vec3 position_remainder{0.0f}; // of a world-space particle (sub_step.hpp)
    float angle = 0.0f;                    // degrees
    float angle_rate = 0.0f;
    engine::Vec3 velocity{0.0f};
    engine::Vec3 velocity_rate{0.0f};
    float texture_index = 0.0f;
    float texture_index_rate = 0.0f;
};
ENGINE_REFLECT(ActiveParticle, world_space, rotation, color, color_rate, next_keyframe, size, size_rate, age,
               keyframe_time, life, gravity, position, position_remainder, angle, angle_rate, velocity, velocity_rate,
               texture_index, texture_index_rate)

struct ParticleSequence {
    using Range = vosk_file_readers::PtlRange;

    std::vector<ParticleSequenceKeyframe> keyframes;
    std::vector<ActiveParticle> particles;
    std::uint64_t emitted_count = 0;
    Range emit_rate;
    Range life;
    vosk_file_readers::Vec3<Range> spawn_offset;
    vosk_file_readers::Vec3<Range> gravity;
    std::uint32_t texture_atlas_columns = 0;
    std::uint32_t texture_atlas_rows = 0;
    std::int32_t loop_count = 0;
    // Most particles alive at once; a negative value from the file is stored as 0.
    std::int32_t num_particles = 0;
    float start_delay = 0.0f;
    float emit_accumulator = 0.0f;
    bool finished = false;
    vosk_file_readers::PtlUpdateCoords update_coords = vosk_file_readers::PtlUpdateCoords::World;

    // Draws each keyframe's start time from `rng` (the main schedule's `RandomSource`), sorts stably
    // by it (a NaN start time sorts last) and links fades. Reserves at most the shared particle limit.
    [[nodiscard]] static ParticleSequence from(vosk_file_readers::PtlSequence sequence, std::mt19937& rng);
};
ENGINE_REFLECT(ParticleSequence, keyframes, particles, emitted_count, emit_rate, life, spawn_offset, gravity,
               texture_atlas_columns, texture_atlas_rows, loop_count, num_particles, start_delay, emit_accumulator,
               finished, update_coords)

} // namespace vosk_client
