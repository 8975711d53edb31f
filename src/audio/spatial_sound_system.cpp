/*
 * Keeps the voices of spatial sounds supplied with samples and placed relative to the listener.
 * Each frame the main system takes the view from the camera and the listening point from the
 * player, works out each sound's motion, and then either refills the voice the sound has or tries
 * to start one. A sound keeps its voice, feeder and last position in its own component, while the
 * listener's last position persists with the system; the two displacements between frames give the
 * velocity.
 */
#include "src/audio/spatial_sound_system.hpp"

#include <algorithm>
#include <cmath>

#include "src/audio/sound_system_support.hpp"

namespace vosk_client {

namespace {

constexpr float max_distance = 500.0f;
constexpr float buffer_duration = 0.1f;

struct Frame {
    engine::Vec3 camera;
    engine::Vec3 forward;
    engine::Vec3 listener;
    engine::Vec3 listener_moved;
    float dt;
};

// A zero, negative or non-finite radius counts as the default, so the scene is given a positive
// number.
float radius_of(const SoundRadius* radius) noexcept {
    const float r = radius != nullptr ? radius->value : SoundRadius::default_radius;
    return std::isfinite(r) && r > 0.0f ? r : SoundRadius::default_radius;
}

// Needs a sound that has a voice. The voice is released before the despawn, because losing the
// component with the voice still held would stop samples that are queued but not yet heard.
void end_sound(SpatialSound& sound, engine::Entity entity, engine::Commands& commands) {
    sound.control_handle->release();
    sound.asset_handle = engine::Handle<AudioSource>();
    commands.entity(entity).despawn();
}

void start(SpatialSound& sound, StreamingSound feeder, const SpatialSoundMotion& motion, const SoundRadius* radius,
           const SoundGain* gain, SoundMixerContext& context) {
    const std::uint32_t rate = feeder.sample_rate();
    // The third number is an eighth of a second of mono samples at the source's own rate, 5512 for
    // 44100, and at least 1 for rates below 8.
    const engine::Voice voice{{engine::Channels::Mono, rate, std::max<std::size_t>(rate / 8, 1)}, {start_gain(gain)}};
    engine::VoiceHandle handle = context.spatial_scene_control.play_spatial(
        voice, engine::Motion{motion.position, motion.velocity, radius_of(radius)}, max_distance, rate,
        buffer_duration);
    // The voice is placed before it is resumed, so it does not start from a stale position. The
    // result of the first fill is not needed: the next frame's fill reports a source that is
    // already used up.
    handle.set_motion(motion.position, motion.velocity, true);
    handle.resume();
    feeder.fill_mono(handle, sound.repeating);
    sound.control_handle = std::move(handle);
    sound.streaming_sound = std::move(feeder);
}

} // namespace

// The direction is seen from the camera but the distance is measured from the listener, so a sound
// is heard on the side where it is seen even when the player stands away from the camera. With the
// camera at the origin, the listener at (0, 0, -4) and the sound at (0, 0, -10), the direction is
// (0, 0, -1), the distance 6 and the position (0, 0, -6).
SpatialSoundMotion spatial_sound_motion(engine::Vec3 sound, engine::Vec3 camera, engine::Vec3 forward,
                                        engine::Vec3 listener, engine::Vec3 sound_moved, engine::Vec3 listener_moved,
                                        float dt) noexcept {
    const engine::Vec3 from_camera = sound - camera;
    const float length = glm::length(from_camera);
    const engine::Vec3 direction = length > 0.0f && std::isfinite(length) ? from_camera / length : forward;
    SpatialSoundMotion motion;
    motion.position = direction * glm::length(sound - listener);
    // A sound that moved 1 m along x while the listener moved 0.5 m the same way in 0.1 s gets 5
    // m/s along x. Dividing by a tiny `dt` can overflow, and the velocity then falls back to zero.
    if (dt > 0.0f) {
        const engine::Vec3 velocity = (sound_moved - listener_moved) / dt;
        motion.velocity = engine::is_finite(velocity) ? velocity : engine::Vec3(0.0f);
    }
    return motion;
}

void spatial_sound_system(
    engine::Commands commands, engine::Write<SoundMixerContext> context,
    engine::Read<engine::Assets<AudioSource>> sources, engine::Read<engine::AssetServer> server,
    engine::Query<engine::Data<const engine::GlobalTransform&>, engine::With<engine::Camera3DTag>> cameras,
    engine::Query<engine::Data<const engine::GlobalTransform&>, engine::With<PlayerCharacter>> players,
    SpatialSoundQuery sounds, engine::Read<engine::Time> time, engine::Persistent<PreviousListenerPosition> previous) {
    const auto camera = cameras.single();
    if (!camera) {
        return;
    }
    const engine::ScaleRotationTranslation view = camera->get().to_scale_rotation_translation();
    const auto player = players.single();
    const engine::Vec3 listener = player ? player->get().translation() : view.translation;
    // Without an earlier position the listener counts as standing still, which avoids a false jump
    // in velocity on the first frame.
    const engine::Vec3 listener_moved = previous->position ? listener - *previous->position : engine::Vec3(0.0f);
    previous->position = listener;

    SoundMixerContext& mixer = context.write_silently();
    // The scene takes the listener's own orientation in world axes (the camera's rotation); it
    // turns positions into the listener's frame itself.
    mixer.spatial_scene_control.set_listener_rotation(view.rotation);
    const Frame frame{view.translation, view.rotation * engine::Vec3(0.0f, 0.0f, -1.0f), listener, listener_moved,
                      time->delta()};

    sounds.for_each([&](engine::Entity entity, engine::Tracked<SpatialSound> tracked, const engine::GlobalTransform& at,
                        const SoundRadius* radius, const SoundGain* gain) {
        SpatialSound& sound = tracked.write_silently();
        const engine::Vec3 position = at.translation();
        const engine::Vec3 moved = sound.last_position ? position - *sound.last_position : engine::Vec3(0.0f);
        sound.last_position = position;
        const SpatialSoundMotion motion = spatial_sound_motion(position, frame.camera, frame.forward, frame.listener,
                                                               moved, frame.listener_moved, frame.dt);
        if (sound.control_handle) {
            const bool more =
                sound.streaming_sound && sound.streaming_sound->fill_mono(*sound.control_handle, sound.repeating);
            // The motion is set even when the feeder has just run out, since the samples queued
            // last are still to be heard.
            sound.control_handle->set_motion(motion.position, motion.velocity, false);
            if (!more) {
                end_sound(sound, entity, commands);
            }
            return;
        }
        if (auto feeder = sound_feeder(sound.asset_handle, sound.repeating, entity, commands, *sources, *server)) {
            start(sound, std::move(*feeder), motion, radius, gain, mixer);
        }
    });
}

void spatial_sound_gain_changed_system(
    engine::Query<engine::Data<SpatialSound&, const SoundGain&>, engine::Changed<SoundGain>> sounds) {
    sounds.for_each([](engine::Tracked<SpatialSound> tracked, const SoundGain& gain) {
        SpatialSound& sound = tracked.write_silently();
        // A sound without a voice needs nothing here, because `start` reads the gain itself.
        if (sound.control_handle) {
            apply_gain(*sound.control_handle, gain);
        }
    });
}

} // namespace vosk_client

ENGINE_INSTANTIATE_SYSTEM(vosk_client::spatial_sound_gain_changed_system)
ENGINE_INSTANTIATE_SYSTEM(vosk_client::spatial_sound_system)
