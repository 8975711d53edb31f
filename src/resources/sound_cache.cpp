/*
 * Keeps sound handles in slots indexed by sound id, under a reader-writer lock. `load` tries `get`
 * first, and on a miss asks the asset server and stores the result through `set`; each of these
 * steps locks separately, so two threads can both miss and the later `set` wins. Replaced handles
 * are moved out under the lock and released after it.
 */
#include "src/resources/sound_cache.hpp"

#include <mutex>

namespace vosk_client {

SoundCache::SoundCache(SoundCache&& other) noexcept {
    const std::unique_lock lock(other.mutex_);
    handles_ = std::move(other.handles_);
    // A moved-from vector's contents are unspecified; clearing guarantees the source has no slots.
    other.handles_.clear();
}

SoundCache& SoundCache::operator=(SoundCache&& other) noexcept {
    if (this != &other) {
        // Takes both mutexes with deadlock avoidance, so two opposite moves cannot block each
        // other.
        const std::scoped_lock lock(mutex_, other.mutex_);
        handles_ = std::move(other.handles_);
        other.handles_.clear();
    }
    return *this;
}

std::optional<engine::Handle<AudioSource>> SoundCache::get(vosk_data::SoundId id) const {
    const std::shared_lock lock(mutex_);
    const std::size_t slot = id.get();
    if (slot >= handles_.size()) {
        return std::nullopt;
    }
    return handles_[slot];
}

void SoundCache::set(vosk_data::SoundId id, engine::Handle<AudioSource> handle) {
    std::optional<engine::Handle<AudioSource>> previous;
    {
        const std::unique_lock lock(mutex_);
        const std::size_t slot = id.get();
        if (slot >= handles_.size()) {
            return;
        }
        previous = std::exchange(handles_[slot], std::move(handle));
    }
    // `previous` (and a refused handle) are released here, outside the lock.
}

engine::Handle<AudioSource> SoundCache::load(const vosk_data::SoundData& sound,
                                             const engine::AssetServer& asset_server) {
    if (auto cached = get(sound.id)) {
        return std::move(*cached);
    }
    engine::Handle<AudioSource> handle = asset_server.load<AudioSource>(sound.path.text());
    set(sound.id, handle);
    return handle;
}

void SoundCache::clear() {
    std::vector<std::optional<engine::Handle<AudioSource>>> released;
    {
        const std::unique_lock lock(mutex_);
        // Sized under the lock to match, so the swap leaves equally many empty slots.
        released.resize(handles_.size());
        handles_.swap(released);
    }
}

} // namespace vosk_client
