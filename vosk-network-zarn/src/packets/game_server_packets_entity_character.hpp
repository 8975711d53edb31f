#pragma once

// The game server packet that brings another player's character into view. The record is read
// from its packet (`read`) and, for tests and fake servers, written back (`write`). Plain
// values; the conversions are stateless and safe from any thread.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "vosk-core/src/expected.hpp"
#include "vosk-file-readers/src/reader.hpp"
#include "vosk-game-common/src/active_status_effect.hpp"
#include "vosk-game-common/src/character_info.hpp"
#include "vosk-game-common/src/character_state.hpp"
#include "vosk-game-common/src/equipment.hpp"
#include "vosk-game-common/src/messages/client_entity_id.hpp"
#include "vosk-game-common/src/messages/spawn_command_state.hpp"
#include "vosk-game-common/src/messages/spawn_entity_character.hpp"
#include "vosk-network-common/src/packet.hpp"

namespace vosk_network_zarn {

using vosk_game_common::ClientEntityId;
using vosk_network_common::Packet;
using vosk_network_common::PacketResult;

// The reader fills the `CharacterInfo` fields the packet does not carry with fixed values (revive
// zone 1, everything else 0) and never fails on the clan part at the end: anything wrong there
// leaves `clan_membership` empty. Move speed and z travel as u16: the writer clamps and truncates
// them.
struct PacketServerSpawnEntityCharacter {
    static constexpr std::uint16_t command = 0x793;
    vosk_game_common::CharacterInfo character_info;
    vosk_game_common::SpawnCommandState spawn_command_state;
    ClientEntityId entity_id;
    vosk_game_common::Equipment equipment;
    vosk_game_common::HealthPoints health;
    vosk_game_common::Level level;
    vosk_game_common::MoveMode move_mode = vosk_game_common::MoveMode::Walk;
    vosk_game_common::MoveSpeed move_speed;
    std::int32_t passive_attack_speed = 0;
    vosk_file_readers::Vec3<float> position;
    vosk_game_common::StatusEffectTable status_effects{};
    vosk_game_common::Team team;
    // The store's skin and title while the character runs a personal store.
    std::optional<std::pair<std::int32_t, std::string>> personal_store_info;
    std::optional<vosk_game_common::CharacterClanMembership> clan_membership;
    [[nodiscard]] static PacketResult<PacketServerSpawnEntityCharacter> read(const Packet& packet);
    [[nodiscard]] vosk_core::Result<Packet> write() const;
    friend bool operator==(const PacketServerSpawnEntityCharacter&, const PacketServerSpawnEntityCharacter&) = default;
};

} // namespace vosk_network_zarn
