/*
 * Starts the two commands with the most steps, casting a skill and dying. start_cast finds the
 * skill and its target, then either chases a target out of range and leaves the cast pending, or
 * plays the casting motion and makes the cast the current command. What follows the cast is chosen
 * by after_cast from the command that was running. start_die plays a death motion, announces the
 * death and marks the entity.
 */
#include "src/systems/commands/command_context.hpp"

namespace vosk_client::command_detail {

namespace {

// What is pending once a skill starts, by the skill's after-cast mode.
std::optional<Command> after_cast(vosk_data::SkillActionMode mode, const Command& current,
                                  std::optional<engine::Entity> target) {
    switch (mode) {
    case vosk_data::SkillActionMode::Stop:
        return std::nullopt;
    case vosk_data::SkillActionMode::Attack:
        // A skill cast without a target entity, for example at a point on the ground, has nobody
        // to attack afterwards.
        return target ? std::optional(Command{CommandAttack{*target}}) : std::nullopt;
    default:
        break;
    }
    // For the remaining modes the interrupted command comes back if it was a stop, move or attack;
    // anything else, such as an earlier cast, is not resumed.
    if (std::holds_alternative<Command::Stop>(current.value) || std::holds_alternative<CommandMove>(current.value) ||
        std::holds_alternative<CommandAttack>(current.value)) {
        return current;
    }
    return std::nullopt;
}

} // namespace

// Needs loaded game data. `pending` must not refer into c.next, since c.next->command is
// overwritten here before `pending` is copied; start_next_command passes its own copy.
void start_cast(Frame& frame, Commanded& c, const CommandCastSkill& pending) {
    const auto& skills = frame.lookups.game_data->skill_database;
    const vosk_data::SkillData* skill = skills ? skills->get_skill(pending.skill_id) : nullptr;
    if (skill == nullptr) {
        c.next->command.reset();
        return;
    }
    std::optional<engine::Vec3> target_position;
    std::optional<engine::Entity> target_entity;
    if (pending.skill_target) {
        if (const auto* entity = std::get_if<engine::Entity>(&pending.skill_target->value)) {
            const auto found = frame.lookups.attack_targets.get(*entity);
            if (!found) {
                // A target that no longer exists turns the cast into a stop, so the entity does
                // not go on with its old command.
                c.next->command = Command{Command::Stop{}};
                return;
            }
            target_position = std::get<0>(*found).position;
            target_entity = *entity;
        } else {
            const engine::Vec2 point = std::get<engine::Vec2>(pending.skill_target->value);
            // The zero height does no harm, as range and facing use only x and y.
            target_position = engine::Vec3(point.x, point.y, 0.0f);
        }
    }
    const float range = skill->cast_range != 0 ? static_cast<float>(skill->cast_range) : attack_range(c);
    // The range must exceed the distance: at a range of 500, a target at 499 is cast on and one at
    // 500 is chased.
    if (target_position && !(range > planar_distance(c.position.position, *target_position))) {
        chase(frame, c, *target_position, target_entity, false);
        return;
    }
    if (target_position) {
        face(c, *target_position);
    }
    const std::optional<vosk_data::MotionId> cast_motion =
        pending.cast_motion_id ? pending.cast_motion_id : skill->casting_motion_id;
    if (cast_motion) {
        play(frame, c.driver_entity, resolve_motion(frame, c, *cast_motion), skill->casting_motion_speed, false);
    }
    // Must come before c.command is overwritten below, because the old command may be the one to
    // resume.
    c.next->command = after_cast(skill->action_mode, c.command.get(), target_entity);
    CommandCastSkill started = pending;
    started.action_motion_id = pending.action_motion_id ? pending.action_motion_id : skill->action_motion_id;
    started.cast_motion_id = cast_motion;
    started.cast_repeat_motion_id = skill->casting_repeat_motion_id;
    started.cast_skill_state = CommandCastSkillState::Casting;
    *c.command = Command{started};
}

void start_die(Frame& frame, Commanded& c) {
    // Characters and NPCs number their motions differently, so the NPC's entry is tried when there
    // is no character motion.
    std::optional<MotionHandle> death = character_motion(c, 13);
    if (!death) {
        death = npc_motion(c, 4);
    }
    if (death && c.driver_entity) {
        frame.commands.entity(*c.driver_entity).insert(SkeletalAnimation::once(*death));
    } else {
        // Without a death motion the running animation is taken away, so the dead entity does not
        // go on moving.
        frame.commands.entity(c.entity).remove<SkeletalAnimation>();
    }
    frame.client_entity_events.send(ClientEntityEvent{ClientEntityEvent::Die{c.entity}});
    *c.command = Command{Command::Die{}};
    c.next->command.reset();
    frame.commands.entity(c.entity).insert(Dead{});
}

} // namespace vosk_client::command_detail
