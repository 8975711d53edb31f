/*
 * Answers level-up and death notices with effects on the entity concerned, plus a chat line for
 * the player's own level-up. A level-up is handled first and ends its loop step, so the rest of
 * the loop deals with deaths only.
 */
#include "src/systems/combat/client_entity_event_system.hpp"

#include <fmt/format.h>

#include "src/systems/effects/effect_requests.hpp"

namespace vosk_client {

void client_entity_event_system(
    engine::EventIn<ClientEntityEvent> events, engine::EventOut<ChatboxEvent> chatbox,
    engine::EventOut<SpawnEffectEvent> effects, engine::MaybeRead<GameData> game_data,
    engine::Query<engine::Data<engine::Entity>, engine::With<PlayerCharacter>> players,
    engine::Query<engine::Data<const vosk_game_common::Npc&>, engine::With<engine::GlobalTransform>> npcs) {
    for (const ClientEntityEvent& event : events.read()) {
        if (const auto* level_up = std::get_if<ClientEntityEvent::LevelUp>(&event.value)) {
            if (level_up->level && players.contains(level_up->entity)) {
                chatbox.send(ChatboxEvent{
                    ChatboxEvent::System{fmt::format("Congratulations! You are now level {}", *level_up->level)}});
            }
            // Sent for whichever entity levelled up; only the chat line is limited to the player.
            effects.send(
                effect_on(level_up->entity, SpawnEffectData{vosk_file_readers::VfsPathBuf(level_up_effect_path)}));
            continue;
        }
        // `std::get` throws on any other alternative, so a new kind of notice needs its own branch
        // above this line.
        const auto& die = std::get<ClientEntityEvent::Die>(event.value);
        const auto npc = npcs.get(die.entity);
        if (!npc || !game_data || !game_data->npc_database) {
            continue;
        }
        const vosk_data::NpcData* data = game_data->npc_database->get_npc(npc->get().id);
        if (data != nullptr && data->event_effect_id) {
            // The NPC's effect id is used as a file number directly, with no effect table lookup.
            effects.send(effect_on(die.entity, effect_file(vosk_data::EffectFileId((*data->event_effect_id).get()))));
        }
    }
}

} // namespace vosk_client

ENGINE_INSTANTIATE_SYSTEM(vosk_client::client_entity_event_system)
