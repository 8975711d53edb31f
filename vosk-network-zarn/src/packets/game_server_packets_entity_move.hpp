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

namespace vosk_network_zarn {

using vosk_game_common::ClientEntityId;
using vosk_network_common::Packet;
using vosk_network_common::PacketResult;

// Carried by two commands: with a move mode byte, or without it.
struct PacketServerMoveEntity {
    static constexpr std::uint16_t command_with_move_mode = 0x797;
    static constexpr std::uint16_t command_without_move_mode = 0x79a;
    ClientEntityId entity_id;
    std::optional<ClientEntityId> target_entity_id;
    std::uint16_t distance = 0;
    float x = 0.0f;
    float y = 0.0f;
    std::uint16_t z = 0;
    std::optional<vosk_game_common::MoveMode> move_mode;
    [[nodiscard]] static PacketResult<PacketServerMoveEntity> read(const Packet& packet);
    [[nodiscard]] Packet write() const;
    friend bool operator==(const PacketServerMoveEntity&, const PacketServerMoveEntity&) = default;
};

struct PacketServerStopMoveEntity {
    static constexpr std::uint16_t command = 0x796;
    ClientEntityId entity_id;
    float x = 0.0f;
    float y = 0.0f;
    std::uint16_t z = 0;
    [[nodiscard]] static PacketResult<PacketServerStopMoveEntity> read(const Packet& packet);
    [[nodiscard]] Packet write() const;
    friend bool operator==(const PacketServerStopMoveEntity&, const PacketServerStopMoveEntity&) = default;
};

// z travels as a signed 16-bit value; the writer clamps and truncates it.
struct PacketServerAdjustPosition {
    static constexpr std::uint16_t command = 0x770;
    ClientEntityId entity_id;
    vosk_file_readers::Vec3<float> position;
    [[nodiscard]] static PacketResult<PacketServerAdjustPosition> read(const Packet& packet);
    [[nodiscard]] Packet write() const;
    friend bool operator==(const PacketServerAdjustPosition&, const PacketServerAdjustPosition&) = default;
};

struct PacketServerTeleport {
    static constexpr std::uint16_t command = 0x7a8;
    ClientEntityId entity_id;
    vosk_data::ZoneId zone_id{1};
    float x = 0.0f;
    float y = 0.0f;
    std::uint8_t run_mode = 0;
    std::uint8_t ride_mode = 0;
    [[nodiscard]] static PacketResult<PacketServerTeleport> read(const Packet& packet);
    [[nodiscard]] Packet write() const;
    friend bool operator==(const PacketServerTeleport&, const PacketServerTeleport&) = default;
};

struct PacketServerAttackEntity {
    static constexpr std::uint16_t command = 0x798;
    ClientEntityId entity_id;
    ClientEntityId target_entity_id;
    std::uint16_t distance = 0;
    float x = 0.0f;
    float y = 0.0f;
    std::uint16_t z = 0;
    [[nodiscard]] static PacketResult<PacketServerAttackEntity> read(const Packet& packet);
    [[nodiscard]] Packet write() const;
    friend bool operator==(const PacketServerAttackEntity&, const PacketServerAttackEntity&) = default;
};

// The writer clamps the damage amount to 2047.
struct PacketServerDamageEntity {
    static constexpr std::uint16_t command = 0x799;
    ClientEntityId attacker_entity_id;
    ClientEntityId defender_entity_id;
    vosk_game_common::Damage damage;
    bool is_killed = false;
    bool is_immediate = false;
    [[nodiscard]] static PacketResult<PacketServerDamageEntity> read(const Packet& packet);
    [[nodiscard]] Packet write() const;
    friend bool operator==(const PacketServerDamageEntity&, const PacketServerDamageEntity&) = default;
};

enum class PacketServerMoveToggleType : std::uint8_t { Walk, Run, Drive, Sit };

// The run speed is an optional tail.
struct PacketServerMoveToggle {
    static constexpr std::uint16_t command = 0x782;
    ClientEntityId entity_id;
    PacketServerMoveToggleType toggle_type = PacketServerMoveToggleType::Walk;
    std::optional<std::int32_t> run_speed;
    [[nodiscard]] static PacketResult<PacketServerMoveToggle> read(const Packet& packet);
    [[nodiscard]] vosk_core::Result<Packet> write() const;
    friend bool operator==(const PacketServerMoveToggle&, const PacketServerMoveToggle&) = default;
};

struct PacketServerUseEmote {
    static constexpr std::uint16_t command = 0x781;
    ClientEntityId entity_id;
    vosk_data::MotionId motion_id;
    bool is_stop = false;
    [[nodiscard]] static PacketResult<PacketServerUseEmote> read(const Packet& packet);
    [[nodiscard]] Packet write() const;
    friend bool operator==(const PacketServerUseEmote&, const PacketServerUseEmote&) = default;
};

} // namespace vosk_network_zarn
