/*
 * Runs the animation plugin in a small test app and checks what it writes to joints, entities,
 * mesh render states, cameras and the frame event queue. A test adds a motion, spawns an entity
 * that plays it, calls update once to start playback at elapsed time 0, and then steps the clock
 * and reads the components back. Expected poses are either worked out by hand from a simple
 * walking motion or recomputed from the tracks with the frame indices and fraction that the
 * animation state holds after the step. Events pile up between reads, so a test that looks at them
 * takes account of what earlier updates sent.
 */
#include "src/animation/animation_systems.hpp"

#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <random>

#include <gtest/gtest.h>

#include "engine/asset/asset_plugin.hpp"
#include "engine/ecs/hierarchy.hpp"
#include "engine/transform/propagate.hpp"
#include "src/animation/vosk_animation_plugin.hpp"
#include "testing/app/test_app.hpp"

namespace vosk_client {
namespace {

using vosk_data::AnimationEventFlags;

// An app with the asset and animation plugins and a table of event flags. The asset plugin goes in
// first, since the image asset type and the animation plugin are set up on top of it.
struct AnimationApp : engine::TestApp {
    AnimationApp() {
        add_plugin(engine::AssetPlugin{});
        engine::init_asset<engine::Image>(*this);
        add_plugin(VoskAnimationPlugin{});
        GameData data;
        std::vector<AnimationEventFlags> flags(100);
        for (std::uint32_t id = 1; id < 100; ++id) {
            // The flag bits equal the event id, so the numbers that take_events returns can be
            // read directly as ids. Id 50 is a valid entry with no bits set, which tells an event
            // without flags apart from id 0, the mark for no event on a frame.
            flags[id] = AnimationEventFlags(id == 50 ? 0 : id); // id 50 triggers nothing
        }
        data.animation_event_flags = std::make_shared<const std::vector<AnimationEventFlags>>(std::move(flags));
        insert_resource(std::move(data));
    }

    engine::Handle<ZmoAsset> add(ZmoAsset motion) {
        return world().resource_mut<engine::Assets<ZmoAsset>>()->add(std::move(motion));
    }

    // The flag bits of every frame event sent since the last call.
    std::vector<std::uint32_t> take_events(engine::Entity entity) {
        std::vector<std::uint32_t> out;
        // Draining empties the queue, so the next call sees later events only. The entity check
        // makes this fit for worlds where a single entity sends events.
        for (const AnimationFrameEvent& e : world().resource_mut<engine::Events<AnimationFrameEvent>>()->drain()) {
            EXPECT_EQ(e.entity, entity);
            out.push_back(e.flags.bits());
        }
        return out;
    }

