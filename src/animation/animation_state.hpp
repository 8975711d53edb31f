#pragma once

// The playback state shared by the four animation components: which motion, how fast, how many
// loops, where playback stands (two frames and the fraction between them), the blend-in progress and
// the next frame whose event is still to be reported. Plain value, changed only by `advance` and the
// animation systems (and `animation_speed` by producers).

#include <cstddef>
#include <optional>
#include <utility>

#include "engine/asset/handle.hpp"
#include "engine/ecs/reflect.hpp"
#include "src/motion_asset/zmo_asset.hpp"

namespace vosk_client {

struct AnimationState {
    engine::Handle<ZmoAsset> motion;
    float animation_speed = 1.0f;
    std::optional<std::size_t> max_loop_count; // absent: loop forever
    std::size_t current_loop_count = 0;
    float interpolate_weight = 0.0f;
    bool completed = false;
    std::optional<double> start_time;
    std::size_t current_frame_index = 0;
    std::size_t next_frame_index = 1;
    float current_frame_fract = 0.0f;
    std::size_t last_absolute_event_frame = 0;
    std::optional<float> start_delay; // seconds still to wait

    [[nodiscard]] static AnimationState once(engine::Handle<ZmoAsset> motion) { return repeat(std::move(motion), 1); }
    [[nodiscard]] static AnimationState repeat(engine::Handle<ZmoAsset> motion, std::optional<std::size_t> count) {
        AnimationState state;
        state.motion = std::move(motion);
        state.max_loop_count = count;
        return state;
    }

    // Moves playback on by `delta` seconds at the clock time `now` (seconds); true once completed.
    // A motion without frames, a loop limit of 0, or a limited number of loops at 0 frames per
    // second, completes at once.
    bool advance(const ZmoAsset& asset, double now, float delta);
};
ENGINE_REFLECT(AnimationState, motion, animation_speed, max_loop_count, current_loop_count, interpolate_weight,
               completed, start_time, current_frame_index, next_frame_index, current_frame_fract,
               last_absolute_event_frame, start_delay)

// The four players; each wraps one state and has the same two constructors.

// Poses the joints of a skinned model and reports frame events.
struct SkeletalAnimation {
    AnimationState state;

    [[nodiscard]] static SkeletalAnimation once(engine::Handle<ZmoAsset> motion) {
        return {AnimationState::once(std::move(motion))};
    }
    [[nodiscard]] static SkeletalAnimation repeat(engine::Handle<ZmoAsset> motion, std::optional<std::size_t> count) {
        return {AnimationState::repeat(std::move(motion), count)};
    }
};
ENGINE_REFLECT(SkeletalAnimation, state)

// Drives an animated effect mesh through its EffectMeshAnimationRenderState.
struct MeshAnimation {
    AnimationState state;

    [[nodiscard]] static MeshAnimation once(engine::Handle<ZmoAsset> motion) {
        return {AnimationState::once(std::move(motion))};
    }
    [[nodiscard]] static MeshAnimation repeat(engine::Handle<ZmoAsset> motion, std::optional<std::size_t> count) {
        return {AnimationState::repeat(std::move(motion), count)};
    }
};
ENGINE_REFLECT(MeshAnimation, state)

// Moves a camera along a recorded path.
struct CameraAnimation {
    AnimationState state;

    [[nodiscard]] static CameraAnimation once(engine::Handle<ZmoAsset> motion) {
        return {AnimationState::once(std::move(motion))};
    }
    [[nodiscard]] static CameraAnimation repeat(engine::Handle<ZmoAsset> motion, std::optional<std::size_t> count) {
        return {AnimationState::repeat(std::move(motion), count)};
    }
};
ENGINE_REFLECT(CameraAnimation, state)

// Moves, turns and scales the entity's own transform.
struct TransformAnimation {
    AnimationState state;

    [[nodiscard]] static TransformAnimation once(engine::Handle<ZmoAsset> motion) {
        return {AnimationState::once(std::move(motion))};
    }
    [[nodiscard]] static TransformAnimation repeat(engine::Handle<ZmoAsset> motion, std::optional<std::size_t> count) {
        return {AnimationState::repeat(std::move(motion), count)};
    }
};
ENGINE_REFLECT(TransformAnimation, state)

} // namespace vosk_client
