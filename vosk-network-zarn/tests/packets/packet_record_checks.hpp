#pragma once

// Checks shared by the packet record tests: a record written and read back, every cut of a packet
// refused, and packets built from raw payload bytes.

#include <cstdint>
#include <type_traits>
#include <vector>

#include <gtest/gtest.h>

#include "vosk-core/src/expected.hpp"
#include "vosk-network-common/src/packet.hpp"

namespace vosk_network_zarn_test {

using vosk_network_common::Packet;

inline Packet packet(std::uint16_t command, std::vector<std::uint8_t> payload) {
    return Packet::with_data(command, std::move(payload));
}

inline std::vector<std::uint8_t> payload_of(const Packet& p) {
    return std::vector<std::uint8_t>(p.payload().begin(), p.payload().end());
}

// The record's packet; a writer error fails the test and gives an empty packet.
template <class R>
Packet packet_of(const R& record) {
    auto written = record.write();
    if constexpr (std::is_same_v<decltype(written), Packet>) {
        return written;
    } else {
        EXPECT_TRUE(written.has_value()) << (written ? "" : written.error().full_text());
        return written ? *written : Packet();
    }
}

template <class R>
void expect_round_trip(const R& record) {
    const Packet p = packet_of(record);
    const auto read = R::read(p);
    ASSERT_TRUE(read.has_value()) << "command " << p.command;
    EXPECT_TRUE(*read == record) << "command " << p.command;
}

// Every payload shorter than the record's own is refused with UnexpectedEof.
template <class R>
void expect_every_cut_fails(const R& record) {
    const Packet whole = packet_of(record);
    const auto bytes = payload_of(whole);
    for (std::size_t n = 0; n < bytes.size(); ++n) {
        const auto cut = R::read(packet(whole.command, std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + n)));
        EXPECT_EQ(cut, std::unexpected(vosk_network_common::PacketError::UnexpectedEof)) << "cut at " << n;
    }
}

// The record's reader refuses the record's own payload under another command.
template <class R>
void expect_other_command_refused(const R& record, std::uint16_t other) {
    const Packet p = packet_of(record);
    EXPECT_EQ(R::read(packet(other, payload_of(p))), std::unexpected(vosk_network_common::PacketError::InvalidPacket));
}

// The error message of a refused write, or "" when the write succeeded.
template <class R>
std::string write_error(const R& record) {
    const auto written = record.write();
    return written ? std::string() : written.error().message();
}

} // namespace vosk_network_zarn_test
