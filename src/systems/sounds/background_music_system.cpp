/*
 * Keeps at most one music entity and moves it between the tracks of the current zone as the zone
 * or the part of the day changes. The persistent BackgroundMusic remembers the zone, its two
 * tracks, the playing entity and the part of the day last handled, so a run in which nothing
 * changed returns early. Each switch stops the old entity before a new one is spawned.
 */
#include "src/systems/sounds/background_music_system.hpp"

#include "src/audio/global_sound.hpp"
#include "src/components/sound_category.hpp"

namespace vosk_client {

namespace {

// Clearing the entity after the despawn keeps a later call from despawning it again. The state is
// left alone, so callers must set it themselves.
void stop(engine::Commands& commands, BackgroundMusic& music) {
    if (music.entity) {
        commands.entity(*music.entity).despawn();
        music.entity.reset();
    }
}

std::optional<engine::Handle<AudioSource>> load_track(const engine::AssetServer& asset_server,
                                                      const std::optional<vosk_file_readers::VfsPathBuf>& path) {
    if (!path || path->text().empty()) {
        return std::nullopt;
    }
    return asset_server.load<AudioSource>(path->text());
}

// Replaces both tracks, clearing them when the zone has no entry, so no track of the previous zone
// remains.
void load_zone(const engine::AssetServer& asset_server, const GameData* data, vosk_data::ZoneId zone,
               BackgroundMusic& music) {
    const vosk_data::ZoneListEntry* entry =
        data != nullptr && data->zone_list ? data->zone_list->get_zone(zone) : nullptr;
    music.day_music = entry != nullptr ? load_track(asset_server, entry->background_music_day) : std::nullopt;
    music.night_music = entry != nullptr ? load_track(asset_server, entry->background_music_night) : std::nullopt;
    music.zone_id = zone;
}

// Also true when there is no track at all; the caller therefore asks for a playing entity too.
bool one_track_all_day(const BackgroundMusic& music) {
    if (!music.day_music && !music.night_music) {
        return true;
    }
    return music.day_music && music.night_music && music.day_music->id() == music.night_music->id();
}

} // namespace

void background_music_system(engine::Commands commands, engine::Persistent<BackgroundMusic> music,
                             engine::Read<engine::AssetServer> asset_server,
                             engine::MaybeRead<CurrentZone> current_zone, engine::MaybeRead<GameData> game_data,
                             engine::MaybeRead<ZoneTime> zone_time, engine::MaybeRead<Config> config,
                             engine::MaybeRead<engine::Current<AppState>> app_state) {
    const bool in_game = !app_state || app_state->get() == AppState::Game;
    if (!current_zone || !in_game) {
        // Forgetting the zone as well lets its music start again when the same zone returns.
        stop(commands, *music);
        music->zone_id.reset();
        music->state = BackgroundMusic::State::None;
        return;
    }
    // Music already playing goes on while the time or the settings are missing.
    if (!zone_time || !config) {
        return;
    }
    if (music->zone_id != current_zone->id) {
        stop(commands, *music);
        // With the state at None the comparison below cannot match, so the new zone's track starts
        // even if the part of the day is the same.
        music->state = BackgroundMusic::State::None;
        load_zone(*asset_server, game_data ? &*game_data : nullptr, current_zone->id, *music);
    }
    // When one track serves the whole day, the state may stay at Day into the night, and the
    // entity plays on untouched.
    if (one_track_all_day(*music) && music->entity) {
        return;
    }
    const bool night = zone_time->state == ZoneTimeState::Evening || zone_time->state == ZoneTimeState::Night;
    const BackgroundMusic::State wanted = night ? BackgroundMusic::State::Night : BackgroundMusic::State::Day;
    if (music->state == wanted) {
        return;
    }
    stop(commands, *music);
    if (const auto& track = night ? music->night_music : music->day_music) {
        music->entity = commands
                            .spawn(SoundCategory::BackgroundMusic, config->sound.gain(SoundCategory::BackgroundMusic),
                                   GlobalSound::make(*track, true))
                            .id();
    }
    // Recorded even when this part of the day has no track, so that the silence is settled once
    // and not worked out again in each run.
    music->state = wanted;
}

} // namespace vosk_client

ENGINE_INSTANTIATE_SYSTEM(vosk_client::background_music_system)