    template <class C>
    const C& component(engine::Entity e) {
        // The pointer is dereferenced without a check, so the entity must be alive and have the
        // component.
        return *world().get<C>(e);
    }
};

// Bone 0 moves 1 m along x per frame; bone 1 turns about y; event id = frame + 1.
ZmoAsset walking_motion(std::size_t num_frames) {
    ZmoAsset motion;
    motion.num_frames = num_frames;
    motion.fps = 10;
    // The blend-in is over after 0.1 ms, so the first real step already shows the sampled pose in
    // full. Tests of blending set a longer interval.
    motion.interpolation_interval = 0.0001f;
    motion.bones.resize(2);
    for (std::size_t f = 0; f < num_frames; ++f) {
        motion.bones[0].translation.emplace_back(static_cast<float>(f), 0.0f, 0.0f);
        // Bone 0 gets no rotation track and bone 1 no translation track, so a joint also shows
        // that a missing track leaves that part of its transform alone.
        motion.bones[1].rotation.push_back(glm::angleAxis(0.1f * static_cast<float>(f), engine::Vec3(0, 1, 0)));
        motion.frame_events.push_back(static_cast<std::uint16_t>(f + 1));
    }
    return motion;
}

struct Skeleton {
    engine::Entity model;
    std::vector<engine::Entity> joints;
};

// Spawns three joints and a model that plays the animation. The joint at index i follows bone i,
// so with the two bones of walking_motion the third joint has none. The joints start at y = 5
// while the motion's translations have y = 0, which tells a kept pose from a sampled one. Without
// skinned the model has an animation but no joints to pose.
Skeleton spawn_skinned(AnimationApp& app, SkeletalAnimation animation, bool skinned = true) {
    Skeleton s;
    for (int i = 0; i < 3; ++i) {
        s.joints.push_back(app.world().spawn(engine::Transform::from_xyz(0, 5, 0)));
    }
    s.model = app.world().spawn(std::move(animation));
    if (skinned) {
        app.world().insert(s.model, engine::SkinnedMesh{{}, s.joints});
    }
    return s;
}

TEST(SkeletalAnimationSystem, moves_joints_to_the_sampled_pose) {
    AnimationApp app;
    const Skeleton s = spawn_skinned(app, SkeletalAnimation::repeat(app.add(walking_motion(4)), std::nullopt));
    ASSERT_TRUE(app.update());
    ASSERT_TRUE(app.step(0.15)); // frame 1, halfway to frame 2
    EXPECT_NEAR(app.component<engine::Transform>(s.joints[0]).translation.x, 1.5f, 1e-4f);
    EXPECT_EQ(app.component<engine::Transform>(s.joints[0]).translation.y, 0.0f);
    const engine::Quat expected = glm::angleAxis(0.15f, engine::Vec3(0, 1, 0));
    // The dot product is taken as an absolute value because a quaternion and its negation are the
    // same rotation.
    EXPECT_NEAR(std::abs(glm::dot(app.component<engine::Transform>(s.joints[1]).rotation, expected)), 1.0f, 1e-5f);
    // Joint 2 has no bone in the motion and keeps its pose.
    EXPECT_EQ(app.component<engine::Transform>(s.joints[2]).translation, engine::Vec3(0, 5, 0));
    // Frame 3 has x = 3 and frame 0 has x = 0, so halfway between them is 1.5. The value equals
    // the one at 0.15 s by chance of the numbers, but here x is falling.
    ASSERT_TRUE(app.step(0.2)); // 0.35 s: frame 3, halfway back to frame 0 of the next loop
    EXPECT_NEAR(app.component<engine::Transform>(s.joints[0]).translation.x, 1.5f, 1e-4f);
}

// Random motions against a plain pose, joint by joint and byte for byte: a motion with every track
// full (posed without per-joint checks), and motions with fewer bones than joints, a short rotation
// or translation track, or a bone without tracks, over skeletons of 1 to 27 joints (groups of four
// and a remainder), at random times, blended in from the joints' present pose or not. A joint
// without a sample keeps what it had.
TEST(SkeletalAnimationSystem, random_motions_pose_each_joint_as_the_plain_sampling) {
    // How a motion falls short of its skeleton. With fewer_bones the last two joints have no bone,
    // so such a case needs at least three joints.
    enum class Gap { none, fewer_bones, short_rotation, short_translation, empty_bone };
    struct Case {
        Gap gap;
        std::size_t joints;
        float blend_seconds;
    };
    const Case cases[] = {
        {Gap::none, 1, 0.0001f},
        {Gap::none, 4, 0.0001f},
        {Gap::none, 25, 0.0001f},
        {Gap::none, 27, 0.4f},
        {Gap::fewer_bones, 9, 0.0001f},
        {Gap::short_rotation, 5, 0.4f},
        {Gap::short_translation, 8, 0.0001f},
        {Gap::empty_bone, 25, 0.4f},
        {Gap::fewer_bones, 3, 0.4f},
    };
    std::mt19937 rng(9125);
    int blended_frames = 0;
    const auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "gap " << static_cast<int>(c.gap) << ", " << c.joints << " joints");
        constexpr std::size_t frames = 12;
        ZmoAsset motion;
        motion.num_frames = frames;
        motion.fps = 30;
        motion.interpolation_interval = c.blend_seconds;
        motion.bones.resize(c.gap == Gap::fewer_bones ? c.joints - 2 : c.joints);
        for (ZmoAssetBone& bone : motion.bones) {
            for (std::size_t f = 0; f < frames; ++f) {
                bone.translation.emplace_back(uniform(-2, 2), uniform(-2, 2), uniform(-2, 2));
                // Neighbouring frames near and far apart, and on opposite hemispheres.
                const engine::Vec3 axis =
                    glm::normalize(engine::Vec3(uniform(0.1f, 1), uniform(-1, 1), uniform(-1, 1)));
                // Every third frame turns by at most 0.006 rad and the others by up to 6 rad.
                // Beyond pi the half angle passes a right angle and w turns negative, which gives
                // neighbours on opposite hemispheres.
                bone.rotation.push_back(glm::angleAxis(uniform(-6.0f, 6.0f) * (f % 3 == 0 ? 0.001f : 1.0f), axis));
            }
        }
        // The middle bone is the odd one, for example index 2 of 5 or 12 of 25, so it has full
        // bones on both sides.
        ZmoAssetBone& odd = motion.bones[motion.bones.size() / 2];
        if (c.gap == Gap::short_rotation) {
            // A track counts only if it holds both the current and the next frame. With 12 frames
            // in the loop, one rotation is never enough, and two translations serve only between
            // frames 0 and 1. The other track of the bone stays full and must still be applied.
            odd.rotation.resize(1);
        } else if (c.gap == Gap::short_translation) {
            odd.translation.resize(2);
        } else if (c.gap == Gap::empty_bone) {
            odd = ZmoAssetBone{};
        }
        AnimationApp app;
        engine::World& w = app.world();
        std::vector<engine::Entity> joints;
        for (std::size_t j = 0; j < c.joints; ++j) {
            joints.push_back(w.spawn(engine::Transform::from_xyz(static_cast<float>(j), 5, 0)));
        }
        const engine::Entity model =
            w.spawn(SkeletalAnimation::repeat(app.add(motion), std::nullopt), engine::SkinnedMesh{{}, joints});
        ASSERT_TRUE(app.update());
        for (int step = 0; step < 8; ++step) {
            // The poses are copied before the step because the system overwrites them. They are
            // both the start of the blend and the expected result for a joint or track without a
            // sample.
            std::vector<engine::Transform> before;
            for (const engine::Entity joint : joints) {
                before.push_back(*w.get<engine::Transform>(joint));
            }
            ASSERT_TRUE(app.step(uniform(0.001f, 0.2f)));
            // Frame indices, fraction and weight come from the state after the step, so this test
            // checks the posing for a given state and not how that state was reached.
            const AnimationState& state = w.get<SkeletalAnimation>(model)->state;
            // The weight is eased by a quarter sine wave: 0.5 becomes sin(pi/4), about 0.707. At a
            // weight of 1 there is no blend at all, rather than a blend by 1, since the extra
            // arithmetic could change the last bits.
            const std::optional<float> blend =
                state.interpolate_weight < 1.0f
                    ? std::optional<float>(std::sin(state.interpolate_weight * glm::half_pi<float>()))
                    : std::nullopt;
            blended_frames += blend ? 1 : 0;
            const std::size_t current = state.current_frame_index;
            const std::size_t next = state.next_frame_index;
            const float t = state.current_frame_fract;
            for (std::size_t k = 0; k < joints.size(); ++k) {
                engine::Transform expected = before[k];
                if (k < motion.bones.size()) {
                    const ZmoAssetBone& bone = motion.bones[k];
                    if (current < bone.translation.size() && next < bone.translation.size()) {
                        const engine::Vec3 from = bone.translation[current];
                        // The order of operations matters. Another formula for the same
                        // interpolation can round differently, and the byte comparison below would
                        // then fail.
                        const engine::Vec3 sampled = from + (bone.translation[next] - from) * t;
                        expected.translation = blend ? glm::mix(before[k].translation, sampled, *blend) : sampled;
                    }
                    if (current < bone.rotation.size() && next < bone.rotation.size()) {
                        const engine::Quat sampled = slerp_shortest(bone.rotation[current], bone.rotation[next], t);
                        // The blend runs from the joint's pose to the sample, after the two frames
                        // have been combined. Swapping the arguments or the two stages gives
                        // another result.
                        expected.rotation = blend ? slerp_shortest(before[k].rotation, sampled, *blend) : sampled;
                    }
                }
                const engine::Transform& posed = *w.get<engine::Transform>(joints[k]);
                // Comparing bytes is stricter than comparing values: 0.0 and -0.0 differ, and so
                // do a quaternion and its negation.
                EXPECT_EQ(std::memcmp(&posed, &expected, sizeof posed), 0) << "step " << step << ", joint " << k;
            }
        }
    }
    // Guards the test itself. Four cases blend over 0.4 s and no step is longer than 0.2 s, so a
    // count this low would mean that the blended path was hardly run.
    EXPECT_GT(blended_frames, 4);
}

