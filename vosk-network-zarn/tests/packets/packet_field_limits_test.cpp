// Records whose fields hold the largest (or smallest) values their wire forms carry: a field
// written narrower than it is read, or read with the wrong sign, survives the small values of the
// other tests and fails here.

#include <chrono>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "vosk-network-zarn/src/packets/game_client_packets.hpp"
#include "vosk-network-zarn/src/packets/game_server_packets.hpp"
#include "vosk-network-zarn/src/packets/game_server_packets_entity.hpp"
#include "vosk-network-zarn/src/packets/login_client_packets.hpp"
#include "vosk-network-zarn/src/packets/login_server_packets.hpp"
#include "vosk-network-zarn/src/packets/world_client_packets.hpp"
#include "vosk-network-zarn/src/packets/world_server_packets.hpp"
#include "vosk-network-zarn/tests/packets/packet_record_checks.hpp"

namespace {

using namespace vosk_network_zarn;
using namespace vosk_game_common;
using vosk_network_zarn_test::expect_round_trip;
using vosk_network_zarn_test::write_error;

constexpr std::uint8_t u8_max = std::numeric_limits<std::uint8_t>::max();
constexpr std::uint16_t u16_max = std::numeric_limits<std::uint16_t>::max();
constexpr std::uint32_t u32_max = std::numeric_limits<std::uint32_t>::max();
// 65535 is the largest id that fits sixteen bits, and it is nonzero, as the readers of entity ids
// require.
const ClientEntityId last_id{u16_max};
const ItemSlot last_inventory_slot{ItemSlot::Inventory{InventoryPageType::Vehicles, 29}};
// page × 30 + index = 255, the largest skill slot code.
const SkillSlot last_skill_slot{8, 15};

TEST(PacketFieldLimits, RecordsAtTheLimitsOfTheirFieldsReadBackUnchanged) {
    // Each case is a function, so records of different types fit in one list and run under the
    // trace in the loop below.
    const std::vector<std::function<void()>> cases = {
        [] { expect_round_trip(login_client_packets::PacketClientChannelList{u32_max}); },
        [] {
            // 254 is sent as 255, the highest channel byte that does not wrap to zero.
            expect_round_trip(login_client_packets::PacketClientSelectServer{u32_max, 254});
        },
        [] {
            // 6 is the highest result the reader accepts, so this field is limited by its meaning
            // and not by its width.
            expect_round_trip(login_server_packets::PacketServerSelectServer{6, u32_max, u32_max, "ip", u16_max});
        },
        [] {
            // The parentheses matter: with braces this would be a string of two characters, not
            // 32.
            expect_round_trip(world_client_packets::PacketClientConnectRequest{u32_max, std::string(32, 'f')});
        },
        [] {
            // Three neighbouring byte fields and a 16-bit one are full together, so a wrong width
            // also shifts the name behind them.
            expect_round_trip(world_client_packets::PacketClientCreateCharacter{CharacterGender::Female, u8_max, u8_max,
                                                                                u8_max, u16_max, "N"});
        },
        [] {
            expect_round_trip(world_server_packets::PacketServerMoveServer{u16_max, u32_max, u32_max, "ip"});
        },
        [] {
            expect_round_trip(PacketClientJoinZone{u8_max, u16_max});
        },
        [] {
            expect_round_trip(PacketClientQuestRequest{PacketClientQuestRequestType::DoTrigger, u8_max, u32_max});
        },
        [] {
            // The floats are far outside the range of integers, so passing them through one would
            // lose them, and their opposite signs show a swap made in one half.
            expect_round_trip(PacketClientMove{last_id, -1.0e30f, 1.0e30f, u16_max});
        },
        [] {
            expect_round_trip(PacketClientUseItem{last_inventory_slot, last_id});
        },
        [] {
            // A quantity this large would turn negative if it were read as a signed 32-bit number.
            expect_round_trip(PacketClientDropItemFromInventory{last_inventory_slot, u32_max});
        },
        [] {
            expect_round_trip(PacketClientLevelUpSkill{last_skill_slot, u16_max});
        },
        [] {
            expect_round_trip(PacketClientCastSkillTargetEntity{last_id, last_skill_slot});
        },
        [] {
            // 2047 is eleven one bits, so the command index has less room than a full 16-bit field
            // would give.
            expect_round_trip(PacketClientSetHotbarSlot{u8_max, HotbarSlot{HotbarSlot::Command{2047}}});
        },
        [] {
            // 255 entries are the most a one-byte count can state. The sell list stays empty.
            expect_round_trip(PacketClientNpcStoreTransaction{
                last_id, std::vector<PacketClientNpcStoreBuyItem>(255, {u8_max, u8_max, u16_max}), {}});
        },
        [] { expect_round_trip(PacketClientChat{std::string(2040, 'x')}); },
        [] { expect_round_trip(PacketServerUpdateMoney{Money{std::numeric_limits<std::int64_t>::min()}}); },
        [] { expect_round_trip(PacketServerRewardMoney{Money{std::numeric_limits<std::int64_t>::max()}}); },
        [] { expect_round_trip(PacketServerLogoutResult{std::chrono::seconds(u16_max)}); },
        [] {
            expect_round_trip(PacketServerStopMoveEntity{last_id, 1.0f, 2.0f, u16_max});
        },
        [] {
            // The zone uses its full sixteen bits, and the two bytes at the end are both 255.
            expect_round_trip(PacketServerTeleport{last_id, vosk_data::ZoneId(u16_max), 1.0f, 2.0f, u8_max, u8_max});
        },
        [] {
            expect_round_trip(PacketServerUseEmote{last_id, vosk_data::MotionId(u16_max), true});
        },
        [] {
            expect_round_trip(PacketServerUpdateSpeed{last_id, u16_max, u16_max});
        },
        [] {
            // A 32-bit value, a 16-bit value and an id stand side by side, each at its limit.
            expect_round_trip(PacketServerUpdateXpStamina{u32_max, u16_max, last_id});
        },
        [] {
            expect_round_trip(PacketServerUpdateBasicStat{BasicStatType::Sense, u16_max});
        },
        [] {
            expect_round_trip(PacketServerUpdateItemLife{last_inventory_slot, u16_max});
        },
        [] {
            expect_round_trip(PacketServerQuestResult{QuestResultType::TriggerFailed, u8_max, u32_max});
        },
        [] {
            // The minimum and maximum catch a wrong sign from both ends: read as unsigned, the
            // minimum would come back as 2147483648.
            expect_round_trip(PacketServerUpdateStatusEffects{
                last_id, {}, {std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()}});
        },
        [] {
            // The optional values are present here, and the second of the four is 32 bits wide
            // between 16-bit neighbours.
            expect_round_trip(PacketServerUpdateLevel{
                last_id, PacketServerUpdateLevel::Values{{u16_max}, {u32_max}, {u16_max}, {u16_max}}});
        },
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        // Names the failing case by its position, since the checks inside do not know it. A case
        // inserted in the middle shifts the numbers after it.
        SCOPED_TRACE(i);
        cases[i]();
    }
}

// Money picked up travels in the 32-bit amount of the item form, as a dropped item's does.
TEST(PacketFieldLimits, PickedUpMoneyOutsideThirtyTwoBitsIsRefused) {
    // Held in 64 bits so that largest + 1 is really 4294967296; in 32 bits the sum would wrap to 0
    // and the next check would test nothing.
    const std::int64_t largest = u32_max;
    expect_round_trip(PacketServerPickupItemDropResult{last_id, Money{largest}});
    EXPECT_EQ(write_error(PacketServerPickupItemDropResult{last_id, Money{largest + 1}}),
              "value out of bounds for field PacketServerPickupItemDropResult.result");
    // Cut to 32 bits, -1 would look the same as the largest valid amount, so negative money needs
    // its own refusal.
    EXPECT_EQ(write_error(PacketServerPickupItemDropResult{last_id, Money{-1}}),
              "value out of bounds for field PacketServerPickupItemDropResult.result");
}

} // namespace
