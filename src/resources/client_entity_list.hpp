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
    // Ids 0 to 65,534 have a slot. The wire can carry 65,535, which has none: adding or removing
    // it is ignored with a warning and looking it up finds nothing.
    static constexpr std::size_t slot_count = 65535;

    // Always `slot_count` long.
    std::vector<std::optional<engine::Entity>> entities = std::vector<std::optional<engine::Entity>>(slot_count);
    std::optional<vosk_game_common::ClientEntityId> local_player_id;
    std::optional<engine::Entity> local_player;
    std::optional<vosk_data::ZoneId> current_zone_id;
    // How many ids without a slot were met; the warnings thin out as it grows.
    std::size_t ids_without_slot = 0;

    void add(vosk_game_common::ClientEntityId id, engine::Entity entity) noexcept;
    void remove(vosk_game_common::ClientEntityId id) noexcept;
    [[nodiscard]] std::optional<engine::Entity> get(vosk_game_common::ClientEntityId id) const noexcept;
    // Empties every slot; the local player and the zone stay.
    void clear() noexcept;
    // True when `id` has a slot. Otherwise counts it and logs a warning for the 1st, 2nd, 4th,
    // 8th, … such id, so that a stream of bad ids cannot flood the log.
    bool has_slot(vosk_game_common::ClientEntityId id) noexcept;
};

} // namespace vosk_client
