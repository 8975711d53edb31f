#pragma once

// Record checks over the game-server test helpers: a record written and read back, every cut of
// its packet refused, and its payload refused under another command.

#include <cstdint>

#include <gtest/gtest.h>

#include "vosk-network-zarn/tests/packets/game_server_packets_test_support.hpp"

namespace vosk_network_zarn_test {

// The record's packet; a writer error fails the test and gives an empty packet.
template <class R>
vosk_network_common::Packet packet_of(const R& record) {
    return written_packet(record.write());
}

template <class R>
void expect_round_trip(const R& record) {
    const auto read = round_trip(record);
    ASSERT_TRUE(read.has_value()) << "command " << packet_of(record).command;
    EXPECT_TRUE(*read == record) << "command " << packet_of(record).command;
}

template <class R>
void expect_every_cut_fails(const R& record) {
    expect_every_prefix_is_cut_short<R>(packet_of(record));
}

template <class R>
void expect_other_command_refused(const R& record, std::uint16_t other) {
    EXPECT_EQ(R::read(packet(other, payload(packet_of(record)))),
              std::unexpected(vosk_network_common::PacketError::InvalidPacket));
}

} // namespace vosk_network_zarn_test