// Skins of one run with other motions or joint counts one after another, so that what is found once
// for a motion and a count of joints is found again for the next: a full motion over fewer joints
// than bones, over as many, over more joints than bones, a motion with a short track, and the
// first again. Each joint is the plain sampling, byte for byte.
TEST(SkeletalAnimationSystem, skins_of_one_run_with_other_motions_or_joints_pose_as_the_plain_sampling) {
    std::mt19937 rng(2512);
    const auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
    // Builds a motion of full tracks, except that short_bone gets a single frame in both. One
    // frame never covers a pair of neighbouring frames in a loop of 10, so the joint on that bone
    // keeps its pose.
    const auto random_motion = [&](std::size_t bones, std::size_t short_bone) {
        ZmoAsset motion;
        motion.num_frames = 10;
        motion.fps = 30;
        motion.interpolation_interval = 0.0001f;
        motion.bones.resize(bones);
        for (std::size_t b = 0; b < bones; ++b) {
            for (std::size_t f = 0; f < (b == short_bone ? 1 : motion.num_frames); ++f) {
                motion.bones[b].translation.emplace_back(uniform(-2, 2), uniform(-2, 2), uniform(-2, 2));
                motion.bones[b].rotation.push_back(
                    glm::angleAxis(uniform(-3, 3), glm::normalize(engine::Vec3(uniform(0.1f, 1), uniform(-1, 1), 1))));
            }
        }
        return motion;
    };
    // No bone index reaches this value, so a motion made with it has no short bone.
    const std::size_t none = SIZE_MAX;
    const ZmoAsset motions[] = {random_motion(6, none), random_motion(6, 2)};
    struct Skin {
        std::size_t motion;
        std::size_t joints;
    };
    // The order is what is tested: neighbours differ in motion, joint count or both, so a result
    // carried over from the previous skin would show. Going from {0, 9} to {1, 6}, for example,
    // the joint at index 2 must stop being posed. The last skin has three joints, just enough to
    // include the short bone.
    const Skin skins[] = {{0, 4}, {0, 6}, {0, 9}, {1, 6}, {0, 4}, {1, 3}};
    AnimationApp app;
    engine::World& w = app.world();
    const engine::Handle<ZmoAsset> handles[] = {app.add(motions[0]), app.add(motions[1])};
    std::vector<std::vector<engine::Entity>> joints;
    std::vector<engine::Entity> models;
    for (const Skin& skin : skins) {
        joints.emplace_back();
        for (std::size_t j = 0; j < skin.joints; ++j) {
            joints.back().push_back(w.spawn(engine::Transform::from_xyz(static_cast<float>(j), 5, 0)));
        }
        models.push_back(w.spawn(SkeletalAnimation::repeat(handles[skin.motion], std::nullopt),
                                 engine::SkinnedMesh{{}, joints.back()}));
    }
    ASSERT_TRUE(app.update());
    // Carries every skin past its blend-in of 0.1 ms, so the loop below can compare with the bare
    // samples. The assertion on the weight keeps that true.
    ASSERT_TRUE(app.step(0.01));
    for (int step = 0; step < 4; ++step) {
        // All skins are copied before the shared step, since one step poses every model in the
        // world.
        std::vector<std::vector<engine::Transform>> before;
        for (const auto& list : joints) {
            before.emplace_back();
            for (const engine::Entity joint : list) {
                before.back().push_back(*w.get<engine::Transform>(joint));
            }
        }
        ASSERT_TRUE(app.step(uniform(0.01f, 0.1f)));
        for (std::size_t s = 0; s < std::size(skins); ++s) {
            const AnimationState& state = w.get<SkeletalAnimation>(models[s])->state;
            ASSERT_GE(state.interpolate_weight, 1.0f) << "no blend";
            const ZmoAsset& motion = motions[skins[s].motion];
            const std::size_t current = state.current_frame_index;
            const std::size_t next = state.next_frame_index;
            for (std::size_t k = 0; k < joints[s].size(); ++k) {
                engine::Transform expected = before[s][k];
                if (k < motion.bones.size()) {
                    const ZmoAssetBone& bone = motion.bones[k];
                    if (current < bone.translation.size() && next < bone.translation.size()) {
                        const engine::Vec3 from = bone.translation[current];
                        expected.translation = from + (bone.translation[next] - from) * state.current_frame_fract;
                    }
                    if (current < bone.rotation.size() && next < bone.rotation.size()) {
                        expected.rotation =
                            slerp_shortest(bone.rotation[current], bone.rotation[next], state.current_frame_fract);
                    }
                }
                const engine::Transform& posed = *w.get<engine::Transform>(joints[s][k]);
                EXPECT_EQ(std::memcmp(&posed, &expected, sizeof posed), 0)
                    << "step " << step << ", skin " << s << ", joint " << k;
            }
        }
    }
}

