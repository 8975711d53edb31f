/*
 * Plays global sounds through stereo voices. An entity without a voice is retried each frame until
 * a feeder for its source is available; then its voice is created, filled and resumed. On later
 * frames the voice is topped up, and the entity is despawned once filling reports the end. The
 * gain is read when the voice is created, and a second system passes on later changes.
 */
#include "src/audio/global_sound_system.hpp"

#include <algorithm>
#include <array>

#include "src/audio/sound_system_support.hpp"

namespace vosk_client {

namespace {

constexpr std::size_t stereo_block_frames = 256;

// False once the sound is over.
bool fill(GlobalSound& sound) {
    if (!sound.streaming_sound) {
        return false;
    }
    // Dereferenced unchecked: `start` sets the handle before it calls this, and the system calls
    // it only for sounds that have one.
    engine::VoiceHandle& voice = sound.control_handle->voice;
    if (sound.control_handle->kind == ControlHandle::Kind::Stereo) {
        return sound.streaming_sound->fill_stereo(voice, sound.repeating);
    }
    return sound.streaming_sound->fill_mono(
        SampleSink([&voice](std::span<const float> mono) { return write_mono_to_stereo(voice, mono); }),
        sound.repeating);
}

void start(GlobalSound& sound, StreamingSound feeder, const SoundGain* gain, SoundMixerContext& context) {
    const std::uint32_t rate = feeder.sample_rate();
    // Half the sample rate, so 44100 gives 22050. The lower bound of 1 matters for a rate of 0 or
    // 1, where the division yields 0.
    const std::size_t capacity = std::max<std::size_t>(rate / 2, 1);
    // Exactly two channels take the stereo path; any other count goes through the mono stage.
    const bool stereo = feeder.channel_count() == 2;
    const engine::Voice voice{{engine::Channels::Stereo, rate, capacity}, {start_gain(gain)}};
    sound.control_handle = ControlHandle{stereo ? ControlHandle::Kind::Stereo : ControlHandle::Kind::Mono,
                                         context.mixer_control.play_stereo(voice)};
    sound.streaming_sound = std::move(feeder);
    // Filled before `resume`, so that samples are queued when playback begins. The result can be
    // ignored because the system fills again on the next frame and acts on the end then.
    fill(sound);
    sound.control_handle->voice.resume();
}

} // namespace

std::size_t write_mono_to_stereo(engine::VoiceHandle& voice, std::span<const float> mono) {
    std::array<float, 2 * stereo_block_frames> stereo{};
    std::size_t taken = 0;
    while (taken < mono.size()) {
        // Goes block by block through the fixed buffer: 600 samples are written as 256, 256 and 88
        // frames.
        const std::size_t n = std::min(stereo_block_frames, mono.size() - taken);
        for (std::size_t i = 0; i < n; ++i) {
            stereo[2 * i] = stereo[2 * i + 1] = mono[taken + i];
        }
        // `write` counts single floats, and two of them make one frame, which stands for one mono
        // sample. If it takes 300 of 512, `taken` grows by 150 and the short write ends the loop,
        // leaving the rest to the caller.
        const std::size_t frames = voice.write(std::span<const float>(stereo).first(2 * n)) / 2;
        taken += frames;
        if (frames < n) {
            break;
        }
    }
    return taken;
}

void global_sound_system(
    engine::Commands commands, engine::Write<SoundMixerContext> context,
    engine::Read<engine::Assets<AudioSource>> sources, engine::Read<engine::AssetServer> server,
    engine::Query<engine::Data<engine::Entity, GlobalSound&, engine::Opt<const SoundGain&>>> sounds) {
    SoundMixerContext& mixer = context.write_silently();
    sounds.for_each([&](engine::Entity entity, engine::Tracked<GlobalSound> tracked, const SoundGain* gain) {
        GlobalSound& sound = tracked.write_silently();
        if (!sound.control_handle) {
            if (auto feeder = sound_feeder(sound.asset_handle, sound.repeating, entity, commands, *sources, *server)) {
                start(sound, std::move(*feeder), gain, mixer);
            }
            // Leaves even after a successful start, which has already filled the voice once;
            // topping up begins on the next frame.
            return;
        }
        if (!fill(sound)) {
            commands.entity(entity).despawn(); // the voice plays out its queue once released
        }
    });
}

void global_sound_gain_changed_system(
    engine::Query<engine::Data<GlobalSound&, const SoundGain&>, engine::Changed<SoundGain>> sounds) {
    sounds.for_each([](engine::Tracked<GlobalSound> tracked, const SoundGain& gain) {
        GlobalSound& sound = tracked.write_silently();
        // A sound still waiting for its source has no voice to adjust; `start` reads its current
        // gain later.
        if (sound.control_handle) {
            apply_gain(sound.control_handle->voice, gain);
        }
    });
}

} // namespace vosk_client

ENGINE_INSTANTIATE_SYSTEM(vosk_client::global_sound_gain_changed_system)
ENGINE_INSTANTIATE_SYSTEM(vosk_client::global_sound_system)
