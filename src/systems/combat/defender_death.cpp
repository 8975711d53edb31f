/*
 * Marks a defender dead and, on request, drops its `ClientEntity` and its entry in the entity
 * list; hits and overdue damage share this path.
 */
#include "src/systems/combat/defender_death.hpp"

#include "src/components/command.hpp"

namespace vosk_client {

void apply_defender_death(engine::Commands& commands, ClientEntityList& entity_list, engine::Entity defender,
                          const ClientEntity& client_entity, bool remove_record) {
    commands.entity(defender).insert(Dead{}, NextCommand{Command{Command::Die{}}});
    if (!remove_record) {
        return;
    }
    commands.entity(defender).remove<ClientEntity>();
    // The comparison prevents a late death from unlisting a newer entity with the same id.
    if (entity_list.get(client_entity.id) == defender) {
        entity_list.remove(client_entity.id);
    }
}

} // namespace vosk_client
