// Entering the game: the session's start, the player's character, the zone join and teleports.

#include <utility>

#include "engine/transform/visibility.hpp"
#include "src/components/client_entity.hpp"
#include "src/components/collider.hpp"
#include "src/components/command.hpp"
#include "src/components/cooldowns.hpp"
#include "src/components/pending_combat.hpp"
#include "src/components/position.hpp"
#include "src/components/visible_status_effects.hpp"
#include "src/resources/world_rates.hpp"
#include "src/resources/world_time.hpp"
#include "src/systems/game_connection/game_message_handlers.hpp"
#include "vosk-game-common/src/hotbar.hpp"
#include "vosk-game-common/src/quest_state.hpp"

namespace vosk_client {
namespace {

namespace gc = vosk_game_common;

// The player starts this far above its server height; the collision systems put it on the ground.
constexpr float player_spawn_lift = 100.0f;

gc::AbilityValues character_ability_values(const GameData& game_data, const gc::CharacterData& data,
                                           const gc::StatusEffects& status_effects) {
    // Without a calculator the values are default ones, and the player is still spawned.
    if (!game_data.ability_value_calculator) {
        return {};
    }
    return game_data.ability_value_calculator->calculate(data.character_info, data.level, data.equipment,
                                                         data.basic_stats, data.skill_list, status_effects);
}

// Takes the character data by value, since most of its parts are moved into the new entity's
// components.
engine::Entity spawn_player(GameMessageContext& context, gc::CharacterData data) {
    gc::StatusEffects status_effects;
    // Has to come before the spawn below, which moves the equipment, skill list and character info
    // out of `data`.
    gc::AbilityValues ability_values = character_ability_values(context.game_data, data, status_effects);
    // Read before `ability_values` is moved into the entity. A base run speed of 400 with an
    // adjustment of 50 gives 450.
    const gc::MoveSpeed move_speed{ability_values.run_speed + ability_values.adjust.run_speed};
    // A server height of 500 centimetres becomes 5 + 100 = 105 metres in the transform, while the
    // `Position` component keeps the unlifted server numbers.
    const engine::Transform transform = transform_above(data.position, player_spawn_lift);
    // Copied, because the character info that holds the name is itself moved into the entity.
    ClientEntityName name{data.character_info.name};
    return context.commands
        .spawn(PlayerCharacter{}, std::move(name), std::move(data.character_info), data.basic_stats, data.level,
               std::move(data.equipment), data.experience_points, std::move(data.skill_list), std::move(data.hotbar),
               data.health_points, data.mana_points, data.stat_points, data.skill_points, data.union_membership,
               data.stamina, Command{Command::Stop{}}, NextCommand{Command{Command::Stop{}}}, FacingDirection{},
               std::move(ability_values), std::move(status_effects), gc::StatusEffectsRegen{}, gc::MoveMode::Run,
               move_speed, Cooldowns{}, PassiveRecoveryTime{}, PendingSkillTargetList{}, PendingDamageList{},
               PendingSkillEffectList{}, Position{to_vec3(data.position)}, VisibleStatusEffects{}, transform,
               engine::GlobalTransform{}, engine::Visibility::Inherited, engine::ComputedVisibility{})
        .id();
}

// Despawns every recorded entity but the player's, then empties the table: an entity left in the
// world unrecorded could no longer be removed by the server.
void despawn_recorded_others(GameMessageContext& context, engine::Entity player) {
    ClientEntityList& list = context.entity_list_mut();
    for (const auto& slot : list.entities) {
        // The player may hold a slot too and has to outlive the change of zone.
        if (slot && *slot != player) {
            context.despawn(*slot);
        }
    }
    // Clearing comes last because the loop reads the slots; the despawns it queues do not touch
    // them.
    list.clear();
}

} // namespace

void handle(GameMessageContext& context, sm::ConnectionRequestSuccess) {
    context.entity_list_mut().clear();
}

void handle(GameMessageContext& context, sm::CharacterData message) {
    // A second character replaces the first entirely: two player entities would break every system
    // that expects exactly one.
    if (const auto previous = context.player()) {
        ClientEntityList& list = context.entity_list_mut();
        // The slot is emptied only if it still holds the old player, so an entity recorded there
        // since is not lost from the table.
        if (list.local_player_id && list.get(*list.local_player_id) == previous) {
            list.remove(*list.local_player_id);
        }
        context.despawn(*previous);
    }
    // Read before `*message.data` is moved from in the next statement.
    const vosk_data::ZoneId zone_id = message.data->zone_id;
    const engine::Entity player = spawn_player(context, std::move(*message.data));
    // The player is known from here on but has no slot yet; the zone join gives it its server id.
    context.entity_list_mut().local_player = player;
    context.game_connection_events.send(GameConnectionEvent{zone_id});
    context.entity_list_mut().current_zone_id = zone_id;
}

void handle(GameMessageContext& context, sm::CharacterDataItems message) {
    // Without a player the items are dropped, so the character data has to arrive first. The
    // equipment inserted here replaces the one the player was spawned with.
    if (const auto player = context.player()) {
        context.commands.entity(*player).insert(std::move(message.data->inventory), std::move(message.data->equipment));
    }
}

void handle(GameMessageContext& context, sm::CharacterDataQuest message) {
    if (const auto player = context.player()) {
        context.commands.entity(*player).insert(std::move(*message.quest_state));
    }
}

void handle(GameMessageContext& context, sm::JoinZone message) {
    const auto player = context.player();
    // Both are needed before anything is changed: without a slot the player could not be recorded
    // under its new id, so the whole join is ignored.
    if (!player || !context.has_slot(message.entity_id)) {
        return;
    }
    auto entity = context.commands.entity(*player);
    // Puts back `ClientEntity` and `CollisionPlayer`, which a teleport takes away, and resets the
    // commands so that nothing from the previous zone goes on.
    entity.insert(ClientEntity{message.entity_id, ClientEntityType::Character}, CollisionPlayer{},
                  Command{Command::Stop{}}, NextCommand{Command{Command::Stop{}}}, FacingDirection{},
                  message.experience_points, message.team, message.health_points, message.mana_points);
    if (message.health_points.hp > 0) {
        entity.remove<Dead>();
    } else {
        // Follows the insert above and overrides its two stops: the player joins as dying, with an
        // empty next command so that no stop replaces the death. With 0 health points this branch
        // is taken, with 1 the other.
        entity.insert(Dead{}, Command{Command::Die{}}, NextCommand{});
    }
    context.commands.insert_resource(
        WorldRates{message.craft_rate, message.world_price_rate, message.item_price_rate, message.town_price_rate});
    context.commands.insert_resource(WorldTime(message.world_ticks, std::chrono::nanoseconds{0}));

    // Must come before the player is added below, because it empties the whole table.
    despawn_recorded_others(context, *player);
    ClientEntityList& list = context.entity_list_mut();
    list.add(message.entity_id, *player);
    list.local_player_id = message.entity_id;
    // A join after a teleport finds the game state already active and requests no change.
    if (context.app_state != AppState::Game) {
        context.next_app_state->set(AppState::Game);
    }
}

void handle(GameMessageContext& context, sm::Teleport message) {
    const auto player = context.player();
    if (!player) {
        return;
    }
    // The height is set to zero, as only x and y are taken from the message; the lifted transform
    // below leaves the ground to be found by collision.
    const vosk_file_readers::Vec3<float> position{message.x, message.y, 0.0f};
    // The stop ends what the player was doing as soon as it may: a move kept toward a destination
    // of the old zone would carry the player away from the server's spot while the new zone loads.
    context.commands.entity(*player).insert(
        Position{to_vec3(position)},
        engine::Transform::from_xyz(message.x / 100.0f, player_spawn_lift, -message.y / 100.0f),
        NextCommand{Command{Command::Stop{}}});
    // Until the next zone join the player has no server id and takes no part as `CollisionPlayer`;
    // the join inserts both again.
    context.commands.entity(*player).remove<ClientEntity>().remove<CollisionPlayer>();

    // This empties the player's own slot as well, which the next zone join fills under the id it
    // brings.
    despawn_recorded_others(context, *player);
    context.load_zone_events.send(LoadZoneEvent{message.zone_id, true});
    context.entity_list_mut().current_zone_id = message.zone_id;
}

} // namespace vosk_client
