/*
 * Places looping or one-shot tones around a listener and reads the panning and the distance fade
 * from the left and right levels of the mix. Each test spawns cameras, sounds and sometimes player
 * characters with global transforms, then steps the app. Most expectations are ratios between two
 * runs or between two channels, so they do not depend on the absolute level of the spatial mix.
 * The last test also calls `spatial_sound_motion` directly with numbers that can be worked out by
 * hand.
 */
#include "src/audio/spatial_sound_system.hpp"

#include <numbers>

#include <gtest/gtest.h>

#include "src/tests/audio/sound_test_app.hpp"
#include "testing/files/ogg_writer.hpp"
#include "testing/files/wav_writer.hpp"

namespace vosk_client {
namespace {

using engine::Vec3;
using sound_test::pitch;
using sound_test::rate;
using sound_test::rms;
using sound_test::SoundTestApp;
using vosk_testing_files::sine_tone;
using vosk_testing_files::wav_from_samples;
using vosk_testing_files::write_wav;

struct Levels {
    float left;
    float right;
};

// A positive angle turns counter-clockwise seen from above, from facing -Z towards -X.
engine::Quat yaw(float radians) {
    return glm::angleAxis(radians, Vec3(0, 1, 0));
}

// The default rotation is the identity (glm takes w first), which leaves the camera facing -Z with
// +X on its right.
engine::Entity spawn_camera(SoundTestApp& app, Vec3 at, engine::Quat rotation = engine::Quat(1, 0, 0, 0)) {
    return app.world().spawn(engine::Camera3DTag{},
                             engine::GlobalTransform(engine::Transform{at, rotation, Vec3(1.0f)}));
}

// Without a radius the entity gets no SoundRadius component and the system's default applies.
engine::Entity spawn_sound(SoundTestApp& app, Vec3 at, const std::string& path, vosk_testing_files::Bytes bytes,
                           bool repeating = true, std::optional<float> radius = std::nullopt) {
    const engine::Entity e = app.world().spawn(SpatialSound::make(app.load(path, std::move(bytes)), repeating),
                                               engine::GlobalTransform(engine::Transform::from_translation(at)));
    if (radius) {
        app.world().insert(e, SoundRadius{*radius});
    }
    return e;
}

vosk_testing_files::Bytes tone(double seconds = 1.0, std::uint16_t channels = 1) {
    return write_wav(wav_from_samples(sine_tone(channels, 22050, seconds, 440.0, 0.5f), channels, 22050, 1, 16));
}

// Leaves out the first 0.1 s, in which the sound loads and starts.
Levels levels(const std::vector<float>& mix) {
    return {rms(mix, 0, rate / 10), rms(mix, 1, rate / 10)};
}

// The levels of a looping tone at `at`, heard from a camera at the origin turned by `camera_yaw`.
Levels heard_at(Vec3 at, float camera_yaw = 0.0f, std::optional<float> radius = std::nullopt,
                std::uint16_t channels = 1) {
    // A fresh app for every call, so no voice from an earlier position is left in the mix.
    SoundTestApp app;
    spawn_camera(app, Vec3(0.0f), yaw(camera_yaw));
    spawn_sound(app, at, "TONE.WAV", tone(1.0, channels), true, radius);
    return levels(app.frames(24));
}

TEST(SpatialSoundSystem, pans_with_the_listeners_rotation) {
    const Levels right = heard_at(Vec3(4, 0, 0));
    EXPECT_GT(right.right, 2.0f * right.left);
    const Levels left = heard_at(Vec3(-4, 0, 0));
    EXPECT_GT(left.left, 2.0f * left.right);
    const Levels ahead = heard_at(Vec3(0, 0, -4));
    EXPECT_NEAR(ahead.left, ahead.right, 0.05f * ahead.left);
    // Turned to face +X (a quarter turn clockwise seen from above), a sound at -Z is on the left.
    const Levels turned = heard_at(Vec3(0, 0, -4), -std::numbers::pi_v<float> / 2);
    EXPECT_GT(turned.left, 2.0f * turned.right);
    // After a half turn, +X lies on the listener's left.
    const Levels behind = heard_at(Vec3(4, 0, 0), std::numbers::pi_v<float>);
    EXPECT_GT(behind.left, 2.0f * behind.right);
}

// The level stays constant up to the radius and then falls as radius / distance. With the default
// of 4, a sound at 8 has 4/8 = 0.5 of the level and one at 32 has 4/32 = 0.125. Setting the radius
// to 8 brings the sound at 8 back to full level.
TEST(SpatialSoundSystem, fades_with_distance_beyond_its_radius) {
    const float at_radius = heard_at(Vec3(0, 0, -4)).left;
    EXPECT_NEAR(heard_at(Vec3(0, 0, -2)).left, at_radius, 0.05f * at_radius);
    EXPECT_NEAR(heard_at(Vec3(0, 0, -8)).left / at_radius, 0.5f, 0.05f);
    EXPECT_NEAR(heard_at(Vec3(0, 0, -32)).left / at_radius, 0.125f, 0.02f);
    EXPECT_NEAR(heard_at(Vec3(0, 0, -8), 0.0f, 8.0f).left, at_radius, 0.05f * at_radius);
}

// Both channels carry the same tone, so their mono mix should match the mono file's level. If the
// interleaved samples were taken for a mono signal, each value would play twice and the pitch
// would drop to 220 Hz.
TEST(SpatialSoundSystem, a_stereo_source_is_placed_as_its_mono_mix_at_its_own_pitch) {
    SoundTestApp app;
    spawn_camera(app, Vec3(0.0f));
    spawn_sound(app, Vec3(4, 0, 0), "STEREO.WAV", tone(1.0, 2));
    const std::vector<float> mix = app.frames(24);
    const Levels stereo = levels(mix);
    const Levels mono = heard_at(Vec3(4, 0, 0));
    EXPECT_NEAR(stereo.right, mono.right, 0.05f * mono.right);
    EXPECT_NEAR(pitch(mix, 1, rate / 10, rate * 3 / 10), 440.0, 2.0);
}

// With one player the distance is 16 and the level 4/16 = 0.25 of the reference. With two there is
// no single player to choose, so the camera counts again and the ratio returns to 1.
TEST(SpatialSoundSystem, the_listener_stands_at_the_one_player_character_or_else_at_the_camera) {
    struct Case {
        int players;
        float expected_ratio; // level against the sound heard from the camera
    };
    // Sound 4 m ahead of the camera; a player 12 m behind the camera hears it from 16 m.
    const Case cases[] = {{0, 1.0f}, {1, 0.25f}, {2, 1.0f}};
    const float from_camera = heard_at(Vec3(0, 0, -4)).left;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.players);
        SoundTestApp app;
        spawn_camera(app, Vec3(0.0f));
        for (int i = 0; i < c.players; ++i) {
            app.world().spawn(PlayerCharacter{}, engine::GlobalTransform(engine::Transform::from_xyz(0, 0, 12)));
        }
        spawn_sound(app, Vec3(0, 0, -4), "TONE.WAV", tone());
        const Levels heard = levels(app.frames(24));
        EXPECT_NEAR(heard.left / from_camera, c.expected_ratio, 0.03f);
        // Camera, player and sound all lie on the Z axis, so neither side may be louder.
        EXPECT_NEAR(heard.left, heard.right, 0.05f * heard.left);
    }
}

