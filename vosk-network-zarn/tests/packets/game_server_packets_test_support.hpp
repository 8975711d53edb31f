#pragma once

// Helpers for the game-server record tests: packets from bytes, round trips through a record's
// writer and reader, and reads of every cut-short copy of a packet.

#include <cstdint>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "vosk-core/src/expected.hpp"
#include "vosk-network-common/src/packet.hpp"
#include "vosk-network-zarn/tests/packets/packet_test_bytes.hpp"

namespace vosk_network_zarn_test {

inline vosk_network_common::Packet packet(std::uint16_t command, Bytes bytes) {
    return vosk_network_common::Packet::with_data(command, std::move(bytes));
}

inline vosk_network_common::Packet written_packet(vosk_network_common::Packet p) {
    return p;
}

inline vosk_network_common::Packet written_packet(vosk_core::Result<vosk_network_common::Packet> p) {
    EXPECT_TRUE(p.has_value()) << (p ? std::string() : p.error().message());
    return p ? *p : vosk_network_common::Packet{};
}

inline Bytes payload(const vosk_core::Result<vosk_network_common::Packet>& p) {
    return p ? payload(*p) : (ADD_FAILURE() << p.error().message(), Bytes{});
}

// The record's packet, read back.
template <class T>
vosk_network_common::PacketResult<T> round_trip(const T& record) {
    return T::read(written_packet(record.write()));
}

// Reads the record from `bytes` under its own command.
template <class T>
vosk_network_common::PacketResult<T> read_bytes(Bytes bytes) {
    return T::read(packet(T::command, std::move(bytes)));
}

// Every strict prefix of the packet's payload must fail with UnexpectedEof.
template <class T>
void expect_every_prefix_is_cut_short(const vosk_network_common::Packet& whole) {
    const Bytes bytes = payload(whole);
    for (std::size_t n = 0; n < bytes.size(); ++n) {
        const auto read = T::read(packet(whole.command, Bytes(bytes.begin(), bytes.begin() + n)));
        ASSERT_FALSE(read.has_value()) << "prefix of " << n << " bytes";
        EXPECT_EQ(read.error(), vosk_network_common::PacketError::UnexpectedEof) << "prefix of " << n << " bytes";
    }
}

// The writer's error text.
template <class T>
std::string write_error(const T& record) {
    const auto written = record.write();
    return written ? std::string("no error") : written.error().message();
}

inline void put_u16(Bytes& bytes, std::size_t at, std::uint16_t value) {
    bytes.at(at) = static_cast<std::uint8_t>(value);
    bytes.at(at + 1) = static_cast<std::uint8_t>(value >> 8);
}

} // namespace vosk_network_zarn_test
