/*
 * Turns a command into one line of text. `debug_text` visits the variant held by the command, and
 * overload resolution picks the `write` for the active alternative, which appends to a string
 * local to that call. Small helpers supply the text of nested values such as vectors, optionals,
 * enums and cast targets. A `NextCommand` wraps the text of the command inside it, so both kinds
 * read alike.
 */
#include "src/components/command_debug_format.hpp"

#include <iterator>
#include <optional>

#include "vosk-data/src/enum_names.hpp"

namespace vosk_client {
namespace {

using Out = std::back_insert_iterator<std::string>;

std::string vec_text(engine::Vec2 v) {
    return fmt::format("Vec2({}, {})", v.x, v.y);
}

std::string vec_text(engine::Vec3 v) {
    return fmt::format("Vec3({}, {}, {})", v.x, v.y, v.z);
}

// T needs an fmt formatter of its own, as the value is printed with plain `{}`. Types without one
// get a helper, as `CommandCastSkillTarget` does in `target_text`.
template <class T>
std::string optional_text(const std::optional<T>& value) {
    return value ? fmt::format("Some({})", *value) : std::string("None");
}

// The last enumerator breaks out to the final return, so every path returns a value; with no
// default label, compilers can still warn when a new enumerator is left out.
std::string_view sit_text(CommandSit sit) {
    switch (sit) {
    case CommandSit::Sitting:
        return "Sitting";
    case CommandSit::Sit:
        return "Sit";
    case CommandSit::Standing:
        break;
    }
    return "Standing";
}

std::string_view cast_state_text(CommandCastSkillState state) {
    switch (state) {
    case CommandCastSkillState::Starting:
        return "Starting";
    case CommandCastSkillState::Casting:
        return "Casting";
    case CommandCastSkillState::CastingRepeat:
        return "CastingRepeat";
    case CommandCastSkillState::Action:
        break;
    }
    return "Action";
}

std::string target_text(const std::optional<CommandCastSkillTarget>& target) {
    if (!target) {
        return "None";
    }
    // `get_if` yields null when the target is a ground point, which leaves Vec2 as the only other
    // alternative for the `std::get` below.
    if (const auto* entity = std::get_if<engine::Entity>(&target->value)) {
        return fmt::format("Some(Entity({}))", *entity);
    }
    return fmt::format("Some(Position({}))", vec_text(std::get<engine::Vec2>(target->value)));
}

// One overload per alternative of `Command::value`. A new alternative needs its own `write` here,
// or the visit in `debug_text` has no match for it.
void write(Out out, const Command::Stop&) {
    fmt::format_to(out, "Stop");
}
void write(Out out, const Command::Die&) {
    fmt::format_to(out, "Die");
}
void write(Out out, const Command::PersonalStore&) {
    fmt::format_to(out, "PersonalStore");
}
void write(Out out, const Command::PickupItem& pickup) {
    fmt::format_to(out, "PickupItem({})", pickup.item);
}
void write(Out out, const CommandMove& move) {
    // Doubled braces print as single literal ones; only the `{}` pairs take arguments, in order.
    fmt::format_to(out, "Move(CommandMove {{ destination: {}, target: {}, move_mode: {} }})",
                   vec_text(move.destination), optional_text(move.target), optional_text(move.move_mode));
}
void write(Out out, const CommandAttack& attack) {
    fmt::format_to(out, "Attack(CommandAttack {{ target: {} }})", attack.target);
}
void write(Out out, const CommandEmote& emote) {
    fmt::format_to(out, "Emote(CommandEmote {{ motion_id: {}, is_stop: {} }})", emote.motion_id, emote.is_stop);
}
void write(Out out, const CommandSit& sit) {
    fmt::format_to(out, "Sit({})", sit_text(sit));
}
void write(Out out, const CommandCastSkill& cast) {
    fmt::format_to(out,
                   "CastSkill(CommandCastSkill {{ skill_id: {}, skill_target: {}, action_motion_id: {}, "
                   "cast_motion_id: {}, cast_repeat_motion_id: {}, cast_skill_state: {}, ready_action: {} }})",
                   cast.skill_id, target_text(cast.skill_target), optional_text(cast.action_motion_id),
                   optional_text(cast.cast_motion_id), optional_text(cast.cast_repeat_motion_id),
                   cast_state_text(cast.cast_skill_state), cast.ready_action);
}

} // namespace

std::string debug_text(const Command& command) {
    std::string out;
    // The iterator is passed by value but refers to `out`, so all output lands in that string.
    std::visit([&](const auto& value) { write(std::back_inserter(out), value); }, command.value);
    return out;
}

std::string debug_text(const NextCommand& next_command) {
    return next_command.command ? fmt::format("NextCommand(Some({}))", debug_text(*next_command.command))
                                : std::string("NextCommand(None)");
}

} // namespace vosk_client
