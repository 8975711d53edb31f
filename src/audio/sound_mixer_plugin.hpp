#pragma once

// The one plugin that owns sound output. It opens the default audio output (muted when there is
// none: the mix is then drained at real time into nothing, so sounds still end), keeps it as a
// main-thread-only resource for the whole run, inserts `SoundMixerContext`, registers the
// `AudioSource` asset with its "ogg" and "wav" loaders, and adds the four sound systems to the
// last stage of the frame, each gain system before its sound system. An `AudioOutput` inserted
// before the plugin is built is used instead of the default device (tests render a loopback
// output). Needs the asset plugin.
//
// With sound switched off in the settings at start, no device is looked for (the output is muted
// from the start and stays so for the run): a player who turned sound off gets no device probing
// and no messages about a missing device.

#include "engine/app/plugin.hpp"

namespace vosk_client {

struct SoundMixerPlugin final : engine::Plugin {
    bool open_device = true;

    SoundMixerPlugin() = default;
    explicit SoundMixerPlugin(bool open) : open_device(open) {}

    void build(engine::App& app) override;
};

} // namespace vosk_client
