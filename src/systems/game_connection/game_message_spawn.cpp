// Server entities coming into view and leaving: other characters, monsters, NPCs and item drops.

#include <utility>

#include <fmt/format.h>

#include "engine/transform/visibility.hpp"
#include "src/components/clan.hpp"
#include "src/components/client_entity.hpp"
#include "src/components/collider.hpp"
#include "src/components/command.hpp"
#include "src/components/item_drop.hpp"
#include "src/components/pending_combat.hpp"
#include "src/components/personal_store.hpp"
#include "src/components/position.hpp"
#include "src/components/visible_status_effects.hpp"
#include "src/systems/game_connection/game_message_handlers.hpp"
#include "src/systems/game_connection/game_message_spawn_support.hpp"
#include "vosk-core/src/log.hpp"
#include "vosk-core/src/numeric.hpp"
#include "vosk-core/src/overloaded.hpp"
#include "vosk-data/src/item_type.hpp"

namespace vosk_client {
namespace {

namespace gc = vosk_game_common;

// Starts from the calculator's result, or from default values when there is no calculator, and
// then overwrites the speeds with what the message gave. The server's speeds therefore win over
// the computed run speed in both cases.
gc::AbilityValues other_character_ability_values(const GameData& game_data, const gc::SpawnEntityCharacter& spawn,
                                                 const gc::StatusEffects& status_effects) {
    gc::AbilityValues values;
    if (game_data.ability_value_calculator) {
        // The calculator needs basic stats and skills, and neither is read from the message here.
        // Fixed stats and an empty skill list take their place, so results that depend on them can
        // differ from the character's real ones.
        const gc::BasicStats stats{10, 10, 10, 10, 10, 10};
        values = game_data.ability_value_calculator->calculate(spawn.character_info, spawn.level, spawn.equipment,
                                                               stats, gc::SkillList{}, status_effects);
    }
    values.run_speed = spawn.move_speed.speed;
    // The passive part goes on top of the computed speed: 100 computed and 20 passive give 120.
    // The sum saturates, so extreme input stops at the type's limit instead of overflowing.
    values.attack_speed = vosk_core::saturating_add(values.attack_speed, spawn.passive_attack_speed);
    values.passive_attack_speed = spawn.passive_attack_speed;
    return values;
}

ClanMembership clan_membership(const gc::CharacterClanMembership& clan) {
    // Clan points are not taken from the spawn data and start at their default.
    return ClanMembership{clan.clan_unique_id, clan.name, clan.mark, clan.level, clan.position, gc::ClanPoints{}};
}

} // namespace

NextCommand next_command_from_spawn(GameMessageContext& context, const gc::SpawnCommandState& state) {
    using S = gc::SpawnCommandState;
    // An overload that names a state wins over the generic one at the end. A state newly added to
    // the variant would therefore compile without a case of its own and give no next command.
    return std::visit(
        vosk_core::Overloaded{
            [&](const S::Move& s) -> NextCommand {
                // The target is resolved once, when the message is handled, so an entity that
                // comes into view later does not become the target of this move. The move mode
                // stays unset here, while the run-away case asks for running.
                return {Command{CommandMove{to_vec3(s.target_position), context.resolve(s.target_entity_id), {}}}};
            },
            [&](const S::Attack& s) -> NextCommand {
                const auto target = context.resolve(s.target_entity_id);
                // An attack is built from its target alone. Unlike a move, it has no position to
                // fall back on.
                return target ? NextCommand{Command{CommandAttack{*target}}} : NextCommand{};
            },
            [](const S::Die&) -> NextCommand { return {Command{Command::Die{}}}; },
            [](const S::RunAway& s) -> NextCommand {
                return {Command{CommandMove{to_vec3(s.target_position), std::nullopt, gc::MoveMode::Run}}};
            },
            [](const S::Sit&) -> NextCommand { return {Command{CommandSit::Sitting}}; },
            [](const S::PersonalStore&) -> NextCommand { return {Command{Command::PersonalStore{}}}; },
            // Standing, emotes, pick-ups and casts leave the entity without a next command.
            [](const auto& /*other*/) -> NextCommand { return {}; },
        },
        state.value);
}

void handle(GameMessageContext& context, sm::SpawnEntityCharacter message) {
    gc::SpawnEntityCharacter& spawn = *message.data;
    // Asked before anything is spawned, so a refused id returns with no entity created and nothing
    // recorded.
    if (!context.can_record(spawn.entity_id)) {
        return;
    }
    gc::StatusEffects status_effects;
    // The message gives just the active effects. Their expiry times and the regeneration component
    // keep their defaults.
    status_effects.active = spawn.status_effects;
    // Must run before the spawn call, which moves the character info and equipment out of the
    // message.
    gc::AbilityValues ability_values = other_character_ability_values(context.game_data, spawn, status_effects);
    NextCommand next_command = next_command_from_spawn(context, spawn.spawn_command_state);
    // The name is copied because the character info that holds it is moved into the same spawn
    // call. The order in which arguments are evaluated is not fixed, so reading it there could
    // find an empty name.
    ClientEntityName name{spawn.character_info.name};
    auto entity = context.commands.spawn(
        std::move(name), Command{Command::Stop{}}, std::move(next_command), std::move(spawn.character_info), spawn.team,
        spawn.health, spawn.move_mode, Position{to_vec3(spawn.position)}, std::move(spawn.equipment), spawn.level,
        spawn.move_speed, std::move(ability_values), std::move(status_effects), gc::StatusEffectsRegen{},
        ClientEntity{spawn.entity_id, ClientEntityType::Character}, CollisionHeightOnly{}, FacingDirection{},
        PendingDamageList{}, PendingSkillEffectList{}, PendingSkillTargetList{},
        transform_above(spawn.position, entity_spawn_lift), engine::GlobalTransform{}, engine::Visibility::Inherited,
        engine::ComputedVisibility{}, VisibleStatusEffects{});
    // Ties the server's id to the new entity, so that later messages naming this id can be
    // resolved to it.
    context.record_spawn(spawn.entity_id, entity.id());
    if (spawn.personal_store_info) {
        const std::int64_t skin = spawn.personal_store_info->first; // sign-extended, as the server means it
        // With sign extension a skin of -1 becomes the largest std::size_t value, not 4294967295
        // on a 64-bit platform.
        entity.insert(PersonalStore{std::move(spawn.personal_store_info->second), static_cast<std::size_t>(skin)});
    }
    // Inserted just when the message has it, so a character without a clan has no such component,
    // rather than one with blank fields.
    if (spawn.clan_membership) {
        entity.insert(clan_membership(*spawn.clan_membership));
    }
}

void handle(GameMessageContext& context, sm::SpawnEntityItemDrop message) {
    if (!context.can_record(message.entity_id)) {
        return;
    }
    // The name has to be finished before the spawn call below, because the visitor reads the
    // dropped item that the call moves into its component.
    std::string name = std::visit(vosk_core::Overloaded{
                                      [](const gc::Money& money) { return fmt::format("{} Dada", money.value); },
                                      [&](const gc::Item& dropped) {
                                          const vosk_data::ItemReference& item = dropped.item_reference();
                                          const auto* data = context.game_data.item_database
                                                                 ? context.game_data.item_database->get_base_item(item)
                                                                 : nullptr;
                                          // A missing database and an item the database does not
                                          // know end in the same fallback, which shows the item's
                                          // type and number in brackets.
                                          return data ? std::string(data->name)
                                                      : fmt::format("[{} {}]", item.item_type, item.item_number);
                                      },
                                  },
                                  message.dropped_item.value);
    const auto entity = context.commands.spawn(
        ClientEntityName{std::move(name)}, ItemDrop{std::move(message.dropped_item)},
        Position{to_vec3(message.position)}, ClientEntity{message.entity_id, ClientEntityType::ItemDrop},
        CollisionHeightOnly{}, transform_above(message.position, entity_spawn_lift), engine::GlobalTransform{},
        engine::Visibility::Inherited, engine::ComputedVisibility{});
    context.record_spawn(message.entity_id, entity.id());
}

// The player's own entity is never removed this way: it would leave the session without a character.
void handle(GameMessageContext& context, sm::RemoveEntities message) {
    for (const gc::ClientEntityId id : message.entity_ids) {
        if (context.is_player_slot(id)) {
            vosk_core::logger(game_connection_log_target)
                .warn("Ignoring the removal of the player's entity id {}", id.value);
        } else if (const auto entity = context.resolve(id)) {
            // The id leaves the list before the entity is despawned, so the list does not keep an
            // id for an entity that is gone. An id that resolves to nothing is skipped.
            context.entity_list_mut().remove(id);
            context.despawn(*entity);
        }
    }
}

void handle(GameMessageContext& context, sm::ChangeNpcId message) {
    if (const auto entity = context.resolve(message.entity_id)) {
        context.commands.entity(*entity).add([npc_id = message.npc_id](engine::EntityWorld& world) {
            // Changes the id alone: the level, speed and ability values worked out at spawn stay
            // as they were. An entity without an NPC component is left untouched.
            if (auto* npc = world.get_mut<gc::Npc>()) {
                npc->id = npc_id;
            }
        });
    }
}

} // namespace vosk_client