// The joints are children of the model, so their world transforms depend on both. If poses were
// written after the transforms are propagated, the world x would lag one update behind and still
// be 0 here instead of 2.5. The z of 10 comes from the model alone.
TEST(SkeletalAnimationSystem, poses_reach_world_transforms_in_the_same_frame) {
    AnimationApp app;
    app.add_plugin(engine::TransformPlugin{});
    const Skeleton s = spawn_skinned(app, SkeletalAnimation::repeat(app.add(walking_motion(4)), std::nullopt));
    app.world().insert(s.model, engine::Transform::from_xyz(0, 0, 10), engine::GlobalTransform());
    for (const engine::Entity joint : s.joints) {
        app.world().insert(joint, engine::GlobalTransform());
        engine::set_parent(app.world(), joint, s.model);
    }
    ASSERT_TRUE(app.update());
    ASSERT_TRUE(app.step(0.25)); // frame 2, halfway to frame 3
    EXPECT_NEAR(app.component<engine::GlobalTransform>(s.joints[0]).translation().x, 2.5f, 1e-4f);
    EXPECT_EQ(app.component<engine::GlobalTransform>(s.joints[0]).translation().z, 10.0f);
}

TEST(SkeletalAnimationSystem, blends_in_from_the_previous_pose) {
    AnimationApp app;
    ZmoAsset motion = walking_motion(4);
    motion.interpolation_interval = 0.5f;
    const Skeleton s = spawn_skinned(app, SkeletalAnimation::once(app.add(motion)));
    ASSERT_TRUE(app.update());
    EXPECT_EQ(app.component<engine::Transform>(s.joints[0]).translation, engine::Vec3(0, 5, 0)); // weight 0
    // The first update left the joint at (0, 5, 0), so the blend starts there. With w about 0.707,
    // x is 2.5 * 0.707 = 1.77 and y is 5 * 0.293 = 1.46.
    ASSERT_TRUE(app.step(0.25)); // weight 0.5: w = sin(pi/4); sampled (2.5, 0, 0)
    const float w = std::sin(glm::quarter_pi<float>());
    const engine::Vec3 t = app.component<engine::Transform>(s.joints[0]).translation;
    EXPECT_NEAR(t.x, 2.5f * w, 1e-4f);
    EXPECT_NEAR(t.y, 5.0f * (1.0f - w), 1e-4f);
}

