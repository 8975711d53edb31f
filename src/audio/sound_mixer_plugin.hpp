#pragma once

// Stand-in: the sound mixer, the output stream, the audio loaders and the sound systems. It registers nothing yet.

#include "engine/app/plugin.hpp"

namespace vosk_client {

struct SoundMixerPlugin final : engine::Plugin {
    void build(engine::App& /*app*/) override {}
};

} // namespace vosk_client
