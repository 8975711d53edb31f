#pragma once

// Game-server records about quests: the result of a quest request and the NPC death trigger.
// Plain values; stateless readers and writers, safe from any thread.

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "vosk-data/src/ids.hpp"
#include "vosk-network-common/src/packet.hpp"
#include "vosk-network-zarn/src/packets/packet_fields.hpp"

namespace vosk_network_zarn {

using vosk_network_common::Packet;
using vosk_network_common::PacketResult;

// Wire codes 1 to 6, in this order.
enum class QuestResultType : std::uint8_t {
    AddSuccess,
    AddFailed,
    DeleteSuccess,
    DeleteFailed,
    TriggerSuccess,
    TriggerFailed,
};
inline constexpr std::array<std::string_view, 6> quest_result_type_names = {
    "AddSuccess", "AddFailed", "DeleteSuccess", "DeleteFailed", "TriggerSuccess", "TriggerFailed"};
constexpr std::span<const std::string_view> enum_names(QuestResultType) noexcept {
    return quest_result_type_names;
}

struct PacketServerQuestResult {
    static constexpr std::uint16_t command = 0x730;

    QuestResultType result = QuestResultType::AddSuccess;
    std::uint8_t slot = 0;
    // A quest id, or for the trigger results a quest-trigger hash.
    std::uint32_t quest_id = 0;

    static void fields(auto& io, auto& r) {
        io("result", r.result, wire::plus_one_enum_u8<6>);
        io("slot", r.slot, wire::u8);
        io("quest_id", r.quest_id, wire::u32);
    }
    VOSK_RECORD(PacketServerQuestResult);
};

struct PacketServerRunNpcDeathTrigger {
    static constexpr std::uint16_t command = 0x731;

    vosk_data::NpcId npc_id{1};

    static void fields(auto& io, auto& r) { io("npc_id", r.npc_id, wire::made_id<std::uint16_t>); }
    VOSK_RECORD(PacketServerRunNpcDeathTrigger);
};

} // namespace vosk_network_zarn
