#pragma once

// The particle simulation: every frame each emitter waits out its start delay, ages, moves and
// animates its live particles by their keyframes, drops the dead ones, emits new ones at its rate
// and rewrites the lists the particle pass draws. Particle time runs `particle_time_scale` times
// faster than real time. Emitters are independent, so they are advanced in batches on the compute
// pool when there is one; every draw uses the running thread's own generator.

#include <cstddef>
#include <random>

#include "engine/app/task_pool_plugin.hpp"
#include "engine/app/time.hpp"
#include "engine/ecs/query.hpp"
#include "engine/ecs/system.hpp"
#include "engine/ecs/system_param.hpp"
#include "engine/tasks/task_pool.hpp"
#include "engine/transform/transform.hpp"
#include "src/components/particle_sequence.hpp"
#include "src/render/particle_material.hpp"

namespace vosk_client {

inline constexpr float particle_time_scale = 4.8f;

using ParticleSequenceData = engine::Data<const engine::GlobalTransform&, ParticleSequence&, ParticleRenderData&>;
using ParticleSequenceQuery = engine::Query<ParticleSequenceData>;

void particle_sequence_system(engine::Read<engine::Time> time, engine::MaybeRead<engine::TaskPools> pools,
                              ParticleSequenceQuery sequences);

// One frame of every emitter of `sequences`, in batches on `pool` (one pass on the calling thread
// when it has fewer than two threads).
void update_particle_sequences(ParticleSequenceQuery& sequences, engine::TaskPool& pool, float delta_seconds);

// One frame of one emitter whose world transform is `emitter`.
void update_particle_sequence(std::mt19937& rng, float delta_seconds, const engine::GlobalTransform& emitter,
                              ParticleSequence& sequence, ParticleRenderData& render_data);

// Applies, in order, the keyframes that particle `particle_index` has reached by its keyframe
// time. A timer keyframe resets that time and ends the pass for this frame.
void apply_keyframes(std::mt19937& rng, ParticleSequence& sequence, std::size_t particle_index);

// start + |end − start| × u for a uniform u in [0, 1]; the start itself when both ends are equal.
[[nodiscard]] float draw_from_range(std::mt19937& rng, vosk_file_readers::PtlRange range);

// The atlas cell (u min, v min, u max, v max) of a texture index; a grid side of 0 counts as 1.
[[nodiscard]] engine::Vec4 particle_texture_rect(float texture_index, std::uint32_t columns,
                                                 std::uint32_t rows) noexcept;

} // namespace vosk_client

ENGINE_EXTERN_SYSTEM(vosk_client::particle_sequence_system)
