// Monsters and NPCs coming into view.

#include <numbers>
#include <utility>

#include <glm/gtc/quaternion.hpp>

#include "engine/transform/visibility.hpp"
#include "src/components/client_entity.hpp"
#include "src/components/collider.hpp"
#include "src/components/command.hpp"
#include "src/components/pending_combat.hpp"
#include "src/components/position.hpp"
#include "src/components/visible_status_effects.hpp"
#include "src/systems/game_connection/game_message_handlers.hpp"
#include "src/systems/game_connection/game_message_spawn_support.hpp"
#include "vosk-core/src/log.hpp"

namespace vosk_client {
namespace {

namespace gc = vosk_game_common;

// What a monster and an NPC share, worked out from the message.
struct NpcSpawn {
    gc::StatusEffects status_effects;
    // Calculated with the status effects above already filled in. The speed and level below are
    // derived from it.
    gc::AbilityValues ability_values;
    gc::MoveSpeed move_speed;
    gc::Level level;
    NextCommand next_command;
};

// An NPC missing from the NPC database has no values of its own. It is still shown, with zero
// values (it stands still), so that the server's later messages about it find it.
gc::AbilityValues npc_ability_values(const GameData& game_data, vosk_data::NpcId npc_id,
                                     const gc::StatusEffects& status_effects) {
    // Stays empty both without a calculator and when the calculator has no values for this id,
    // which keeps "no values" apart from values that happen to be zero.
    std::optional<gc::AbilityValues> values;
    if (game_data.ability_value_calculator) {
        values = game_data.ability_value_calculator->calculate_npc(npc_id, status_effects, std::nullopt, std::nullopt);
    }
    if (!values) {
        vosk_core::logger(game_connection_log_target)
            .warn("Spawning NPC {} with zero ability values: it is not in the NPC database", npc_id);
        // The defaults flow on through npc_spawn, where they give a move speed and a level of
        // zero.
        return {};
    }
    return *values;
}

// Picks the speed for the move mode. The adjustment is added when running or driving but not when
// walking: a run speed of 500 with an adjustment of 50 gives 550, while the walk speed is returned
// as it is.
float npc_move_speed(const gc::AbilityValues& values, gc::MoveMode move_mode) {
    switch (move_mode) {
    case gc::MoveMode::Walk:
        return values.walk_speed;
    case gc::MoveMode::Run:
        return values.run_speed + values.adjust.run_speed;
    case gc::MoveMode::Drive:
        // Driving leaves the switch for the return below it, which also covers a value outside the
        // enumeration, so there is a result on every path.
        break;
    }
    return values.vehicle_move_speed + values.adjust.run_speed;
}

// A template because the two message types are used through the same field names and not through a
// common base. The order matters: effects feed the ability values, and these feed the speed and
// the level.
template <class Message>
NpcSpawn npc_spawn(GameMessageContext& context, const Message& message) {
    NpcSpawn spawn;
    spawn.status_effects.active = message.status_effects;
    spawn.ability_values = npc_ability_values(context.game_data, message.npc.id, spawn.status_effects);
    spawn.move_speed = gc::MoveSpeed{npc_move_speed(spawn.ability_values, message.move_mode)};
    // The calculated level is signed and the component's is not. Clamping first turns -1 into 0,
    // where a plain cast would give 4294967295.
    spawn.level = gc::Level{static_cast<std::uint32_t>(std::max(spawn.ability_values.level, 0))};
    spawn.next_command = next_command_from_spawn(context, message.spawn_command_state);
    return spawn;
}

// Sets the item reference and the life. The other fields, such as gem and grade, keep their
// defaults.
gc::EquipmentItem npc_weapon(vosk_data::ItemType item_type, std::size_t number) {
    gc::EquipmentItem item;
    item.item = vosk_data::ItemReference{item_type, number};
    item.life = 1000;
    return item;
}

// The weapons the monster's model holds, from its NPC record.
gc::Equipment monster_equipment(const GameData& game_data, vosk_data::NpcId npc_id) {
    gc::Equipment equipment;
    const auto* npc = game_data.npc_database ? game_data.npc_database->get_npc(npc_id) : nullptr;
    // No database or no record for this id gives empty equipment, and the monster is still spawned
    // with it.
    if (npc == nullptr) {
        return equipment;
    }
    auto& slots = equipment.equipped_items;
    // Item number 0 stands for no weapon, so the slot stays empty instead of holding an item
    // numbered 0. The sub-weapon is tested on its own, and a monster can have either one without
    // the other.
    if (npc->weapon_item_number != 0) {
        slots[static_cast<std::size_t>(vosk_data::EquipmentIndex::Weapon)] =
            npc_weapon(vosk_data::ItemType::Weapon, npc->weapon_item_number);
    }
    if (npc->sub_weapon_item_number != 0) {
        slots[static_cast<std::size_t>(vosk_data::EquipmentIndex::SubWeapon)] =
            npc_weapon(vosk_data::ItemType::SubWeapon, npc->sub_weapon_item_number);
    }
    return equipment;
}

} // namespace

void handle(GameMessageContext& context, sm::SpawnEntityMonster message) {
    if (!context.can_record(message.entity_id)) {
        return;
    }
    // Built before the spawn call, which then moves its parts into components. The plain level and
    // speed are copied.
    NpcSpawn spawn = npc_spawn(context, message);
    gc::Equipment equipment = monster_equipment(context.game_data, message.npc.id);
    // The current command is Stop, and what the monster was doing waits in the next command.
    const auto entity = context.commands.spawn(
        Command{Command::Stop{}}, std::move(spawn.next_command), message.npc, message.team, message.health,
        message.move_mode, Position{to_vec3(message.position)}, std::move(spawn.ability_values), std::move(equipment),
        spawn.level, spawn.move_speed, std::move(spawn.status_effects),
        ClientEntity{message.entity_id, ClientEntityType::Monster}, CollisionHeightOnly{}, FacingDirection{},
        PendingDamageList{}, PendingSkillEffectList{}, PendingSkillTargetList{}, VisibleStatusEffects{},
        transform_above(message.position, entity_spawn_lift), engine::GlobalTransform{}, engine::Visibility::Inherited,
        engine::ComputedVisibility{});
    context.record_spawn(message.entity_id, entity.id());
}

// Works like the monster handler, with two differences: the message's direction turns the model,
// and no equipment component is added. An equipment update for an NPC spawned this way finds no
// component and changes nothing.
void handle(GameMessageContext& context, sm::SpawnEntityNpc message) {
    if (!context.can_record(message.entity_id)) {
        return;
    }
    NpcSpawn spawn = npc_spawn(context, message);
    engine::Transform transform = transform_above(message.position, entity_spawn_lift);
    // The message gives the direction in degrees and the quaternion needs radians: 90 becomes
    // about 1.571.
    const float radians = message.direction * std::numbers::pi_v<float> / 180.0f;
    // Turns the entity about the vertical axis. It has to be set before the spawn call, which
    // takes the transform by then complete.
    transform.rotation = glm::angleAxis(radians, engine::Vec3(0.0f, 1.0f, 0.0f));
    const auto entity = context.commands.spawn(
        Command{Command::Stop{}}, std::move(spawn.next_command), message.npc, message.team, message.health,
        message.move_mode, Position{to_vec3(message.position)}, std::move(spawn.ability_values), spawn.level,
        spawn.move_speed, std::move(spawn.status_effects), ClientEntity{message.entity_id, ClientEntityType::Npc},
        CollisionHeightOnly{}, FacingDirection{}, PendingDamageList{}, PendingSkillEffectList{},
        PendingSkillTargetList{}, VisibleStatusEffects{}, transform, engine::GlobalTransform{},
        engine::Visibility::Inherited, engine::ComputedVisibility{});
    context.record_spawn(message.entity_id, entity.id());
}

} // namespace vosk_client
