// The client's readers of login-server packets over arbitrary payloads. The first two bytes are
// the command (little-endian), the rest the payload.

#include <cstdint>
#include <vector>

#include "fuzz/fuzz_target.hpp"
#include "fuzz/packet_fuzz_input.hpp"
#include "vosk-network-zarn/src/packets/login_server_packets.hpp"

namespace {

using namespace vosk_network_zarn::login_server_packets;
using vosk_fuzz::input_of;
using vosk_network_common::Packet;

} // namespace

// Turns the input into a packet and hands it to the reader whose command matches, discarding what
// it returns. The seeds come from the writers of the same records, so each starts with a command
// that the switch knows, and mutations of the payload reach that reader.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto input = vosk_fuzz::packet_from_input(data, size);
    if (!input) {
        return 0;
    }
    const auto command = input->command;
    const Packet& packet = *input;
    // The bytes 0x01 0x02 give command 0x0201. A command without a case is ignored, so changing
    // the first two bytes usually ends the run here.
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
    // `input_of` puts the command in front in the byte order that `packet_from_input` expects. The
    // login reply is written once with two servers and once with an empty list.
    return {
        input_of(PacketConnectionReply{2, 77}.write()),
        input_of(PacketServerLoginReply{0, {{1, "Aurora"}, {2, "Borealis"}}}.write()),
        input_of(PacketServerLoginReply{3, {}}.write()),
        input_of(PacketServerChannelList{1, {{0, "One"}, {1, "Two"}}}.write()),
        input_of(PacketServerSelectServer{0, 5, 6, "127.0.0.1", 29200}.write()),
    };
}
