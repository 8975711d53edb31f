/*
 * Plays voices through OpenAL. Control objects put commands and samples into a shared state, and
 * the engine's pump applies the commands, moves samples from each voice's ring into AL buffers and
 * deletes the voices that have ended. For a real or a muted output a thread calls pump about every
 * 5 ms; a loopback output has no thread, and its caller pumps and renders through step. The AL
 * context is made current per thread, so it must be released by one thread before another takes
 * it. When no device can be used the output goes on muted, on a loopback device whose sound is
 * thrown away.
 */
#include "engine/audio/audio_output.hpp"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <thread>

#include <fmt/format.h>

#include "engine/audio/shared_state.hpp"
#include "vosk-core/src/log.hpp"

namespace engine {

using audio_detail::Command;
using audio_detail::VoiceState;

namespace {

// Used when there is no device or the device reports no usable frequency.
constexpr std::uint32_t fallback_rate = 44100;
// The queue length of a voice; one chunk is the voice's buffer duration divided by this number.
constexpr std::size_t buffers_per_voice = 4;
// Sources the context is asked for: OpenAL's default of 256 is reached by a zone's repeating sounds
// and its characters'. A voice beyond them gets no source (below).
constexpr ALCint mono_sources = 960;
constexpr ALCint stereo_sources = 64;

// Entry points that may be absent, looked up at run time. Any of them can be null, so open and
// open_loopback test for those they need.
struct AlcExtensions {
    LPALCLOOPBACKOPENDEVICESOFT loopback_open = nullptr;
    LPALCISRENDERFORMATSUPPORTEDSOFT format_supported = nullptr;
    LPALCRENDERSAMPLESSOFT render = nullptr;
    PFNALCSETTHREADCONTEXTPROC set_thread_context = nullptr;

    static AlcExtensions load() {
        AlcExtensions e;
        e.loopback_open =
            reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
        e.format_supported = reinterpret_cast<LPALCISRENDERFORMATSUPPORTEDSOFT>(
            alcGetProcAddress(nullptr, "alcIsRenderFormatSupportedSOFT"));
        e.render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
        e.set_thread_context =
            reinterpret_cast<PFNALCSETTHREADCONTEXTPROC>(alcGetProcAddress(nullptr, "alcSetThreadContext"));
        return e;
    }
};

// Reading the error also clears it, so call this once per failure. A device without a text for the
// code gives the number in hex.
std::string alc_error_text(ALCdevice* device) {
    const ALCenum code = alcGetError(device);
    const ALCchar* text = alcGetString(device, code);
    return text != nullptr ? std::string(text) : fmt::format("ALC error {:#x}", code);
}

// What the AL side knows of one voice. It shares the VoiceState with the sending side and owns the
// AL source and buffers, which have to be given back through destroy.
struct VoiceRecord {
    std::shared_ptr<VoiceState> state;
    ALuint source = 0;
    std::array<ALuint, buffers_per_voice> buffers{};
    // Buffers not queued on the source at the moment; buffers_per_voice minus its size is the
    // number queued.
    std::vector<ALuint> free;
    // Sample frames per full buffer, at least 1 for a voice that has a source.
    std::size_t chunk_frames = 0;
    // Set by Resume. Until then buffers are filled but the source is not started.
    bool resumed = false;
    // Set by Release: no need to wait for full chunks any more, and the voice ends once its
    // samples have played out.
    bool released = false;
    // No source was to be had: the voice is not heard, but takes its samples as played and ends
    // as a heard one does.
    bool silent = false;
};

} // namespace

// The audio side. All members below `shared` are touched only by the thread that makes AL calls.
struct AudioOutput::Engine {
    AlcExtensions alc = AlcExtensions::load();
    std::shared_ptr<audio_detail::Shared> shared = std::make_shared<audio_detail::Shared>();
    std::uint32_t rate = fallback_rate;
    // True when no real device is used. An output made by loopback keeps it false, as its caller
    // receives the sound.
    bool muted = false;
    bool is_loopback = false; // rendered by us (tests, or muted at real time)
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    std::vector<VoiceRecord> voices;
    // Reused by feed for each voice, to avoid an allocation per chunk.
    std::vector<float> scratch;
    std::thread thread;
    std::atomic<bool> stop{false};
    // Keeps the message about a lost device to one line, as the check runs on every pass.
    bool reported_loss = false;

