/*
 * Reads from a command's variant the entity it is aimed at and the skill it casts, testing one
 * alternative after another.
 */
#include "src/systems/commands/command_target.hpp"

namespace vosk_client {

std::optional<engine::Entity> command_target(const Command& command) {
    if (const auto* move = std::get_if<CommandMove>(&command.value)) {
        return move->target;
    }
    if (const auto* attack = std::get_if<CommandAttack>(&command.value)) {
        return attack->target;
    }
    if (const auto* pickup = std::get_if<Command::PickupItem>(&command.value)) {
        return pickup->item;
    }
    // A cast can have no target, or one that is not an entity; both end in the empty result below.
    if (const auto* cast = std::get_if<CommandCastSkill>(&command.value); cast && cast->skill_target) {
        if (const auto* entity = std::get_if<engine::Entity>(&cast->skill_target->value)) {
            return *entity;
        }
    }
    return std::nullopt;
}

const vosk_data::SkillData* casting_skill(const Command& command, const GameData& data) {
    const auto* cast = std::get_if<CommandCastSkill>(&command.value);
    // Also null when the skill database is absent.
    return cast != nullptr && data.skill_database ? data.skill_database->get_skill(cast->skill_id) : nullptr;
}

} // namespace vosk_client
