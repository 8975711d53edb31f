#pragma once

// The two forms of effect request that combat and item use make: attached to an entity (at one of
// its dummy bones or at the entity itself; the effect follows it), or placed where the entity now
// stands (the effect stays there).

#include <cstddef>
#include <optional>

#include "src/events/spawn_effect_event.hpp"

namespace vosk_client {

[[nodiscard]] inline SpawnEffectEvent effect_on(engine::Entity entity, SpawnEffectData data,
                                                std::optional<std::size_t> dummy_bone = std::nullopt) {
    return SpawnEffectEvent{SpawnEffectEvent::OnDummyBone{entity, dummy_bone, std::move(data), false}};
}

[[nodiscard]] inline SpawnEffectEvent effect_at(engine::Entity entity, SpawnEffectData data) {
    return SpawnEffectEvent{SpawnEffectEvent::AtEntity{entity, std::move(data), false}};
}

[[nodiscard]] inline SpawnEffectData effect_file(vosk_data::EffectFileId id) {
    return SpawnEffectData{id};
}

} // namespace vosk_client
