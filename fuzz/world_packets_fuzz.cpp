// The client's readers of world-server packets over arbitrary payloads. The first two bytes are
// the command (little-endian), the rest the payload.

#include <chrono>
#include <cstdint>
#include <vector>

#include "fuzz/fuzz_target.hpp"
#include "fuzz/packet_fuzz_input.hpp"
#include "vosk-network-zarn/src/packets/world_server_packets.hpp"
#include "vosk-network-zarn/src/packets/world_server_packets_character_list.hpp"

namespace {

using namespace vosk_network_zarn::world_server_packets;
using vosk_fuzz::input_of;
using vosk_game_common::CharacterDeleteTime;
using vosk_game_common::CharacterListItem;
using vosk_network_common::Packet;

// Splits each input into a command and a payload and hands the payload to the reader registered
// for that command. Results are dropped, so a reader may refuse a payload but must not crash on
// it. Character list and delete replies hold times relative to the present, and this fixed instant
// stands in for the clock in both writing and reading, so one input takes the same path on every
// run.
const CharacterDeleteTime::Clock::time_point now{std::chrono::seconds(1'800'000'000)};

// Builds four characters of levels 10 to 13, each with one equipped item. The second also awaits
// deletion, so one list holds entries with and without a delete time.
PacketServerCharacterList sample_list() {
    PacketServerCharacterList list;
    for (int i = 0; i < 4; ++i) {
        CharacterListItem item;
        item.info.name = "Character";
        item.level.level = 10 + i;
        if (i == 1) {
            item.delete_time = CharacterDeleteTime::from_seconds_remaining(600, now);
        }
        item.equipment.equipped_items[1] =
            vosk_game_common::EquipmentItem{.item = {vosk_data::ItemType::Head, 12}, .life = 1000, .grade = 2};
        list.characters.push_back(item);
    }
    return list;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // No packet comes back when the input cannot be turned into one; there is then no command to
    // choose by.
    const auto input = vosk_fuzz::packet_from_input(data, size);
    if (!input) {
        return 0;
    }
    const auto command = input->command;
    const Packet& packet = *input;
    // Case labels must be distinct constants, so two packet types sharing a command would fail to
    // compile here. A new reader needs its own case as well as a seed below.
    switch (command) {
    case PacketConnectionReply::command:
        (void)PacketConnectionReply::read(packet);
        break;
    case PacketServerCharacterList::command:
        (void)PacketServerCharacterList::read(packet, now);
        break;
    case PacketServerCreateCharacterReply::command:
        (void)PacketServerCreateCharacterReply::read(packet);
        break;
    case PacketServerDeleteCharacterReply::command:
        (void)PacketServerDeleteCharacterReply::read(packet, now);
        break;
    case PacketServerMoveServer::command:
        (void)PacketServerMoveServer::read(packet);
        break;
    // An unknown command ends the run without calling a reader, so seeds with valid commands
    // matter: a mutation has to hit both command bytes to get past this.
    default:
        break;
    }
    return 0;
}

std::vector<std::vector<std::uint8_t>> vosk_fuzz_seeds() {
    using Reply = PacketServerDeleteCharacterReply;
    // Each case of the switch has at least one seed, and the delete reply has two, one for each of
    // its forms, started and cancelled.
    return {
        input_of(PacketConnectionReply{0, 9}.write()),
        input_of(sample_list().write(now)),
        input_of(PacketServerCreateCharacterReply{0, true}.write()),
        input_of(Reply{Reply::Started{CharacterDeleteTime::from_seconds_remaining(3600, now)}, "Character"}.write(now)),
        input_of(Reply{Reply::Cancelled{}, "Character"}.write(now)),
        input_of(PacketServerMoveServer{29300, 1, 2, "127.0.0.1"}.write()),
    };
}
