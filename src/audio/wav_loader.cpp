/*
 * Turns the bytes of a WAV asset into an `AudioSource` holding ready samples and sets it as the
 * context's default asset; a failed read returns its error before anything is set.
 */
#include "src/audio/wav_loader.hpp"

#include "engine/asset/load_context.hpp"
#include "src/audio/audio_source.hpp"
#include "vosk-file-readers/src/wav.hpp"

namespace vosk_client {

vosk_core::Result<void> WavLoader::load(std::span<const std::uint8_t> bytes, engine::LoadContext& context) const {
    vosk_file_readers::VoskFileReader reader(bytes);
    VOSK_TRY(vosk_file_readers::WavFile wav, vosk_file_readers::WavFile::read(reader, {}));
    auto decoded = std::make_shared<const AudioSourceDecoded>(
        AudioSourceDecoded{std::move(wav.samples), wav.format.channel_count, wav.format.sample_rate});
    // The byte vector is empty, not null.
    context.set_default(AudioSource{std::make_shared<const std::vector<std::uint8_t>>(), std::move(decoded), nullptr});
    return {};
}

} // namespace vosk_client
