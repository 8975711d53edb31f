/*
 * Checks the login records in both directions: records written and read back, payloads compared
 * with literal bytes, and damaged payloads that must fail. The two list replies get tests of their
 * own because they run to the end of the payload and differ in how they treat a broken entry.
 * Channel numbers start at zero in the records and at one on the wire, wrapping within a byte,
 * which affects both the channel list and the server selection. No state is shared between tests.
 */
#include <gtest/gtest.h>

#include "vosk-network-zarn/src/packets/login_client_packets.hpp"
#include "vosk-network-zarn/src/packets/login_server_packets.hpp"
#include "vosk-network-zarn/tests/packets/packet_test_bytes.hpp"

namespace {

using namespace vosk_network_zarn::login_client_packets;
using namespace vosk_network_zarn::login_server_packets;
using vosk_network_common::Packet;
using vosk_network_common::PacketError;
using vosk_network_zarn_test::Bytes;
using vosk_network_zarn_test::expect_every_cut_payload_fails;
using vosk_network_zarn_test::expect_written_record_reads_back;
using vosk_network_zarn_test::invalid_packet;
using vosk_network_zarn_test::payload;
using vosk_network_zarn_test::unexpected_eof;

TEST(LoginPackets, every_record_round_trips_through_its_two_halves) {
    expect_written_record_reads_back(PacketClientConnect{});
    // The digest has exactly 32 characters, so it fills its fixed field with no padding.
    expect_written_record_reads_back(PacketClientLoginRequest{"0123456789abcdef0123456789abcdef", "alice"});
    expect_written_record_reads_back(PacketClientChannelList{77});
    expect_written_record_reads_back(PacketClientSelectServer{3, 0});
    // Channel 255 becomes 0 on the wire and must come back as 255.
    expect_written_record_reads_back(PacketClientSelectServer{3, 255});
    expect_written_record_reads_back(PacketConnectionReply{2, 0xDEADBEEF});
    expect_written_record_reads_back(PacketConnectionReply{4, 1});
    expect_written_record_reads_back(PacketServerLoginReply{0, {{1, "Aurora"}, {7, "Borealis"}}});
    expect_written_record_reads_back(PacketServerLoginReply{3, {}});
    expect_written_record_reads_back(PacketServerChannelList{5, {{0, "One"}, {1, "Two"}, {254, "Last"}}});
    expect_written_record_reads_back(
        PacketServerSelectServer{0, 0x11223344, 0x55667788, "world.example.invalid", 29200});
}

TEST(LoginPackets, readers_refuse_another_command) {
    // Zero bytes in plenty, so the command is refused before a shortage of data could give a
    // different error.
    const Packet other = Packet::with_data(0x7FE, Bytes(64, 0));
    EXPECT_EQ(PacketConnectionReply::read(other), invalid_packet);
    EXPECT_EQ(PacketServerLoginReply::read(other), invalid_packet);
    EXPECT_EQ(PacketServerChannelList::read(other), invalid_packet);
    EXPECT_EQ(PacketServerSelectServer::read(other), invalid_packet);
    EXPECT_EQ(PacketClientLoginRequest::read(other), invalid_packet);
}

// The list replies are not here, because a payload cut between two whole entries is a valid
// shorter list.
TEST(LoginPackets, fixed_records_fail_when_cut_anywhere) {
    expect_every_cut_payload_fails<PacketConnectionReply>(PacketConnectionReply{2, 9}.write());
    expect_every_cut_payload_fails<PacketServerSelectServer>(PacketServerSelectServer{0, 1, 2, "10.0.0.1", 3}.write());
    expect_every_cut_payload_fails<PacketClientLoginRequest>(PacketClientLoginRequest{"x", "bob"}.write());
    expect_every_cut_payload_fails<PacketClientSelectServer>(PacketClientSelectServer{1, 2}.write());
}

TEST(LoginPackets, login_request_sends_the_digest_in_thirty_two_bytes_then_the_name) {
    const Packet packet = PacketClientLoginRequest{"abc", "al"}.write();
    Bytes expected{'a', 'b', 'c'};
    // The digest field is always 32 bytes: three characters and 29 zeros in this case. The name
    // behind it ends with a zero, giving 35 bytes in total.
    expected.resize(32, 0);
    expected.insert(expected.end(), {'a', 'l', 0});
    EXPECT_EQ(payload(packet), expected);
}

TEST(LoginPackets, select_server_counts_channels_from_one_on_the_wire) {
    // The server id 0x0201 goes out low byte first in four bytes, followed by channel 0 + 1 = 1.
    // In the next check 255 + 1 wraps to 0.
    EXPECT_EQ(payload(PacketClientSelectServer{0x0201, 0}.write()), (Bytes{0x01, 0x02, 0, 0, 1}));
    EXPECT_EQ(payload(PacketClientSelectServer{1, 255}.write()), (Bytes{1, 0, 0, 0, 0}));
}

TEST(LoginPackets, connection_reply_accepts_only_the_login_status_codes) {
    const std::pair<std::uint8_t, bool> cases[] = {{0, false}, {1, true},  {2, true},   {3, true},
                                                   {4, true},  {5, false}, {255, false}};
    for (const auto& [status, reads] : cases) {
        Bytes bytes{status};
        // One status byte and seven 32-bit values make 29 bytes, so the status alone decides
        // whether the read succeeds.
        bytes.resize(1 + 4 * 7, 0);
        const auto reply = PacketConnectionReply::read(Packet::with_data(0x7FF, bytes));
        EXPECT_EQ(reply.has_value(), reads) << int{status};
        if (!reads) {
            EXPECT_EQ(reply, invalid_packet);
        }
    }
    // All six further values must be there.
    EXPECT_EQ(PacketConnectionReply::read(Packet::with_data(0x7FF, Bytes(1 + 4 * 7 - 1, 2))), unexpected_eof);
}

TEST(LoginPackets, login_reply_server_list_ends_quietly_at_the_first_unreadable_name) {
    // The result byte and four more bytes that come before the first server.
    const Bytes head{0, 0, 0, 0, 0};
    // Appends the server entries under test to the fixed head and reads the whole as one reply.
    auto with = [&](Bytes tail) {
        Bytes bytes = head;
        bytes.insert(bytes.end(), tail.begin(), tail.end());
        return PacketServerLoginReply::read(Packet::with_data(0x708, bytes));
    };
    using Reply = PacketServerLoginReply;
    // Each server is a zero-terminated name followed by a four-byte id. The results hold either a
    // reply or an error, so both kinds of outcome fit in one table.
    const std::pair<Bytes, vosk_network_common::PacketResult<Reply>> cases[] = {
        {{}, Reply{0, {}}},
        {{'A', 0, 1, 0, 0, 0}, Reply{0, {{1, "A"}}}},
        // Name without terminator: the list ends.
        {{'A', 0, 1, 0, 0, 0, 'B'}, Reply{0, {{1, "A"}}}},
        // Name that is not UTF-8: the list ends there.
        {{'A', 0, 1, 0, 0, 0, 0xFF, 0, 2, 0, 0, 0}, Reply{0, {{1, "A"}}}},
        // A name whose id is cut fails the packet.
        {{'A', 0, 1, 0, 0, 0, 'B', 0, 2, 0}, unexpected_eof},
    };
    for (const auto& [tail, expected] : cases) {
        EXPECT_EQ(with(tail), expected);
    }
    // Result 11 is the last one accepted and 12 is refused. The third payload has only four of the
    // five head bytes.
    EXPECT_EQ(PacketServerLoginReply::read(Packet::with_data(0x708, Bytes{11, 0, 0, 0, 0})), (Reply{11, {}}));
    EXPECT_EQ(PacketServerLoginReply::read(Packet::with_data(0x708, Bytes{12, 0, 0, 0, 0})), invalid_packet);
    EXPECT_EQ(PacketServerLoginReply::read(Packet::with_data(0x708, Bytes{0, 0, 0, 0})), unexpected_eof);
}

TEST(LoginPackets, channel_list_runs_to_the_end_of_the_payload) {
    // Builds one channel entry: id byte, four bytes the record does not keep, then the name. The
    // nines would show up in the result if the reader took them for part of the name.
    auto channel = [](std::uint8_t wire_id, const char* name) {
        Bytes bytes{wire_id, 9, 9, 9, 9};
        for (const char* c = name; *c != 0; ++c) {
            bytes.push_back(static_cast<std::uint8_t>(*c));
        }
        // The loop stops before the terminator of the C string, so it is added here.
        bytes.push_back(0);
        return bytes;
    };
    // The count is passed apart from the channels so that the two can disagree.
    auto list = [](std::uint8_t count, std::initializer_list<Bytes> channels) {
        Bytes bytes{7, 0, 0, 0, count};
        for (const auto& c : channels) {
            bytes.insert(bytes.end(), c.begin(), c.end());
        }
        return PacketServerChannelList::read(Packet::with_data(0x704, bytes));
    };
    using List = PacketServerChannelList;
    // The count says 5; two channels are there.
    EXPECT_EQ(list(5, {channel(1, "a"), channel(2, "b")}), (List{7, {{0, "a"}, {1, "b"}}}));
    // A huge count over an empty list.
    EXPECT_EQ(list(255, {}), (List{7, {}}));
    // Wire id 0 wraps to 255.
    EXPECT_EQ(list(1, {channel(0, "z")}), (List{7, {{255, "z"}}}));
    // A channel cut after its id byte fails.
    EXPECT_EQ(list(1, {Bytes{1}}), unexpected_eof);
    // The second channel has no terminator. Unlike the server list, this is an error, and the
    // count of 1 does not keep the reader from reaching it.
    EXPECT_EQ(list(1, {channel(1, "a"), Bytes{2, 0, 0, 0, 0, 'b'}}), unexpected_eof);
}

TEST(LoginPackets, select_server_reply_result_codes) {
    for (std::uint8_t result = 0; result <= 8; ++result) {
        // The writer puts out results 7 and 8 without complaint; it is the reader that stops at 6.
        auto packet = PacketServerSelectServer{result, 1, 2, "h", 3}.write();
        const auto reply = PacketServerSelectServer::read(packet);
        if (result <= 6) {
            EXPECT_EQ(reply, (PacketServerSelectServer{result, 1, 2, "h", 3}));
        } else {
            EXPECT_EQ(reply, invalid_packet);
        }
    }
}

} // namespace