    // The thread has to end first, because it uses the voices and holds the context current. Then
    // sources and buffers are deleted while the context is current here, and the context is
    // released and destroyed before its device is closed.
    ~Engine() {
        stop = true;
        if (thread.joinable()) {
            thread.join();
        }
        if (context != nullptr) {
            alc.set_thread_context(context);
            for (VoiceRecord& v : voices) {
                destroy(v);
            }
            alc.set_thread_context(nullptr);
            alcDestroyContext(context);
        }
        if (device != nullptr) {
            alcCloseDevice(device);
        }
    }

    // Opens a device that renders into memory as stereo floats at the current rate. On failure a
    // device may stay open in the member; start closes it, or else the destructor does.
    bool open_loopback() {
        if (alc.loopback_open == nullptr || alc.render == nullptr || alc.set_thread_context == nullptr) {
            return false;
        }
        device = alc.loopback_open(nullptr);
        if (device == nullptr) {
            return false;
        }
        if (alc.format_supported != nullptr &&
            !alc.format_supported(device, static_cast<ALCsizei>(rate), ALC_STEREO_SOFT, ALC_FLOAT_SOFT)) {
            return false;
        }
        // Pairs of attribute and value ended by a zero. HRTF is off, so the output is plain stereo
        // panning.
        const std::array<ALCint, 13> attrs = {ALC_FORMAT_CHANNELS_SOFT,
                                              ALC_STEREO_SOFT,
                                              ALC_FORMAT_TYPE_SOFT,
                                              ALC_FLOAT_SOFT,
                                              ALC_FREQUENCY,
                                              static_cast<ALCint>(rate),
                                              ALC_HRTF_SOFT,
                                              ALC_FALSE,
                                              ALC_MONO_SOURCES,
                                              mono_sources,
                                              ALC_STEREO_SOURCES,
                                              stereo_sources,
                                              0};
        context = alcCreateContext(device, attrs.data());
        is_loopback = true;
        return context != nullptr;
    }

    // Context-wide settings; on the AL thread.
    void init_context() {
        // With the rolloff of 1 set in create, gain is the reference distance divided by the
        // distance, clamped between the reference and maximum distances: a radius of 2 heard from
        // 8 away gives 0.25.
        alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
        // Turns off pitch shifts, so the velocities sent with Motion do not change how a voice
        // sounds.
        alDopplerFactor(0.0f);
        // The first three values look along negative z, the last three point up along positive y.
        // The Listener command rotates the same two vectors.
        const std::array<ALfloat, 6> orientation = {0, 0, -1, 0, 1, 0};
        alListenerfv(AL_ORIENTATION, orientation.data());
    }

    // Needs the context current. The source is stopped and its queue detached first, since AL
    // refuses to delete buffers that are still attached. A silent voice never got any AL objects.
    void destroy(VoiceRecord& v) {
        if (v.silent) {
            return;
        }
        alSourceStop(v.source);
        alSourcei(v.source, AL_BUFFER, 0);
        alDeleteSources(1, &v.source);
        alDeleteBuffers(static_cast<ALsizei>(v.buffers.size()), v.buffers.data());
    }

    // Voices are matched by the address of their shared state. The pointer returned is good only
    // until voices next grows or shrinks.
    VoiceRecord* find(const VoiceState* state) {
        for (VoiceRecord& v : voices) {
            if (v.state.get() == state) {
                return &v;
            }
        }
        return nullptr;
    }

    void create(const Command& c) {
        VoiceRecord v;
        v.state = c.voice;
        (void)alGetError();
        // The error state was read just before, so an error seen after this call belongs to it and
        // not to something earlier.
        alGenSources(1, &v.source);
        if (alGetError() != AL_NO_ERROR) {
            v.source = 0;
            v.silent = true;
            // No buffers were generated, but the list is filled to its full length so that pump
            // sees nothing queued and can find the voice drained.
            v.free.assign(v.buffers.begin(), v.buffers.end());
            voices.push_back(std::move(v));
            return;
        }
        alGenBuffers(static_cast<ALsizei>(v.buffers.size()), v.buffers.data());
        v.free.assign(v.buffers.begin(), v.buffers.end());
        const float duration = c.voice->spatial && c.buffer_duration > 0.0f ? c.buffer_duration : 0.1f;
        // A quarter of the duration per buffer: 0.1 s at 44100 Hz gives 1102 frames. The lower
        // bound of 1 keeps feed from queuing empty buffers when the duration or the rate is tiny.
        v.chunk_frames = std::max<std::size_t>(
            1, static_cast<std::size_t>(duration * static_cast<float>(c.voice->stream.rate) / buffers_per_voice));
        alSourcef(v.source, AL_GAIN, c.value);
        // The default maximum of 1 would cut off gains above it.
        alSourcef(v.source, AL_MAX_GAIN, 1000.0f);
        if (c.voice->spatial) {
            alSourcei(v.source, AL_SOURCE_RELATIVE, AL_FALSE);
            // The small floor keeps the reference distance above zero, as the inverse distance
            // model scales by it.
            alSourcef(v.source, AL_REFERENCE_DISTANCE, std::max(c.motion.radius, 1e-3f));
            alSourcef(v.source, AL_MAX_DISTANCE, c.max_distance);
            alSourcef(v.source, AL_ROLLOFF_FACTOR, 1.0f);
            alSource3f(v.source, AL_POSITION, c.motion.position.x, c.motion.position.y, c.motion.position.z);
        } else {
            // Relative to the listener and at its position, so turning the listener does not move
            // a voice that is not spatial.
            alSourcei(v.source, AL_SOURCE_RELATIVE, AL_TRUE);
            alSource3f(v.source, AL_POSITION, 0.0f, 0.0f, 0.0f);
        }
        voices.push_back(std::move(v));
    }

