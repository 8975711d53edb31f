#pragma once

// The identity, name and marker components of a network entity on the client. Plain values;
// reflected field and variant orders are fixed because the debug inspector shows them.

#include <cstdint>
#include <string>

#include "engine/ecs/reflect.hpp"
#include "src/components/game_common_reflect.hpp"
#include "vosk-game-common/src/messages/client_entity_id.hpp"

namespace vosk_client {

using vosk_game_common::ClientEntityId;

enum class ClientEntityType { Character, Monster, Npc, ItemDrop };
ENGINE_REFLECT_ENUM(ClientEntityType, Character, Monster, Npc, ItemDrop)

struct ClientEntity {
    ClientEntityId id;
    ClientEntityType entity_type = ClientEntityType::Character;
};
ENGINE_REFLECT(ClientEntity, id, entity_type)

struct ClientEntityName {
    std::string name;
};
ENGINE_REFLECT(ClientEntityName, name)

// Marks the local player's own entity.
struct PlayerCharacter {};
ENGINE_REFLECT(PlayerCharacter)

// Inserted together with `Command::Die`; stays until the server removes the entity.
struct Dead {};
ENGINE_REFLECT(Dead)

// A floating damage-number entity; 0 shows a miss.
struct DamageDigits {
    std::uint32_t damage = 0;
};
ENGINE_REFLECT(DamageDigits, damage)

} // namespace vosk_client
