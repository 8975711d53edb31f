// The readers of the game server's skill and quest packets. An input is a little-endian u16
// command followed by the payload; a record that reads is written back where it has a writer.

#include "fuzz/fuzz_target.hpp"
#include "vosk-network-zarn/src/packets/game_server_packets_quest.hpp"
#include "vosk-network-zarn/src/packets/game_server_packets_skill.hpp"

namespace {

using namespace vosk_network_zarn;
using vosk_network_common::Packet;

template <class T>
void read_and_write(const Packet& packet) {
    if (const auto record = T::read(packet)) {
        if constexpr (requires { record->write(); }) {
            (void)record->write();
        }
    }
}

template <class... T>
void dispatch(const Packet& packet) {
    ((packet.command == T::command ? read_and_write<T>(packet) : void()), ...);
}

template <class W>
std::vector<std::uint8_t> seed(const W& written) {
    Packet packet;
    if constexpr (requires { written.has_value(); }) {
        packet = *written;
    } else {
        packet = written;
    }
    std::vector<std::uint8_t> bytes = {static_cast<std::uint8_t>(packet.command),
                                       static_cast<std::uint8_t>(packet.command >> 8)};
    bytes.insert(bytes.end(), packet.payload().begin(), packet.payload().end());
    return bytes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) {
        return 0;
    }
    const Packet packet = Packet::with_data(static_cast<std::uint16_t>(data[0] | data[1] << 8),
                                            std::vector<std::uint8_t>(data + 2, data + size));
    dispatch<PacketServerQuestResult, PacketServerRunNpcDeathTrigger, PacketServerSetHotbarSlot,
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
    PacketServerUpdateStatusEffects status{{3}, {}, {1, 2}};
    status.status_effects[4] = vosk_game_common::ActiveStatusEffect{vosk_data::StatusEffectId(14), 0};
    std::vector<std::vector<std::uint8_t>> seeds = {
        seed(PacketServerQuestResult{QuestResultType::DeleteSuccess, 2, 77}.write()),
        seed(PacketServerRunNpcDeathTrigger{vosk_data::NpcId(5)}.write()),
        seed(Learn{Learn::Success{{1, 2}, SkillId(3), {4}}}.write()),
        seed(Learn{LearnSkillError::Full}.write()),
        seed(LevelUp{LevelUp::Success{{0, 1}, SkillId(3), {4}}}.write()),
        seed(LevelUp{LevelUp::Error{LevelUpSkillError::JobRequirement, {4}}}.write()),
        seed(PacketServerCastSkillSelf{{1}, SkillId(2), vosk_data::MotionId(3)}.write()),
        seed(PacketServerCastSkillTargetEntity{{1}, SkillId(2), {4}, 5.0f, {6.0f, 7.0f}, std::nullopt}.write()),
        seed(PacketServerCastSkillTargetPosition{{1}, SkillId(2), {6.0f, 7.0f}, vosk_data::MotionId(1)}.write()),
        seed(PacketServerApplySkillEffect{{1}, {2}, 300, SkillId(40), {true, false}}.write()),
        seed(PacketServerApplySkillDamage{{1}, {2}, 300, SkillId(40), {}, {120, true, true}, false, true}.write()),
        seed(status.write()),
        seed(PacketServerFinishCastingSkill{{1}, SkillId(2)}.write()),
        seed(PacketServerStartCastingSkill{{1}}.write()),
        seed(PacketServerCancelCastingSkill{{1}, CancelCastingSkillReason::NeedTarget}.write()),
    };
    // The hotbar slot has no writer: index 3, a skill slot.
    seeds.push_back({0xaa, 0x07, 3, 3 | ((35 << 5) & 0xFF), 35 >> 3});
    return seeds;
}