TEST(SkeletalAnimationSystem, reports_every_frame_event_once_in_order) {
    AnimationApp app;
    const Skeleton s = spawn_skinned(app, SkeletalAnimation::once(app.add(walking_motion(10))));
    ASSERT_TRUE(app.update());
    // Frame 0 is reported by the update that starts the motion. The long step after it must begin
    // at frame 1, or id 1 would appear twice.
    EXPECT_EQ(app.take_events(s.model), (std::vector<std::uint32_t>{1}));
    ASSERT_TRUE(app.step(5.0)); // the whole motion passes in one update
    EXPECT_EQ(app.take_events(s.model), (std::vector<std::uint32_t>{2, 3, 4, 5, 6, 7, 8, 9, 10}));
    EXPECT_TRUE(app.component<SkeletalAnimation>(s.model).state.completed);
    ASSERT_TRUE(app.step(1.0));
    EXPECT_TRUE(app.take_events(s.model).empty());
}

TEST(SkeletalAnimationSystem, reports_frames_of_each_loop_and_skips_empty_flags) {
    AnimationApp app;
    ZmoAsset motion = walking_motion(3);
    motion.frame_events = {49, 0, 50}; // 0: no event; 50: no flags
    // Spawned without a skinned mesh: events depend on the animation and not on having joints to
    // pose.
    const Skeleton s = spawn_skinned(app, SkeletalAnimation::repeat(app.add(motion), 3), false);
    ASSERT_TRUE(app.update());
    // The events of the first update were not taken, so this read covers positions 0 to 4. Frame 0
    // comes up at positions 0 and 3, which gives 49 twice, while frames 1 and 2 add nothing.
    ASSERT_TRUE(app.step(0.45)); // frame 4 = loop 1, frame 1
    EXPECT_EQ(app.take_events(s.model), (std::vector<std::uint32_t>{49, 49}));
    // Three loops of three frames end at position 8. Of the remaining positions 5 to 8, only 6 is
    // a frame 0, so 49 is reported once more however long the step is.
    ASSERT_TRUE(app.step(10.0));
    EXPECT_EQ(app.take_events(s.model), (std::vector<std::uint32_t>{49}));
    EXPECT_TRUE(app.component<SkeletalAnimation>(s.model).state.completed);
}

