/*
 * Turns calls on the game side into commands for the audio side. Playing a voice builds a state
 * object, sends a Create command and returns a handle that shares that state. The handle's later
 * calls send further commands naming it, while samples skip the commands and go straight into the
 * state's ring. Releasing the handle sends a last command and empties it, after which its calls do
 * nothing.
 */
#include "engine/audio/voice.hpp"

#include <cmath>

#include "engine/audio/audio_output.hpp"
#include "engine/audio/shared_state.hpp"

namespace engine {

using audio_detail::Command;

VoiceHandle::VoiceHandle(std::shared_ptr<audio_detail::Shared> shared, std::shared_ptr<audio_detail::VoiceState> voice)
    : shared_(std::move(shared)), voice_(std::move(voice)) {}

VoiceHandle::VoiceHandle(VoiceHandle&&) noexcept = default;

// Releases the voice held so far before taking the other's, as overwriting the pointers alone
// would send no Release for it. Without the self check, assigning a handle to itself would end its
// own voice.
VoiceHandle& VoiceHandle::operator=(VoiceHandle&& other) noexcept {
    if (this != &other) {
        release();
        shared_ = std::move(other.shared_);
        voice_ = std::move(other.voice_);
    }
    return *this;
}

VoiceHandle::~VoiceHandle() {
    release();
}

void VoiceHandle::resume() {
    if (voice_) {
        shared_->send(Command::make(Command::Kind::Resume, voice_));
    }
}

// Decibels of amplitude: 0 gives a ratio of 1, -20 gives 0.1. Minus infinity gives 0, which is
// silence, while NaN and plus infinity are dropped by `set_ratio`.
void VoiceHandle::set_gain_db(float db) {
    set_ratio(std::pow(10.0f, db / 20.0f));
}

void VoiceHandle::set_ratio(float ratio) {
    if (voice_ && std::isfinite(ratio)) {
        Command c = Command::make(Command::Kind::Gain, voice_);
        c.value = std::max(ratio, 0.0f);
        shared_->send(std::move(c));
    }
}

std::size_t VoiceHandle::write(std::span<const float> samples) {
    if (!voice_) {
        return 0;
    }
    const auto channels = static_cast<std::size_t>(voice_->stream.channels);
    const std::size_t room = voice_->samples.capacity() - voice_->samples.size();
    // Rounds down to whole frames so that the channels never swap places: with stereo, room for 7
    // and 10 samples offered, 6 are taken.
    const std::size_t whole = std::min(room, samples.size()) / channels * channels;
    return voice_->samples.write(samples.first(whole));
}

void VoiceHandle::set_motion(Vec3 position, Vec3 velocity, bool /*is_jump*/) {
    if (!voice_ || !voice_->spatial || !is_finite(position) || !is_finite(velocity)) {
        return;
    }
    Command c = Command::make(Command::Kind::Motion, voice_);
    c.motion.position = position;
    c.motion.velocity = velocity;
    shared_->send(std::move(c));
}

void VoiceHandle::release() {
    if (voice_) {
        shared_->send(Command::make(Command::Kind::Release, std::move(voice_)));
        // Both pointers end up null, so a second release, or the destructor after an explicit one,
        // sends nothing.
        voice_.reset();
        shared_.reset();
    }
}

VoiceHandle MixerControl::play_stereo(const Voice& voice) {
    auto state = std::make_shared<audio_detail::VoiceState>(voice.stream, false);
    Command c = Command::make(Command::Kind::Create, state);
    c.value = voice.gain.ratio;
    // Create is queued before the handle exists, so no command from the handle can be sent ahead
    // of it.
    shared_->send(std::move(c));
    shared_->live_voices.fetch_add(1, std::memory_order_relaxed);
    return VoiceHandle(shared_, std::move(state));
}

void MixerControl::set_master_gain(float ratio) {
    if (std::isfinite(ratio)) {
        Command c = Command::make(Command::Kind::MasterGain);
        c.value = std::max(ratio, 0.0f);
        shared_->send(std::move(c));
    }
}

void SceneControl::set_listener_rotation(Quat rotation) {
    if (std::isfinite(rotation.x) && std::isfinite(rotation.y) && std::isfinite(rotation.z) &&
        std::isfinite(rotation.w)) {
        Command c = Command::make(Command::Kind::Listener);
        c.rotation = rotation;
        shared_->send(std::move(c));
    }
}

VoiceHandle SceneControl::play_spatial(const Voice& voice, const Motion& motion, float max_distance, std::uint32_t rate,
                                       float buffer_duration) {
    StreamVoice stream = voice.stream;
    // Replaces the rate in a copy; the caller's voice keeps its own.
    stream.rate = rate;
    auto state = std::make_shared<audio_detail::VoiceState>(stream, true);
    Command c = Command::make(Command::Kind::Create, state);
    c.value = voice.gain.ratio;
    c.motion = motion;
    // One bad component resets both vectors, placing the voice at the listener; the radius is
    // kept.
    if (!is_finite(c.motion.position) || !is_finite(c.motion.velocity)) {
        c.motion.position = Vec3(0.0f);
        c.motion.velocity = Vec3(0.0f);
    }
    c.max_distance = max_distance;
    c.buffer_duration = buffer_duration;
    shared_->send(std::move(c));
    shared_->live_voices.fetch_add(1, std::memory_order_relaxed);
    return VoiceHandle(shared_, std::move(state));
}

} // namespace engine
