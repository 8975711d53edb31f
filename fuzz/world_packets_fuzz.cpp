// The client's readers of world-server packets over arbitrary payloads. The first two bytes are
// the command (little-endian), the rest the payload.

#include <chrono>
#include <cstdint>
#include <vector>

#include "fuzz/fuzz_target.hpp"
#include "vosk-network-zarn/src/packets/world_server_packets.hpp"
#include "vosk-network-zarn/src/packets/world_server_packets_character_list.hpp"

namespace {

using namespace vosk_network_zarn::world_server_packets;
using vosk_game_common::CharacterDeleteTime;
using vosk_game_common::CharacterListItem;
using vosk_network_common::Packet;

const CharacterDeleteTime::Clock::time_point now{std::chrono::seconds(1'800'000'000)};

std::vector<std::uint8_t> seed(const Packet& packet) {
    std::vector<std::uint8_t> bytes{static_cast<std::uint8_t>(packet.command),
                                    static_cast<std::uint8_t>(packet.command >> 8)};
    bytes.insert(bytes.end(), packet.payload().begin(), packet.payload().end());
    return bytes;
}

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
    if (size < 2) {
        return 0;
    }
    const auto command = static_cast<std::uint16_t>(data[0] | data[1] << 8);
    const Packet packet = Packet::with_data(command, std::vector<std::uint8_t>(data + 2, data + size));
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
    default:
        break;
    }
    return 0;
}

std::vector<std::vector<std::uint8_t>> vosk_fuzz_seeds() {
    using Reply = PacketServerDeleteCharacterReply;
    return {
        seed(PacketConnectionReply{0, 9}.write()),
        seed(sample_list().write(now)),
        seed(PacketServerCreateCharacterReply{0, true}.write()),
        seed(Reply{Reply::Started{CharacterDeleteTime::from_seconds_remaining(3600, now)}, "Character"}.write(now)),
        seed(Reply{Reply::Cancelled{}, "Character"}.write(now)),
        seed(PacketServerMoveServer{29300, 1, 2, "127.0.0.1"}.write()),
    };
}
