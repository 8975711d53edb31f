// The readers of the game server's chat, party, clan and personal-store packets. An input is a
// little-endian u16 command followed by the payload; a record that reads is written back.

#include "fuzz/fuzz_target.hpp"
#include "vosk-network-zarn/src/packets/game_server_packets_social.hpp"
#include "vosk-network-zarn/src/packets/game_server_packets_social_clan.hpp"
#include "vosk-network-zarn/src/packets/game_server_packets_social_store.hpp"

namespace {

using namespace vosk_network_zarn;
using vosk_network_common::Packet;

template <class T>
void read_and_write(const Packet& packet) {
    if (const auto record = T::read(packet)) {
        (void)record->write();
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
    dispatch<PacketServerAnnounceChat, PacketServerLocalChat, PacketServerWhisper, PacketServerShoutChat,
             PacketServerOpenPersonalStore, PacketServerClosePersonalStore, PacketServerPersonalStoreItemList,
             PacketServerPersonalStoreTransactionResult, PacketServerPersonalStoreTransactionUpdateMoneyAndInventory,
             PacketServerPartyRequest, PacketServerPartyReply, PacketServerPartyMembers,
             PacketServerPartyMemberRewardItem, PacketServerPartyMemberUpdateInfo, PacketServerPartyUpdateRules,
             PacketServerClanCommand>(packet);
    return 0;
}

std::vector<std::vector<std::uint8_t>> vosk_fuzz_seeds() {
    using vosk_data::ItemType;
    using vosk_game_common::Item;
    using vosk_game_common::PartyMemberInfo;
    using vosk_game_common::StackableItem;
    using C = PacketServerClanCommand;
    using Members = PacketServerPartyMembers;
    const Item potion{StackableItem{{ItemType::Consumable, 4}, 10}};
    vosk_game_common::PartyMemberInfoOnline online;
    online.character_id = 1;
    online.name = "On";
    online.entity_id = {5};
    const vosk_game_common::ClanMark mark{vosk_game_common::ClanMark::Premade{2, 3}};
    return {
        seed(PacketServerAnnounceChat{"GM", "hello"}.write()),
        seed(PacketServerLocalChat{{1}, "hi"}.write()),
        seed(PacketServerWhisper{"a", "b"}.write()),
        seed(PacketServerShoutChat{"a", "b"}.write()),
        seed(PacketServerOpenPersonalStore{{1}, 2, "Shop"}.write()),
        seed(PacketServerClosePersonalStore{{1}}.write()),
        seed(PacketServerPersonalStoreItemList{{{1, potion, {10}}}, {{2, potion, {20}}}}.write()),
        seed(PacketServerPersonalStoreTransactionResult{PersonalStoreTransactionStatus::SoldOut, {1}, {{3, potion}}}
                 .write()),
        seed(PacketServerPersonalStoreTransactionUpdateMoneyAndInventory{
            {9}, {{vosk_game_common::ItemSlot{vosk_game_common::ItemSlot::Ammo{vosk_data::AmmoIndex::Arrow}}, potion}}}
                 .write()),
        seed(PacketServerPartyRequest{PartyRequestKind::Create, {3}}.write()),
        seed(PacketServerPartyReply{PacketServerPartyReply::MemberKicked{4}}.write()),
        seed(Members{Members::List{{},
                                   {},
                                   1,
                                   {PartyMemberInfo{online},
                                    PartyMemberInfo{vosk_game_common::PartyMemberInfoOffline{2, "Off"}}}}}
                 .write()),
        seed(Members{Members::Leave{1, 2}}.write()),
        seed(PacketServerPartyMemberRewardItem{{3}, potion}.write()),
        seed(PacketServerPartyMemberUpdateInfo{online}.write()),
        seed(PacketServerPartyUpdateRules{}.write()),
        seed(C{C::ClanInfo{{1}, mark, {2}, {3}, {4}, "Clan", "About", {}, {5}, {vosk_data::SkillId(6)}}}.write()),
        seed(C{C::ClanUpdateInfo{{1}, mark, {2}, {3}, {4}, {}}}.write()),
        seed(C{C::CharacterUpdateClan{{7}, {1}, "Clan", mark, {2}, {}}}.write()),
        seed(C{C::ClanMemberConnected{"M", 2}}.write()),
        seed(C{ClanCreateError::NoPermission}.write()),
        seed(C{C::ClanMemberList{{ClanMemberInfo{"M", {}, {1}, 3, {4}, 5}, ClanMemberInfo{"N", {}, {}, {}, {}, 0}}}}
                 .write()),
    };
}
