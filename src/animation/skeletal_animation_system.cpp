#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include <glm/gtc/constants.hpp>

#include "engine/core/cpu_features.hpp"
#include "engine/ecs/slot_list.hpp"
#include "engine/tasks/parts.hpp"
#include "src/animation/animation_systems.hpp"
#include "src/motion_asset/slerp_4.hpp"
#include "src/motion_asset/zmo_asset.hpp"

namespace vosk_client {

namespace {

using EventFlagsTable = std::vector<vosk_data::AnimationEventFlags>;

// The most frames whose events one update reports. A position far ahead of the last update (a
// frame rate or speed beyond any real motion) reports only its latest frames, where walking every
// one would stall the frame and queue billions of events.
constexpr std::size_t max_event_frames_per_update = 4096;

// Reports the event of every absolute frame from the first unreported one up to the current one
// (at most the latest `max_event_frames_per_update` of them).
void send_frame_events(engine::Entity entity, AnimationState& state, const ZmoAsset& motion,
                       const EventFlagsTable* flags_table, const engine::EventOut<AnimationFrameEvent>& events) {
    const std::size_t num_frames = motion.num_frames;
    if (num_frames == 0 || state.max_loop_count == std::optional<std::size_t>(0)) {
        return; // completed at once, nothing played
    }
    const std::size_t current = num_frames * state.current_loop_count + state.current_frame_index;
    std::size_t first = state.last_absolute_event_frame;
    if (first <= current && current - first >= max_event_frames_per_update) {
        first = current - (max_event_frames_per_update - 1);
    }
    // The last absolute frame (an unbounded position) is never walked: its successor would wrap.
    for (std::size_t i = first; i <= current && i != SIZE_MAX; ++i) {
        const std::size_t frame = i % num_frames;
        const std::uint16_t id = frame < motion.frame_events.size() ? motion.frame_events[frame] : 0;
        if (id != 0 && flags_table != nullptr && id < flags_table->size() && !(*flags_table)[id].empty()) {
            events.send(AnimationFrameEvent{entity, (*flags_table)[id]});
        }
        state.last_absolute_event_frame = i + 1;
    }
}

// The shortest track of the first `count` bones (both tracks of each), 0 when the motion has fewer
// bones: a skin of `count` joints whose frames are both below it has a bone with both frames in both
// tracks for every joint, as a character's motion has, and is posed without a check per joint.
std::size_t shortest_track(const ZmoAsset& motion, std::size_t count) noexcept {
    if (count > motion.bones.size()) {
        return 0;
    }
    std::size_t shortest = SIZE_MAX;
    for (std::size_t k = 0; k < count; ++k) {
        shortest = std::min({shortest, motion.bones[k].rotation.size(), motion.bones[k].translation.size()});
    }
    return shortest;
}

// The joints' transforms, read and written by dense slot: the pool's columns, taken once a run.
struct JointWriter {
    const engine::Pool<engine::Transform>& pool;
    engine::SlotWriter<engine::Transform> write;
};

// Joint k is driven by bone k. Every joint with a transform is marked changed, posed or not. The
// motion's rotations are interpolated four joints at a time; what the loop reads of the state and
// the motion is read once, since a write to a transform could otherwise alias it. `every_joint`
// says that both frames are below the shortest track (the same poses, without the checks);
// `blended`, that the pose is blended in from the joints' present one with the weight `blend`.
template <bool every_joint, bool blended>
void pose_joints(const engine::SkinnedMesh& skin, const ZmoAsset& motion, const AnimationState& state, float blend,
                 const JointWriter& joints) {
    static const engine::Quat identity(1.0f, 0.0f, 0.0f, 0.0f);
    const engine::Pool<engine::Transform>& pool = joints.pool;
    const engine::SlotWriter<engine::Transform> write = joints.write;
    const std::size_t count = skin.joints.size();
    const engine::Entity* const joint_ids = skin.joints.data();
    const std::size_t bones = motion.bones.size();
    const ZmoAssetBone* const bone = motion.bones.data();
    const std::size_t current = state.current_frame_index;
    const std::size_t next = state.next_frame_index;
    const float t = state.current_frame_fract;
    const auto has_frames = [&](std::size_t size) { return every_joint || (current < size && next < size); };
    std::uint32_t slot = engine::PoolBase::npos;
    for (std::size_t first = 0; first < count; first += 4) {
        const engine::Quat* from[4];
        const engine::Quat* to[4];
        bool sampled[4];
        for (std::size_t lane = 0; lane < 4; ++lane) {
            const std::size_t k = first + lane;
            sampled[lane] = k < count && (every_joint || (k < bones && has_frames(bone[k].rotation.size())));
            from[lane] = sampled[lane] ? bone[k].rotation.data() + current : &identity;
            to[lane] = sampled[lane] ? bone[k].rotation.data() + next : &identity;
        }
        engine::Quat rotations[4];
        detail::slerp_4(from, to, t, rotations);
        const std::size_t lanes = std::min<std::size_t>(4, count - first);
        for (std::size_t lane = 0; lane < lanes; ++lane) {
            const std::size_t k = first + lane;
            slot = engine::slot_after(pool, joint_ids[k], slot);
            if (slot == engine::PoolBase::npos) {
                continue;
            }
            engine::Transform& transform = write[slot];
            if (!every_joint && k >= bones) {
                continue;
            }
            const engine::Vec3* const track = bone[k].translation.data();
            if (has_frames(bone[k].translation.size())) {
                const engine::Vec3 translation = track[current] + (track[next] - track[current]) * t;
                transform.translation = blended ? glm::mix(transform.translation, translation, blend) : translation;
            }
            if (every_joint || sampled[lane]) {
                transform.rotation =
                    blended ? slerp_shortest(transform.rotation, rotations[lane], blend) : rotations[lane];
            }
        }
    }
}

// `pose_joints` built for the baseline, and for AVX2 with the four-wide slerp inlined (see
// slerp_4.hpp), chosen by the processor.
template <bool every_joint, bool blended>
void pose_baseline(const engine::SkinnedMesh& skin, const ZmoAsset& motion, const AnimationState& state, float blend,
                   const JointWriter& joints) {
    pose_joints<every_joint, blended>(skin, motion, state, blend, joints);
}

#if defined(__x86_64__)
template <bool every_joint, bool blended>
[[gnu::target("avx2"), gnu::flatten]] void pose_avx2(const engine::SkinnedMesh& skin, const ZmoAsset& motion,
                                                     const AnimationState& state, float blend,
                                                     const JointWriter& joints) {
    pose_joints<every_joint, blended>(skin, motion, state, blend, joints);
}
#endif

template <bool every_joint, bool blended>
void pose(const engine::SkinnedMesh& skin, const ZmoAsset& motion, const AnimationState& state, float blend,
          const JointWriter& joints) {
#if defined(__x86_64__)
    if (engine::has_avx2()) {
        pose_avx2<every_joint, blended>(skin, motion, state, blend, joints);
        return;
    }
#endif
    pose_baseline<every_joint, blended>(skin, motion, state, blend, joints);
}

// One skin to pose this run: its motion and its state, advanced already.
struct SkinPose {
    const engine::SkinnedMesh* skin;
    const ZmoAsset* motion;
    const AnimationState* state;
    bool every_joint;
};

void pose_skin(const SkinPose& p, const JointWriter& joints) {
    const AnimationState& state = *p.state;
    if (state.interpolate_weight < 1.0f) {
        const float blend = std::sin(state.interpolate_weight * glm::half_pi<float>());
        p.every_joint ? pose<true, true>(*p.skin, *p.motion, state, blend, joints)
                      : pose<false, true>(*p.skin, *p.motion, state, blend, joints);
    } else {
        p.every_joint ? pose<true, false>(*p.skin, *p.motion, state, 1.0f, joints)
                      : pose<false, false>(*p.skin, *p.motion, state, 1.0f, joints);
    }
}

// The fewest skins worth a thread of the compute pool: about a microsecond each for a character's
// 25 joints.
constexpr std::size_t min_skins_per_part = 32;

} // namespace

void skeletal_animation_system(
    engine::EventOut<AnimationFrameEvent> events, engine::Read<engine::Assets<ZmoAsset>> motions,
    engine::Read<engine::AssetServer> server, engine::Read<engine::Time> time, engine::MaybeRead<GameData> game_data,
    engine::MaybeRead<engine::TaskPools> pools,
    engine::Query<engine::Data<engine::Entity, SkeletalAnimation&, engine::Opt<const engine::SkinnedMesh&>>> animations,
    engine::Query<engine::Data<engine::Transform&>> joints) {
    const EventFlagsTable* flags_table = game_data ? game_data->animation_event_flags.get() : nullptr;
    engine::TaskPool* pool =
        pools && pools->compute && pools->compute->thread_count() > 0 ? pools->compute.get() : nullptr;
    const JointWriter writer{joints.pool<engine::Transform>(), engine::slot_writer<engine::Transform>(joints)};
    // With a pool, the states advance and the events go out here, in query order, and the skins are
    // posed after on the pool in batches. Each skin writes only its own joints' slots (a skeleton is
    // posed by the one animation on its model), and nothing shared grows meanwhile, so the poses are
    // those of the plain loop on any number of threads. Should two animations pose one skeleton
    // (skins with the same root joint), the run is posed on this thread in query order instead, as
    // the plain loop does, where two threads would write the same joints.
    std::vector<SkinPose> queued;
    std::vector<std::uint64_t> posed_roots; // a bit per root joint's entity index
    bool shared_skeleton = false;
    // The skins of a run mostly play one motion: its shortest track is found once for them.
    const ZmoAsset* checked_motion = nullptr;
    std::size_t checked_joints = 0;
    std::size_t shortest = 0;
    animations.for_each([&](engine::Entity entity, engine::Tracked<SkeletalAnimation> animation,
                            const engine::SkinnedMesh* skin) {
        AnimationState& state = animation->state;
        const ZmoAsset* motion = start_animation_update(state, *motions, *server, *time);
        if (motion == nullptr) {
            return;
        }
        send_frame_events(entity, state, *motion, flags_table, events);
        if (skin == nullptr) {
            return;
        }
        if (motion != checked_motion || skin->joints.size() != checked_joints) {
            checked_motion = motion;
            checked_joints = skin->joints.size();
            shortest = shortest_track(*motion, checked_joints);
        }
        const SkinPose p{skin, motion, &state, std::max(state.current_frame_index, state.next_frame_index) < shortest};
        if (pool == nullptr) {
            pose_skin(p, writer);
            return;
        }
        queued.push_back(p);
        if (!skin->joints.empty()) {
            const std::uint32_t root = skin->joints.front().index();
            if (root / 64 >= posed_roots.size()) {
                posed_roots.resize(root / 64 + 1);
            }
            const std::uint64_t bit = std::uint64_t{1} << (root % 64);
            shared_skeleton = shared_skeleton || (posed_roots[root / 64] & bit) != 0;
            posed_roots[root / 64] |= bit;
        }
    });
    if (queued.empty()) {
        return;
    }
    if (shared_skeleton) {
        for (const SkinPose& p : queued) {
            pose_skin(p, writer);
        }
        return;
    }
    // The same share of the skins on the same thread every frame, as the joints' propagation and
    // matrices are shared: a joint is mostly posed, propagated and turned into its matrix on one core.
    engine::for_each_share(*pool, queued.size(), min_skins_per_part, [&](std::size_t begin, std::size_t end) {
        for (std::size_t i = begin; i < end; ++i) {
            pose_skin(queued[i], writer);
        }
    });
}

} // namespace vosk_client

ENGINE_INSTANTIATE_SYSTEM(vosk_client::skeletal_animation_system)
