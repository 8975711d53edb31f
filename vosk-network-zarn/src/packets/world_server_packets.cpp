/*
 * Supplies the conversions of the world server's records. The deletion reply stands apart from the
 * codec lines because its conversion depends on a time: `read` and `write` hand `now` through
 * `fields` to `Seconds`, which maps one number to or from the result alternatives.
 */
#include "vosk-network-zarn/src/packets/world_server_packets.hpp"

#include <algorithm>
#include <chrono>

#include "vosk-core/src/overloaded.hpp"
#include "vosk-network-zarn/src/packets/packet_field_io.hpp"

namespace vosk_network_zarn::world_server_packets {

using vosk_game_common::CharacterDeleteTime;
using vosk_network_common::PacketReader;
using vosk_network_common::PacketWriter;

namespace {

constexpr std::uint32_t delete_failed = 0xFFFFFFFF;
constexpr std::uint32_t delete_cancelled = 0;

} // namespace

std::uint32_t delete_seconds_remaining(const CharacterDeleteTime& delete_time,
                                       CharacterDeleteTime::Clock::time_point now) {
    // Rounding up turns 1.2 s into 2, so a started deletion is not announced as shorter than it
    // is.
    const auto remaining = std::chrono::ceil<std::chrono::seconds>(delete_time.get_time_until_delete(now));
    // The clamp must precede the cast: a count of -1 would otherwise become 0xFFFFFFFF, the
    // failure value.
    return static_cast<std::uint32_t>(std::max<std::chrono::seconds::rep>(remaining.count(), 1));
}

VOSK_RECORD_CODEC(PacketConnectionReply)
VOSK_RECORD_CODEC(PacketServerCreateCharacterReply)
VOSK_RECORD_CODEC(PacketServerMoveServer)

PacketResult<void>
PacketServerDeleteCharacterReply::Seconds::read(PacketReader& reader,
                                                std::variant<Failed, Cancelled, Started>& result) const {
    VOSK_TRY(const auto seconds, reader.read_u32());
    // The failure value assigns nothing and relies on `result` still holding `Failed`, the
    // variant's first alternative and so its default. Reordering the alternatives or passing in a
    // used variant would break that.
    if (seconds == delete_cancelled) {
        result = Cancelled{};
    } else if (seconds != delete_failed) {
        result = Started{CharacterDeleteTime::from_seconds_remaining(seconds, now)};
    }
    return {};
}

void PacketServerDeleteCharacterReply::Seconds::write(PacketWriter& writer,
                                                      const std::variant<Failed, Cancelled, Started>& result) const {
    // The visitor's lambdas must all return the same type, here std::uint32_t.
    wire::u32.write(
        writer,
        std::visit(vosk_core::Overloaded{
                       [](const Failed&) { return delete_failed; }, [](const Cancelled&) { return delete_cancelled; },
                       [&](const Started& started) { return delete_seconds_remaining(started.delete_time, now); }},
                   result));
}

PacketResult<PacketServerDeleteCharacterReply>
PacketServerDeleteCharacterReply::read(const Packet& packet, CharacterDeleteTime::Clock::time_point now) {
    if (packet.command != command) {
        return std::unexpected(vosk_network_common::PacketError::InvalidPacket);
    }
    return read_fields<PacketServerDeleteCharacterReply>(packet, now);
}

Packet PacketServerDeleteCharacterReply::write(CharacterDeleteTime::Clock::time_point now) const {
    return write_record_as(command, *this, now);
}

} // namespace vosk_network_zarn::world_server_packets
