/*
 * Advances each entity's command by one step per run, through a single pass of run_entity. The
 * pass queues Die for the dead, finds out which entities carry the motions, and stops there while
 * a busy command still has an animation to finish. After that a Flow value steers it:
 * continue_cast moves a cast through its states, check_pending deals with idling and sitting, and
 * start_next_command runs when either asks for it or when Die is queued. The Commanded record
 * carries the state between these steps, so its setters must run before the code that plays
 * motions from it.
 */
#include "src/systems/commands/command_system.hpp"

#include <cmath>
#include <numbers>

#include "src/systems/commands/command_context.hpp"
#include "vosk-core/src/overloaded.hpp"

namespace vosk_client {

namespace {

using namespace command_detail;
using vosk_game_common::MoveMode;

// Gives null when the command holds another alternative. The pointer reaches into the variant, so
// it must not be used after a new value is assigned.
template <class T>
const T* command_as(const Command& command) {
    return std::get_if<T>(&command.value);
}

// Tells whether the current command holds the entity until its animations end. An emote gives way
// as soon as something is queued. Sitting down and standing up hold, being seated does not. A cast
// holds except in CastingRepeat, whose end depends on ready_action and not on a motion.
bool is_busy(const Command& command, const NextCommand& next) {
    return std::visit(
        vosk_core::Overloaded{
            [](const Command::Stop&) { return false; },
            [](const CommandMove&) { return false; },
            [](const Command::PersonalStore&) { return false; },
            [&](const CommandEmote&) { return !next.command.has_value(); },
            [](const CommandSit& sit) { return sit != CommandSit::Sit; },
            [](const CommandCastSkill& cast) { return cast.cast_skill_state != CommandCastSkillState::CastingRepeat; },
            [](const CommandAttack&) { return true; },
            [](const Command::Die&) { return true; },
            [](const Command::PickupItem&) { return true; },
        },
        command.value);
}

bool next_is_die(const NextCommand& next) {
    return next.command && command_as<Command::Die>(*next.command) != nullptr;
}

// Both animations of the entity have completed, or there are none to wait for. A loop never
// completes: it is left over from an earlier command (a busy command that found no motion of its
// own, or whose driver rides a looping cart), and waiting on it would hold the entity for good.
bool animations_done(Frame& frame, const Commanded& c) {
    const auto completed = [&](std::optional<engine::Entity> target) {
        if (!target) {
            return true;
        }
        const auto item = frame.animations.get(*target);
        return !item || !*item || item->get().state.completed || !item->get().state.max_loop_count.has_value();
    };
    // With a vehicle, only the vehicle entity's animation is waited for and the driver's is
    // ignored.
    const bool driver_done = c.vehicle != nullptr || completed(c.driver_entity);
    return driver_done && completed(c.vehicle_entity);
}

// Fills in what depends on the weapon and the character. If there is no weapon, no item database
// or no record for the item, weapon_motion_type keeps the value it had. Entities without a
// character use row 0.
void set_motion_context(Frame& frame, Commanded& c) {
    const GameData& data = *frame.lookups.game_data;
    if (c.equipment != nullptr) {
        const auto& weapon = c.equipment->equipped_items[static_cast<std::size_t>(vosk_data::EquipmentIndex::Weapon)];
        if (weapon && data.item_database) {
            if (const auto* record = data.item_database->get_weapon_item(weapon->item.item_number)) {
                c.weapon_motion_type = record->motion_type;
            }
        }
    }
    c.gender_row = c.character != nullptr ? static_cast<std::size_t>(c.character->gender) : 0;
}

// On foot the entity plays its own motions. With a vehicle, the driver model plays the driver's
// motions and the entity itself stands for the vehicle. If the driver model is the entity itself,
// both stay empty and animations_done has nothing to wait for.
void set_animated_entities(Frame& frame, Commanded& c) {
    if (c.vehicle == nullptr) {
        c.driver_entity = c.entity;
        return;
    }
    if (c.vehicle->driver_model_entity != c.entity) {
        c.driver_entity = c.vehicle->driver_model_entity;
        c.vehicle_entity = c.entity;
    }
    if (const auto model = frame.lookups.vehicle_models.get(c.vehicle->vehicle_model_entity)) {
        c.vehicle_model = &model->get();
    }
}

// Done ends the pass for this run, StartNext hands over to start_next_command, and CheckPending
// lets check_pending decide.
enum class Flow { Done, StartNext, CheckPending };

// Queues Stop if nothing else is waiting, so StartNext is not returned with an empty queue.
Flow end_of_action(Commanded& c) {
    if (!c.next.get().command) {
        c.next->command = Command{Command::Stop{}};
    }
    return Flow::StartNext;
}

// Step 8: the phases of a skill being cast.
Flow continue_cast(Frame& frame, Commanded& c, CommandCastSkill& cast) {
    using State = CommandCastSkillState;
    if (cast.cast_skill_state == State::Starting) {
        return Flow::CheckPending;
    }
    // Action is a busy state, so getting here means the action motion has ended and the cast is
    // over.
    if (cast.cast_skill_state == State::Action) {
        return end_of_action(c);
    }
    // Until ready_action is set, the cast stays in CastingRepeat and returns Done on each pass,
    // which also keeps a queued command waiting. The loop is started only on the step from
    // Casting, so it is not started again every run.
    if (!cast.ready_action) {
        if (cast.cast_skill_state == State::Casting) {
            if (cast.cast_repeat_motion_id) {
                play(frame, c.driver_entity, resolve_motion(frame, c, *cast.cast_repeat_motion_id), 1.0f, true);
            }
            cast.cast_skill_state = State::CastingRepeat;
        }
        return Flow::Done;
    }
    // Without an action motion the state still becomes Action. A leftover casting loop counts as
    // done in animations_done, so the cast can then end on a later pass.
    if (cast.action_motion_id) {
        play(frame, c.driver_entity, resolve_motion(frame, c, *cast.action_motion_id), 1.0f, false);
    }
    cast.cast_skill_state = State::Action;
    return Flow::Done;
}

// Step 9: what happens when nothing new was asked for, or while seated.
Flow check_pending(Frame& frame, Commanded& c) {
    const Command& command = c.command.get();
    if (!c.next.get().command) {
        if (command_as<Command::Stop>(command) != nullptr) {
            play_idle(frame, c);
            return Flow::Done;
        }
        // These commands last until something else is queued. The others that get this far are
        // replaced by Stop.
        if (command_as<CommandSit>(command) != nullptr || command_as<CommandCastSkill>(command) != nullptr ||
            command_as<Command::PersonalStore>(command) != nullptr) {
            return Flow::Done;
        }
        c.next->command = Command{Command::Stop{}};
        return Flow::StartNext;
    }
    // A seated entity has to get up first. The queued command is left in place, and since Standing
    // is busy it starts only on a later pass, once this motion has ended.
    if (const auto* sit = command_as<CommandSit>(command); sit != nullptr && *sit == CommandSit::Sit) {
        play(frame, c.driver_entity, character_motion(c, 6), 1.0f, false);
        c.command->value = CommandSit::Standing;
        return Flow::Done;
    }
    return Flow::StartNext;
}

void run_entity(Frame& frame, Commanded& c) {
    // Replaces whatever was queued. A Die already running is left out, because a queued Die passes
    // the busy gate below and would cut the running animation short.
    if (c.dead && command_as<Command::Die>(c.command.get()) == nullptr && !next_is_die(c.next.get())) {
        c.next->command = Command{Command::Die{}};
    }
    set_animated_entities(frame, c);
    if (is_busy(c.command.get(), c.next.get()) && !animations_done(frame, c) && !next_is_die(c.next.get())) {
        return;
    }
    // Death is final here: an NPC is removed together with its children, while other entities stay
    // and start no further command.
    if (command_as<Command::Die>(c.command.get()) != nullptr) {
        if (c.npc != nullptr) {
            frame.commands.entity(c.entity).despawn_recursive();
        }
        return;
    }
    // Sitting is busy, so its motion has ended by now, or Die is queued. The change to Sit comes
    // before check_pending, so a command already waiting makes the entity stand up in this same
    // pass.
    if (const auto* sit = command_as<CommandSit>(c.command.get()); sit != nullptr && *sit == CommandSit::Sitting) {
        play(frame, c.driver_entity, character_motion(c, 5), 1.0f, true);
        c.command.write_silently().value = CommandSit::Sit;
    }
    set_motion_context(frame, c);
    Flow flow = Flow::StartNext;
    // A queued Die skips both steps, since an unready cast would answer Done and a seated entity
    // would stand up first.
    if (!next_is_die(c.next.get())) {
        Command& command = *c.command; // marks it changed
        flow = Flow::CheckPending;
        if (auto* cast = std::get_if<CommandCastSkill>(&command.value)) {
            flow = continue_cast(frame, c, *cast);
        }
        if (flow == Flow::CheckPending) {
            flow = check_pending(frame, c);
        }
    }
    if (flow == Flow::StartNext) {
        start_next_command(frame, c);
    }
}

} // namespace

std::optional<MotionHandle> get_move_animation(MoveMode move_mode, const CharacterModel* character_model,
                                               const NpcModel* npc_model, const Vehicle* vehicle) {
    // The vehicle is tested before the character model because a rider can have both, and a
    // character has no motion for Drive.
    if (vehicle != nullptr) {
        return present(vehicle->action_motions[1]);
    }
    if (character_model != nullptr) {
        switch (move_mode) {
        case MoveMode::Walk:
            return present(character_model->action_motions[2]);
        case MoveMode::Run:
            return present(character_model->action_motions[3]);
        case MoveMode::Drive:
            return std::nullopt;
        }
        return std::nullopt;
    }
    if (npc_model != nullptr) {
        return present(npc_model->action_motions[move_mode == MoveMode::Walk ? 1 : 5]);
    }
    return std::nullopt;
}

void update_active_motion(engine::EntityCommands entity_commands, engine::Tracked<SkeletalAnimation> current,
                          const MotionHandle& motion, float speed, bool repeat) {
    // A motion asked to play once never keeps a loop of the same file (a model may use one file for
    // its run and its swing): the busy command that waits for it to end would wait forever.
    const bool loops = current && !current.get().state.max_loop_count.has_value();
    // A one-shot asked to repeat is kept too, with only its speed changed. Once it has completed,
    // the next call falls through and inserts the loop. A completed animation is therefore
    // restarted even for the same motion.
    if (current && current.get().state.motion.id() == motion.id() && !current.get().state.completed &&
        (repeat || !loops)) {
        current->state.animation_speed = speed;
        return;
    }
    SkeletalAnimation animation =
        repeat ? SkeletalAnimation::repeat(motion, std::nullopt) : SkeletalAnimation::once(motion);
    animation.state.animation_speed = speed;
    entity_commands.insert(std::move(animation));
}

void command_system(engine::Commands commands, CommandEntityQuery entities,
                    engine::Query<engine::Data<engine::Opt<SkeletalAnimation&>>> animations, CommandLookups lookups,
                    engine::EventOut<ConversationDialogEvent> conversation_dialog_events,
                    engine::EventOut<ClientEntityEvent> client_entity_events,
                    engine::EventOut<PersonalStoreEvent> personal_store_events) {
    std::mt19937& rng = lookups.random.write_silently().engine;
    Frame frame{commands, animations, lookups, conversation_dialog_events, client_entity_events, personal_store_events,
                rng};
    entities.for_each([&](engine::Entity entity, engine::Tracked<Command> command, engine::Tracked<NextCommand> next,
                          const vosk_game_common::AbilityValues& abilities, const CharacterModel* character,
                          const NpcModel* npc, const vosk_game_common::Equipment* equipment, const Position& position,
                          const MoveMode& move_mode, const vosk_game_common::MoveSpeed& move_speed,
                          const Vehicle* vehicle, engine::Tracked<FacingDirection> facing, const Dead* dead,
                          const PlayerCharacter* player) {
        // The values are positional and must follow the order of the fields in Commanded. The last
        // three start empty and are filled by set_animated_entities.
        Commanded c{entity,          command,           next,         abilities,        character, npc,
                    equipment,       position,          move_mode,    move_speed.speed, vehicle,   facing,
                    dead != nullptr, player != nullptr, std::nullopt, std::nullopt,     nullptr};
        run_entity(frame, c);
    });
}

} // namespace vosk_client

ENGINE_INSTANTIATE_SYSTEM(vosk_client::command_system)
