/*
 * Turns server ids into entities and keeps the table of recorded entities in step with the world.
 * Lookups pass through the slot check first, so an id outside the table gives no entity. Table
 * writes happen at once, while despawns are queued and run later.
 */
#include "src/systems/game_connection/game_message_context.hpp"

#include "engine/ecs/hierarchy.hpp"
#include "vosk-core/src/log.hpp"

namespace vosk_client {

bool GameMessageContext::has_slot(vosk_game_common::ClientEntityId id) {
    // Only the warning counter changes for an id without a slot: the list is not marked changed.
    return client_entity_list.write_silently().has_slot(id);
}

std::optional<engine::Entity> GameMessageContext::resolve(vosk_game_common::ClientEntityId id) {
    return has_slot(id) ? entity_list().get(id) : std::nullopt;
}

std::optional<engine::Entity> GameMessageContext::resolve(std::optional<vosk_game_common::ClientEntityId> id) {
    return id ? resolve(*id) : std::nullopt;
}

bool GameMessageContext::is_player_slot(vosk_game_common::ClientEntityId id) const noexcept {
    const auto player_entity = player();
    // The player must be tested first: with no player, an empty slot would otherwise compare equal
    // to it.
    return player_entity && entity_list().get(id) == player_entity;
}

bool GameMessageContext::can_record(vosk_game_common::ClientEntityId id) {
    if (!has_slot(id)) {
        return false;
    }
    if (is_player_slot(id)) {
        vosk_core::logger(game_connection_log_target)
            .warn("Ignoring a spawn under the player's entity id {}", id.value);
        return false;
    }
    return true;
}

void GameMessageContext::record_spawn(vosk_game_common::ClientEntityId id, engine::Entity entity) {
    // Recording the same entity again must not despawn it, hence the comparison with `entity`.
    if (const auto previous = resolve(id); previous && *previous != entity && previous != player()) {
        despawn(*previous);
    }
    entity_list_mut().add(id, entity);
}

void GameMessageContext::despawn(engine::Entity entity) {
    commands.add([entity](engine::World& world) {
        // The entity may have been despawned by an earlier step, for example when two despawns
        // were queued for it.
        if (world.contains(entity)) {
            engine::despawn_recursive(world, entity);
        }
    });
}

} // namespace vosk_client
