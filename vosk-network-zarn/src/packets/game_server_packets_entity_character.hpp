#pragma once

// The game server packet that brings another player's character into view. The record is read
// from its packet (`read`) and, for tests and fake servers, written back (`write`). Plain
// values; the conversions are stateless and safe from any thread.

#include <array>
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
#include "vosk-network-zarn/src/packets/common_packets_items.hpp"
#include "vosk-network-zarn/src/packets/common_packets_status_effects.hpp"
#include "vosk-network-zarn/src/packets/common_packets_values.hpp"
#include "vosk-network-zarn/src/packets/game_server_packets_entity_spawn.hpp"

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

    static constexpr std::uint32_t personal_store_flag = 1u << 1;
    static constexpr std::array<vosk_data::AmmoIndex, 3> ammo_order = {
        vosk_data::AmmoIndex::Arrow, vosk_data::AmmoIndex::Bullet, vosk_data::AmmoIndex::Throw};
    static constexpr std::array<vosk_data::VehiclePartIndex, 4> vehicle_order = {
        vosk_data::VehiclePartIndex::Body, vosk_data::VehiclePartIndex::Engine, vosk_data::VehiclePartIndex::Leg,
        vosk_data::VehiclePartIndex::Arms};
    static void fields(auto& io, auto& r) {
        auto& info = r.character_info;
        spawned_entity_fields(io, r);
        io("gender", info.gender, wire::character_gender_u8);
        io("move_speed", r.move_speed.speed, wire::saturating<std::uint16_t>);
        io("passive_attack_speed", r.passive_attack_speed, wire::narrow<std::uint16_t>);
        io.ignored(wire::u8, std::uint8_t{0});
        io("face", info.face, wire::truncate<std::uint32_t>);
        io("hair", info.hair, wire::truncate<std::uint32_t>);
        io("equipment", r.equipment, wire::equipment_visible_part);
        for (const auto ammo : ammo_order) {
            io("equipment", r.equipment.equipped_ammo[static_cast<std::size_t>(ammo)], wire::equipment_ammo_part);
        }
        io("job", info.job, wire::u16);
        io("level", r.level.level, wire::narrow<std::uint8_t>);
        for (const auto part : vehicle_order) {
            io("equipment", r.equipment.equipped_vehicle[static_cast<std::size_t>(part)],
               wire::EquipmentItemPart{vosk_data::ItemType::Vehicle});
        }
        io("position", r.position.z, wire::saturating<std::uint16_t>);
        std::uint32_t flags = r.personal_store_info ? personal_store_flag : 0;
        io("personal_store_info", flags, wire::u32);
        io("name", info.name, wire::null_terminated_utf8);
        io("status_effects", r.status_effects, wire::status_effects_values);
        if ((flags & personal_store_flag) != 0) {
            io.present("personal_store_info", r.personal_store_info, wire::described([](auto& store_io, auto& store) {
                           store_io("skin", store.first, wire::narrow<std::uint16_t>);
                           store_io("title", store.second, wire::null_terminated_utf8);
                       }));
        }
        io.attempt("clan_membership", r.clan_membership, wire::described([](auto& clan_io, auto& clan) {
                       clan_io("id", clan.clan_unique_id.value, wire::narrow_nonzero<std::uint32_t>);
                       clan_io("mark", clan.mark, wire::clan_mark_u32);
                       clan_io("level", clan.level.value, wire::narrow_nonzero<std::uint8_t>);
                       clan_io("position", clan.position, wire::clan_member_position_u8);
                       clan_io("name", clan.name, wire::null_terminated_utf8);
                   }));
    }
    VOSK_CHECKED_RECORD(PacketServerSpawnEntityCharacter);
};

} // namespace vosk_network_zarn
