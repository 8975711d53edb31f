#pragma once

// Game server packets that change an entity's NPC id, speeds, level, experience, basic stats and
// ability values. Each record is read from its packet (`read`) and, for tests and fake servers,
// written back (`write`; an error names the field whose value the wire cannot carry). Plain
// values; the conversions are stateless and safe from any thread.

#include <cstdint>
#include <optional>

#include "vosk-core/src/expected.hpp"
#include "vosk-data/src/ability_type.hpp"
#include "vosk-data/src/ids.hpp"
#include "vosk-game-common/src/character_state.hpp"
#include "vosk-game-common/src/messages/client_entity_id.hpp"
#include "vosk-network-common/src/packet.hpp"
#include "vosk-network-zarn/src/packets/common_packets_values.hpp"

namespace vosk_network_zarn {

using vosk_game_common::ClientEntityId;
using vosk_network_common::Packet;
using vosk_network_common::PacketResult;

struct PacketServerChangeNpcId {
    static constexpr std::uint16_t command = 0x774;
    ClientEntityId entity_id;
    vosk_data::NpcId npc_id{1};
    static void fields(auto& io, auto& r) {
        io("entity_id", r.entity_id, wire::entity_id);
        io("npc_id", r.npc_id, wire::made_id<std::uint16_t>);
    }
    VOSK_RECORD(PacketServerChangeNpcId);
};

struct PacketServerUpdateSpeed {
    static constexpr std::uint16_t command = 0x7b8;
    ClientEntityId entity_id;
    std::int32_t run_speed = 0;
    std::int32_t passive_attack_speed = 0;
    static void fields(auto& io, auto& r) {
        io("entity_id", r.entity_id, wire::entity_id);
        io("run_speed", r.run_speed, wire::narrow<std::uint16_t>);
        io("passive_attack_speed", r.passive_attack_speed, wire::narrow<std::uint16_t>);
        io.ignored(wire::u8, std::uint8_t{0});
    }
    VOSK_CHECKED_RECORD(PacketServerUpdateSpeed);
};

// Without values the entity only levelled up; with them the values are the player's new ones.
struct PacketServerUpdateLevel {
    struct Values {
        vosk_game_common::Level level;
        vosk_game_common::ExperiencePoints experience_points;
        vosk_game_common::StatPoints stat_points;
        vosk_game_common::SkillPoints skill_points;
        static void fields(auto& io, auto& r) {
            io("level", r.level.level, wire::narrow<std::uint16_t>);
            io("experience_points", r.experience_points.xp, wire::narrow<std::uint32_t>);
            io("stat_points", r.stat_points.points, wire::narrow<std::uint16_t>);
            io("skill_points", r.skill_points.points, wire::narrow<std::uint16_t>);
        }
        friend bool operator==(const Values&, const Values&) = default;
    };

    static constexpr std::uint16_t command = 0x79e;
    ClientEntityId entity_id;
    std::optional<Values> values;
    static void fields(auto& io, auto& r) {
        io("entity_id", r.entity_id, wire::entity_id);
        io.tail("values", r.values, 2, wire::flat);
    }
    VOSK_CHECKED_RECORD(PacketServerUpdateLevel);
};

struct PacketServerUpdateXpStamina {
    static constexpr std::uint16_t command = 0x79b;
    std::uint64_t xp = 0;
    std::uint32_t stamina = 0;
    std::optional<ClientEntityId> source_entity_id;
    static void fields(auto& io, auto& r) {
        io("xp", r.xp, wire::narrow<std::uint32_t>);
        io("stamina", r.stamina, wire::narrow<std::uint16_t>);
        io("source_entity_id", r.source_entity_id, wire::option_entity_id);
    }
    VOSK_CHECKED_RECORD(PacketServerUpdateXpStamina);
};

struct PacketServerUpdateBasicStat {
    static constexpr std::uint16_t command = 0x7a9;
    vosk_game_common::BasicStatType basic_stat_type = vosk_game_common::BasicStatType::Strength;
    std::int32_t value = 0;
    static void fields(auto& io, auto& r) {
        io("basic_stat_type", r.basic_stat_type, wire::ranged_u8<0, 5>);
        io("value", r.value, wire::narrow<std::uint16_t>);
    }
    VOSK_CHECKED_RECORD(PacketServerUpdateBasicStat);
};

// Carried by two commands: one adds the value, the other sets it. An ability type without a wire
// code is written as code 0.
struct PacketServerUpdateAbilityValue {
    static constexpr std::uint16_t command_add = 0x720;
    static constexpr std::uint16_t command_set = 0x721;
    bool is_add = false;
    vosk_data::AbilityType ability_type = vosk_data::AbilityType::Gender;
    std::int32_t value = 0;
    // Hand-written: the wire codes of the ability types are a table, not their positions.
    struct AbilityCode {
        PacketResult<void> read(vosk_network_common::PacketReader& reader, vosk_data::AbilityType& type) const;
        void write(vosk_network_common::PacketWriter& writer, vosk_data::AbilityType type) const;
    };
    static void fields(auto& io, auto& r) {
        io.command_flag(r.is_add, command_add);
        io("ability_type", r.ability_type, AbilityCode{});
        io("value", r.value, wire::i32);
    }
    VOSK_RECORD(PacketServerUpdateAbilityValue);
};

} // namespace vosk_network_zarn
