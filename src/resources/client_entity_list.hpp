#pragma once

// The game server's entity ids mapped to the client's entities, with the local player and the
// current zone. It names entities but owns none. No lock of its own: the world's resource access
// gives writers exclusive and readers shared access.

#include <optional>
#include <vector>

#include "engine/ecs/entity.hpp"
#include "vosk-data/src/ids.hpp"
#include "vosk-game-common/src/messages/client_entity_id.hpp"

namespace vosk_client {

struct ClientEntityList {
    // Ids 0 to 65,534 have a slot. The wire can carry 65,535, which has none: adding it is
    // ignored and looking it up finds nothing.
    static constexpr std::size_t slot_count = 65535;

    // Always `slot_count` long.
    std::vector<std::optional<engine::Entity>> entities = std::vector<std::optional<engine::Entity>>(slot_count);
    std::optional<vosk_game_common::ClientEntityId> local_player_id;
    std::optional<engine::Entity> local_player;
    std::optional<vosk_data::ZoneId> current_zone_id;

    void add(vosk_game_common::ClientEntityId id, engine::Entity entity) noexcept;
    void remove(vosk_game_common::ClientEntityId id) noexcept;
    [[nodiscard]] std::optional<engine::Entity> get(vosk_game_common::ClientEntityId id) const noexcept;
    // Empties every slot; the local player and the zone stay.
    void clear() noexcept;
};

} // namespace vosk_client
