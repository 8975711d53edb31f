// The readers of the game server's skill and quest packets. An input is a little-endian u16
// command followed by the payload; a record that reads is written back where it has a writer.

#include "fuzz/fuzz_target.hpp"
#include "fuzz/packet_fuzz_input.hpp"
#include "vosk-network-zarn/src/packets/game_server_packets_quest.hpp"
#include "vosk-network-zarn/src/packets/game_server_packets_skill.hpp"

namespace {

using namespace vosk_network_zarn;
using vosk_fuzz::input_of;
using vosk_fuzz::read_and_write;
using vosk_network_common::Packet;

} // namespace

// Nothing carries over from one input to the next: the packet is a local, and the reference below
// stays valid because the optional it points into lives until the return.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto input = vosk_fuzz::packet_from_input(data, size);
    if (!input) {
        return 0;
    }
    const Packet& packet = *input;
    // This list decides what is fuzzed: a new skill or quest record has to be added here as well
    // as to the seeds. PacketServerSetHotbarSlot is the one that can only be read.
    vosk_fuzz::read_and_write_each<
        PacketServerQuestResult, PacketServerRunNpcDeathTrigger, PacketServerSetHotbarSlot,
        PacketServerLearnSkillResult, PacketServerLevelUpSkillResult, PacketServerCastSkillSelf,
        PacketServerCastSkillTargetEntity, PacketServerCastSkillTargetPosition, PacketServerApplySkillEffect,
        PacketServerApplySkillDamage, PacketServerUpdateStatusEffects, PacketServerFinishCastingSkill,
        PacketServerStartCastingSkill, PacketServerCancelCastingSkill>(packet);
    return 0;
}

std::vector<std::vector<std::uint8_t>> vosk_fuzz_seeds() {
    using vosk_data::SkillId;
    using Learn = PacketServerLearnSkillResult;
    using LevelUp = PacketServerLevelUpSkillResult;
    // The effect table starts empty and slot 4 is filled on the next line. Both must happen before
    // the seed list below, which calls status.write().
    PacketServerUpdateStatusEffects status{{3}, {}, {1, 2}};
    status.status_effects[4] = vosk_game_common::ActiveStatusEffect{vosk_data::StatusEffectId(14), 0};
    // Results with two outcomes get a seed for each: Learn and LevelUp both appear as success and
    // as error. The optional motion is given for the self and position casts and is absent for the
    // entity cast.
    std::vector<std::vector<std::uint8_t>> seeds = {
        input_of(PacketServerQuestResult{QuestResultType::DeleteSuccess, 2, 77}.write()),
        input_of(PacketServerRunNpcDeathTrigger{vosk_data::NpcId(5)}.write()),
        input_of(Learn{Learn::Success{{1, 2}, SkillId(3), {4}}}.write()),
        input_of(Learn{LearnSkillError::Full}.write()),
        input_of(LevelUp{LevelUp::Success{{0, 1}, SkillId(3), {4}}}.write()),
        input_of(LevelUp{LevelUp::Error{LevelUpSkillError::JobRequirement, {4}}}.write()),
        input_of(PacketServerCastSkillSelf{{1}, SkillId(2), vosk_data::MotionId(3)}.write()),
        input_of(PacketServerCastSkillTargetEntity{{1}, SkillId(2), {4}, 5.0f, {6.0f, 7.0f}, std::nullopt}.write()),
        input_of(PacketServerCastSkillTargetPosition{{1}, SkillId(2), {6.0f, 7.0f}, vosk_data::MotionId(1)}.write()),
        input_of(PacketServerApplySkillEffect{{1}, {2}, 300, SkillId(40), {true, false}}.write()),
        input_of(PacketServerApplySkillDamage{{1}, {2}, 300, SkillId(40), {}, {120, true, true}, false, true}.write()),
        input_of(status.write()),
        input_of(PacketServerFinishCastingSkill{{1}, SkillId(2)}.write()),
        input_of(PacketServerStartCastingSkill{{1}}.write()),
        input_of(PacketServerCancelCastingSkill{{1}, CancelCastingSkillReason::NeedTarget}.write()),
    };
    // The hotbar slot has no writer: index 3, a skill slot.
    seeds.push_back({0xaa, 0x07, 3, 3 | ((35 << 5) & 0xFF), 35 >> 3});
    // The slot bytes pushed last are aa 07 03 63 04. 35 << 5 is 0x460, whose low byte 0x60 joined
    // with 3 gives 0x63, and 35 >> 3 gives 4. Read as a little-endian number, 0x0463 holds 3 in
    // its low five bits and 35 above them.
    return seeds;
}
