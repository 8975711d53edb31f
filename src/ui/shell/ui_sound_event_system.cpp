#include "src/ui/shell/ui_sound_event_system.hpp"

#include "src/audio/global_sound.hpp"
#include "src/audio/sound_gain.hpp"
#include "src/components/sound_category.hpp"

namespace vosk_client {

void ui_sound_event_system(engine::Commands commands, engine::Read<engine::AssetServer> asset_server,
                           engine::EventIn<UiSoundEvent> events, engine::MaybeRead<Config> config,
                           engine::MaybeRead<GameData> game_data, engine::MaybeWrite<SoundCache> sound_cache) {
    if (!config || !game_data || !sound_cache || !game_data->sound_database) {
        return; // before the game data is in, nothing can sound
    }
    for (const UiSoundEvent& event : events.read()) {
        // Indexed directly, so that id 0 is looked up like any other.
        const auto& sounds = game_data->sound_database->sounds;
        if (event.id >= sounds.size() || !sounds[event.id]) {
            continue;
        }
        commands.spawn(SoundCategory::Ui, config->sound.gain(SoundCategory::Ui),
                       GlobalSound::make(sound_cache->load(*sounds[event.id], *asset_server), false));
    }
}

} // namespace vosk_client

ENGINE_INSTANTIATE_SYSTEM(vosk_client::ui_sound_event_system)
