/*
 * Turns an entity's pending command into its current one. start_next_command picks the handler by
 * kind; short commands finish at once and clear the pending slot, while moves and attacks stay
 * pending so that they can be measured again as the entity and its target move. Distance decides
 * the path: a move arrives or walks, an attack swings or chases. All distances are planar and in
 * game units.
 */
#include <algorithm>
#include <cmath>

#include "src/resources/send_server_message.hpp"
#include "src/systems/commands/command_context.hpp"
#include "vosk-core/src/overloaded.hpp"

namespace vosk_client::command_detail {

namespace {

using vosk_game_common::MoveMode;
namespace msg = vosk_game_common::client_message;

// In centimetres like the distances below, so a move ends within a millimetre of its destination.
constexpr float arrival_distance = 0.1f;
constexpr float character_approach = 1000.0f;
constexpr float npc_approach = 250.0f;
constexpr float item_drop_approach = 150.0f;

// Ties the step rate to the ground speed: a move speed of 420 gives (420 + 180) / 600 = 1.0, and
// even a speed of 0 still gives 0.3.
float walk_animation_speed(const Commanded& c) {
    return (c.move_speed + 180.0f) / 600.0f;
}

// Normal playback is reached at a move speed of 500; the offset keeps it at 0.5 or more for any
// speed that is not negative.
float vehicle_animation_speed(const Commanded& c) {
    return (c.move_speed + 500.0f) / 1000.0f;
}

// For commands that need no further start: the current command is set and nothing stays pending.
void finish(Commanded& c, Command command) {
    *c.command = std::move(command);
    c.next->command.reset();
}

std::optional<float> approach_distance(ClientEntityType kind) {
    switch (kind) {
    case ClientEntityType::Monster:
        // No distance means the move goes all the way to the monster's position.
        return std::nullopt;
    case ClientEntityType::Character:
        return character_approach;
    case ClientEntityType::Npc:
        return npc_approach;
    case ClientEntityType::ItemDrop:
        return item_drop_approach;
    }
    return std::nullopt;
}

// Where a move toward `target` ends: on a monster, else the approach distance short of the target.
engine::Vec3 approach(engine::Vec3 from, engine::Vec3 target, ClientEntityType kind) {
    const std::optional<float> d = approach_distance(kind);
    if (!d) {
        return target;
    }
    const float distance = planar_distance(from, target);
    // Already near enough: the destination becomes the entity's own place, so start_move sees a
    // distance of zero and arrives at once.
    if (distance < *d) {
        return from;
    }
    // The distance is at least d here, so it cannot be zero. For an NPC 1000 units away, keep is
    // (1000 - 250) / 1000 = 0.75, and the move ends 250 units short of it.
    const float keep = (distance - *d) / distance;
    return {from.x + (target.x - from.x) * keep, from.y + (target.y - from.y) * keep, target.z};
}

void arrive(Frame& frame, Commanded& c, const CommandMove& move) {
    // Stop is the default outcome; only an item drop replaces it further down.
    c.next->command = Command{Command::Stop{}};
    // Other entities' moves end here too, but only the player's own arrival may talk to the server
    // or open windows.
    if (!c.is_player || !move.target) {
        return;
    }
    const auto target = frame.lookups.targets.get(*move.target);
    if (!target) {
        return;
    }
    const auto& [target_position, client_entity] = *target;
    face(c, target_position.position);
    switch (client_entity.entity_type) {
    case ClientEntityType::ItemDrop:
        // Without a connection no pickup can be requested, and the stop set above remains.
        if (frame.lookups.game_connection) {
            send_server_message(frame.lookups.game_connection,
                                vosk_game_common::ClientMessage{msg::PickupItemDrop{client_entity.id}});
            c.next->command = Command{Command::PickupItem{*move.target}};
        }
        break;
    case ClientEntityType::Npc: {
        const auto npc = frame.lookups.npcs.get(*move.target);
        const auto& npcs = frame.lookups.game_data->npc_database;
        // A quest index of 0 means there is no conversation to look up.
        if (npc && npc->get().quest_index != 0 && npcs) {
            if (const auto* conversation = npcs->find_conversation(npc->get().quest_index)) {
                frame.conversation_dialog_events.send(ConversationDialogEvent{
                    ConversationDialogEvent::OpenNpcDialog{*move.target, conversation->filename}});
            }
        }
        break;
    }
    case ClientEntityType::Character:
        if (frame.lookups.personal_stores.contains(*move.target)) {
            frame.personal_store_events.send(PersonalStoreEvent{PersonalStoreEvent::OpenEntityStore{*move.target}});
        }
        break;
    case ClientEntityType::Monster:
        break;
    }
}

// The run speed adjustment also counts for driving, but not for walking. The new mode and speed go
// in through commands, while the values held in `c` stay as they were for the rest of this start.
void change_move_mode(Frame& frame, const Commanded& c, MoveMode mode) {
    const auto& a = c.abilities;
    float speed = a.walk_speed;
    if (mode == MoveMode::Run) {
        speed = a.run_speed + a.adjust.run_speed;
    } else if (mode == MoveMode::Drive) {
        speed = a.vehicle_move_speed + a.adjust.run_speed;
    }
    frame.commands.entity(c.entity).insert(mode, vosk_game_common::MoveSpeed{speed});
}

// `pending` refers to the command stored in c.next, so a recomputed destination is kept there and
// follows a moving target from one start to the next.
void start_move(Frame& frame, Commanded& c, CommandMove& pending) {
    if (pending.target) {
        if (const auto target = frame.lookups.targets.get(*pending.target)) {
            const auto& [target_position, client_entity] = *target;
            pending.destination = approach(c.position.position, target_position.position, client_entity.entity_type);
        } else {
            // When the target is gone, the entity still walks to the last destination known, but
            // has nothing to interact with there.
            pending.target.reset();
        }
    }
    if (pending.move_mode && *pending.move_mode != c.move_mode) {
        change_move_mode(frame, c, *pending.move_mode);
    }
    if (planar_distance(c.position.position, pending.destination) < arrival_distance) {
        // A copy is needed because arrive overwrites c.next->command, the very object `pending`
        // refers to.
        const CommandMove move = pending;
        arrive(frame, c, move);
        return;
    }
    // The move is not cleared from the pending slot, so its distance is checked again on the next
    // start.
    walk(frame, c, pending, true, true);
}

// One of motions 2, 3 and 4 at random, 2 when the chosen one is missing.
std::optional<MotionHandle> random_attack(Frame& frame, const VehicleMotions& motions) {
    // Both bounds are included. If 3 is drawn and motion 3 is missing, motion 2 is used; if that
    // is missing as well, the result is none.
    std::uniform_int_distribution<std::size_t> pick(2, 4);
    const std::size_t chosen = pick(frame.rng);
    return present(motions[chosen]).has_value() ? present(motions[chosen]) : present(motions[2]);
}

std::optional<MotionHandle> random_character_attack(Frame& frame, const Commanded& c) {
    // Same scheme as for vehicles, with character motions 8 to 10 and 8 as the fallback.
    std::uniform_int_distribution<std::size_t> pick(8, 10);
    const std::size_t chosen = pick(frame.rng);
    return character_motion(c, chosen) ? character_motion(c, chosen) : character_motion(c, 8);
}

// Starts one blow. The attack stays pending, so further blows can follow without a new command.
void swing(Frame& frame, Commanded& c, engine::Entity target, engine::Vec3 target_position) {
    const std::optional<MotionHandle> vehicle_motion =
        c.vehicle_model != nullptr ? random_attack(frame, c.vehicle_model->vehicle_action_motions) : std::nullopt;
    std::optional<MotionHandle> driver_motion;
    if (c.vehicle != nullptr) {
        driver_motion = random_attack(frame, c.vehicle->action_motions);
    } else if (c.character != nullptr) {
        driver_motion = random_character_attack(frame, c);
    } else {
        driver_motion = npc_motion(c, 2);
    }
    const auto& a = c.abilities;
    const std::int32_t base = a.is_driving ? a.vehicle_attack_speed : a.attack_speed;
    // The floor of 30 keeps playback at 0.3 or faster, even if the adjustment makes the sum
    // negative. A base of 100 with an adjustment of 20 plays at 1.2.
    const float speed = static_cast<float>(std::max(a.adjust.attack_speed + base, 30)) / 100.0f;
    // While driving, the vehicle's motion decides whether an attack is possible, otherwise the
    // driver's. Without it the attack is dropped before the facing or the current command is
    // touched.
    if (!(a.is_driving ? vehicle_motion : driver_motion)) {
        c.next->command.reset();
        return;
    }
    face(c, target_position);
    *c.command = Command{CommandAttack{target}};
    play(frame, c.driver_entity, driver_motion, speed, false);
    play(frame, c.vehicle_entity, vehicle_motion, speed, false);
}

void start_attack(Frame& frame, Commanded& c, engine::Entity target) {
    const auto found = frame.lookups.attack_targets.get(target);
    // The attack also ends when the optional second part of the lookup is present on the target,
    // not just when the target is gone.
    if (!found || std::get<1>(*found) != nullptr) {
        c.next->command = Command{Command::Stop{}};
        return;
    }
    const engine::Vec3 at = std::get<0>(*found).position;
    if (attack_range(c) > planar_distance(c.position.position, at)) {
        swing(frame, c, target, at);
    } else {
        // Unlike the approach for a skill, this one loops the move motion and moves the vehicle as
        // well. At a distance exactly equal to the range the entity still chases.
        chase(frame, c, at, target, true);
    }
}

} // namespace

// Walks (or drives) toward `move`: the command becomes the move and the move motions play.
void walk(Frame& frame, Commanded& c, CommandMove move, bool repeat, bool with_vehicle) {
    *c.command = Command{std::move(move)};
    play(frame, c.driver_entity, get_move_animation(c.move_mode, c.character, c.npc, c.vehicle),
         walk_animation_speed(c), repeat);
    // The vehicle's motion loops regardless of `repeat`, which governs the driver only.
    if (with_vehicle && c.vehicle_model != nullptr) {
        play(frame, c.vehicle_entity, present(c.vehicle_model->vehicle_action_motions[1]), vehicle_animation_speed(c),
             true);
    }
}

float planar_distance(engine::Vec3 a, engine::Vec3 b) {
    return std::hypot(b.x - a.x, b.y - a.y);
}

float attack_range(const Commanded& c) {
    return static_cast<float>(c.abilities.is_driving ? c.abilities.vehicle_attack_range : c.abilities.attack_range);
}

// Out of range: chase the target (running) while the pending command stays.
void chase(Frame& frame, Commanded& c, engine::Vec3 destination, std::optional<engine::Entity> target,
           bool with_vehicle) {
    // An entity that cannot move would never come into range, so the pending command is given up.
    if (!get_move_animation(c.move_mode, c.character, c.npc, c.vehicle)) {
        c.next->command.reset();
        return;
    }
    walk(frame, c, CommandMove{destination, target, MoveMode::Run}, with_vehicle, with_vehicle);
}

// c.next must hold a command when this is called, since it is dereferenced without a check.
void start_next_command(Frame& frame, Commanded& c) {
    // Marked once here, as the move handler below reaches the stored command through a silent
    // write.
    c.next.mark_changed();
    // The handlers get references into this copy, which stay valid while they reset or replace
    // c.next->command.
    Command pending = *c.next.get().command;
    std::visit(vosk_core::Overloaded{
                   [&](const Command::Stop&) {
                       play_idle(frame, c);
                       finish(c, Command{Command::Stop{}});
                   },
                   [&](const CommandMove&) {
                       // The only handler that works on the stored command instead of the copy,
                       // because start_move updates the destination in place.
                       start_move(frame, c, std::get<CommandMove>(c.next.write_silently().command->value));
                   },
                   [&](const CommandAttack& attack) { start_attack(frame, c, attack.target); },
                   [&](const CommandCastSkill& cast) { start_cast(frame, c, cast); },
                   [&](const Command::Die&) { start_die(frame, c); },
                   [&](const Command::PickupItem& pickup) {
                       // A drop that has already vanished only skips the turn; the pickup still
                       // plays and becomes the current command.
                       if (const auto drop = frame.lookups.targets.get(pickup.item)) {
                           face(c, std::get<0>(*drop).position);
                       }
                       play(frame, c.driver_entity, character_motion(c, 17), 1.0f, false);
                       finish(c, Command{pickup});
                   },
                   [&](const CommandEmote& emote) {
                       play(frame, c.driver_entity, resolve_motion(frame, c, emote.motion_id), 1.0f, false);
                       finish(c, Command{emote});
                   },
                   [&](const CommandSit& sit) {
                       // Only Sitting changes the current command; any other sit value is just
                       // removed from the pending slot.
                       if (sit == CommandSit::Sitting) {
                           play(frame, c.driver_entity, character_motion(c, 4), 1.0f, false);
                           *c.command = Command{CommandSit::Sitting};
                       }
                       c.next->command.reset();
                   },
                   [&](const Command::PersonalStore&) { finish(c, Command{Command::PersonalStore{}}); },
               },
               pending.value);
}

} // namespace vosk_client::command_detail
