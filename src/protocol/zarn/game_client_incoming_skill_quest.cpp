// Skill and quest packets: learning and levelling skills, casting, skill effects and damage, status
// effects, the hotbar, quest results and the NPC death trigger.

#include "src/protocol/zarn/game_client_incoming_parts.hpp"
#include "vosk-network-zarn/src/packets/game_server_packets_quest.hpp"
#include "vosk-network-zarn/src/packets/game_server_packets_skill.hpp"

namespace vosk_client::game_client_incoming {

namespace zarn = vosk_network_zarn;

namespace {

// Folds the paired success and failure codes of a quest packet into one message each, with the
// outcome as a bool. The return type is optional because some results produce nothing:
// `decode_message` turns an empty optional into `NoMessage`, which differs from the
// `UnhandledPacket` that `decode_skill_quest_packet` gives for a command it has no case for.
std::optional<ServerMessage> quest_result_message(zarn::PacketServerQuestResult p) {
    using Type = zarn::QuestResultType;
    // The packet has one id field for both uses. For trigger results it is read as a trigger hash,
    // mirroring the `QuestTrigger` encoder, which writes `trigger.hash` where `QuestDelete` writes
    // its quest id. The delete branch below uses the raw `quest_id` instead.
    const auto trigger = vosk_data::QuestTriggerHash{p.quest_id};
    switch (p.result) {
    case Type::DeleteSuccess:
    case Type::DeleteFailed:
        // Both delete codes arrive here, so the comparison yields true for `DeleteSuccess` and
        // false for `DeleteFailed`.
        return ServerMessage{msg::QuestDeleteResult{p.result == Type::DeleteSuccess, p.slot, p.quest_id}};
    case Type::TriggerSuccess:
    case Type::TriggerFailed:
        return ServerMessage{msg::QuestTriggerResult{trigger, p.result == Type::TriggerSuccess}};
    // Add results raise no message. They leave the switch and reach the `nullopt` below, as would
    // a result value that matches none of the cases.
    case Type::AddSuccess:
    case Type::AddFailed:
        break;
    }
    return std::nullopt;
}

// The result is a variant holding either the learned skill or an error code. `std::get` in the
// last line relies on the error being the alternative held whenever `Success` is not; with another
// alternative it would throw `std::bad_variant_access`.
ServerMessage learn_skill_message(zarn::PacketServerLearnSkillResult p) {
    if (const auto* success = std::get_if<zarn::PacketServerLearnSkillResult::Success>(&p.result)) {
        return ServerMessage{
            msg::LearnSkillSuccess{success->skill_slot, success->skill_id, success->updated_skill_points}};
    }
    return ServerMessage{msg::LearnSkillError{std::get<vosk_game_common::LearnSkillError>(p.result)}};
}

// Tests for the error first, the reverse of `learn_skill_message`. The error alternative here also
// carries the skill points, so the count reaches the message whether or not the skill was raised.
ServerMessage level_up_skill_message(zarn::PacketServerLevelUpSkillResult p) {
    if (const auto* error = std::get_if<zarn::PacketServerLevelUpSkillResult::Error>(&p.result)) {
        return ServerMessage{msg::LevelUpSkillError{error->error, error->skill_points}};
    }
    const auto& success = std::get<zarn::PacketServerLevelUpSkillResult::Success>(p.result);
    return ServerMessage{msg::LevelUpSkillSuccess{success.skill_slot, success.skill_id, success.skill_points}};
}

// Expects a packet whose command is one of the six casting commands that
// `decode_skill_quest_packet` routes here. It does not check this itself, so the two case lists
// have to be changed together.
Decoded decode_cast(const Packet& packet) {
    switch (packet.command) {
    case zarn::PacketServerCastSkillSelf::command:
        return decode_message<zarn::PacketServerCastSkillSelf>(packet, [](zarn::PacketServerCastSkillSelf p) {
            return msg::CastSkillSelf{p.entity_id, p.skill_id, p.cast_motion_id};
        });
    case zarn::PacketServerCastSkillTargetEntity::command:
        return decode_message<zarn::PacketServerCastSkillTargetEntity>(
            packet, [](zarn::PacketServerCastSkillTargetEntity p) {
                return msg::CastSkillTargetEntity{p.entity_id,       p.skill_id,        p.target_entity_id,
                                                  p.target_distance, p.target_position, p.cast_motion_id};
            });
    case zarn::PacketServerCastSkillTargetPosition::command:
        return decode_message<zarn::PacketServerCastSkillTargetPosition>(
            packet, [](zarn::PacketServerCastSkillTargetPosition p) {
                return msg::CastSkillTargetPosition{p.entity_id, p.skill_id, p.target_position, p.cast_motion_id};
            });
    case zarn::PacketServerStartCastingSkill::command:
        return decode_message<zarn::PacketServerStartCastingSkill>(
            packet, [](zarn::PacketServerStartCastingSkill p) { return msg::StartCastingSkill{p.entity_id}; });
    case zarn::PacketServerFinishCastingSkill::command:
        return decode_message<zarn::PacketServerFinishCastingSkill>(packet, [](zarn::PacketServerFinishCastingSkill p) {
            return msg::FinishCastingSkill{p.entity_id, p.skill_id};
        });
    // Stands for `PacketServerCancelCastingSkill`. A casting command added to the caller's list
    // but not to this switch would be read as a cancel.
    default:
        return decode_message<zarn::PacketServerCancelCastingSkill>(packet, [](zarn::PacketServerCancelCastingSkill p) {
            return msg::CancelCastingSkill{p.entity_id, p.reason};
        });
    }
}

// Handles the three commands about the outcome of a skill, under the same contract as
// `decode_cast`: the caller has already chosen the group, and the last member is taken by
// `default`.
Decoded decode_effect(const Packet& packet) {
    switch (packet.command) {
    case zarn::PacketServerApplySkillEffect::command:
        return decode_message<zarn::PacketServerApplySkillEffect>(packet, [](zarn::PacketServerApplySkillEffect p) {
            return msg::ApplySkillEffect{p.entity_id, p.caster_entity_id, p.caster_intelligence, p.skill_id,
                                         p.effect_success};
        });
    case zarn::PacketServerApplySkillDamage::command:
        return decode_message<zarn::PacketServerApplySkillDamage>(packet, [](zarn::PacketServerApplySkillDamage p) {
            // Skill damage uses the general `DamageEntity` message, with the skill id and caster
            // intelligence paired in the last field. The caster comes first and the damaged entity
            // second, the opposite of the order in `ApplySkillEffect` above.
            return msg::DamageEntity{p.caster_entity_id, p.entity_id,    p.damage,
                                     p.is_killed,        p.is_immediate, std::pair{p.skill_id, p.caster_intelligence}};
        });
    // Taken for `PacketServerUpdateStatusEffects`, the one remaining command the caller sends
    // here.
    default:
        return decode_message<zarn::PacketServerUpdateStatusEffects>(
            packet, [](zarn::PacketServerUpdateStatusEffects p) {
                return msg::UpdateStatusEffects{p.entity_id, p.status_effects, std::move(p.updated_values)};
            });
    }
}

} // namespace

// Entry point for this group of packets. It picks the record type by command, `decode_message`
// reads the packet as that record, and the translator passed along builds the message. A read
// error is returned unchanged rather than becoming an empty message.
Decoded decode_skill_quest_packet(const Packet& packet) {
    switch (packet.command) {
    case zarn::PacketServerQuestResult::command:
        return decode_message<zarn::PacketServerQuestResult>(packet, quest_result_message);
    case zarn::PacketServerRunNpcDeathTrigger::command:
        return decode_message<zarn::PacketServerRunNpcDeathTrigger>(
            packet, [](zarn::PacketServerRunNpcDeathTrigger p) { return msg::RunNpcDeathTrigger{p.npc_id}; });
    case zarn::PacketServerSetHotbarSlot::command:
        return decode_message<zarn::PacketServerSetHotbarSlot>(packet, [](zarn::PacketServerSetHotbarSlot p) {
            return msg::SetHotbarSlot{p.slot_index, p.slot};
        });
    case zarn::PacketServerLearnSkillResult::command:
        return decode_message<zarn::PacketServerLearnSkillResult>(packet, learn_skill_message);
    case zarn::PacketServerLevelUpSkillResult::command:
        return decode_message<zarn::PacketServerLevelUpSkillResult>(packet, level_up_skill_message);
    case zarn::PacketServerCastSkillSelf::command:
    case zarn::PacketServerCastSkillTargetEntity::command:
    case zarn::PacketServerCastSkillTargetPosition::command:
    case zarn::PacketServerStartCastingSkill::command:
    case zarn::PacketServerFinishCastingSkill::command:
    case zarn::PacketServerCancelCastingSkill::command:
        return decode_cast(packet);
    case zarn::PacketServerApplySkillEffect::command:
    case zarn::PacketServerApplySkillDamage::command:
    case zarn::PacketServerUpdateStatusEffects::command:
        return decode_effect(packet);
    // Reports the command as unhandled without reading the packet body, so this path cannot give a
    // read error.
    default:
        return Decoded(protocol::UnhandledPacket{});
    }
}

} // namespace vosk_client::game_client_incoming
