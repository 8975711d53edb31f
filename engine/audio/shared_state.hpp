#pragma once

// What the game side and the audio side share: the command ring (game → audio) and each voice's
// sample ring. Internal to engine_audio.

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>

#include "engine/audio/spsc_ring.hpp"
#include "engine/audio/voice.hpp"

namespace engine::audio_detail {

struct VoiceState {
    VoiceState(StreamVoice s, bool is_spatial)
        : stream(s), spatial(is_spatial), samples(s.capacity * static_cast<std::size_t>(s.channels)) {}
    StreamVoice stream;
    bool spatial;
    SpscRing<float> samples;
};

struct Command {
    enum class Kind : std::uint8_t { Create, Resume, Gain, Motion, Release, Listener, MasterGain };
    Kind kind = Kind::Create;
    std::shared_ptr<VoiceState> voice;
    float value = 1.0f; // gain ratio
    Motion motion;
    float max_distance = 0.0f;
    float buffer_duration = 0.1f;
    Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};

    static Command make(Kind kind, std::shared_ptr<VoiceState> voice = nullptr) {
        Command c;
        c.kind = kind;
        c.voice = std::move(voice);
        return c;
    }
};

struct Shared {
    SpscRing<Command> commands{4096};
    std::deque<Command> overflow; // game side only: commands the full ring did not take yet
    std::atomic<std::size_t> live_voices{0};

    // Game side. Keeps order: nothing passes commands still waiting in `overflow`.
    void send(Command c) {
        while (!overflow.empty() && commands.push(overflow.front())) {
            overflow.pop_front();
        }
        if (!overflow.empty() || !commands.push(c)) {
            overflow.push_back(std::move(c));
        }
    }
};

} // namespace engine::audio_detail
