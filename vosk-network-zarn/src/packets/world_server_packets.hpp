#pragma once

// The world server's packets to the client, except the character list. Each record reads from its
// packet (`read`, which checks the command first and ignores bytes after the last field) and, for
// tests and fake servers, converts into one (`write`). Plain values; the conversions are
// stateless and safe from any thread.

#include <cstdint>
#include <string>
#include <variant>

#include "vosk-game-common/src/character_delete_time.hpp"
#include "vosk-network-common/src/packet.hpp"
#include "vosk-network-zarn/src/packets/packet_fields.hpp"

namespace vosk_network_zarn::world_server_packets {

using vosk_network_common::Packet;
using vosk_network_common::PacketResult;

// Status 0 accepts; 1 to 4 refuse; 5 and above do not read. One further value follows on the wire;
// it is read, not kept, and written as 0.
struct PacketConnectionReply {
    static constexpr std::uint16_t command = 0x70C;
    std::uint8_t status = 0;
    std::uint32_t packet_sequence_id = 0;
    static void fields(auto& io, auto& r) {
        io("status", r.status, wire::ranged_u8<0, 4>);
        io("packet_sequence_id", r.packet_sequence_id, wire::u32);
        io.ignored(wire::u32, std::uint32_t{0});
    }
    VOSK_RECORD(PacketConnectionReply);
};

// Result 0 created; 2 name already exists; 3 invalid value; 4 no more slots; 1 and 5 failed; 6 and
// above do not read.
struct PacketServerCreateCharacterReply {
    static constexpr std::uint16_t command = 0x713;
    std::uint8_t result = 0;
    bool flag = false;
    static void fields(auto& io, auto& r) {
        io("result", r.result, wire::ranged_u8<0, 5>);
        io("flag", r.flag, wire::bool_u8);
    }
    VOSK_RECORD(PacketServerCreateCharacterReply);
};

// The wire's seconds field: all bits set is a failure, 0 a cancellation, anything else the time
// until a started deletion completes, of which at most 3600 s (the full delay) are kept.
struct PacketServerDeleteCharacterReply {
    static constexpr std::uint16_t command = 0x714;
    struct Failed {
        friend bool operator==(const Failed&, const Failed&) = default;
    };
    struct Cancelled {
        friend bool operator==(const Cancelled&, const Cancelled&) = default;
    };
    struct Started {
        vosk_game_common::CharacterDeleteTime delete_time;
        friend bool operator==(const Started&, const Started&) = default;
    };
    std::variant<Failed, Cancelled, Started> result;
    std::string name;
    // Hand-written: the layout is one number whose value picks the alternative.
    struct Seconds {
        vosk_game_common::CharacterDeleteTime::Clock::time_point now;
        PacketResult<void> read(vosk_network_common::PacketReader& reader,
                                std::variant<Failed, Cancelled, Started>& result) const;
        void write(vosk_network_common::PacketWriter& writer,
                   const std::variant<Failed, Cancelled, Started>& result) const;
    };
    static void fields(auto& io, auto& r, vosk_game_common::CharacterDeleteTime::Clock::time_point now) {
        io("result", r.result, Seconds{now});
        io("name", r.name, wire::null_terminated_utf8);
    }

    // `now` dates a started deletion.
    [[nodiscard]] static PacketResult<PacketServerDeleteCharacterReply>
    read(const Packet& packet, vosk_game_common::CharacterDeleteTime::Clock::time_point now =
                                   vosk_game_common::CharacterDeleteTime::Clock::now());
    // A started deletion sends its remaining whole seconds, rounded up and at least 1.
    [[nodiscard]] Packet write(vosk_game_common::CharacterDeleteTime::Clock::time_point now =
                                   vosk_game_common::CharacterDeleteTime::Clock::now()) const;
    friend bool operator==(const PacketServerDeleteCharacterReply&, const PacketServerDeleteCharacterReply&) = default;
};

// Where the game server is. The port comes first here, unlike in the server-select reply.
struct PacketServerMoveServer {
    static constexpr std::uint16_t command = 0x711;
    std::uint16_t port = 0;
    std::uint32_t login_token = 0;
    std::uint32_t packet_codec_seed = 0;
    std::string ip;
    static void fields(auto& io, auto& r) {
        io("port", r.port, wire::u16);
        io("login_token", r.login_token, wire::u32);
        io("packet_codec_seed", r.packet_codec_seed, wire::u32);
        io("ip", r.ip, wire::null_terminated_utf8);
    }
    VOSK_RECORD(PacketServerMoveServer);
};

// The world server's answer to a return to character selection: no record, its payload is not
// read.
inline constexpr std::uint16_t return_to_character_select_command = 0x71C;

// The seconds a started deletion announces: its remaining time rounded up, at least 1 (0 would
// read back as a cancellation).
[[nodiscard]] std::uint32_t delete_seconds_remaining(const vosk_game_common::CharacterDeleteTime& delete_time,
                                                     vosk_game_common::CharacterDeleteTime::Clock::time_point now);

} // namespace vosk_network_zarn::world_server_packets
