/*
 * Reads four event queues in turn and turns their events into sounds by two routes. Interface
 * sounds leave as UiSoundEvent and carry only an id, while sounds of entities go through Trigger,
 * which looks the id up and plays it at the entity's position. Trigger bundles what that route
 * needs for one run of the system. Ids come from fixed constants, from item and NPC records or
 * from the hit itself, and an event that yields no id simply makes no sound.
 */
#include "src/systems/sounds/sound_trigger_system.hpp"

#include "src/systems/sounds/item_sound_roles.hpp"
#include "vosk-core/src/overloaded.hpp"

namespace vosk_client {

namespace {

using vosk_game_common::ItemSlot;

using EntityQuery =
    engine::Query<engine::Data<const engine::GlobalTransform&, engine::Opt<const vosk_game_common::Npc&>>>;

// The equip sound of the item in an inventory slot the player equips from.
std::optional<vosk_data::SoundId> equip_sound(const ItemSlot& slot, const vosk_game_common::Inventory& inventory,
                                              const GameData& data) {
    const auto* from = std::get_if<ItemSlot::Inventory>(&slot.value);
    // The index is checked against the page size because pages are addressed end to end below: an
    // index past its own page would name an item of the next one.
    if (from == nullptr || from->index >= vosk_game_common::inventory_page_size || !data.item_database) {
        return std::nullopt;
    }
    // Page number times page size, plus the index: slot 3 of page type 1 sits at
    // inventory_page_size + 3.
    const auto& item =
        inventory
            .iter()[static_cast<std::size_t>(from->page_type) * vosk_game_common::inventory_page_size + from->index];
    const vosk_data::BaseItemData* record = item ? data.item_database->get_base_item(item->item_reference()) : nullptr;
    return record != nullptr ? record->equip_sound_id.get() : std::nullopt;
}

std::optional<vosk_data::SoundId> ui_sound_of(const PlayerCommandEvent& event,
                                              const vosk_game_common::Inventory& inventory, const GameData& data) {
    using Sound = std::optional<vosk_data::SoundId>;
    using E = PlayerCommandEvent;
    // The lambdas with a named type win over the generic one, so a command type added later
    // compiles without a change here and stays silent until it gets a lambda of its own.
    return std::visit(
        vosk_core::Overloaded{
            [&](const E::EquipAmmo& e) -> Sound { return equip_sound(e.item_slot, inventory, data); },
            [&](const E::EquipEquipment& e) -> Sound { return equip_sound(e.item_slot, inventory, data); },
            [&](const E::EquipVehicle& e) -> Sound { return equip_sound(e.item_slot, inventory, data); },
            [](const E::PickedUpItem&) -> Sound { return vosk_data::SoundId(pick_up_sound_id); },
            [](const E::PickedUpMoney&) -> Sound { return vosk_data::SoundId(pick_up_sound_id); },
            // The other commands make no sound of their own.
            [](const auto& /*other*/) -> Sound { return std::nullopt; },
        },
        event.value);
}

// Apart from the player's entity it holds references only, to locals of the running system, so it
// must not be kept beyond that run.
struct Trigger {
    const GameData& data;
    const SoundSpawner& spawner;
    EntityQuery& entities;
    engine::Entity player;

    // The category follows the entity the sound is played at, not the one that caused it: when the
    // player hits a monster, the monster is the defender and the sound counts as OtherCombat.
    [[nodiscard]] SoundCategory combat_category(engine::Entity entity) const noexcept {
        return entity == player ? SoundCategory::PlayerCombat : SoundCategory::OtherCombat;
    }
    // At the entity's current position; an entity without one, or an undefined sound, plays nothing.
    void play_at(engine::Entity entity, std::optional<vosk_data::SoundId> id, SoundCategory category) const {
        const vosk_data::SoundData* sound = defined_sound(data, id);
        if (sound == nullptr) {
            return;
        }
        // The Npc part of the query is optional, so characters that are not NPCs are found here
        // too.
        if (auto found = entities.get(entity)) {
            spawner.play_at(*sound, category, std::get<0>(*found).translation());
        }
    }
};

void client_entity_sound(const Trigger& t, const ClientEntityEvent& event) {
    if (const auto* level_up = std::get_if<ClientEntityEvent::LevelUp>(&event.value)) {
        t.play_at(level_up->entity, vosk_data::SoundId(level_up_sound_id), t.combat_category(level_up->entity));
        return;
    }
    // std::get throws on any alternative but Die, so a further kind of event needs its own branch
    // with a return above this line.
    const engine::Entity dying = std::get<ClientEntityEvent::Die>(event.value).entity;
    auto found = t.entities.get(dying);
    // Null when the entity is gone or is no NPC; with no NPC record there is no effect sound to
    // look up, and the death stays silent.
    const vosk_game_common::Npc* npc = found ? std::get<1>(*found) : nullptr;
    const vosk_data::NpcData* record =
        npc != nullptr && t.data.npc_database ? t.data.npc_database->get_npc(npc->id) : nullptr;
    if (record != nullptr) {
        t.play_at(dying, npc_effect_sound(*record), SoundCategory::NpcSounds);
    }
}

} // namespace

void sound_trigger_system(
    engine::Commands commands, SoundTriggerEvents events, EntitySoundResources resources,
    engine::Query<engine::Data<engine::Entity, const vosk_game_common::Inventory&>, engine::With<PlayerCharacter>>
        players,
    engine::Query<engine::Data<const engine::GlobalTransform&, engine::Opt<const vosk_game_common::Npc&>>> entities) {
    auto player = players.single();
    if (!player || !resources.ready()) {
        return;
    }
    const auto& [player_entity, inventory] = *player;
    // Relies on the ready() check above, which has to stay ahead of this dereference.
    const GameData& data = *resources.game_data;
    const SoundSpawner spawner = resources.spawner(commands);
    const Trigger trigger{data, spawner, entities, player_entity};

    for (const PlayerCommandEvent& event : events.player_commands.read()) {
        // The id is passed on without being looked up in the sound list here, unlike in play_at.
        if (const auto id = ui_sound_of(event, inventory, data)) {
            events.ui_sounds.send(UiSoundEvent{id->get()});
        }
    }
    for (const ClientEntityEvent& event : events.client_entity_events.read()) {
        client_entity_sound(trigger, event);
    }
    for (const UseItemEvent& event : events.use_items.read()) {
        const vosk_data::ConsumableItemData* consumable =
            data.item_database ? data.item_database->get_consumable_item(event.item.item_number) : nullptr;
        // An item number without a consumable record plays nothing. The user may be any entity,
        // hence the category by entity.
        if (consumable != nullptr) {
            trigger.play_at(event.entity, consumable->use_sound_id.get(), trigger.combat_category(event.entity));
        }
    }
    for (const HitEvent& hit : events.hits.read()) {
        trigger.play_at(hit.defender, hit.hit_sound_id, trigger.combat_category(hit.defender));
    }
}

} // namespace vosk_client

ENGINE_INSTANTIATE_SYSTEM(vosk_client::sound_trigger_system)
