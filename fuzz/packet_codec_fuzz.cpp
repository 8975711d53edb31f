// The codec's receive path over arbitrary frames, as the connection drives it.

#include <algorithm>
#include <cstdlib>

#include "fuzz/fuzz_target.hpp"
#include "testing/servers/packet_codec_keys_generator.hpp"
#include "vosk-network-zarn/src/packet_codec.hpp"

namespace {

// Decrypts a frame in two steps, the header for its length and then the body, and aborts if an
// accepted body states an impossible plain length. The seeds are encrypted by a server codec set
// up with the same keys and the same second argument as the client codec.
const vosk_network_zarn::PacketCodecKeys& keys() {
    static const auto k = vosk_testing_servers::generate_packet_codec_keys(7);
    return k;
}

const vosk_network_zarn::PacketCodec& client() {
    static const auto codec = vosk_network_zarn::PacketCodec::init(keys(), 99);
    return *codec;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 6) {
        return 0;
    }
    // Decryption works in place, and the fuzzer's input must not be changed.
    std::vector<std::uint8_t> buffer(data, data + size);
    const std::size_t length = client().decrypt_packet_header(buffer);
    // A length beyond the buffer would make the span below reach past its end.
    if (length < 6 || length > 4096 || length > buffer.size()) {
        return 0;
    }
    if (client().decrypt_packet_body(std::span<std::uint8_t>(buffer.data(), length))) {
        // Little-endian: bytes 0x10 0x00 give 16. It may be smaller than `length`, but never below
        // the 6-byte header.
        const std::size_t plain = buffer[0] | buffer[1] << 8;
        if (plain < 6 || plain > length) {
            std::abort();
        }
    }
    return 0;
}

std::vector<std::vector<std::uint8_t>> vosk_fuzz_seeds() {
    auto server = vosk_network_zarn::ServerPacketCodec::init(keys(), 99);
    std::vector<std::vector<std::uint8_t>> seeds;
    for (std::size_t n : {0, 10, 200}) {
        // For n = 10 the frame has 19 bytes while its size field says 16; the 3 extra bytes match
        // the last argument of `encrypt_frame`.
        std::vector<std::uint8_t> frame(6 + n + 3, 0x33);
        const auto frame_size = static_cast<std::uint16_t>(6 + n);
        frame[0] = static_cast<std::uint8_t>(frame_size);
        frame[1] = static_cast<std::uint8_t>(frame_size >> 8);
        frame[2] = 0x10;
        frame[3] = 0x07;
        // The three seeds get different values here: 0, 90 and 1800, then 0, 10 and 8.
        server->encrypt_frame(frame, static_cast<std::uint16_t>(n * 9), static_cast<std::uint8_t>(n % 16), 3);
        seeds.push_back(std::move(frame));
    }
    return seeds;
}
