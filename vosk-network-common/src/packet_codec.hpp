#pragma once

// The interface of a packet scrambler. One boxed instance per connection; its operations do not
// change its state after construction.

#include <cstdint>
#include <span>

namespace vosk_network_common {

class PacketCodec {
public:
    virtual ~PacketCodec() = default;

    // The seed the codec was built from; 0 when it was not built from a seed.
    [[nodiscard]] virtual std::uint32_t get_seed() const = 0;
    // Unscrambles the head at the front of `buffer` (at least 6 bytes) in place and returns the
    // frame's total length on the wire (head, payload and padding).
    [[nodiscard]] virtual std::size_t decrypt_packet_header(std::span<std::uint8_t> buffer) const = 0;
    // Unscrambles the payload of the whole frame in place and checks its checksum. On success
    // bytes 0-1 hold the plain size (head + payload) and bytes 2-3 the command.
    [[nodiscard]] virtual bool decrypt_packet_body(std::span<std::uint8_t> buffer) const = 0;
    // Scrambles a frame (u16 size, u16 command, u16 0, payload) in place; its length is unchanged.
    virtual void encrypt_packet(std::span<std::uint8_t> buffer) const = 0;
};

} // namespace vosk_network_common