// Goes from no camera to two and then to one. An empty control handle shows that the sound has not
// started; three frames each time are enough for loading, so only the number of cameras holds it
// back.
TEST(SpatialSoundSystem, waits_while_there_is_not_exactly_one_camera) {
    SoundTestApp app;
    const engine::Entity e = spawn_sound(app, Vec3(0, 0, -4), "TONE.WAV", tone());
    app.frames(3);
    EXPECT_FALSE(app.world().get<SpatialSound>(e)->control_handle);
    spawn_camera(app, Vec3(0.0f));
    const engine::Entity second = spawn_camera(app, Vec3(0.0f));
    app.frames(3);
    EXPECT_FALSE(app.world().get<SpatialSound>(e)->control_handle);
    app.world().despawn(second);
    app.frames(3);
    EXPECT_TRUE(app.world().get<SpatialSound>(e)->control_handle);
}

TEST(SpatialSoundSystem, a_one_shot_sound_ends_and_despawns_and_a_failed_one_goes_at_once) {
    SoundTestApp app;
    spawn_camera(app, Vec3(0.0f));
    const engine::Entity shot = spawn_sound(app, Vec3(0, 0, -4), "SHOT.WAV", tone(0.3), false);
    auto bad = tone(0.3);
    bad.resize(60); // the data chunk runs past the end
    const engine::Entity failed = spawn_sound(app, Vec3(0, 0, -4), "BAD.WAV", bad, false);
    const engine::Entity failed_loop = spawn_sound(app, Vec3(0, 0, -4), "BAD.WAV", bad, true);
    // One frame is enough for the bad file to fail and its one-shot entity to go. The looping one
    // stays, with its handle emptied.
    app.frame();
    EXPECT_FALSE(app.world().contains(failed));
    ASSERT_TRUE(app.world().contains(failed_loop));
    EXPECT_TRUE(app.world().get<SpatialSound>(failed_loop)->asset_handle.is_empty());
    EXPECT_TRUE(app.logs().contains("Failed to load asset BAD.WAV: Failed to read enough bytes."));
    const std::vector<float> mix = app.frames(30);
    EXPECT_FALSE(app.world().contains(shot));
    // Measures from 0.05 s to 0.2 s of this mix, well inside the 0.3 s tone, so the sound was
    // really heard before its entity went.
    EXPECT_GT(rms(mix, 0, rate / 20, rate / 5), 0.1f);
    app.frames(30);
    // No voice may remain: the one-shot has played out and the failed loop never had a source to
    // play.
    EXPECT_EQ(app.output().voice_count(), 0u);
}