    // Create, Listener and MasterGain are handled first because they have no existing voice to
    // look up. The others are dropped quietly when their voice has already ended.
    void apply(const Command& c) {
        if (c.kind == Command::Kind::Create) {
            create(c);
            return;
        }
        if (c.kind == Command::Kind::Listener) {
            const Vec3 at = c.rotation * Vec3(0, 0, -1);
            const Vec3 up = c.rotation * Vec3(0, 1, 0);
            const std::array<ALfloat, 6> orientation = {at.x, at.y, at.z, up.x, up.y, up.z};
            alListenerfv(AL_ORIENTATION, orientation.data());
            return;
        }
        if (c.kind == Command::Kind::MasterGain) {
            // Listener gain scales every source, so the gains of the single voices stay as they
            // were set.
            alListenerf(AL_GAIN, c.value);
            return;
        }
        VoiceRecord* v = find(c.voice.get());
        if (v == nullptr) {
            return;
        }
        // Gain and Motion would address a source that does not exist. Resume and Release still go
        // through, because they decide when a silent voice ends.
        if (v->silent && (c.kind == Command::Kind::Gain || c.kind == Command::Kind::Motion)) {
            return;
        }
        switch (c.kind) {
        case Command::Kind::Resume:
            v->resumed = true;
            break;
        case Command::Kind::Gain:
            alSourcef(v->source, AL_GAIN, c.value);
            break;
        case Command::Kind::Motion:
            alSource3f(v->source, AL_POSITION, c.motion.position.x, c.motion.position.y, c.motion.position.z);
            alSource3f(v->source, AL_VELOCITY, c.motion.velocity.x, c.motion.velocity.y, c.motion.velocity.z);
            break;
        case Command::Kind::Release:
            v->released = true;
            break;
        default:
            break;
        }
    }

    // Moves ring data into free AL buffers. A partial chunk is queued only when the source is about
    // to run dry or the voice is released, so slow writers do not shred the queue into tiny buffers.
    void feed(VoiceRecord& v) {
        if (v.silent) {
            // Takes everything that is waiting in one go, so the writer finds room again and a
            // released voice can end.
            scratch.resize(v.state->samples.size());
            v.state->samples.read(scratch);
            return;
        }
        ALint processed = 0;
        alGetSourcei(v.source, AL_BUFFERS_PROCESSED, &processed);
        // Buffers that have finished playing go back to the free list before new data is queued.
        for (ALint i = 0; i < processed; ++i) {
            ALuint b = 0;
            alSourceUnqueueBuffers(v.source, 1, &b);
            v.free.push_back(b);
        }
        const auto channels = static_cast<std::size_t>(v.state->stream.channels);
        while (!v.free.empty()) {
            const std::size_t available = v.state->samples.size() / channels;
            // With chunks of 1102 frames and 300 available, the samples wait while two or more
            // buffers are queued; with one or none queued, or after a release, the 300 go out as a
            // short buffer.
            const std::size_t pending = buffers_per_voice - v.free.size();
            if (available == 0 || (available < v.chunk_frames && pending > 1 && !v.released)) {
                break;
            }
            const std::size_t frames = std::min(available, v.chunk_frames);
            scratch.resize(frames * channels);
            v.state->samples.read(scratch);
            ALenum format = channels == 2 ? AL_FORMAT_STEREO_FLOAT32 : AL_FORMAT_MONO_FLOAT32;
            if (v.state->spatial && channels == 2) {
                // OpenAL places mono sources only: the mean of both channels.
                for (std::size_t i = 0; i < frames; ++i) {
                    // Works in place going forward: frame i is written at index i and read from 2i
                    // and 2i + 1, so no sample is overwritten before it is read.
                    scratch[i] = 0.5f * (scratch[2 * i] + scratch[2 * i + 1]);
                }
                scratch.resize(frames);
                format = AL_FORMAT_MONO_FLOAT32;
            }
            const ALuint b = v.free.back();
            v.free.pop_back();
            alBufferData(b, format, scratch.data(), static_cast<ALsizei>(scratch.size() * sizeof(float)),
                         static_cast<ALsizei>(v.state->stream.rate));
            alSourceQueueBuffers(v.source, 1, &b);
        }
        // Playing needs both a resumed voice and at least one queued buffer.
        if (v.resumed && v.free.size() < buffers_per_voice) {
            ALint state = 0;
            alGetSourcei(v.source, AL_SOURCE_STATE, &state);
            if (state != AL_PLAYING) {
                alSourcePlay(v.source); // first start, or a source that ran dry
            }
        }
    }