TEST(SkeletalAnimationSystem, an_extreme_frame_rate_reports_a_bounded_number_of_events) {
    // A looping motion whose position runs far ahead in one update (a frame rate from a damaged
    // file, an unbounded speed) reports the latest frames only, and the update ends.
    struct Case {
        const char* name;
        std::size_t fps;
        float speed;
    };
    // At the largest rate a step of 1 s passes more than four billion frames, so reporting each of
    // them would keep the update busy and fill memory. An infinite speed gives a position that no
    // loop over frames could reach.
    const Case cases[] = {
        {"largest frame rate of a file", std::numeric_limits<std::uint32_t>::max(), 1.0f},
        {"infinite speed", 10, std::numeric_limits<float>::infinity()},
    };
    for (const Case& c : cases) {
        AnimationApp app;
        ZmoAsset motion = walking_motion(3);
        motion.fps = c.fps;
        SkeletalAnimation animation = SkeletalAnimation::repeat(app.add(motion), std::nullopt);
        animation.state.animation_speed = c.speed;
        const Skeleton s = spawn_skinned(app, animation);
        ASSERT_TRUE(app.update());
        EXPECT_EQ(app.take_events(s.model), (std::vector<std::uint32_t>{1})) << c.name;
        for (int update = 0; update < 2; ++update) {
            ASSERT_TRUE(app.step(1.0));
            const std::vector<std::uint32_t> events = app.take_events(s.model);
            // The first step has to report something, so the limit is not met by dropping
            // everything. The second step may report nothing.
            EXPECT_TRUE(update > 0 || !events.empty()) << c.name;
            EXPECT_LE(events.size(), 4096u) << c.name;
        }
        // An endless motion must not count as finished, however far its position has run.
        EXPECT_FALSE(app.component<SkeletalAnimation>(s.model).state.completed) << c.name;
    }
}

