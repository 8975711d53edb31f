/*
 * Tests the world packet records from two sides. Round trips and cut payloads run a record's own
 * write and read against each other, while payloads spelled out byte by byte pin the wire layout,
 * the accepted ranges and what the reader narrows or fills in. Deletion times travel as seconds
 * remaining, so those records take a clock on both write and read, and the tests share one fixed
 * time for it.
 */
#include <chrono>

#include <gtest/gtest.h>

#include "vosk-network-zarn/src/packets/world_client_packets.hpp"
#include "vosk-network-zarn/src/packets/world_server_packets.hpp"
#include "vosk-network-zarn/src/packets/world_server_packets_character_list.hpp"
#include "vosk-network-zarn/tests/packets/packet_test_bytes.hpp"

namespace {

using namespace vosk_network_zarn::world_client_packets;
using namespace vosk_network_zarn::world_server_packets;
// The login server's reply of the same name is in reach too where the login tests share this scope.
using vosk_data::EquipmentIndex;
using vosk_data::ItemType;
using vosk_game_common::CharacterDeleteTime;
using vosk_game_common::CharacterGender;
using vosk_game_common::CharacterListItem;
using vosk_game_common::EquipmentItem;
using vosk_network_common::Packet;
using vosk_network_common::PacketError;
using vosk_network_zarn::world_server_packets::PacketConnectionReply;
using vosk_network_zarn_test::Bytes;
using vosk_network_zarn_test::expect_every_cut_payload_fails;
using vosk_network_zarn_test::expect_written_record_reads_back;
using vosk_network_zarn_test::invalid_packet;
using vosk_network_zarn_test::payload;
using vosk_network_zarn_test::unexpected_eof;

// Fixed so that writing and reading use the same instant; with two different instants the same
// seconds remaining would turn into different deletion times and equality would fail.
const CharacterDeleteTime::Clock::time_point now{std::chrono::seconds(1'800'000'000)};

// Builds a character that survives the wire unchanged: face, hair and grades fit in one byte, and
// each life is 1000, the value the reader fills in because an entry carries none.
CharacterListItem character(std::string name, std::uint32_t level, std::optional<std::uint32_t> delete_seconds) {
    CharacterListItem item;
    item.info.name = std::move(name);
    item.info.gender = CharacterGender::Female;
    item.info.job = 211;
    item.info.face = 5;
    item.info.hair = 12;
    item.level.level = level;
    if (delete_seconds) {
        // With 600 seconds left of the hour, the deletion counts as begun 3000 seconds before now.
        item.delete_time = CharacterDeleteTime::from_seconds_remaining(*delete_seconds, now);
    }
    auto& slots = item.equipment.equipped_items;
    slots[static_cast<std::size_t>(EquipmentIndex::Head)] =
        EquipmentItem{.item = {ItemType::Head, 30}, .life = 1000, .grade = 3};
    slots[static_cast<std::size_t>(EquipmentIndex::Weapon)] =
        EquipmentItem{.item = {ItemType::Weapon, 801}, .life = 1000, .grade = 9};
    slots[static_cast<std::size_t>(EquipmentIndex::SubWeapon)] =
        EquipmentItem{.item = {ItemType::SubWeapon, 2}, .life = 1000, .grade = 0};
    return item;
}

// A round trip cannot show a mistake that both halves share, such as two swapped fields; the
// literal byte tests below cover that for some of the records.
TEST(WorldPackets, every_record_round_trips_through_its_two_halves) {
    expect_written_record_reads_back(PacketClientConnectRequest{0x01020304, "0123456789abcdef0123456789abcdef"});
    expect_written_record_reads_back(PacketClientCharacterList{});
    expect_written_record_reads_back(PacketClientCreateCharacter{CharacterGender::Female, 3, 4, 5, 0x1234, "Nia"});
    expect_written_record_reads_back(PacketClientDeleteCharacter{2, true, "Nia"});
    expect_written_record_reads_back(PacketClientDeleteCharacter{2, false, "Nia"});
    expect_written_record_reads_back(PacketClientSelectCharacter{4, "Nia"});
    expect_written_record_reads_back(PacketClientClanCommand{PacketClientClanCommand::GetMemberList{}});
    expect_written_record_reads_back(PacketClientClanCommand{PacketClientClanCommand::UpdateLevelAndJob{85, 321}});
    expect_written_record_reads_back(PacketConnectionReply{0, 0xCAFEF00D});
    expect_written_record_reads_back(PacketServerCreateCharacterReply{2, true});
    expect_written_record_reads_back(PacketServerMoveServer{29300, 0xAABBCCDD, 0x01020304, "game.example.invalid"});

    using Reply = PacketServerDeleteCharacterReply;
    // These replies need the clock for write and read, so the shared helper, which calls both
    // without one, cannot be used.
    for (const Reply& reply : {Reply{Reply::Failed{}, "a"}, Reply{Reply::Cancelled{}, "b"},
                               Reply{Reply::Started{CharacterDeleteTime::from_seconds_remaining(1, now)}, "c"},
                               Reply{Reply::Started{CharacterDeleteTime::from_seconds_remaining(3600, now)}, "d"}}) {
        EXPECT_EQ(Reply::read(reply.write(now), now), reply);
    }

    // Entries with and without a deletion time alternate, so a time carried over from one entry to
    // the next would break the comparison.
    const PacketServerCharacterList list{{character("Ann", 10, std::nullopt), character("Bo", 250, 600),
                                          character("Cy", 1, 3600), character("Di", 2, std::nullopt)}};
    EXPECT_EQ(PacketServerCharacterList::read(list.write(now), now), list);
    EXPECT_EQ(PacketServerCharacterList::read(PacketServerCharacterList{}.write(now), now),
              PacketServerCharacterList{});
}

TEST(WorldPackets, records_fail_when_cut_at_any_field) {
    // The count is written first, so a cut right after Ann's entry must still fail: the payload
    // promises two characters and holds one.
    const PacketServerCharacterList list{{character("Ann", 10, 90), character("Bo", 2, std::nullopt)}};
    expect_every_cut_payload_fails<PacketServerCharacterList>(list.write(now), now);
    using Reply = PacketServerDeleteCharacterReply;
    expect_every_cut_payload_fails<Reply>(Reply{Reply::Cancelled{}, "x"}.write(now), now);
    expect_every_cut_payload_fails<PacketConnectionReply>(PacketConnectionReply{1, 2}.write());
    expect_every_cut_payload_fails<PacketServerCreateCharacterReply>(PacketServerCreateCharacterReply{1, true}.write());
    expect_every_cut_payload_fails<PacketServerMoveServer>(PacketServerMoveServer{1, 2, 3, "h"}.write());
    expect_every_cut_payload_fails<PacketClientCreateCharacter>(
        PacketClientCreateCharacter{CharacterGender::Male, 1, 2, 3, 4, "n"}.write());
    // The variant with arguments is used because its first byte alone, 15, must not pass for a
    // complete command.
    expect_every_cut_payload_fails<PacketClientClanCommand>(
        PacketClientClanCommand{PacketClientClanCommand::UpdateLevelAndJob{1, 2}}.write());
}

// One wire entry of the character list with the given gender, face and deletion seconds.
Bytes list_entry(std::uint8_t gender, std::uint16_t face, std::uint32_t delete_seconds) {
    // The name ends at its zero byte; after the gender come level 10 and job 1, each as two bytes
    // with the low one first.
    Bytes bytes{'N', 0, gender, 10, 0, 1, 0};
    for (int i = 0; i < 4; ++i) {
        // Low byte first: 3601 is 0x0E11 and becomes 0x11, 0x0E, 0, 0.
        bytes.push_back(static_cast<std::uint8_t>(delete_seconds >> (8 * i)));
    }
    bytes.push_back(0);                                                                                 // premium
    bytes.insert(bytes.end(), {static_cast<std::uint8_t>(face), static_cast<std::uint8_t>(face >> 8)}); // face
    bytes.insert(bytes.end(), {0, 0, 0x07, 0x01, 0, 0});                                                // hair 0x107
    // Head 5 grade 0x0102, the rest empty except Weapon (last) 9.
    bytes.insert(bytes.end(), {5, 0, 0x02, 0x01});
    // Six empty slots of four bytes each, two for the item number and two for the grade; with Head
    // and Weapon that makes eight.
    bytes.insert(bytes.end(), 4 * 6, 0);
    bytes.insert(bytes.end(), {9, 0, 1, 0});
    return bytes;
}

// Puts the count byte before the entry without checking that they agree, so a test can announce
// more characters than it supplies.
vosk_network_common::PacketResult<PacketServerCharacterList> read_list(const Bytes& entry, std::uint8_t count = 1) {
    Bytes bytes{count};
    bytes.insert(bytes.end(), entry.begin(), entry.end());
    return PacketServerCharacterList::read(Packet::with_data(0x712, bytes), now);
}

TEST(WorldPackets, character_list_entries_keep_the_low_bytes_and_the_eight_visible_slots) {
    // Face 0x0105 goes in to show that only its low byte, 5, is kept; hair 0x0107 likewise gives
    // 7, and Head's grade 0x0102 gives 2.
    const auto list = read_list(list_entry(1, 0x0105, 0));
    ASSERT_TRUE(list.has_value());
    ASSERT_EQ(list->characters.size(), 1u);
    const CharacterListItem& item = list->characters[0];
    EXPECT_EQ(item.info.name, "N");
    EXPECT_EQ(item.info.gender, CharacterGender::Female);
    EXPECT_EQ(item.level.level, 10u);
    EXPECT_EQ(item.info.job, 1);
    EXPECT_EQ(item.info.face, 5);
    EXPECT_EQ(item.info.hair, 7);
    // The entry has no zone field, so this value does not come from the payload.
    EXPECT_EQ(item.info.revive_zone_id, vosk_data::ZoneId(1));
    EXPECT_FALSE(item.delete_time.has_value());
    const auto& slots = item.equipment.equipped_items;
    EXPECT_EQ(slots[static_cast<std::size_t>(EquipmentIndex::Head)],
              (EquipmentItem{.item = {ItemType::Head, 5}, .life = 1000, .grade = 2}));
    EXPECT_EQ(slots[static_cast<std::size_t>(EquipmentIndex::Weapon)],
              (EquipmentItem{.item = {ItemType::Weapon, 9}, .life = 1000, .grade = 1}));
    // Nine indices are checked although the entry has only six empty slots, so some of them have
    // no place on the wire and must stay empty too.
    for (auto index :
         {EquipmentIndex::Face, EquipmentIndex::Body, EquipmentIndex::Back, EquipmentIndex::Hands, EquipmentIndex::Feet,
          EquipmentIndex::SubWeapon, EquipmentIndex::Necklace, EquipmentIndex::Ring, EquipmentIndex::Earring}) {
        EXPECT_FALSE(slots[static_cast<std::size_t>(index)].has_value()) << static_cast<int>(index);
    }
}

TEST(WorldPackets, character_list_refuses_bad_genders_and_counts_past_the_payload) {
    // Genders 0 and 1 are accepted, so 2 is the first bad value.
    EXPECT_EQ(read_list(list_entry(2, 0, 0)), invalid_packet);
    // One whole entry is present, and the read fails on reaching for the second.
    EXPECT_EQ(read_list(list_entry(0, 0, 0), 2), unexpected_eof);
    EXPECT_EQ(read_list(Bytes{}, 255), unexpected_eof);
    EXPECT_EQ(read_list(Bytes{}, 0), PacketServerCharacterList{});
}

TEST(WorldPackets, deletion_time_is_kept_to_at_most_the_full_hour) {
    using std::chrono::seconds;
    // 3600 and 3601 sit on either side of the limit. The ends 0 and 0xFFFFFFFF are left out
    // because the delete reply reads them as cancelled and failed, not as a start.
    const std::pair<std::uint32_t, seconds> cases[] = {{1, seconds(1)},
                                                       {600, seconds(600)},
                                                       {3600, seconds(3600)},
                                                       {3601, seconds(3600)},
                                                       {0xFFFFFFFE, seconds(3600)}};
    for (const auto& [wire, kept] : cases) {
        const auto list = read_list(list_entry(0, 0, wire));
        ASSERT_TRUE(list.has_value());
        ASSERT_TRUE(list->characters[0].delete_time.has_value());
        EXPECT_EQ(list->characters[0].delete_time->get_time_until_delete(now), kept) << wire;

        // The same seconds go through the delete reply as well, so both packets must apply the
        // same limit.
        Bytes reply{static_cast<std::uint8_t>(wire),
                    static_cast<std::uint8_t>(wire >> 8),
                    static_cast<std::uint8_t>(wire >> 16),
                    static_cast<std::uint8_t>(wire >> 24),
                    'n',
                    0};
        const auto read = PacketServerDeleteCharacterReply::read(Packet::with_data(0x714, reply), now);
        ASSERT_TRUE(read.has_value());
        const auto* started = std::get_if<PacketServerDeleteCharacterReply::Started>(&read->result);
        ASSERT_NE(started, nullptr);
        EXPECT_EQ(started->delete_time.get_time_until_delete(now), kept) << wire;
    }
}

TEST(WorldPackets, delete_reply_tells_failure_cancellation_and_start_apart) {
    using Reply = PacketServerDeleteCharacterReply;
    auto read = [](std::uint32_t seconds) {
        const Bytes bytes{static_cast<std::uint8_t>(seconds),
                          static_cast<std::uint8_t>(seconds >> 8),
                          static_cast<std::uint8_t>(seconds >> 16),
                          static_cast<std::uint8_t>(seconds >> 24),
                          'n',
                          0};
        return Reply::read(Packet::with_data(0x714, bytes), now);
    };
    EXPECT_EQ(read(0xFFFFFFFF), (Reply{Reply::Failed{}, "n"}));
    EXPECT_EQ(read(0), (Reply{Reply::Cancelled{}, "n"}));
    // A full hour left means that the deletion began at this very instant, hence the time built
    // from now itself.
    EXPECT_EQ(read(3600), (Reply{Reply::Started{CharacterDeleteTime(now)}, "n"}));

    // A deletion that is due announces one second, never the cancellation's 0.
    const Reply due{Reply::Started{CharacterDeleteTime(now - std::chrono::hours(2))}, "n"};
    // Two hours exceed the one-hour wait, so nothing remains; a written 0 would be read back as
    // Cancelled, while 1 is still read as Started.
    EXPECT_EQ(payload(due.write(now)), (Bytes{1, 0, 0, 0, 'n', 0}));
}

TEST(WorldPackets, connection_reply_accepts_status_zero_and_refuses_codes_past_four) {
    // Runs two past the last accepted code, so 4 must be read and both 5 and 6 refused.
    for (std::uint8_t status = 0; status <= 6; ++status) {
        const Bytes bytes{status, 1, 0, 0, 0, 0, 0, 0, 0};
        const auto reply = PacketConnectionReply::read(Packet::with_data(0x70C, bytes));
        if (status <= 4) {
            EXPECT_EQ(reply, (PacketConnectionReply{status, 1}));
        } else {
            EXPECT_EQ(reply, invalid_packet);
        }
    }
}

TEST(WorldPackets, create_reply_refuses_results_past_five) {
    // 5 is the last accepted result, and the second byte, 0, reads as false.
    EXPECT_EQ(PacketServerCreateCharacterReply::read(Packet::with_data(0x713, Bytes{5, 0})),
              (PacketServerCreateCharacterReply{5, false}));
    EXPECT_EQ(PacketServerCreateCharacterReply::read(Packet::with_data(0x713, Bytes{6, 0})), invalid_packet);
}

TEST(WorldPackets, client_requests_have_their_wire_layout) {
    // Literal bytes fix the order and width of the fields: 0x0506 goes out as 0x06, 0x05, after a
    // zero byte that follows the 4.
    EXPECT_EQ(payload(PacketClientCreateCharacter{CharacterGender::Female, 2, 3, 4, 0x0506, "ab"}.write()),
              (Bytes{1, 2, 3, 4, 0, 0x06, 0x05, 'a', 'b', 0}));
    EXPECT_EQ(payload(PacketClientDeleteCharacter{1, true, "a"}.write()), (Bytes{1, 1, 'a', 0}));
    // Two zero bytes stand between the first field and the name, though the record holds no value
    // for them.
    EXPECT_EQ(payload(PacketClientSelectCharacter{3, "a"}.write()), (Bytes{3, 0, 0, 'a', 0}));
    EXPECT_EQ(payload(PacketClientClanCommand{PacketClientClanCommand::GetMemberList{}}.write()), (Bytes{8}));
    // The first byte selects the variant, 15 here and 8 above; the two values follow low byte
    // first, 0x102 as 2, 1.
    EXPECT_EQ(payload(PacketClientClanCommand{PacketClientClanCommand::UpdateLevelAndJob{0x102, 0x304}}.write()),
              (Bytes{15, 2, 1, 4, 3}));
    // A leading 9 matches no variant the reader knows, so it is refused as invalid and not as cut
    // short.
    EXPECT_EQ(PacketClientClanCommand::read(Packet::with_data(0x7E0, Bytes{9})), invalid_packet);
    // The first field takes two bytes, the next two take four each, and the name closes with its
    // zero byte.
    EXPECT_EQ(payload(PacketServerMoveServer{0x0102, 3, 4, "h"}.write()),
              (Bytes{2, 1, 3, 0, 0, 0, 4, 0, 0, 0, 'h', 0}));
}

} // namespace
