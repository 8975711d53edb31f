#pragma once

// Ogg Vorbis sources: `OggLoader` keeps the file's bytes after checking that its Vorbis headers
// read, and each playing voice decodes them with its own `OggAudioSource` (libvorbisfile over a
// cursor on the shared bytes).

#include <memory>

#include "engine/asset/asset_loader.hpp"
#include "src/audio/audio_source.hpp"

namespace vosk_client {

// The streaming factory of Ogg sources: opens a decoder over a copy of `source` (sharing its
// bytes). Fails with "Failed to open Ogg Vorbis stream: {}" when the headers do not read, or
// "Unsupported Ogg Vorbis sample rate {}" above the WAV reader's bound, or with the setup check's
// error for a codebook without dimensions (see vorbis_setup_check.hpp).
[[nodiscard]] vosk_core::Result<std::unique_ptr<StreamingAudioSource>>
open_ogg_streaming_source(const AudioSource& source);

// Whether the bytes start an Ogg Vorbis stream whose headers read; fails as the factory does, and
// also with "Failed to open Ogg Vorbis stream: invalid Vorbis header" when a codebook cannot be built.
[[nodiscard]] vosk_core::Result<void> check_ogg_vorbis_headers(std::span<const std::uint8_t> bytes);

// Asset loader for "ogg": fails with the header check's error, else keeps the bytes. Runs on I/O workers; holds no
// state.
class OggLoader final : public engine::AssetLoader {
public:
    [[nodiscard]] std::vector<std::string> extensions() const override { return {"ogg"}; }
    vosk_core::Result<void> load(std::span<const std::uint8_t> bytes, engine::LoadContext& context) const override;
};

} // namespace vosk_client