TEST(SkeletalAnimationSystem, a_start_delay_reports_frame_0_but_holds_the_pose) {
    AnimationApp app;
    SkeletalAnimation animation = SkeletalAnimation::once(app.add(walking_motion(4)));
    animation.state.start_delay = 1.0f;
    const Skeleton s = spawn_skinned(app, animation);
    ASSERT_TRUE(app.update());
    // Half of the delay is still to come. The read below covers both updates and expects a single
    // event, so waiting must not report frame 0 again on each update.
    ASSERT_TRUE(app.step(0.5));
    EXPECT_EQ(app.take_events(s.model), (std::vector<std::uint32_t>{1}));
    EXPECT_EQ(app.component<engine::Transform>(s.joints[0]).translation, engine::Vec3(0, 5, 0));
}

TEST(AnimationSystems, a_motion_that_fails_to_load_completes_without_pose_or_events) {
    AnimationApp app;
    const auto missing = app.world().resource<engine::AssetServer>()->load<ZmoAsset>("MISSING.ZMO");
    const Skeleton s = spawn_skinned(app, SkeletalAnimation::once(missing));
    const engine::Entity moved = app.world().spawn(TransformAnimation::once(missing), engine::Transform());
    // A missing motion must still end in a completed state, or whatever waits for the animation to
    // finish would wait for ever. The condition looks at the skeletal animation alone, so one more
    // update runs before the transform animation is checked.
    ASSERT_TRUE(app.run_until(
        [&](engine::TestApp& a) { return a.world().get<SkeletalAnimation>(s.model)->state.completed; }, 5));
    ASSERT_TRUE(app.update());
    EXPECT_TRUE(app.component<TransformAnimation>(moved).state.completed);
    EXPECT_TRUE(app.take_events(s.model).empty());
    EXPECT_EQ(app.component<engine::Transform>(s.joints[0]).translation, engine::Vec3(0, 5, 0));
}

TEST(TransformAnimationSystem, applies_bone_0_to_the_entity) {
    AnimationApp app;
    ZmoAsset motion = walking_motion(4);
    // Bone 0 is the one applied here, so it borrows the turn of bone 1 to have translation,
    // rotation and scale together. At 0.15 s the position is 1.5: the scale is halfway from 2 to 3
    // and the angle is 0.15 rad.
    motion.bones[0].rotation = motion.bones[1].rotation;
    motion.bones[0].scale = {1, 2, 3, 4};
    const engine::Entity e =
        app.world().spawn(TransformAnimation::once(app.add(motion)), engine::Transform::from_xyz(0, 9, 0));
    ASSERT_TRUE(app.update());
    ASSERT_TRUE(app.step(0.15));
    const auto& t = app.component<engine::Transform>(e);
    EXPECT_NEAR(t.translation.x, 1.5f, 1e-4f);
    EXPECT_NEAR(t.scale.z, 2.5f, 1e-4f);
    EXPECT_NEAR(std::abs(glm::dot(t.rotation, glm::angleAxis(0.15f, engine::Vec3(0, 1, 0)))), 1.0f, 1e-5f);
}