    // One feeding pass: commands, then every voice; ended voices are deleted.
    void pump() {
        Command c;
        // All waiting commands are applied before feeding, so a voice created in this pass can be
        // resumed and given its first buffers in the same pass.
        while (shared->commands.pop(c)) {
            apply(c);
        }
        for (VoiceRecord& v : voices) {
            feed(v);
        }
        // The test runs exactly once per voice, so destroying the AL objects and lowering the
        // count inside it happens once as well.
        std::erase_if(voices, [&](VoiceRecord& v) {
            const bool drained = v.free.size() == buffers_per_voice && v.state->samples.size() == 0;
            // A released voice that was never resumed ends at once: its queued buffers would never
            // be played, so waiting for them would keep it forever.
            const bool ended = v.released && (drained || !v.resumed);
            if (ended) {
                destroy(v);
                shared->live_voices.fetch_sub(1, std::memory_order_relaxed);
            }
            return ended;
        });
    }

    void render(float* out, std::size_t frames) { alc.render(device, out, static_cast<ALCsizei>(frames)); }

    // Starts from connected, so a query that writes nothing is not taken for a loss.
    void check_connected() {
        ALCint connected = ALC_TRUE;
        alcGetIntegerv(device, ALC_CONNECTED, 1, &connected);
        if (connected == ALC_FALSE && !reported_loss) {
            reported_loss = true;
            std::fputs("Audio output device disconnected\n", stderr);
        }
    }

