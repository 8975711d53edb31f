#pragma once

// The client's packets to the world server. Each record converts into its packet (`write`)
// and, for the server side of tests and fake servers, back from one (`read`, which checks the
// command first and ignores bytes after the last field). Plain values; the conversions are
// stateless and safe from any thread.

#include <cstdint>
#include <string>
#include <variant>

#include "vosk-game-common/src/character_info.hpp"
#include "vosk-network-common/src/packet.hpp"
#include "vosk-network-zarn/src/packets/common_packets_values.hpp"

namespace vosk_network_zarn::world_client_packets {

using vosk_network_common::Packet;
using vosk_network_common::PacketResult;

// The password digest travels in a 32-byte field: a longer text is cut, a shorter one padded.
struct PacketClientConnectRequest {
    static constexpr std::uint16_t command = 0x70B;
    std::uint32_t login_token = 0;
    std::string password_md5;
    static void fields(auto& io, auto& r) {
        io("login_token", r.login_token, wire::u32);
        io("password_md5", r.password_md5, wire::fixed_utf8<32>);
    }
    VOSK_RECORD(PacketClientConnectRequest);
};

struct PacketClientCharacterList {
    static constexpr std::uint16_t command = 0x712;
    static void fields(auto&, auto&) {}
    VOSK_RECORD(PacketClientCharacterList);
};

// The most bytes of name a creation request carries: its payload is seven bytes of choices, the
// name and its terminator.
inline constexpr std::size_t max_character_name_bytes = wire::max_payload_size - 8;

// The request in its wire widths; callers pass the low bits of wider values.
struct PacketClientCreateCharacter {
    static constexpr std::uint16_t command = 0x713;
    vosk_game_common::CharacterGender gender = vosk_game_common::CharacterGender::Male;
    std::uint8_t birth_stone = 0;
    std::uint8_t hair = 0;
    std::uint8_t face = 0;
    std::uint16_t start_point = 0;
    std::string name;
    static void fields(auto& io, auto& r) {
        io("gender", r.gender, wire::character_gender_u8);
        io("birth_stone", r.birth_stone, wire::u8);
        io("hair", r.hair, wire::u8);
        io("face", r.face, wire::u8);
        io.ignored(wire::u8, std::uint8_t{0});
        io("start_point", r.start_point, wire::u16);
        io("name", r.name, wire::null_terminated_utf8);
    }
    VOSK_RECORD(PacketClientCreateCharacter);
};

// `is_delete` starts the deletion; false cancels it.
struct PacketClientDeleteCharacter {
    static constexpr std::uint16_t command = 0x714;
    std::uint8_t slot = 0;
    bool is_delete = false;
    std::string name;
    static void fields(auto& io, auto& r) {
        io("slot", r.slot, wire::u8);
        io("is_delete", r.is_delete, wire::bool_u8);
        io("name", r.name, wire::null_terminated_utf8);
    }
    VOSK_RECORD(PacketClientDeleteCharacter);
};

struct PacketClientSelectCharacter {
    static constexpr std::uint16_t command = 0x715;
    std::uint8_t slot = 0;
    std::string name;
    static void fields(auto& io, auto& r) {
        io("slot", r.slot, wire::u8);
        io.ignored(wire::u16, std::uint16_t{0});
        io("name", r.name, wire::null_terminated_utf8);
    }
    VOSK_RECORD(PacketClientSelectCharacter);
};

// The world server's clan requests: the member list (command byte 8), or this character's level
// and job (15). Other command bytes do not read.
struct PacketClientClanCommand {
    static constexpr std::uint16_t command = 0x7E0;
    struct GetMemberList {
        static void fields(auto&, auto&) {}
        friend bool operator==(const GetMemberList&, const GetMemberList&) = default;
    };
    struct UpdateLevelAndJob {
        std::uint16_t level = 0;
        std::uint16_t job = 0;
        static void fields(auto& io, auto& r) {
            io("level", r.level, wire::u16);
            io("job", r.job, wire::u16);
        }
        friend bool operator==(const UpdateLevelAndJob&, const UpdateLevelAndJob&) = default;
    };
    std::variant<GetMemberList, UpdateLevelAndJob> request{GetMemberList{}};
    static void fields(auto& io, auto& r) { io("request", r.request, wire::variant<std::uint8_t, 8, 15>); }
    VOSK_RECORD(PacketClientClanCommand);
};

} // namespace vosk_network_zarn::world_client_packets
