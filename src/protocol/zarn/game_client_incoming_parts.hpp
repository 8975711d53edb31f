#pragma once

// The decoders of game-server packets, one function per group of commands. Each answers only for
// the commands of its group and gives nothing for any other command.

#include <concepts>
#include <optional>
#include <utility>

#include "vosk-core/src/expected.hpp"
#include "vosk-game-common/src/messages/server_message.hpp"
#include "vosk-network-common/src/packet.hpp"

namespace vosk_client::game_client_incoming {

using vosk_game_common::ServerMessage;
using vosk_network_common::Packet;
namespace msg = vosk_game_common::server_message;
using Decoded = vosk_network_common::PacketResult<std::optional<ServerMessage>>;

// Reads `Record` and turns it into a message with `to_message`, which returns either one message
// alternative or an optional `ServerMessage`.
template <class Record, class ToMessage>
[[nodiscard]] Decoded decode_as(const Packet& packet, ToMessage&& to_message) {
    VOSK_TRY(auto record, Record::read(packet));
    using Result = decltype(to_message(std::move(record)));
    if constexpr (std::same_as<Result, std::optional<ServerMessage>>) {
        return to_message(std::move(record));
    } else {
        return std::optional<ServerMessage>(ServerMessage{to_message(std::move(record))});
    }
}

// Logs the repair-by-item reply, which has no reader.
void log_unimplemented_repair(const Packet& packet);

std::optional<Decoded> decode_entity_packet(const Packet& packet);
std::optional<Decoded> decode_character_packet(const Packet& packet);
std::optional<Decoded> decode_item_packet(const Packet& packet);
std::optional<Decoded> decode_skill_quest_packet(const Packet& packet);
std::optional<Decoded> decode_social_packet(const Packet& packet);

} // namespace vosk_client::game_client_incoming