TEST(MeshAnimationSystem, writes_the_channels_frames_and_alpha) {
    AnimationApp app;
    ZmoAsset motion;
    motion.num_frames = 4;
    motion.fps = 10;
    // The four flags are true, false, true, true, and the second stays off so that a shifted or
    // swapped bit shows up in the result. The other texture data is left empty, since the system
    // is checked for the state it writes.
    motion.animation_texture = ZmoAssetAnimationTexture{{}, {0.0f, 0.2f, 0.4f, 0.6f}, true, false, true, true};
    const engine::Entity e = app.world().spawn(MeshAnimation::once(app.add(motion)), EffectMeshAnimationRenderState{});
    ASSERT_TRUE(app.update());
    ASSERT_TRUE(app.step(0.15));
    const auto& s = app.component<EffectMeshAnimationRenderState>(e);
    // Bits 0, 2 and 3 follow the flags that are on, and 4 shifted up by four is the frame count,
    // 77 in all. The two frame indices share one integer, current in the low 16 bits and next in
    // the high ones. Alpha is halfway from 0.2 to 0.4.
    EXPECT_EQ(s.flags, 1u | 4u | 8u | (4u << 4));
    EXPECT_EQ(s.current_next_frame, 1u | (2u << 16));
    EXPECT_NEAR(s.next_weight, 0.5f, 1e-4f);
    EXPECT_NEAR(s.alpha, 0.3f, 1e-4f);
}

TEST(CameraAnimationSystem, follows_eye_target_and_lens_bones) {
    ZmoAsset motion;
    // With a single frame in an endless loop, current and next are both frame 0, so one entry for
    // each track is enough.
    motion.num_frames = 1;
    motion.fps = 10;
    motion.bones.resize(4);
    // The camera is expected at (0, 10, 0), so 5200 is added to x and taken from z on the way to
    // world space. The target gets the same shift and ends up 10 m ahead along -z.
    motion.bones[0].translation = {engine::Vec3(-5200, 10, 5200)};
    motion.bones[1].translation = {engine::Vec3(-5200, 10, 5190)};
    motion.bones[2].translation = {engine::Vec3(0, 1, 0)};
    motion.bones[3].translation = {engine::Vec3(0.45f, 100.0f, -0.5f)}; // 45°, near 0.5 m, far 1000 m
    for (const bool perspective : {true, false}) {
        // With two bones the up and lens tracks are missing, and the camera must be left as it was
        // rather than posed from the eye and target alone.
        for (const std::size_t bones : {4u, 2u}) {
            AnimationApp app;
            ZmoAsset m = motion;
            m.bones.resize(bones);
            engine::Projection projection;
            // A default projection holds the perspective kind, which the std::get below relies on:
            // it throws if the variant holds the other one.
            if (!perspective) {
                projection.value = engine::OrthographicProjection{};
            }
            const engine::Entity camera =
                app.world().spawn(CameraAnimation::repeat(app.add(m), std::nullopt), engine::Transform(), projection);
            ASSERT_TRUE(app.update());
            const auto& t = app.component<engine::Transform>(camera);
            const auto& p = app.component<engine::Projection>(camera);
            if (bones == 2) {
                EXPECT_EQ(t, engine::Transform());
                continue;
            }
            // This is the first update, at elapsed time 0, and the eye position is already there
            // in full: the camera does not blend in as joints do.
            EXPECT_EQ(t.translation, engine::Vec3(0, 10, 0));
            // Looking along -z: the rotation is the identity.
            EXPECT_NEAR(std::abs(t.rotation.w), 1.0f, 1e-5f) << perspective;
            if (perspective) {
                const auto& lens = std::get<engine::PerspectiveProjection>(p.value);
                EXPECT_NEAR(lens.fov_y, glm::radians(45.0f), 1e-5f);
                EXPECT_NEAR(lens.near, 0.5f, 1e-5f);
                EXPECT_NEAR(lens.far, 1000.0f, 1e-3f);
            } else {
                // An orthographic projection has no field of view, so the far distance is the lens
                // value checked here.
                EXPECT_EQ(std::get<engine::OrthographicProjection>(p.value).far, 1000.0f);
            }
        }
    }
}

} // namespace
} // namespace vosk_client
