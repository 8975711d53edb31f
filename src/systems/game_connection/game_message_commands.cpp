// The server's commands: moves, attacks, stops, emotes, sitting, skill casts and move modes. They
// only write `NextCommand` (the command state machine takes it over); a finished or cancelled cast
// reaches the running command.

#include <optional>
#include <utility>

#include "src/bundles/ability_values.hpp"
#include "src/components/command.hpp"
#include "src/components/command_debug_format.hpp"
#include "src/components/cooldowns.hpp"
#include "src/systems/game_connection/game_message_handlers.hpp"
#include "vosk-core/src/log.hpp"
#include "vosk-core/src/numeric.hpp"

namespace vosk_client {
namespace {

namespace gc = vosk_game_common;

// The id is resolved now, but the write is queued until the commands are applied. An id that
// resolves to no entity drops the command without telling the caller. A next command that is still
// waiting on the entity is replaced.
void insert_next_command(GameMessageContext& context, gc::ClientEntityId id, Command command) {
    if (const auto entity = context.resolve(id)) {
        context.commands.entity(*entity).insert(NextCommand{std::move(command)});
    }
}

// Builds every cast in the same opening shape, so the three cast handlers differ only in the
// target they pass: none, an entity or a ground position. The fields are filled by position and
// must stay in the struct's order.
CommandCastSkill cast_command(vosk_data::SkillId skill_id, std::optional<CommandCastSkillTarget> target,
                              std::optional<vosk_data::MotionId> cast_motion_id) {
    return CommandCastSkill{skill_id,       std::move(target), std::nullopt,
                            cast_motion_id, std::nullopt,      CommandCastSkillState::Starting,
                            false};
}

// Null both when no skill database is loaded and when the database returns no entry for the id, so
// callers have to test the result.
const vosk_data::SkillData* find_skill(const GameData& game_data, vosk_data::SkillId skill_id) {
    return game_data.skill_database ? game_data.skill_database->get_skill(skill_id) : nullptr;
}

// A cast by the player starts the skill's cooldown, whether or not its command could be given.
void start_player_cooldown(GameMessageContext& context, gc::ClientEntityId id, vosk_data::SkillId skill_id) {
    const auto entity = context.resolve(id);
    const auto* skill = find_skill(context.game_data, skill_id);
    // Both sides of the comparison are optionals. Once `entity` is known to hold a value, a
    // missing player compares unequal as well, so nothing is started before a player is recorded.
    if (!entity || entity != context.player() || skill == nullptr) {
        return;
    }
    // The cooldown is copied into the step because the step runs later; it then needs neither the
    // skill pointer nor the database.
    context.commands.entity(*entity).add([skill_id, cooldown = skill->cooldown](engine::EntityWorld& world) {
        auto* cooldowns = world.get_mut<Cooldowns>();
        if (cooldowns == nullptr) {
            return;
        }
        // A cooldown is either shared by a group or owned by one skill. The group form is stored
        // under the group's id and ignores `skill_id`; `std::get` in the other branch would throw
        // if the variant held anything but `Skill`.
        if (const auto* group = std::get_if<vosk_data::SkillCooldown::Group>(&cooldown.kind)) {
            cooldowns->set_skill_group_cooldown(group->group, group->duration);
        } else {
            cooldowns->set_skill_cooldown(skill_id, std::get<vosk_data::SkillCooldown::Skill>(cooldown.kind).duration);
        }
    });
}

// Marks the cast of `skill_id` ready for its action, in the running command or else in the next.
void mark_cast_ready(engine::EntityWorld& world, vosk_data::SkillId skill_id) {
    // Takes an optional so that one test serves both components: the running command converts to a
    // filled optional, while the next command may be empty, which counts as no match.
    auto casts = [skill_id](const std::optional<Command>& command) {
        const auto* cast = command ? std::get_if<CommandCastSkill>(&command->value) : nullptr;
        return cast != nullptr && cast->skill_id == skill_id;
    };
    const Command* command = world.get<Command>();
    const NextCommand* next_command = world.get<NextCommand>();
    // The running command is tested first, so when both commands cast the same skill only the
    // running one is marked.
    if (command != nullptr && casts(*command)) {
        std::get<CommandCastSkill>(world.get_mut<Command>()->value).ready_action = true;
    } else if (next_command != nullptr && casts(next_command->command)) {
        // The optional can be dereferenced here because `casts` is true only for a filled one.
        std::get<CommandCastSkill>(world.get_mut<NextCommand>()->command->value).ready_action = true;
    } else if (command != nullptr && next_command != nullptr) {
        // Reached only when the entity has both components and neither casts this skill; an entity
        // that lacks one of them is passed over without a log line.
        vosk_core::logger(game_connection_log_target)
            .error("FinishCastingSkill entity was not in expected state, command: {}, next command: {}, expected "
                   "CastSkill({})",
                   *command, *next_command, skill_id);
    }
}

// Other entities pay only the health part of a skill's cost; mana costs shrink by `save_mana`.
void pay_skill_costs(engine::EntityWorld& world, const decltype(vosk_data::SkillData::use_abilities)& costs,
                     bool is_player) {
    for (const auto& [ability_type, value] : costs) {
        // For another entity, a skill costing 10 health and 30 mana takes only the 10 health; the
        // player pays both.
        if (ability_type != vosk_data::AbilityType::Health && !is_player) {
            continue;
        }
        std::int32_t amount = value;
        // Fetched again for each cost and not held across passes, since the call at the end of a
        // pass is given the whole world to change.
        const auto* ability_values = world.get<gc::AbilityValues>();
        if (ability_type == vosk_data::AbilityType::Mana && ability_values != nullptr) {
            // `save_mana` is a percentage taken off the cost: a cost of 50 with `save_mana` 20
            // keeps 80 percent, 50 * 80 / 100 = 40. Without ability values the full cost is paid.
            const float kept = 100.0f - static_cast<float>(ability_values->save_mana);
            amount = vosk_core::saturating_cast<std::int32_t>(static_cast<float>(value) * kept / 100.0f);
        }
        // Costs are stored as positive amounts and applied as a negative addition, so 40 becomes
        // -40. The saturating subtraction keeps the negation defined even for the smallest 32-bit
        // value.
        ability_values_add_value_exclusive(ability_type, vosk_core::saturating_sub(std::int32_t{0}, amount),
                                           world.world(), world.id());
    }
}

} // namespace

void handle(GameMessageContext& context, sm::AttackEntity message) {
    // An attack needs its target: when the target does not resolve, the entity keeps the next
    // command it already had.
    if (const auto target = context.resolve(message.target_entity_id)) {
        insert_next_command(context, message.entity_id, Command{CommandAttack{*target}});
    }
}

void handle(GameMessageContext& context, sm::MoveEntity message) {
    const engine::Vec3 destination{message.x, message.y, static_cast<float>(message.z)};
    // Unlike an attack, a move goes ahead when its target does not resolve, because the
    // destination alone is enough; the target is then left empty.
    insert_next_command(
        context, message.entity_id,
        Command{CommandMove{destination, context.resolve(message.target_entity_id), message.move_mode}});
}

void handle(GameMessageContext& context, sm::StopMoveEntity message) {
    insert_next_command(context, message.entity_id, Command{Command::Stop{}});
}

void handle(GameMessageContext& context, sm::AdjustPosition message) {
    // The correction is carried out as a move toward the given position, with neither target nor
    // move mode, and the entity's `Position` is not written here.
    insert_next_command(context, message.entity_id, Command{CommandMove{to_vec3(message.position), {}, {}}});
}

void handle(GameMessageContext& context, sm::MoveToggle message) {
    if (const auto entity = context.resolve(message.entity_id)) {
        // The move mode is a component of its own, so it is replaced directly and the entity's
        // current and next commands stay as they are.
        context.commands.entity(*entity).insert(message.move_mode);
    }
}

void handle(GameMessageContext& context, sm::SitToggle message) {
    const auto entity = context.resolve(message.entity_id);
    if (!entity) {
        return;
    }
    // Whether to sit or stand depends on the running command, which is read when the step runs and
    // not when the message is handled. Commands queued earlier in the frame can therefore count.
    context.commands.entity(*entity).add([](engine::EntityWorld& world) {
        const Command* command = world.get<Command>();
        const bool sitting = command != nullptr && std::holds_alternative<CommandSit>(command->value);
        NextCommand* next_command = world.get_mut<NextCommand>();
        if (next_command == nullptr) {
            return;
        }
        if (!sitting) {
            // Sitting down overrides whatever was waiting as the next command.
            next_command->command = Command{CommandSit::Sitting};
        } else if (!next_command->command) {
            // Standing up is only asked for when nothing else is waiting; a next command that is
            // already there, such as a move, is kept.
            next_command->command = Command{CommandSit::Standing};
        }
    });
}

void handle(GameMessageContext& context, sm::UseEmote message) {
    insert_next_command(context, message.entity_id, Command{CommandEmote{message.motion_id, message.is_stop}});
}

void handle(GameMessageContext& context, sm::CastSkillSelf message) {
    insert_next_command(context, message.entity_id,
                        Command{cast_command(message.skill_id, std::nullopt, message.cast_motion_id)});
    start_player_cooldown(context, message.entity_id, message.skill_id);
}

void handle(GameMessageContext& context, sm::CastSkillTargetEntity message) {
    if (const auto target = context.resolve(message.target_entity_id)) {
        insert_next_command(
            context, message.entity_id,
            Command{cast_command(message.skill_id, CommandCastSkillTarget{*target}, message.cast_motion_id)});
    }
    // Kept outside the target check: if the target is unknown here, the player's cooldown still
    // starts although no cast command was written.
    start_player_cooldown(context, message.entity_id, message.skill_id);
}

void handle(GameMessageContext& context, sm::CastSkillTargetPosition message) {
    // Only the ground coordinates are passed on. The `Vec2` also makes the target hold a position,
    // where the entity overload stores an entity.
    const engine::Vec2 position{message.target_position.x, message.target_position.y};
    insert_next_command(
        context, message.entity_id,
        Command{cast_command(message.skill_id, CommandCastSkillTarget{position}, message.cast_motion_id)});
    start_player_cooldown(context, message.entity_id, message.skill_id);
}

void handle(GameMessageContext& context, sm::FinishCastingSkill message) {
    const auto entity = context.resolve(message.entity_id);
    if (!entity) {
        return;
    }
    // Two separate steps are queued, first the ready mark and then the costs. The costs do not
    // depend on the mark, so they are paid even when no matching cast was found.
    context.commands.entity(*entity).add(
        [skill_id = message.skill_id](engine::EntityWorld& world) { mark_cast_ready(world, skill_id); });
    if (const auto* skill = find_skill(context.game_data, message.skill_id)) {
        // The costs are copied, and whether the entity is the player is settled now, so the later
        // step needs neither the game data nor the context.
        context.commands.entity(*entity).add(
            [costs = skill->use_abilities, is_player = entity == context.player()](engine::EntityWorld& world) {
                pay_skill_costs(world, costs, is_player);
            });
    }
}

void handle(GameMessageContext& context, sm::CancelCastingSkill message) {
    if (const auto entity = context.resolve(message.entity_id)) {
        context.commands.entity(*entity).add([](engine::EntityWorld& world) {
            const Command* command = world.get<Command>();
            // Only a running cast is replaced, and directly in `Command`, so it ends without
            // waiting for the next command to be taken over. Any other running command is left
            // alone.
            if (command != nullptr && std::holds_alternative<CommandCastSkill>(command->value)) {
                world.get_mut<Command>()->value = Command::Stop{};
            }
        });
    }
}

} // namespace vosk_client
