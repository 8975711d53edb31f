#include "src/audio/global_sound_system.hpp"

#include <algorithm>

#include "src/audio/sound_system_support.hpp"

namespace vosk_client {

namespace {

void start(GlobalSound& sound, StreamingSound feeder, const SoundGain* gain, SoundMixerContext& context) {
    const std::uint32_t rate = feeder.sample_rate();
    const std::size_t capacity = std::max<std::size_t>(rate / 2, 1);
    const bool stereo = feeder.channel_count() == 2;
    const engine::Voice voice{{stereo ? engine::Channels::Stereo : engine::Channels::Mono, rate, capacity},
                              {start_gain(gain)}};
    ControlHandle handle{stereo ? ControlHandle::Kind::Stereo : ControlHandle::Kind::Mono,
                         context.mixer_control.play_stereo(voice)};
    stereo ? feeder.fill_stereo(handle.voice, sound.repeating) : feeder.fill_mono(handle.voice, sound.repeating);
    handle.voice.resume();
    sound.control_handle = std::move(handle);
    sound.streaming_sound = std::move(feeder);
}

// False once the sound is over.
bool refill(GlobalSound& sound) {
    if (!sound.streaming_sound) {
        return false;
    }
    ControlHandle& handle = *sound.control_handle;
    return handle.kind == ControlHandle::Kind::Stereo ? sound.streaming_sound->fill_stereo(handle.voice, sound.repeating)
                                                      : sound.streaming_sound->fill_mono(handle.voice, sound.repeating);
}

} // namespace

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
            return;
        }
        if (!refill(sound)) {
            commands.entity(entity).despawn(); // the voice plays out its queue once released
        }
    });
}

void global_sound_gain_changed_system(
    engine::Query<engine::Data<GlobalSound&, const SoundGain&>, engine::Changed<SoundGain>> sounds) {
    sounds.for_each([](engine::Tracked<GlobalSound> tracked, const SoundGain& gain) {
        GlobalSound& sound = tracked.write_silently();
        if (sound.control_handle) {
            apply_gain(sound.control_handle->voice, gain);
        }
    });
}

} // namespace vosk_client
