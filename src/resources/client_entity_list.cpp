/*
 * Ids index a fixed table directly. Writes go through `has_slot`, which also counts refused ids,
 * while the const lookup checks the bound itself and so neither counts nor logs.
 */
#include "src/resources/client_entity_list.hpp"

#include <algorithm>

#include "vosk-core/src/log.hpp"

namespace vosk_client {

void ClientEntityList::add(vosk_game_common::ClientEntityId id, engine::Entity entity) noexcept {
    if (has_slot(id)) {
        entities[id.value] = entity;
    }
}

void ClientEntityList::remove(vosk_game_common::ClientEntityId id) noexcept {
    if (has_slot(id)) {
        entities[id.value].reset();
    }
}

bool ClientEntityList::has_slot(vosk_game_common::ClientEntityId id) noexcept {
    if (id.value < slot_count) {
        return true;
    }
    ++ids_without_slot;
    // A power of two has one bit set, so this is zero for 4 (4 & 3) but not for 6 (6 & 5 = 4).
    if ((ids_without_slot & (ids_without_slot - 1)) == 0) {
        vosk_core::logger("vosk_offline_client::resources::client_entity_list")
            .warn("Ignoring entity id {} beyond the entity table ({} so far)", id.value, ids_without_slot);
    }
    return false;
}

std::optional<engine::Entity> ClientEntityList::get(vosk_game_common::ClientEntityId id) const noexcept {
    if (id.value >= slot_count) {
        return std::nullopt;
    }
    return entities[id.value];
}

void ClientEntityList::clear() noexcept {
    // Overwrites in place: the bound checks use `slot_count`, so the vector must keep its length.
    std::fill(entities.begin(), entities.end(), std::nullopt);
}

} // namespace vosk_client
