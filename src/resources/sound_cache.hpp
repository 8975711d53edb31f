#pragma once

// One strong handle per sound id, so each sound file is asked of the asset server once and stays
// loaded. The slot count is fixed at creation (one per row of the sound table). Every operation is
// safe from several threads: `get` takes the read lock, `set` and `clear` the write lock, and no
// lock is held while the asset server is called.

#include <cstddef>
#include <optional>
#include <shared_mutex>
#include <vector>

#include "engine/asset/asset_server.hpp"
#include "engine/asset/handle.hpp"
#include "src/audio/audio_source.hpp"
#include "vosk-data/src/ids.hpp"
#include "vosk-data/src/sound_database.hpp"

namespace vosk_client {

class SoundCache {
public:
    explicit SoundCache(std::size_t slot_count) : handles_(slot_count) {}
    // Moving (to insert the cache as a resource) takes the source's write lock; the source is left
    // without slots.
    SoundCache(SoundCache&& other) noexcept;
    SoundCache& operator=(SoundCache&& other) noexcept;

    // A new strong handle to the cached sound; none when the slot is empty or beyond the table.
    [[nodiscard]] std::optional<engine::Handle<AudioSource>> get(vosk_data::SoundId id) const;
    // Replaces the slot's handle; an id beyond the table keeps nothing.
    void set(vosk_data::SoundId id, engine::Handle<AudioSource> handle);
    // The cached handle, or a fresh load of the sound's file that is then cached. Two threads
    // loading one sound at once end with handles to one asset (the server gives one asset per path).
    [[nodiscard]] engine::Handle<AudioSource> load(const vosk_data::SoundData& sound,
                                                   const engine::AssetServer& asset_server);
    // Empties every slot; the slot count stays.
    void clear();

    [[nodiscard]] std::size_t slot_count() const noexcept { return handles_.size(); }

private:
    mutable std::shared_mutex mutex_;
    std::vector<std::optional<engine::Handle<AudioSource>>> handles_;
};

} // namespace vosk_client
