#include "src/systems/game_connection/game_message_context.hpp"

#include "engine/ecs/hierarchy.hpp"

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

void GameMessageContext::record_spawn(vosk_game_common::ClientEntityId id, engine::Entity entity) {
    if (const auto previous = resolve(id); previous && *previous != entity && previous != player()) {
        despawn(*previous);
    }
    entity_list_mut().add(id, entity);
}

void GameMessageContext::despawn(engine::Entity entity) {
    commands.add([entity](engine::World& world) {
        if (world.contains(entity)) {
            engine::despawn_recursive(world, entity);
        }
    });
}

} // namespace vosk_client
