// The readers of the game server's chat, party, clan and personal-store packets. An input is a
// little-endian u16 command followed by the payload; a record that reads is written back.

#include "fuzz/fuzz_target.hpp"
#include "fuzz/packet_fuzz_input.hpp"
#include "vosk-network-zarn/src/packets/game_server_packets_social.hpp"
#include "vosk-network-zarn/src/packets/game_server_packets_social_clan.hpp"
#include "vosk-network-zarn/src/packets/game_server_packets_social_store.hpp"

namespace {

using namespace vosk_network_zarn;
using vosk_fuzz::input_of;
using vosk_fuzz::read_and_write;
using vosk_network_common::Packet;

} // namespace

// The entry point libFuzzer calls for each input; its unmangled name and signature are fixed by
// that library.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto input = vosk_fuzz::packet_from_input(data, size);
    // Without a packet there is no command to match against a record, so the input ends here as a
    // normal run.
    if (!input) {
        return 0;
    }
    const Packet& packet = *input;
    // A record type missing from this list is never tried, even if it has a seed below.
    // PacketServerClanCommand is a single entry but holds many alternatives, which is why it has
    // several seeds while most other records have one.
    vosk_fuzz::read_and_write_each<
        PacketServerAnnounceChat, PacketServerLocalChat, PacketServerWhisper, PacketServerShoutChat,
        PacketServerOpenPersonalStore, PacketServerClosePersonalStore, PacketServerPersonalStoreItemList,
        PacketServerPersonalStoreTransactionResult, PacketServerPersonalStoreTransactionUpdateMoneyAndInventory,
        PacketServerPartyRequest, PacketServerPartyReply, PacketServerPartyMembers, PacketServerPartyMemberRewardItem,
        PacketServerPartyMemberUpdateInfo, PacketServerPartyUpdateRules, PacketServerClanCommand>(packet);
    return 0;
}

// Records that hold one of several alternatives are seeded with more than one of them where
// listed: party members as a full list and as a leave, the clan command as information, updates,
// an error and a member list.
std::vector<std::vector<std::uint8_t>> vosk_fuzz_seeds() {
    using vosk_data::ItemType;
    using vosk_game_common::Item;
    using vosk_game_common::PartyMemberInfo;
    using vosk_game_common::StackableItem;
    using C = PacketServerClanCommand;
    using Members = PacketServerPartyMembers;
    // One stackable item serves the store lists, the transaction result, the inventory update and
    // the party reward, so changing it changes all of those seeds.
    const Item potion{StackableItem{{ItemType::Consumable, 4}, 10}};
    // Only the id, name and entity id are set; the other fields keep their defaults. The same
    // member is used twice: inside the party list, next to an offline member so that both
    // alternatives occur, and alone in the member update.
    vosk_game_common::PartyMemberInfoOnline online;
    online.character_id = 1;
    online.name = "On";
    online.entity_id = {5};
    // The premade form of the mark takes two numbers, here 2 and 3. Three clan seeds share it: the
    // clan information, the clan update and the character's clan change.
    const vosk_game_common::ClanMark mark{vosk_game_common::ClanMark::Premade{2, 3}};
    // The order of the seeds carries no meaning. Empty braces inside them stand for default
    // values, such as the party rules, and for empty or absent parts.
    return {
        input_of(PacketServerAnnounceChat{"GM", "hello"}.write()),
        input_of(PacketServerLocalChat{{1}, "hi"}.write()),
        input_of(PacketServerWhisper{"a", "b"}.write()),
        input_of(PacketServerShoutChat{"a", "b"}.write()),
        input_of(PacketServerOpenPersonalStore{{1}, 2, "Shop"}.write()),
        input_of(PacketServerClosePersonalStore{{1}}.write()),
        input_of(PacketServerPersonalStoreItemList{{{1, potion, {10}}}, {{2, potion, {20}}}}.write()),
        input_of(PacketServerPersonalStoreTransactionResult{PersonalStoreTransactionStatus::SoldOut, {1}, {{3, potion}}}
                     .write()),
        input_of(PacketServerPersonalStoreTransactionUpdateMoneyAndInventory{
            {9}, {{vosk_game_common::ItemSlot{vosk_game_common::ItemSlot::Ammo{vosk_data::AmmoIndex::Arrow}}, potion}}}
                     .write()),
        input_of(PacketServerPartyRequest{PartyRequestKind::Create, {3}}.write()),
        input_of(PacketServerPartyReply{PacketServerPartyReply::MemberKicked{4}}.write()),
        input_of(Members{Members::List{{},
                                       {},
                                       1,
                                       {PartyMemberInfo{online},
                                        PartyMemberInfo{vosk_game_common::PartyMemberInfoOffline{2, "Off"}}}}}
                     .write()),
        input_of(Members{Members::Leave{1, 2}}.write()),
        input_of(PacketServerPartyMemberRewardItem{{3}, potion}.write()),
        input_of(PacketServerPartyMemberUpdateInfo{online}.write()),
        input_of(PacketServerPartyUpdateRules{}.write()),
        input_of(C{C::ClanInfo{{1}, mark, {2}, {3}, {4}, "Clan", "About", {}, {5}, {vosk_data::SkillId(6)}}}.write()),
        input_of(C{C::ClanUpdateInfo{{1}, mark, {2}, {3}, {4}, {}}}.write()),
        input_of(C{C::CharacterUpdateClan{{7}, {1}, "Clan", mark, {2}, {}}}.write()),
        input_of(C{C::ClanMemberConnected{"M", 2}}.write()),
        input_of(C{ClanCreateError::NoPermission}.write()),
        input_of(C{C::ClanMemberList{{ClanMemberInfo{"M", {}, {1}, 3, {4}, 5}, ClanMemberInfo{"N", {}, {}, {}, {}, 0}}}}
                     .write()),
    };
}
