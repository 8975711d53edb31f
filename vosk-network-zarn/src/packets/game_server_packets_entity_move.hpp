/*
 * Describes the wire layout of each movement, combat and emote record once, in its `fields`
 * function, which serves reading and writing alike. The order of the `io` calls is the order on
 * the wire, while the order of the data members has no effect on it. Changing a call therefore
 * changes both directions together. Most layouts are fixed; the move record varies with its
 * command, and the toggle record may end early.
 */
#pragma once

// Game server packets that move entities, make them attack and take damage, and toggle their move
// mode or play emotes. Each record is read from its packet (`read`) and, for tests and fake servers,
// written back (`write`). Plain values; the conversions are stateless and safe from any thread.

#include <cstdint>
#include <optional>

#include "vosk-core/src/expected.hpp"
#include "vosk-data/src/ids.hpp"
#include "vosk-file-readers/src/reader.hpp"
#include "vosk-game-common/src/character_state.hpp"
#include "vosk-game-common/src/damage.hpp"
#include "vosk-game-common/src/messages/client_entity_id.hpp"
#include "vosk-network-common/src/packet.hpp"
#include "vosk-network-zarn/src/packets/common_packets_values.hpp"

namespace vosk_network_zarn {

using vosk_game_common::ClientEntityId;
using vosk_network_common::Packet;
using vosk_network_common::PacketResult;

// Carried by two commands: with a move mode byte, or without it.
struct PacketServerMoveEntity {
    // There is no single `command` constant here, so read and write are hand-written: read accepts
    // either value, and write picks one from move_mode.
    static constexpr std::uint16_t command_with_move_mode = 0x797;
    static constexpr std::uint16_t command_without_move_mode = 0x79a;
    ClientEntityId entity_id;
    // Optional because an entity may move without a target; the attack record below holds a plain
    // id instead.
    std::optional<ClientEntityId> target_entity_id;
    std::uint16_t distance = 0;
    float x = 0.0f;
    float y = 0.0f;
    std::uint16_t z = 0;
    // Stays empty when read from the command without a mode; setting it makes write choose the
    // other command.
    std::optional<vosk_game_common::MoveMode> move_mode;
    static void fields(auto& io, auto& r) {
        io("entity_id", r.entity_id, wire::entity_id);
        io("target_entity_id", r.target_entity_id, wire::option_entity_id);
        io("distance", r.distance, wire::u16);
        io("x", r.x, wire::f32);
        io("y", r.y, wire::f32);
        io("z", r.z, wire::u16);
        // The command alone decides whether the byte exists. On writing, it was chosen from
        // move_mode, so a value is there whenever this branch runs.
        if (io.command() == command_with_move_mode) {
            io.present("move_mode", r.move_mode, wire::move_mode_u8);
        }
    }
    VOSK_RECORD(PacketServerMoveEntity);
};

struct PacketServerStopMoveEntity {
    static constexpr std::uint16_t command = 0x796;
    ClientEntityId entity_id;
    float x = 0.0f;
    float y = 0.0f;
    std::uint16_t z = 0;
    static void fields(auto& io, auto& r) {
        io("entity_id", r.entity_id, wire::entity_id);
        io("x", r.x, wire::f32);
        io("y", r.y, wire::f32);
        io("z", r.z, wire::u16);
    }
    VOSK_RECORD(PacketServerStopMoveEntity);
};

// z travels as a signed 16-bit value; the writer clamps and truncates it.
struct PacketServerAdjustPosition {
    static constexpr std::uint16_t command = 0x770;
    ClientEntityId entity_id;
    vosk_file_readers::Vec3<float> position;
    static void fields(auto& io, auto& r) {
        io("entity_id", r.entity_id, wire::entity_id);
        // One codec covers all three coordinates, with x and y as floats. By the rule above, a z
        // of 70000 goes out as 32767 and -3.7 as -3.
        io("position", r.position, wire::xy_f32_z_i16);
    }
    VOSK_RECORD(PacketServerAdjustPosition);
};

struct PacketServerTeleport {
    static constexpr std::uint16_t command = 0x7a8;
    ClientEntityId entity_id;
    // A record built without a zone names zone 1; reading replaces this value.
    vosk_data::ZoneId zone_id{1};
    float x = 0.0f;
    float y = 0.0f;
    std::uint8_t run_mode = 0;
    std::uint8_t ride_mode = 0;
    static void fields(auto& io, auto& r) {
        io("entity_id", r.entity_id, wire::entity_id);
        io("zone_id", r.zone_id, wire::made_id<std::uint16_t>);
        io("x", r.x, wire::f32);
        io("y", r.y, wire::f32);
        io("run_mode", r.run_mode, wire::u8);
        io("ride_mode", r.ride_mode, wire::u8);
    }
    VOSK_RECORD(PacketServerTeleport);
};

struct PacketServerAttackEntity {
    static constexpr std::uint16_t command = 0x798;
    ClientEntityId entity_id;
    // Required, unlike the target of a move: the codec used for it has no empty state.
    ClientEntityId target_entity_id;
    std::uint16_t distance = 0;
    float x = 0.0f;
    float y = 0.0f;
    std::uint16_t z = 0;
    static void fields(auto& io, auto& r) {
        io("entity_id", r.entity_id, wire::entity_id);
        io("target_entity_id", r.target_entity_id, wire::entity_id);
        io("distance", r.distance, wire::u16);
        io("x", r.x, wire::f32);
        io("y", r.y, wire::f32);
        io("z", r.z, wire::u16);
    }
    VOSK_RECORD(PacketServerAttackEntity);
};

// The writer clamps the damage amount to 2047.
struct PacketServerDamageEntity {
    static constexpr std::uint16_t command = 0x799;
    ClientEntityId attacker_entity_id;
    ClientEntityId defender_entity_id;
    vosk_game_common::Damage damage;
    bool is_killed = false;
    bool is_immediate = false;
    static void fields(auto& io, auto& r) {
        io("attacker_entity_id", r.attacker_entity_id, wire::entity_id);
        io("defender_entity_id", r.defender_entity_id, wire::entity_id);
        // Takes the whole record rather than `r.damage`, because is_killed and is_immediate travel
        // with the damage and have no field of their own here.
        io("damage", r, wire::damage_word_of);
    }
    VOSK_RECORD(PacketServerDamageEntity);
};

// The numeric values 0 to 3 do not travel. The order matters all the same, since the list of wire
// bytes in `fields` matches these names by position.
enum class PacketServerMoveToggleType : std::uint8_t { Walk, Run, Drive, Sit };

// The run speed is an optional tail.
struct PacketServerMoveToggle {
    static constexpr std::uint16_t command = 0x782;
    ClientEntityId entity_id;
    PacketServerMoveToggleType toggle_type = PacketServerMoveToggleType::Walk;
    std::optional<std::int32_t> run_speed;
    static void fields(auto& io, auto& r) {
        io("entity_id", r.entity_id, wire::entity_id);
        // Walk is sent as 2, Run as 3, Drive as 4 and Sit as 1; a reordered or new enumerator
        // needs the same change in this list.
        io("toggle_type", r.toggle_type, wire::mapped_u8<2, 3, 4, 1>);
        // The 2 is the byte size of the u16 that follows and must change with it. Being a tail,
        // this has to remain the last field.
        io.tail("run_speed", r.run_speed, 2, wire::narrow<std::uint16_t>);
    }
    VOSK_CHECKED_RECORD(PacketServerMoveToggle);
};

struct PacketServerUseEmote {
    static constexpr std::uint16_t command = 0x781;
    ClientEntityId entity_id;
    vosk_data::MotionId motion_id;
    bool is_stop = false;
    static void fields(auto& io, auto& r) {
        // The motion comes first and the entity id last, whereas the other records here start with
        // an entity id.
        io("motion_id", r.motion_id, wire::id_u16);
        io("is_stop", r.is_stop, wire::flag_u16<0x8000>);
        io("entity_id", r.entity_id, wire::entity_id);
    }
    VOSK_RECORD(PacketServerUseEmote);
};

} // namespace vosk_network_zarn
