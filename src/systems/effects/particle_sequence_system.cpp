/*
 * Advances particle emitters by one frame and turns their particles into draw lists. For each
 * emitter, `update_particle_sequence` ages the live particles, erases the dead, emits new ones and
 * refills the render data, in that order. Keyframes set values and rates on a particle, and the
 * next frames integrate those rates. Simulation happens in units of a hundredth of a world unit
 * with z up; only `fill_render_data` converts back. All state lives in the emitter's own
 * components, which lets the emitters run in parallel.
 */
#include "src/systems/effects/particle_sequence_system.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <optional>

#include "engine/tasks/par_for_each.hpp"
#include "src/components/sub_step.hpp"
#include "src/components/thread_rng.hpp"
#include "vosk-core/src/numeric.hpp"
#include "vosk-core/src/overloaded.hpp"

namespace vosk_client {

namespace {

namespace vfr = vosk_file_readers;
using Kind = vfr::PtlKeyframeData;

constexpr float radians_per_degree = 0.017453292f;
constexpr std::size_t emitter_batch_size = 32;
// Past this many turns the subtraction loop would take too long (or, for huge values, never move
// the angle), so the angle is reduced in one step instead.
constexpr float angle_reduce_limit = 360.0f * 1024.0f;

// The value ranges of a keyframe, in component order.
struct KeyframeRanges {
    // Entries from `count` onwards are unused padding.
    std::array<vfr::PtlRange, 4> ranges{};
    std::size_t count = 0;
};

KeyframeRanges ranges_of(const Kind& data) {
    // The last handler catches the kinds that carry a single `range`, the timer among them.
    return std::visit(vosk_core::Overloaded{
                          [](const Kind::Size& v) -> KeyframeRanges {
                              return {{v.x, v.y}, 2};
                          },
                          [](const Kind::Color& v) -> KeyframeRanges {
                              return {{v.red, v.green, v.blue, v.alpha}, 4};
                          },
                          [](const Kind::Velocity& v) -> KeyframeRanges {
                              return {{v.x, v.y, v.z}, 3};
                          },
                          [](const auto& v) -> KeyframeRanges {
                              return {{v.range}, 1};
                          }, // one value
                      },
                      data.value);
}

// The particle property a keyframe kind sets and the rate that changes it, per component.
struct Property {
    // These point into a live `ActiveParticle`, so they must not be kept across a change to the
    // particle list, which may move its elements.
    std::array<float*, 4> values{};
    std::array<float*, 4> rates{};
    std::size_t count = 0;
};

template <class V>
Property whole(V& value, V& rate) {
    Property p;
    p.count = static_cast<std::size_t>(V::length());
    for (std::size_t i = 0; i < p.count; ++i) {
        p.values[i] = &value[static_cast<typename V::length_type>(i)];
        p.rates[i] = &rate[static_cast<typename V::length_type>(i)];
    }
    return p;
}

Property one(float& value, float& rate) {
    return Property{{&value}, {&rate}, 1};
}

// Component order must match `ranges_of`, because `apply_value_keyframe` pairs pointers and ranges
// by index.
Property property_of(ActiveParticle& p, const Kind& data) {
    return std::visit(vosk_core::Overloaded{
                          [&p](const Kind::Size&) { return whole(p.size, p.size_rate); },
                          [](const Kind::Timer&) { return Property{}; }, // the timer sets no property
                          [&p](const Kind::Red&) { return one(p.color.r, p.color_rate.r); },
                          [&p](const Kind::Green&) { return one(p.color.g, p.color_rate.g); },
                          [&p](const Kind::Blue&) { return one(p.color.b, p.color_rate.b); },
                          [&p](const Kind::Alpha&) { return one(p.color.a, p.color_rate.a); },
                          [&p](const Kind::Color&) { return whole(p.color, p.color_rate); },
                          [&p](const Kind::VelocityX&) { return one(p.velocity.x, p.velocity_rate.x); },
                          [&p](const Kind::VelocityY&) { return one(p.velocity.y, p.velocity_rate.y); },
                          [&p](const Kind::VelocityZ&) { return one(p.velocity.z, p.velocity_rate.z); },
                          [&p](const Kind::Velocity&) { return whole(p.velocity, p.velocity_rate); },
                          [&p](const Kind::Texture&) { return one(p.texture_index, p.texture_index_rate); },
                          [&p](const Kind::Rotation&) { return one(p.angle, p.angle_rate); },
                      },
                      data.value);
}

// Sets the keyframe's value (unless it is the end point of a fade) and the rate towards the next
// fade end point of its kind. An end point at or before this keyframe's time is reached at once.
void apply_value_keyframe(std::mt19937& rng, const std::vector<ParticleSequenceKeyframe>& keyframes,
                          const ParticleSequenceKeyframe& k, ActiveParticle& particle) {
    const Property property = property_of(particle, k.data);
    const KeyframeRanges own = ranges_of(k.data);
    // A fade end point does not set its value: the rate has already carried the particle there,
    // and a fresh draw would make it jump.
    if (!k.fade) {
        for (std::size_t i = 0; i < property.count; ++i) {
            *property.values[i] = draw_from_range(rng, own.ranges[i]);
        }
    }
    // With no usable fade target the rates stay as earlier keyframes left them.
    if (!k.next_fade_keyframe || *k.next_fade_keyframe >= keyframes.size()) {
        return;
    }
    const ParticleSequenceKeyframe& end = keyframes[*k.next_fade_keyframe];
    // Both keyframes must be of the same kind, or the target's ranges would not line up with this
    // property's components.
    if (end.data.value.index() != k.data.value.index()) {
        return;
    }
    const KeyframeRanges target = ranges_of(end.data);
    const float interval = end.start_time - k.start_time;
    for (std::size_t i = 0; i < property.count; ++i) {
        // The goal is drawn once per particle, so particles fade to different values. A value of
        // 20 at time 2 with a goal of 50 at time 8 gives a rate of (50 − 20) / 6 = 5 per unit of
        // particle time. The check on `interval` also avoids a division by zero.
        const float goal = draw_from_range(rng, target.ranges[i]);
        if (interval > 0.0f) {
            *property.rates[i] = (goal - *property.values[i]) / interval;
        } else {
            *property.values[i] = goal;
            *property.rates[i] = 0.0f;
        }
    }
}

// Brings large angles down to at most 360, so 725 becomes 5. Exactly 360 and negative angles are
// left alone. Infinity becomes 0, because `fmod` of it would be NaN.
void wrap_angle(float& angle) {
    if (angle > angle_reduce_limit) {
        angle = std::isinf(angle) ? 0.0f : std::fmod(angle, 360.0f);
    }
    while (angle > 360.0f) {
        angle -= 360.0f;
    }
}

// Separate statements fix the draw order as x, y, z; C++ leaves the evaluation order of function
// arguments open, which would let the random sequence differ between compilers.
engine::Vec3 draw_vector(std::mt19937& rng, const vfr::Vec3<vfr::PtlRange>& ranges) {
    const float x = draw_from_range(rng, ranges.x);
    const float y = draw_from_range(rng, ranges.y);
    const float z = draw_from_range(rng, ranges.z);
    return {x, y, z};
}

// The emitter's world transform taken apart, once per emitter and frame when it is needed.
class EmitterTransform {
public:
    // Keeps a reference, so the transform must outlive this object.
    explicit EmitterTransform(const engine::GlobalTransform& global) : global_(global) {}
    const engine::ScaleRotationTranslation& parts() {
        if (!parts_) {
            parts_ = global_.to_scale_rotation_translation();
        }
        return *parts_;
    }

private:
    const engine::GlobalTransform& global_;
    std::optional<engine::ScaleRotationTranslation> parts_;
};

void update_particle(std::mt19937& rng, float dt, ParticleSequence& sequence, std::size_t index) {
    const float t = particle_time_scale * dt;
    ActiveParticle& p = sequence.particles[index];
    // Age and life are in scaled particle time: a frame of 0.016 s adds 0.0768.
    p.age += t;
    // The negated test also catches NaN. A dead particle is left in place here and erased by the
    // same test once the loop over the list is done.
    if (!(p.age < p.life)) {
        return;
    }
    // Kept apart from `age` because a timer keyframe may set it back, while the age must go on
    // towards death.
    p.keyframe_time += t;
    if (p.world_space) {
        // At zone coordinates a short frame's step is below the float spacing of the position.
        p.position = add_step(p.position, glm::dvec3(p.rotation * p.velocity) * double{t}, p.position_remainder);
    } else {
        p.position += p.velocity * t;
    }
    // Values move by the rates in force before this frame's keyframes, which are applied last and
    // so take effect on the next step.
    p.angle += p.angle_rate * t;
    wrap_angle(p.angle);
    p.size += p.size_rate * t;
    p.color += p.color_rate * t;
    p.velocity += p.velocity_rate * t;
    p.texture_index += p.texture_index_rate * t;
    // In world mode each particle keeps the gravity drawn when it was emitted; otherwise a new
    // vector is drawn on each step, so a wide range makes the particles jitter.
    if (sequence.update_coords == vfr::PtlUpdateCoords::World) {
        p.velocity += p.gravity * t;
    } else {
        p.velocity += draw_vector(rng, sequence.gravity) * dt;
    }
    apply_keyframes(rng, sequence, index);
}

void emit_particle(std::mt19937& rng, ParticleSequence& sequence, EmitterTransform& emitter) {
    ActiveParticle p;
    const engine::Vec3 offset = draw_vector(rng, sequence.spawn_offset);
    if (sequence.update_coords == vfr::PtlUpdateCoords::World) {
        const engine::ScaleRotationTranslation& parts = emitter.parts();
        // An emitter of zero scale (an effect growing from nothing) has no turn: its NaN rotation
        // would stay in the particle for its whole life and hide it.
        const engine::Quat e = engine::is_finite(parts.rotation) ? parts.rotation : engine::Quat(1, 0, 0, 0);
        // The emitter's rotation on the game's axes (z up).
        const engine::Quat q = engine::quat_from_xyzw(e.x, -e.z, e.y, e.w);
        const engine::Vec3 tr = parts.translation;
        // Velocity is turned by `p.rotation` whenever the particle moves, so gravity is turned the
        // opposite way first; the two cancel out and it pulls along fixed world axes however the
        // emitter was oriented.
        p.gravity = glm::inverse(q) * draw_vector(rng, sequence.gravity);
        // Converts world units with y up to hundredths with z up: a translation of (1, 2, 3)
        // becomes (100, −300, 200), which `fill_render_data` turns back into (1, 2, 3). The
        // emitter is read only at this moment, so later movement does not drag the particle along.
        p.position = q * offset + engine::Vec3(100.0f * tr.x, -100.0f * tr.z, 100.0f * tr.y);
        p.rotation = q;
        p.world_space = true;
    } else {
        p.position = offset;
    }
    p.life = draw_from_range(rng, sequence.life);
    sequence.particles.push_back(p);
    // `apply_keyframes` works by index, so the particle must already be in the list. Running it
    // now gives the particle its starting values before it is first drawn.
    apply_keyframes(rng, sequence, sequence.particles.size() - 1);
}

// The seconds of emission a frame owes. Particles owed for longer ago than the longest life would
// be dead by now, so an emitter that runs for ever owes at most one life's worth for a long frame
// (a debugger stop, a dragged window); the rest of it would come out as a full list every time
// the last one died, for as long as the frame took to pay off. A loop limit bounds the debt of
// the others.
float emission_seconds(const ParticleSequence& sequence, float dt) noexcept {
    if (sequence.loop_count >= 1) {
        return dt;
    }
    // This is the upper end of what `draw_from_range` can return, in real seconds. A life of 2 to
    // 10 gives 10 / 4.8, about 2.08 s, so a 5 s frame is charged as 2.08 s.
    const float longest_life =
        (sequence.life.start + std::fabs(sequence.life.end - sequence.life.start)) / particle_time_scale;
    return longest_life > 0.0f ? std::min(dt, longest_life) : dt;
}

void emit(std::mt19937& rng, float dt, ParticleSequence& sequence, EmitterTransform& emitter) {
    // The accumulator carries fractions of a particle over to later frames, so low rates still
    // emit at the right pace.
    sequence.emit_accumulator += draw_from_range(rng, sequence.emit_rate) * emission_seconds(sequence, dt);
    if (sequence.loop_count >= 1) {
        // Particles left before the loop limit, computed in double so that the product cannot
        // overflow an integer. With 3 loops of 20 and 55 emitted, 5 remain.
        const double allowed = static_cast<double>(sequence.loop_count) * static_cast<double>(sequence.num_particles) -
                               static_cast<double>(sequence.emitted_count);
        const double owed = sequence.emit_accumulator > 0.0f ? std::floor(double{sequence.emit_accumulator}) : 0.0;
        if (owed >= allowed) {
            sequence.finished = true;
            // The loop below needs strictly more than 1 for each particle, hence the extra 0.1:
            // with 5 allowed, 5.1 counts down to 0.1 and emits exactly 5.
            sequence.emit_accumulator = static_cast<float>(allowed) + 0.1f;
        }
    }
    // Clamped before the cast, since a negative count would become a huge unsigned limit.
    const auto most = static_cast<std::size_t>(std::max(sequence.num_particles, 0));
    while (sequence.emit_accumulator > 1.0f) {
        // `num_particles` also caps the live particles. When the list is full, the debt stays in
        // the accumulator until deaths make room.
        if (sequence.particles.size() >= most) {
            break;
        }
        emit_particle(rng, sequence, emitter);
        ++sequence.emitted_count;
        sequence.emit_accumulator -= 1.0f;
    }
}

// Rewrites the four lists in step: index i in each describes the same particle.
void fill_render_data(const ParticleSequence& sequence, EmitterTransform& emitter, ParticleRenderData& out) {
    out.positions.clear();
    out.sizes.clear();
    out.colors.clear();
    out.textures.clear();
    engine::ScaleRotationTranslation place;
    // `LocalPosition` particles follow only the emitter's translation, `Local` ones its full
    // transform. World particles already hold world positions, so `place` keeps its default and
    // the emitter is not taken apart for them.
    if (sequence.update_coords == vfr::PtlUpdateCoords::LocalPosition) {
        place.translation = emitter.parts().translation;
    } else if (sequence.update_coords == vfr::PtlUpdateCoords::Local) {
        place = emitter.parts();
    }
    const engine::Vec3 s = place.scale;
    for (const ActiveParticle& p : sequence.particles) {
        const engine::Vec3 local(p.position.x / 100.0f * s.x, p.position.z / 100.0f * s.y,
                                 -p.position.y / 100.0f * s.z);
        // The fourth component carries the particle's angle in radians.
        out.positions.emplace_back(place.rotation * local + place.translation, p.angle * radians_per_degree);
        out.sizes.push_back(p.size / 100.0f);
        out.colors.push_back(p.color);
        out.textures.push_back(
            particle_texture_rect(p.texture_index, sequence.texture_atlas_columns, sequence.texture_atlas_rows));
    }
}

} // namespace

float draw_from_range(std::mt19937& rng, vfr::PtlRange range) {
    // Equal ends return without advancing the generator.
    if (range.start == range.end) {
        return range.start;
    }
    // The distribution excludes its upper bound, so the bound is the next float above 1 to make 1
    // reachable; the `min` guards against rounding past it.
    const float u = std::min(
        std::uniform_real_distribution<float>(0.0f, std::nextafter(1.0f, std::numeric_limits<float>::infinity()))(rng),
        1.0f);
    // The start is the lower bound even when the range is reversed: 5 to 2 yields values from 5 to
    // 8.
    return range.start + std::fabs(range.end - range.start) * u;
}

engine::Vec4 particle_texture_rect(float texture_index, std::uint32_t columns, std::uint32_t rows) noexcept {
    const std::uint64_t cols = std::max<std::uint32_t>(columns, 1);
    const std::uint64_t rws = std::max<std::uint32_t>(rows, 1);
    // The fraction is dropped and the index wraps round the atlas. In a grid of 4 columns and 2
    // rows, index 5.7 is cell 5, column 1 of row 1, giving (0.25, 0.5, 0.5, 1). The 64-bit product
    // keeps large grids from overflowing.
    const std::uint64_t cell = vosk_core::saturating_cast<std::uint32_t>(std::fabs(texture_index)) % (cols * rws);
    const auto c = static_cast<float>(cell % cols);
    const auto r = static_cast<float>(cell / cols);
    const auto fc = static_cast<float>(cols);
    const auto fr = static_cast<float>(rws);
    return {c / fc, r / fr, c / fc + 1.0f / fc, r / fr + 1.0f / fr};
}

void apply_keyframes(std::mt19937& rng, ParticleSequence& sequence, std::size_t particle_index) {
    ActiveParticle& p = sequence.particles[particle_index];
    const std::vector<ParticleSequenceKeyframe>& keyframes = sequence.keyframes;
    // Relies on keyframes sorted by start time: the loop stops at the first one still ahead.
    // Several may apply in one long frame.
    while (p.next_keyframe < keyframes.size() && keyframes[p.next_keyframe].start_time <= p.keyframe_time) {
        const ParticleSequenceKeyframe& k = keyframes[p.next_keyframe];
        if (const auto* timer = std::get_if<Kind::Timer>(&k.data.value)) {
            p.keyframe_time = draw_from_range(rng, timer->range);
            // In a sorted list the number of keyframes at or before the new time is the index of
            // the next one. With start times 0, 1 and 4 and a reset to 1.5, that is index 2. The
            // skipped keyframes are not applied.
            p.next_keyframe = static_cast<std::size_t>(std::count_if(
                keyframes.begin(), keyframes.end(),
                [time = p.keyframe_time](const ParticleSequenceKeyframe& other) { return other.start_time <= time; }));
            // Leaving here stops a timer that resets to its own time or later from looping for
            // ever.
            return;
        }
        apply_value_keyframe(rng, keyframes, k, p);
        ++p.next_keyframe;
    }
}

void update_particle_sequence(std::mt19937& rng, float delta_seconds, const engine::GlobalTransform& emitter,
                              ParticleSequence& sequence, ParticleRenderData& render_data) {
    // While waiting, the render data is left untouched. The frame in which the delay runs out is
    // simulated with its full duration.
    if (sequence.start_delay > 0.0f) {
        sequence.start_delay -= delta_seconds;
        if (sequence.start_delay > 0.0f) {
            return;
        }
        sequence.start_delay = 0.0f;
    }
    for (std::size_t i = 0; i < sequence.particles.size(); ++i) {
        update_particle(rng, delta_seconds, sequence, i);
    }
    // Erasing before `emit` frees places under the particle cap in this same frame, and erasing
    // after the loop keeps its indices valid.
    std::erase_if(sequence.particles, [](const ActiveParticle& p) { return !(p.age < p.life); });
    EmitterTransform transform(emitter);
    // A finished emitter stops emitting, but its remaining particles are still simulated and drawn
    // until they die.
    if (!sequence.finished) {
        emit(rng, delta_seconds, sequence, transform);
    }
    fill_render_data(sequence, transform, render_data);
}

void update_particle_sequences(ParticleSequenceQuery& sequences, engine::TaskPool& pool, float delta_seconds) {
    engine::par_for_each(sequences, pool, emitter_batch_size,
                         [delta_seconds](const engine::GlobalTransform& emitter,
                                         engine::Tracked<ParticleSequence> sequence,
                                         engine::Tracked<ParticleRenderData> render_data) {
                             // Each call touches only its own emitter's components and the
                             // thread's generator, so batches need no locking. Anything shared
                             // that is added here would break that.
                             update_particle_sequence(thread_rng(), delta_seconds, emitter, *sequence, *render_data);
                         });
}

void particle_sequence_system(engine::Read<engine::Time> time, engine::MaybeRead<engine::TaskPools> pools,
                              ParticleSequenceQuery sequences) {
    if (pools && pools->compute) {
        update_particle_sequences(sequences, *pools->compute, time->delta());
        return;
    }
    // Without a compute pool, a pool of zero threads sends the work down the same path on the
    // calling thread.
    engine::TaskPool inline_pool(0);
    update_particle_sequences(sequences, inline_pool, time->delta());
}

} // namespace vosk_client

ENGINE_INSTANTIATE_SYSTEM(vosk_client::particle_sequence_system)
