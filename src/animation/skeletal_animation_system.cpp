#include <cmath>

#include <glm/gtc/constants.hpp>

#include "src/animation/animation_sampling.hpp"
#include "src/animation/animation_systems.hpp"

namespace vosk_client {

namespace {

using EventFlagsTable = std::vector<vosk_data::AnimationEventFlags>;

// Reports the event of every absolute frame from the first unreported one up to the current one.
void send_frame_events(engine::Entity entity, AnimationState& state, const ZmoAsset& motion,
                       const EventFlagsTable* flags_table, const engine::EventOut<AnimationFrameEvent>& events) {
    const std::size_t num_frames = motion.num_frames;
    if (num_frames == 0 || state.max_loop_count == std::optional<std::size_t>(0)) {
        return; // completed at once, nothing played
    }
    const std::size_t current = num_frames * state.current_loop_count + state.current_frame_index;
    for (std::size_t i = state.last_absolute_event_frame; i <= current; ++i) {
        const std::size_t frame = i % num_frames;
        const std::uint16_t id = frame < motion.frame_events.size() ? motion.frame_events[frame] : 0;
        if (id != 0 && flags_table != nullptr && id < flags_table->size() && !(*flags_table)[id].empty()) {
            events.send(AnimationFrameEvent{entity, (*flags_table)[id]});
        }
        state.last_absolute_event_frame = i + 1;
    }
}

// Joint k is driven by bone k. Every joint with a transform is marked changed, posed or not.
void pose_joints(const engine::SkinnedMesh& skin, const ZmoAsset& motion, const AnimationState& state,
                 std::optional<float> blend, engine::Query<engine::Data<engine::Transform&>>& joints) {
    for (std::size_t k = 0; k < skin.joints.size(); ++k) {
        auto joint = joints.get(skin.joints[k]);
        if (!joint) {
            continue;
        }
        engine::Transform& transform = **joint;
        if (k >= motion.bones.size()) {
            continue;
        }
        if (const auto translation = sample_track(motion.bones[k].translation, state)) {
            transform.translation = blend ? glm::mix(transform.translation, *translation, *blend) : *translation;
        }
        if (const auto rotation = motion.sample_rotation(k, state.current_frame_fract, state.current_frame_index,
                                                         state.next_frame_index)) {
            transform.rotation = blend ? slerp_shortest(transform.rotation, *rotation, *blend) : *rotation;
        }
    }
}

} // namespace

void skeletal_animation_system(
    engine::EventOut<AnimationFrameEvent> events, engine::Read<engine::Assets<ZmoAsset>> motions,
    engine::Read<engine::AssetServer> server, engine::Read<engine::Time> time, engine::MaybeRead<GameData> game_data,
    engine::Query<engine::Data<engine::Entity, SkeletalAnimation&, engine::Opt<const engine::SkinnedMesh&>>> animations,
    engine::Query<engine::Data<engine::Transform&>> joints) {
    const EventFlagsTable* flags_table = game_data ? game_data->animation_event_flags.get() : nullptr;
    animations.for_each(
        [&](engine::Entity entity, engine::Tracked<SkeletalAnimation> animation, const engine::SkinnedMesh* skin) {
            AnimationState& state = animation->state;
            const ZmoAsset* motion = start_animation_update(state, *motions, *server, *time);
            if (motion == nullptr) {
                return;
            }
            send_frame_events(entity, state, *motion, flags_table, events);
            if (skin == nullptr) {
                return;
            }
            std::optional<float> blend;
            if (state.interpolate_weight < 1.0f) {
                blend = std::sin(state.interpolate_weight * glm::half_pi<float>());
            }
            pose_joints(*skin, *motion, state, blend, joints);
        });
}

} // namespace vosk_client

ENGINE_INSTANTIATE_SYSTEM(vosk_client::skeletal_animation_system)
