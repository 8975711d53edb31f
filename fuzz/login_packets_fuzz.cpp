// The client's readers of login-server packets over arbitrary payloads. The first two bytes are
// the command (little-endian), the rest the payload.

#include <cstdint>
#include <vector>

#include "fuzz/fuzz_target.hpp"
#include "vosk-network-zarn/src/packets/login_server_packets.hpp"

namespace {

using namespace vosk_network_zarn::login_server_packets;
using vosk_network_common::Packet;

std::vector<std::uint8_t> seed(const Packet& packet) {
    std::vector<std::uint8_t> bytes{static_cast<std::uint8_t>(packet.command),
                                    static_cast<std::uint8_t>(packet.command >> 8)};
    bytes.insert(bytes.end(), packet.payload().begin(), packet.payload().end());
    return bytes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) {
        return 0;
    }
    const auto command = static_cast<std::uint16_t>(data[0] | data[1] << 8);
    const Packet packet = Packet::with_data(command, std::vector<std::uint8_t>(data + 2, data + size));
    switch (command) {
    case PacketConnectionReply::command:
        (void)PacketConnectionReply::read(packet);
        break;
    case PacketServerLoginReply::command:
        (void)PacketServerLoginReply::read(packet);
        break;
    case PacketServerChannelList::command:
        (void)PacketServerChannelList::read(packet);
        break;
    case PacketServerSelectServer::command:
        (void)PacketServerSelectServer::read(packet);
        break;
    default:
        break;
    }
    return 0;
}

std::vector<std::vector<std::uint8_t>> vosk_fuzz_seeds() {
    return {
        seed(PacketConnectionReply{2, 77}.write()),
        seed(PacketServerLoginReply{0, {{1, "Aurora"}, {2, "Borealis"}}}.write()),
        seed(PacketServerLoginReply{3, {}}.write()),
        seed(PacketServerChannelList{1, {{0, "One"}, {1, "Two"}}}.write()),
        seed(PacketServerSelectServer{0, 5, 6, "127.0.0.1", 29200}.write()),
    };
}
