/*
 * Carries out the use of a skill slot by sending the server the message that fits the skill's
 * type. `use_skill` looks up the skill, refuses it while a cooldown runs, starts the short global
 * cooldown and then branches to a basic action, an emote, a cast on the caster or a cast on a
 * target. Skill and group cooldowns are only read here; the global one is the only one written.
 * The selected entity serves as the target for attacks, party invitations and targeted casts.
 */
#include <algorithm>
#include <chrono>
#include <limits>

#include "src/systems/commands/player_command_context.hpp"
#include "src/systems/commands/skill_target_filter.hpp"
#include "vosk-core/src/log.hpp"
#include "vosk-core/src/numeric.hpp"

namespace vosk_client::player_command_detail {

namespace {

namespace msg = vosk_game_common::client_message;
using vosk_data::SkillBasicCommand;
using vosk_data::SkillType;

bool cooling_down(const Cooldowns& cooldowns, const vosk_data::SkillData& skill) {
    // A skill with a cooldown group is checked by that group alone, any other by its own id. The
    // global cooldown blocks both kinds.
    if (const auto* group = std::get_if<vosk_data::SkillCooldown::Group>(&skill.cooldown.kind)) {
        if (cooldowns.has_skill_group_cooldown(group->group)) {
            return true;
        }
    } else if (cooldowns.has_skill_cooldown(skill.id)) {
        return true;
    }
    return cooldowns.global_cooldown.has_value();
}

// Also serves the jump commands. A skill without a motion sends nothing.
void emote(Context& c, const vosk_data::SkillData& skill) {
    if (skill.action_motion_id) {
        c.send(vosk_game_common::ClientMessage{msg::UseEmote{*skill.action_motion_id, true}});
    }
}

void party_invite(Context& c) {
    if (!c.selected_target.selected_entity) {
        return;
    }
    const auto found = c.targets.teams.get(*c.selected_target.selected_entity);
    // Only an entity on the player's own team can be invited; any other selection is ignored
    // without a chat line.
    if (!found || std::get<1>(*found).id != c.player.team.id) {
        return;
    }
    const ClientEntityId id = std::get<0>(*found).id;
    // Without a party, the invitation takes the form of creating one with the selected entity.
    if (c.player.party == nullptr) {
        c.send(vosk_game_common::ClientMessage{msg::PartyCreate{id}});
    } else {
        c.send(vosk_game_common::ClientMessage{msg::PartyInvite{id}});
    }
}

// Walks to the nearest item drop (planar), which the command system picks up on arrival.
void pickup_nearest(Context& c) {
    const engine::Vec3 at = c.player.position.position;
    std::optional<std::pair<ClientEntityId, engine::Vec3>> nearest;
    // Starting at infinity lets the first drop win. Squared distances give the same order without
    // a root: offsets (300, 400) give 250000 and beat (100, 500) with 260000. On a tie the drop
    // visited first stays, and there is no limit on distance.
    float best = std::numeric_limits<float>::infinity();
    c.targets.item_drops.for_each([&](const ClientEntity& drop, const Position& position) {
        const float dx = position.position.x - at.x;
        const float dy = position.position.y - at.y;
        if (dx * dx + dy * dy < best) {
            best = dx * dx + dy * dy;
            nearest.emplace(drop.id, position.position);
        }
    });
    if (nearest) {
        // The height is sent as an unsigned 16-bit number, while x and y go out unconverted.
        c.send(
            vosk_game_common::ClientMessage{msg::Move{nearest->first, nearest->second.x, nearest->second.y,
                                                      vosk_core::saturating_cast<std::uint16_t>(nearest->second.z)}});
    }
}

void basic_action(Context& c, const vosk_data::SkillData& skill) {
    if (!skill.basic_command) {
        return;
    }
    switch (*skill.basic_command) {
    case SkillBasicCommand::Sit:
        c.send(vosk_game_common::ClientMessage{msg::SitToggle{}});
        break;
    case SkillBasicCommand::DriveVehicle:
        c.send(vosk_game_common::ClientMessage{msg::DriveToggle{}});
        break;
    case SkillBasicCommand::Jump:
    case SkillBasicCommand::AirJump:
        emote(c, skill);
        break;
    case SkillBasicCommand::Attack:
        // With nothing selected the attack command does nothing.
        if (c.selected_target.selected_entity) {
            attack(c, *c.selected_target.selected_entity);
        }
        break;
    case SkillBasicCommand::PartyInvite:
        party_invite(c);
        break;
    case SkillBasicCommand::PickupItem:
        pickup_nearest(c);
        break;
    case SkillBasicCommand::AutoTarget:
    case SkillBasicCommand::AddFriend:
        vosk_core::logger(log_target).warn("Unimplemented skill basic command type: {}", *skill.basic_command);
        break;
    default:
        break;
    }
}

void cast_at_target(Context& c, const vosk_game_common::SkillSlot& slot, const vosk_data::SkillData& skill) {
    // With nothing selected the player is the target, so a skill whose filter accepts the caster
    // works without a selection.
    const engine::Entity target = c.selected_target.selected_entity.value_or(c.player.entity);
    const auto found = c.targets.skill_targets.get(target);
    // An entity that lacks the queried components and one refused by the skill's filter end in the
    // same chat line.
    if (found) {
        const auto& [client_entity, info, command, team] = *found;
        const SkillCaster caster{c.player.entity, c.player.team, c.player.party, c.player.clan};
        if (skill_target_filter_accepts(skill.target_filter, caster,
                                        SkillTarget{target, client_entity, info, command, team})) {
            c.send(vosk_game_common::ClientMessage{msg::CastSkillTargetEntity{slot, client_entity.id}});
            return;
        }
    }
    c.chat("Invalid target");
}

} // namespace

void use_skill(Context& c, const vosk_game_common::SkillSlot& slot) {
    const auto skill_id = c.player.skill_list.get_skill(slot);
    const auto* skill =
        skill_id && c.game_data.skill_database ? c.game_data.skill_database->get_skill(*skill_id) : nullptr;
    if (skill == nullptr) {
        return;
    }
    // The refusal comes before the global cooldown is set, so pressing again while waiting does
    // not prolong it.
    if (cooling_down(c.player.cooldowns.get(), *skill)) {
        c.chat("Waiting...");
        return;
    }
    using namespace std::chrono_literals;
    // Set before the branch, so even a skill that then sends nothing, or finds an invalid target,
    // costs these 250 ms. `use_item` honours this cooldown too.
    c.player.cooldowns->global_cooldown = std::pair(std::chrono::nanoseconds(250ms), std::chrono::nanoseconds(250ms));
    switch (skill->skill_type) {
    case SkillType::BasicAction:
        basic_action(c, *skill);
        break;
    case SkillType::Emote:
        emote(c, *skill);
        break;
    case SkillType::CreateWindow:
        vosk_core::logger(log_target).warn("Unimplemented skill type: {}", skill->skill_type);
        break;
    case SkillType::Passive:
    case SkillType::Warp:
        break;
    // These act on the caster, so the selection is not consulted and no target is sent.
    case SkillType::SelfBoundDuration:
    case SkillType::SelfBound:
    case SkillType::SelfStateDuration:
    case SkillType::SummonPet:
    case SkillType::SelfDamage:
        c.send(vosk_game_common::ClientMessage{msg::CastSkillSelf{slot}});
        break;
    // Any type not listed above lands here, so a new type that needs no target must get its own
    // case.
    default: // the target skills
        cast_at_target(c, slot, *skill);
        break;
    }
}

} // namespace vosk_client::player_command_detail
