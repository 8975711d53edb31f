#pragma once

// Sounds of game events that no motion frame carries: interface sounds when the player equips an
// item or picks something up, the level-up sound, an NPC's effect sound as it dies, the sound of
// using a consumable, and the sound a hit carries. Nothing plays unless there is exactly one player
// with an inventory.

#include "engine/app/events.hpp"
#include "engine/ecs/query.hpp"
#include "engine/ecs/system.hpp"
#include "engine/ecs/system_param.hpp"
#include "engine/transform/transform.hpp"
#include "src/components/client_entity.hpp"
#include "src/events/client_entity_event.hpp"
#include "src/events/hit_event.hpp"
#include "src/events/player_command_event.hpp"
#include "src/events/ui_sound_event.hpp"
#include "src/events/use_item_event.hpp"
#include "src/systems/sounds/sound_spawn.hpp"
#include "vosk-game-common/src/character_state.hpp"
#include "vosk-game-common/src/inventory.hpp"

namespace vosk_client {

// The interface sound of picking up an item or money.
inline constexpr std::uint16_t pick_up_sound_id = 531;
// The row of the sound list that plays when an entity levels up.
inline constexpr std::uint16_t level_up_sound_id = 16;

struct SoundTriggerEvents {
    using system_params =
        engine::ParamList<engine::EventIn<PlayerCommandEvent>, engine::EventIn<ClientEntityEvent>,
                          engine::EventIn<UseItemEvent>, engine::EventIn<HitEvent>, engine::EventOut<UiSoundEvent>>;
    engine::EventIn<PlayerCommandEvent> player_commands;
    engine::EventIn<ClientEntityEvent> client_entity_events;
    engine::EventIn<UseItemEvent> use_items;
    engine::EventIn<HitEvent> hits;
    engine::EventOut<UiSoundEvent> ui_sounds;
};

void sound_trigger_system(
    engine::Commands commands, SoundTriggerEvents events, EntitySoundResources resources,
    engine::Query<engine::Data<engine::Entity, const vosk_game_common::Inventory&>, engine::With<PlayerCharacter>>
        players,
    engine::Query<engine::Data<const engine::GlobalTransform&, engine::Opt<const vosk_game_common::Npc&>>> entities);

} // namespace vosk_client

ENGINE_EXTERN_SYSTEM(vosk_client::sound_trigger_system)
