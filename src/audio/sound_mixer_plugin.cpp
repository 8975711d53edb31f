/*
 * Wires sound into the app: it makes sure an audio output resource exists, puts that output's
 * controls and sample rate into the context the sound systems write to, then registers the asset
 * type, its loaders and the systems.
 */
#include "src/audio/sound_mixer_plugin.hpp"

#include <memory>

#include "engine/app/app.hpp"
#include "engine/app/system_config.hpp"
#include "engine/asset/asset_plugin.hpp"
#include "engine/audio/audio_output.hpp"
#include "src/audio/global_sound_system.hpp"
#include "src/audio/ogg_audio_source.hpp"
#include "src/audio/sound_mixer_context.hpp"
#include "src/audio/spatial_sound_system.hpp"
#include "src/audio/wav_loader.hpp"

namespace vosk_client {

void SoundMixerPlugin::build(engine::App& app) {
    if (!app.world().contains_resource<engine::AudioOutput>()) {
        // `open_device` counts only here; an output already in the world is kept whatever the flag
        // says.
        app.insert_resource(open_device ? engine::AudioOutput::open() : engine::AudioOutput::open_muted());
    }
    const engine::AudioOutput& output = *app.world().resource<engine::AudioOutput>();
    app.insert_resource(SoundMixerContext{output.mixer(), output.scene(), output.sample_rate()});

    engine::init_asset<AudioSource>(app);
    // Without an asset server the loaders are left out, and the build still goes on to add the
    // systems.
    if (const auto* server = app.world().resource<engine::AssetServer>()) {
        server->add_loader(std::make_shared<OggLoader>());
        server->add_loader(std::make_shared<WavLoader>());
    }

    // This order lets a changed gain reach a playing voice before that voice is refilled in the
    // same frame.
    app.add_systems(engine::Last, engine::system<&spatial_sound_gain_changed_system>().before(&spatial_sound_system));
    app.add_systems(engine::Last, engine::system<&spatial_sound_system>());
    app.add_systems(engine::Last, engine::system<&global_sound_gain_changed_system>().before(&global_sound_system));
    app.add_systems(engine::Last, engine::system<&global_sound_system>());
}

} // namespace vosk_client
