#pragma once

// What a client's translation makes of one received packet, and the decoder its table rows share.

#include <concepts>
#include <optional>
#include <utility>
#include <variant>

#include "vosk-game-common/src/messages/server_message.hpp"
#include "vosk-network-common/src/packet.hpp"

namespace vosk_client::protocol {

// A command the client has no row for: logged at info level and skipped.
struct UnhandledPacket {};
// A packet that was read but yields no message (the translation logged what it wanted to).
struct NoMessage {};
using IncomingMessage = std::variant<vosk_game_common::ServerMessage, NoMessage, UnhandledPacket>;

// Reads a packet as `Record` and turns the record into a message with `translate`, which returns
// one `ServerMessage` alternative, a `ServerMessage`, or an optional one (none gives `NoMessage`);
// a read error is returned as it is.
template <class Record, class Translate>
[[nodiscard]] vosk_network_common::PacketResult<IncomingMessage>
decode_message(const vosk_network_common::Packet& packet, Translate translate) {
    auto record = Record::read(packet);
    if (!record) {
        return std::unexpected(record.error());
    }
    using Result = decltype(translate(std::move(*record)));
    using Decoded = vosk_network_common::PacketResult<IncomingMessage>;
    // The message is built where it is returned; the result is not moved again on its way out.
    if constexpr (std::same_as<Result, std::optional<vosk_game_common::ServerMessage>>) {
        auto message = translate(std::move(*record));
        if (!message) {
            return IncomingMessage(NoMessage{});
        }
        return Decoded(std::in_place, std::in_place_index<0>, std::move(*message));
    } else {
        return Decoded(std::in_place, std::in_place_index<0>, translate(std::move(*record)));
    }
}

} // namespace vosk_client::protocol