TEST(SpatialSoundSystem, no_frame_sends_the_scene_a_non_finite_motion) {
    // A sound on the camera (no direction), the first frame (no time step) and a sound that
    // jumps far in one frame: the sound stays audible and the mix finite.
    SoundTestApp app;
    spawn_camera(app, Vec3(0.0f));
    const engine::Entity e = spawn_sound(app, Vec3(0.0f), "TONE.WAV", tone());
    const std::vector<float> mix = app.frames(24);
    EXPECT_GT(rms(mix, 0, rate / 10), 0.15f);
    *app.world().get_mut<engine::GlobalTransform>(e) =
        engine::GlobalTransform(engine::Transform::from_xyz(std::numeric_limits<float>::infinity(), 0, 0));
    // Only finiteness is checked after the jump to infinity, not the level.
    const std::vector<float> after = app.frames(6);
    for (float s : after) {
        ASSERT_TRUE(std::isfinite(s));
    }

    // The sound is exactly at the second point, so there is no direction between them and the
    // third argument, (0, 0, -1), is used instead. The distance comes from the fourth: from (1, 2,
    // 8) to the sound is 5, which gives (0, 0, -5). A time step of zero gives zero velocity
    // despite the movement of (1, 0, 0), with no division by zero.
    const SpatialSoundMotion on_camera = spatial_sound_motion(Vec3(1, 2, 3), Vec3(1, 2, 3), Vec3(0, 0, -1),
                                                              Vec3(1, 2, 8), Vec3(1, 0, 0), Vec3(0.0f), 0.0f);
    EXPECT_EQ(on_camera.position, Vec3(0, 0, -5));
    EXPECT_EQ(on_camera.velocity, Vec3(0.0f));
    // The velocity is the difference of the two movements over the time step: ((1, 0, 0) - (0, 0,
    // 1)) / 0.5 = (2, 0, -2).
    const SpatialSoundMotion moving =
        spatial_sound_motion(Vec3(3, 0, 0), Vec3(0.0f), Vec3(0, 0, -1), Vec3(0.0f), Vec3(1, 0, 0), Vec3(0, 0, 1), 0.5f);
    EXPECT_EQ(moving.position, Vec3(3, 0, 0));
    EXPECT_EQ(moving.velocity, Vec3(2, 0, -2));
}

} // namespace
} // namespace vosk_client