    // Body of the audio thread. It makes the context current for itself and releases it at the
    // end, so that the destructor can take it over after the join.
    void run() {
        alc.set_thread_context(context);
        init_context();
        const auto start = std::chrono::steady_clock::now();
        std::uint64_t rendered = 0;
        std::vector<float> discard;
        while (!stop.load()) {
            pump();
            if (is_loopback) {
                // Muted: drain at real-time rate into nothing.
                const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
                // Measured from the fixed start, so late wake-ups are made up for instead of
                // adding up: 5 ms after the start at 44100 Hz, 220 frames are due.
                const auto due = static_cast<std::uint64_t>(elapsed * rate);
                while (rendered < due) {
                    // Rendering in slices of about 5 ms with a pump after each keeps the voices
                    // fed when a long delay has to be caught up.
                    const std::size_t frames = std::min<std::uint64_t>(due - rendered, rate / 200 + 1);
                    discard.resize(frames * 2);
                    render(discard.data(), frames);
                    rendered += frames;
                    pump();
                }
            } else {
                check_connected();
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        alc.set_thread_context(nullptr);
    }
};

AudioOutput::AudioOutput(std::unique_ptr<Engine> engine) : engine_(std::move(engine)) {}
// The thread keeps a plain pointer to the engine. That stays valid when an output is moved,
// because the engine lives on the heap and only its owner changes.
AudioOutput::AudioOutput(AudioOutput&&) noexcept = default;
AudioOutput& AudioOutput::operator=(AudioOutput&&) noexcept = default;
AudioOutput::~AudioOutput() = default;

// An empty name selects the default device. Failing to open a device, create a context or make it
// current does not fail the call; it is logged and the output continues muted.
AudioOutput AudioOutput::open(const std::optional<std::string>& device_name) {
    auto e = std::make_unique<Engine>();
    spdlog::logger& log = vosk_core::logger("engine::audio");
    e->device = alcOpenDevice(device_name ? device_name->c_str() : nullptr);
    if (e->device == nullptr) {
        log.warn("No audio output device available (continuing muted)");
        e->muted = true;
    } else {
        ALCint frequency = 0;
        alcGetIntegerv(e->device, ALC_FREQUENCY, 1, &frequency);
        e->rate = frequency > 0 ? static_cast<std::uint32_t>(frequency) : fallback_rate;
        const std::array<ALCint, 5> attrs = {ALC_MONO_SOURCES, mono_sources, ALC_STEREO_SOURCES, stereo_sources, 0};
        e->context = alcCreateContext(e->device, attrs.data());
        if (e->context == nullptr) {
            log.warn("Audio stream unavailable (continuing muted): {}", alc_error_text(e->device));
            e->muted = true;
        } else if (e->alc.set_thread_context == nullptr || !e->alc.set_thread_context(e->context)) {
            log.warn("Failed to start audio stream (continuing muted): {}", alc_error_text(e->device));
            e->muted = true;
        } else {
            // The context was made current only to see that it works. It is released here so that
            // the audio thread can take it.
            e->alc.set_thread_context(nullptr);
        }
        if (e->muted) {
            // The context goes before the device, as a device with a living context cannot be
            // closed. Both members are cleared because start opens a loopback device in their
            // place.
            if (e->context != nullptr) {
                alcDestroyContext(e->context);
                e->context = nullptr;
            }
            alcCloseDevice(e->device);
            e->device = nullptr;
        }
    }
    return start(std::move(e));
}

AudioOutput AudioOutput::open_muted() {
    auto e = std::make_unique<Engine>();
    e->muted = true;
    return start(std::move(e));
}

// Takes an engine that has a working context or is marked muted, and starts its thread. A muted
// one first gets a loopback device, which the thread drains at real-time speed so that voices
// still play out and end.
AudioOutput AudioOutput::start(std::unique_ptr<Engine> e) {
    if (e->muted && !e->open_loopback()) {
        // No loopback either: nothing drains. Voices keep their queues until released.
        if (e->device != nullptr) {
            alcCloseDevice(e->device);
            e->device = nullptr;
        }
        return AudioOutput(std::move(e));
    }
    Engine* raw = e.get();
    e->thread = std::thread([raw] { raw->run(); });
    return AudioOutput(std::move(e));
}

// Starts no thread, so sound moves only when step is called. The context is set up here on the
// calling thread and released again, and step takes it for each call.
vosk_core::Result<AudioOutput> AudioOutput::loopback(std::uint32_t rate) {
    auto e = std::make_unique<Engine>();
    e->rate = rate;
    if (rate == 0 || !e->open_loopback()) {
        return std::unexpected(vosk_core::Error(fmt::format("no OpenAL loopback device at {} Hz", rate)));
    }
    e->alc.set_thread_context(e->context);
    e->init_context();
    e->alc.set_thread_context(nullptr);
    return AudioOutput(std::move(e));
}

std::uint32_t AudioOutput::sample_rate() const noexcept {
    return engine_->rate;
}

bool AudioOutput::muted() const noexcept {
    return engine_->muted;
}

MixerControl AudioOutput::mixer() const {
    return MixerControl(engine_->shared);
}

SceneControl AudioOutput::scene() const {
    return SceneControl(engine_->shared);
}

// Gives interleaved stereo, two floats per frame. When the audio thread is running or there is no
// context the result is silence of the requested length, as the context may not be used from here.
std::vector<float> AudioOutput::step(std::size_t frames) {
    std::vector<float> out(frames * 2, 0.0f);
    if (engine_->thread.joinable() || engine_->context == nullptr) {
        return out;
    }
    engine_->alc.set_thread_context(engine_->context);
    const std::size_t slice = engine_->rate / 200 + 1;
    // Voices are fed before each slice so that a long step does not run their queues dry: at 44100
    // Hz a slice is 221 frames, and 500 frames are rendered as 221, 221 and 58.
    for (std::size_t done = 0; done < frames;) {
        engine_->pump();
        const std::size_t n = std::min(slice, frames - done);
        engine_->render(out.data() + done * 2, n);
        done += n;
    }
    // The last pass collects what finished in the final slice, so voice_count is up to date when
    // step returns.
    engine_->pump();
    engine_->alc.set_thread_context(nullptr);
    return out;
}

// Silent voices count too, since pump lowers the number for them only when they end. The relaxed
// read can lag a little behind the audio thread.
std::size_t AudioOutput::voice_count() const noexcept {
    return engine_->shared->live_voices.load(std::memory_order_relaxed);
}

} // namespace engine
