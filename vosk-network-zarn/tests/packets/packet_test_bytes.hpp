#pragma once

// Helpers for the packet tests: a payload as bytes, one field codec run through the generic reader
// and writer, the two read failures, and a record written and read straight back.

#include <cstddef>
#include <cstdint>
#include <expected>
#include <vector>

#include <gtest/gtest.h>

#include "vosk-network-common/src/packet.hpp"
#include "vosk-network-zarn/src/packets/packet_field_io.hpp"

namespace vosk_network_zarn_test {

using Bytes = std::vector<std::uint8_t>;

// Runs `write` on a fresh writer and returns the payload.
template <class F>
Bytes written(F&& write) {
    vosk_network_common::PacketWriter writer(0);
    write(writer);
    return writer.data();
}

// `T` read from the bytes by one field codec, through the generic field reader.
template <class T, class C>
vosk_network_common::PacketResult<T> read_by(const Bytes& bytes, const C& codec) {
    vosk_network_common::PacketReader reader(bytes);
    return vosk_network_zarn::read_part<T>(reader, codec);
}

// What one field codec writes of `value`, through the generic field writer; a refusal fails the
// test.
template <class T, class C>
Bytes written_by(const T& value, const C& codec) {
    return written([&](auto& w) { EXPECT_TRUE(vosk_network_zarn::write_part(w, value, codec, "field")); });
}

// A successful read of `value`, for comparisons where the value itself is optional.
template <class T>
vosk_network_common::PacketResult<T> ok(T value) {
    return value;
}

inline const auto invalid_packet = std::unexpected(vosk_network_common::PacketError::InvalidPacket);
inline const auto unexpected_eof = std::unexpected(vosk_network_common::PacketError::UnexpectedEof);

inline Bytes payload(const vosk_network_common::Packet& p) {
    const auto bytes = p.payload();
    return Bytes(bytes.begin(), bytes.end());
}

// The record's packet carries its command and reads back as the record.
template <class R>
void expect_written_record_reads_back(const R& record) {
    const vosk_network_common::Packet packet = record.write();
    EXPECT_EQ(packet.command, R::command);
    EXPECT_EQ(R::read(packet), record);
}

// Every proper prefix of the payload fails to read (`at`: the reader's clock, for records that
// need one).
template <class R, class... Now>
void expect_every_cut_payload_fails(const vosk_network_common::Packet& packet, Now... at) {
    const Bytes bytes = payload(packet);
    for (std::size_t size = 0; size < bytes.size(); ++size) {
        const auto cut = R::read(
            vosk_network_common::Packet::with_data(R::command, Bytes(bytes.begin(), bytes.begin() + size)), at...);
        EXPECT_FALSE(cut.has_value()) << "cut at " << size;
    }
}

} // namespace vosk_network_zarn_test
