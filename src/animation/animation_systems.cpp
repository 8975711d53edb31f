/*
 * Plays motions on effect meshes, cameras and plain transforms. Each system passes its component's
 * state to start_animation_update, which moves playback on and returns the motion, or null when
 * there is nothing to apply. The system then samples the motion between the state's current and
 * next frame and writes the result to the entity's other components. Playback advances even when
 * those components are absent, since they are checked only afterwards. A track that can't be
 * sampled leaves its part of the target unchanged.
 */
#include "src/animation/animation_systems.hpp"

#include <cmath>

#include <glm/gtc/constants.hpp>

#include "src/animation/animation_sampling.hpp"

namespace vosk_client {

namespace {

// Camera motions are recorded in the zone's block coordinates.
const engine::Vec3 camera_offset(5200.0f, 0.0f, -5200.0f);

// Falls back for vectors too short to have a direction and for infinite or NaN lengths; NaN fails
// the first comparison.
engine::Vec3 normalize_or(engine::Vec3 v, engine::Vec3 fallback) {
    const float length = glm::length(v);
    return length > 1e-6f && std::isfinite(length) ? v / length : fallback;
}

// Expects a unit vector. The helper axis is x unless u lies mostly along x, so the cross product
// never gets close to zero: (0, 1, 0) gives (0, 0, -1).
engine::Vec3 any_perpendicular(engine::Vec3 u) {
    const engine::Vec3 other = std::abs(u.x) < 0.9f ? engine::Vec3(1, 0, 0) : engine::Vec3(0, 1, 0);
    return glm::normalize(glm::cross(u, other));
}

// The rotation whose axes are right, true up and back (back pointing away from the target).
engine::Quat look_at_rotation(engine::Vec3 eye, engine::Vec3 target, engine::Vec3 up) {
    const engine::Vec3 back = normalize_or(eye - target, engine::Vec3(0, 0, 1));
    const engine::Vec3 u = normalize_or(up, engine::Vec3(0, 1, 0));
    // When the view runs straight along up, the cross product vanishes and any direction
    // perpendicular to up serves as right.
    const engine::Vec3 right = normalize_or(glm::cross(u, back), any_perpendicular(u));
    const engine::Vec3 true_up = glm::cross(back, right);
    return glm::normalize(glm::quat_cast(engine::Mat3(right, true_up, back)));
}

// Bones 0 to 2 hold the eye, target and up tracks, and bone 3 the lens. The pose is set only if
// all three of its tracks have both frames; the lens is handled separately, so a motion without it
// keeps the present projection.
void apply_camera_pose(const ZmoAsset& motion, const AnimationState& state, engine::Transform& transform,
                       engine::Projection& projection) {
    const auto eye = sample_translation(motion, 0, state);
    const auto target = sample_translation(motion, 1, state);
    const auto up = sample_translation(motion, 2, state);
    if (eye && target && up) {
        const engine::Vec3 eye_world = *eye + camera_offset;
        // The offset is added to eye and target, which are positions, but not to up, which is a
        // direction.
        transform =
            engine::Transform{eye_world, look_at_rotation(eye_world, *target + camera_offset, *up), engine::Vec3(1.0f)};
    }
    const auto lens = sample_translation(motion, 3, state);
    auto* perspective = std::get_if<engine::PerspectiveProjection>(&projection.value);
    if (lens && perspective != nullptr) {
        // A lens sample of (0.45, 30, -0.5) gives a field of view of 45 degrees, a near plane of
        // 0.5 and a far plane of 300.
        perspective->fov_y = glm::radians(lens->x * 100.0f);
        perspective->near = -lens->z;
        perspective->far = lens->y * 10.0f;
    }
}

} // namespace

const ZmoAsset* start_animation_update(AnimationState& state, const engine::Assets<ZmoAsset>& motions,
                                       const engine::AssetServer& server, const engine::Time& time) {
    if (state.completed) {
        return nullptr;
    }
    const ZmoAsset* motion = motions.get(state.motion);
    if (motion == nullptr) {
        const engine::LoadState load = server.load_state(state.motion);
        // These two states won't turn into a loaded motion by waiting, so the animation ends, and
        // whatever waits for its end can go on. In other states it is tried again on the next
        // update.
        if (load == engine::LoadState::Failed || load == engine::LoadState::Unloaded) {
            state.completed = true;
        }
        return nullptr;
    }
    // The result is ignored on purpose: on the update that completes playback the motion is still
    // returned, so the final frame gets applied. Later updates stop at the completed check.
    state.advance(*motion, time.elapsed(), time.delta());
    return motion;
}

void mesh_animation_system(
    engine::Read<engine::Assets<ZmoAsset>> motions, engine::Read<engine::AssetServer> server,
    engine::Read<engine::Time> time,
    engine::Query<engine::Data<MeshAnimation&, engine::Opt<EffectMeshAnimationRenderState&>>> animations) {
    animations.for_each(
        [&](engine::Tracked<MeshAnimation> animation, engine::Tracked<EffectMeshAnimationRenderState> render_state) {
            const ZmoAsset* motion = start_animation_update(animation->state, *motions, *server, *time);
            if (motion == nullptr || !render_state) {
                return;
            }
            const AnimationState& state = animation->state;
            const auto& texture = motion->animation_texture;
            // Starts from the present values, so fields not set below, such as alpha without an
            // alpha channel, are kept.
            EffectMeshAnimationRenderState out = *render_state;
            if (!texture) {
                out.flags = 0;
            } else {
                using R = EffectMeshAnimationRenderState;
                // The frame count is stored from bit 4 upwards, next to the channel flags: 30
                // frames add 480.
                out.flags = (texture->has_position_channel ? R::POSITION : 0) |
                            (texture->has_normal_channel ? R::NORMAL : 0) | (texture->has_uv1_channel ? R::UV : 0) |
                            (texture->has_alpha_channel ? R::ALPHA : 0) |
                            (static_cast<std::uint32_t>(motion->num_frames) << 4);
                // Packs both frames into one word, the current one in the low 16 bits: frames 5
                // and 6 give 393221. Indexes must stay below 65536 or they would run into each
                // other.
                out.current_next_frame = static_cast<std::uint32_t>(state.current_frame_index) |
                                         (static_cast<std::uint32_t>(state.next_frame_index) << 16);
                out.next_weight = state.current_frame_fract;
                const auto alpha = sample_track(texture->alphas, state);
                if (texture->has_alpha_channel && alpha) {
                    out.alpha = *alpha;
                }
            }
            *render_state = out;
        });
}

void camera_animation_system(
    engine::Read<engine::Assets<ZmoAsset>> motions, engine::Read<engine::AssetServer> server,
    engine::Read<engine::Time> time,
    engine::Query<engine::Data<CameraAnimation&, engine::Opt<engine::Transform&>, engine::Opt<engine::Projection&>>>
        cameras) {
    cameras.for_each([&](engine::Tracked<CameraAnimation> animation, engine::Tracked<engine::Transform> transform,
                         engine::Tracked<engine::Projection> projection) {
        const ZmoAsset* motion = start_animation_update(animation->state, *motions, *server, *time);
        if (motion == nullptr || !transform || !projection || motion->bones.empty()) {
            return;
        }
        apply_camera_pose(*motion, animation->state, *transform, *projection);
    });
}

void transform_animation_system(
    engine::Read<engine::Assets<ZmoAsset>> motions, engine::Read<engine::AssetServer> server,
    engine::Read<engine::Time> time,
    engine::Query<engine::Data<TransformAnimation&, engine::Opt<engine::Transform&>>> animations) {
    animations.for_each(
        [&](engine::Tracked<TransformAnimation> animation, engine::Tracked<engine::Transform> transform) {
            const ZmoAsset* motion = start_animation_update(animation->state, *motions, *server, *time);
            if (motion == nullptr || !transform || motion->bones.empty()) {
                return;
            }
            const AnimationState& state = animation->state;
            // Bone 0 drives the entity. The three tracks are sampled independently, so a motion
            // with only a rotation track leaves position and scale alone.
            if (const auto translation = sample_translation(*motion, 0, state)) {
                transform->translation = *translation;
            }
            if (const auto rotation = sample_rotation(*motion, 0, state)) {
                transform->rotation = *rotation;
            }
            if (const auto scale = sample_track(motion->bones[0].scale, state)) {
                // The scale track has one number per frame, applied equally to all three axes.
                transform->scale = engine::Vec3(*scale);
            }
        });
}

} // namespace vosk_client

// These match the ENGINE_EXTERN_SYSTEM lines in the header; the skeletal system has its own in its
// source file.
ENGINE_INSTANTIATE_SYSTEM(vosk_client::camera_animation_system)
ENGINE_INSTANTIATE_SYSTEM(vosk_client::mesh_animation_system)
ENGINE_INSTANTIATE_SYSTEM(vosk_client::transform_animation_system)
