/*
 * Opens a decoder for a sound through the factory stored in it; a null factory means streaming is
 * unsupported.
 */
#include "src/audio/audio_source.hpp"

namespace vosk_client {

vosk_core::Result<std::unique_ptr<StreamingAudioSource>> AudioSource::create_streaming_source() const {
    if (streaming_source_factory == nullptr) {
        return std::unexpected(vosk_core::Error("Unsupported"));
    }
    return streaming_source_factory(*this);
}

} // namespace vosk_client
