#pragma once

// The death of a struck defender: `Dead` and a next command to die, and, when asked, the end of its
// server record. The slot of the entity table is emptied only while it still names this defender:
// the server may already have given the id to a new entity, which must stay recorded.

#include "engine/ecs/commands.hpp"
#include "src/components/client_entity.hpp"
#include "src/resources/client_entity_list.hpp"

namespace vosk_client {

void apply_defender_death(engine::Commands& commands, ClientEntityList& entity_list, engine::Entity defender,
                          const ClientEntity& client_entity, bool remove_record);

} // namespace vosk_client
