// Session, movement and action requests into their packets.

#include "src/protocol/zarn/game_client_outgoing_narrow.hpp"
#include "src/protocol/zarn/game_client_outgoing_parts.hpp"
#include "vosk-network-zarn/src/packets/game_client_packets.hpp"

namespace vosk_client::game_client_outgoing {

namespace zarn = vosk_network_zarn;

// The password goes into the packet as its MD5 digest, computed here from the message's password
// object; the login token is passed on as it is.
Encoded encode(const msg::ConnectionRequest& m) {
    return zarn::game_client_packets::PacketClientConnectRequest{m.login_token, m.password.to_md5()}.write();
}

// The request parameter is unnamed because nothing in it is used: both packet fields are always
// written as 0.
Encoded encode(const msg::JoinZoneRequest&) {
    return zarn::PacketClientJoinZone{0, 0}.write();
}

Encoded encode(const msg::Move& m) {
    return zarn::PacketClientMove{m.target_entity_id, m.x, m.y, m.z}.write();
}

Encoded encode(const msg::MoveCollision& m) {
    return zarn::PacketClientMoveCollision{m.position}.write();
}

Encoded encode(const msg::Attack& m) {
    return zarn::PacketClientAttack{m.target_entity_id}.write();
}

// The slot index is narrowed to a byte, so 256 or more returns an error instead of wrapping round
// to another hotbar slot.
Encoded encode(const msg::SetHotbarSlot& m) {
    VOSK_TRY(const auto index, narrow<std::uint8_t>(m.slot_index, "PacketClientSetHotbarSlot.slot_index"));
    return zarn::PacketClientSetHotbarSlot{index, m.slot}.write();
}

Encoded encode(const msg::IncreaseBasicStat& m) {
    return zarn::PacketClientIncreaseBasicStat{m.basic_stat_type}.write();
}

Encoded encode(const msg::Logout&) {
    return zarn::PacketClientLogoutRequest{}.write();
}

Encoded encode(const msg::ReturnToCharacterSelect&) {
    return zarn::PacketClientReturnToCharacterSelect{}.write();
}

// Both revive requests use one packet type and differ only in the enum value, which selects the
// current zone here and the saved zone below.
Encoded encode(const msg::ReviveCurrentZone&) {
    return zarn::PacketClientReviveRequest{zarn::PacketClientReviveRequestType::CurrentZone}.write();
}

Encoded encode(const msg::ReviveSaveZone&) {
    return zarn::PacketClientReviveRequest{zarn::PacketClientReviveRequestType::SaveZone}.write();
}

Encoded encode(const msg::SetReviveSaveZone&) {
    return zarn::PacketClientSetReviveZone{}.write();
}

// The trigger hash travels in the field that `QuestDelete` uses for the quest id. A trigger has no
// quest slot, so that field is written as 0.
Encoded encode(const msg::QuestTrigger& m) {
    return zarn::PacketClientQuestRequest{zarn::PacketClientQuestRequestType::DoTrigger, 0, m.trigger.hash}.write();
}

// Both numbers are checked before the packet is built, the slot against 255 and the id against
// 4294967295. The slot is checked first, so its error is the one reported when both are too large.
Encoded encode(const msg::QuestDelete& m) {
    VOSK_TRY(const auto slot, narrow<std::uint8_t>(m.slot, "PacketClientQuestRequest.quest_slot"));
    VOSK_TRY(const auto quest_id, narrow<std::uint32_t>(m.quest_id, "PacketClientQuestRequest.quest_id"));
    return zarn::PacketClientQuestRequest{zarn::PacketClientQuestRequestType::DeleteQuest, slot, quest_id}.write();
}

// The second field is fixed at 1, whatever the message holds.
Encoded encode(const msg::LevelUpSkill& m) {
    return zarn::PacketClientLevelUpSkill{m.skill_slot, 1}.write();
}

Encoded encode(const msg::CastSkillSelf& m) {
    return zarn::PacketClientCastSkillSelf{m.skill_slot}.write();
}

// The target comes before the skill slot here, whereas the position form below puts the skill slot
// first.
Encoded encode(const msg::CastSkillTargetEntity& m) {
    return zarn::PacketClientCastSkillTargetEntity{m.target_entity_id, m.skill_slot}.write();
}

Encoded encode(const msg::CastSkillTargetPosition& m) {
    return zarn::PacketClientCastSkillTargetPosition{m.skill_slot, m.position}.write();
}

// Run, sit and drive share one toggle packet. It names the mode to switch but not the wanted
// state, so sending it twice is not the same as sending it once.
Encoded encode(const msg::RunToggle&) {
    return zarn::PacketClientMoveToggle{zarn::PacketClientMoveToggleType::Run}.write();
}

Encoded encode(const msg::SitToggle&) {
    return zarn::PacketClientMoveToggle{zarn::PacketClientMoveToggleType::Sit}.write();
}

Encoded encode(const msg::DriveToggle&) {
    return zarn::PacketClientMoveToggle{zarn::PacketClientMoveToggleType::Drive}.write();
}

Encoded encode(const msg::UseEmote& m) {
    return zarn::PacketClientEmote{m.motion_id, m.is_stop}.write();
}

Encoded encode(const msg::WarpGateRequest& m) {
    return zarn::PacketClientWarpGateRequest{m.warp_gate_id}.write();
}

} // namespace vosk_client::game_client_outgoing
