#pragma once

// The game side of the audio output: the mixer's and the spatial scene's controls, which queue
// commands for the audio thread and never wait, and the output's sample rate (44100 when there is
// no device). Main thread (a resource taken for writing by the sound systems).

#include <cstdint>

#include "engine/audio/audio_output.hpp"

namespace vosk_client {

struct SoundMixerContext {
    engine::MixerControl mixer_control;
    engine::SceneControl spatial_scene_control;
    std::uint32_t sample_rate = 44100;
};

} // namespace vosk_client
