#pragma once

// Small shared wire values: gender, move mode, clan rank, party rules, clan mark, entity ids, the
// damage word and the command state of a spawned entity. Stateless; safe from any thread.

#include <cstdint>
#include <optional>
#include <tuple>
#include <utility>

#include "vosk-data/src/clan_member_position.hpp"
#include "vosk-game-common/src/character_info.hpp"
#include "vosk-game-common/src/character_state.hpp"
#include "vosk-game-common/src/damage.hpp"
#include "vosk-game-common/src/messages/clan_mark.hpp"
#include "vosk-game-common/src/messages/client_entity_id.hpp"
#include "vosk-game-common/src/messages/party.hpp"
#include "vosk-game-common/src/messages/spawn_command_state.hpp"
#include "vosk-network-common/src/packet.hpp"
#include "vosk-network-zarn/src/packets/common_packets_slots.hpp"

namespace vosk_network_zarn {

using vosk_network_common::PacketReader;
using vosk_network_common::PacketResult;
using vosk_network_common::PacketWriter;

PacketResult<vosk_game_common::CharacterGender> read_character_gender_u8(PacketReader& reader);
void write_character_gender_u8(PacketWriter& writer, vosk_game_common::CharacterGender gender);

PacketResult<vosk_game_common::MoveMode> read_move_mode_u8(PacketReader& reader);
void write_move_mode_u8(PacketWriter& writer, vosk_game_common::MoveMode move_mode);

PacketResult<vosk_data::ClanMemberPosition> read_clan_member_position_u8(PacketReader& reader);
void write_clan_member_position_u8(PacketWriter& writer, vosk_data::ClanMemberPosition position);

// Bit 7 item sharing, bit 0 XP sharing; other bits are ignored.
using PartyRules = std::pair<vosk_game_common::PartyItemSharing, vosk_game_common::PartyXpSharing>;
PacketResult<PartyRules> read_party_rules(PacketReader& reader);
void write_party_rules(PacketWriter& writer, vosk_game_common::PartyItemSharing item_sharing,
                       vosk_game_common::PartyXpSharing xp_sharing);

PacketResult<vosk_game_common::ClanMark> read_clan_mark_u32(PacketReader& reader);
void write_clan_mark_u32(PacketWriter& writer, const vosk_game_common::ClanMark& mark);

// The writers keep the low 16 bits.
PacketResult<vosk_game_common::ClientEntityId> read_entity_id(PacketReader& reader);
void write_entity_id(PacketWriter& writer, vosk_game_common::ClientEntityId id);
PacketResult<std::optional<vosk_game_common::ClientEntityId>> read_option_entity_id(PacketReader& reader);
void write_option_entity_id(PacketWriter& writer, std::optional<vosk_game_common::ClientEntityId> id);

// The damage word: the `Damage` and the is_killed and is_immediate flags, in that order.
using DamageWordFields = std::tuple<vosk_game_common::Damage, bool, bool>;
PacketResult<DamageWordFields> read_damage_u16(PacketReader& reader);
// Amounts above 2047 are written as 2047.
void write_damage_u16(PacketWriter& writer, const vosk_game_common::Damage& damage, bool is_killed, bool is_immediate);

// Positions read with z = 0; Emote is written as Stop.
PacketResult<vosk_game_common::SpawnCommandState> read_spawn_command_state(PacketReader& reader);
void write_spawn_command_state(PacketWriter& writer, const vosk_game_common::SpawnCommandState& state);

namespace wire {

inline constexpr Pair<read_character_gender_u8, write_character_gender_u8> character_gender_u8{};
inline constexpr Pair<read_move_mode_u8, write_move_mode_u8> move_mode_u8{};
inline constexpr Pair<read_clan_member_position_u8, write_clan_member_position_u8> clan_member_position_u8{};
inline constexpr Pair<read_clan_mark_u32, write_clan_mark_u32> clan_mark_u32{};
inline constexpr Pair<read_entity_id, write_entity_id> entity_id{};
inline constexpr Pair<read_option_entity_id, write_option_entity_id> option_entity_id{};
inline constexpr Pair<read_spawn_command_state, write_spawn_command_state> spawn_command_state{};

// The damage word of a record with `damage`, `is_killed` and `is_immediate`; bit-packed, so the
// three fields travel together.
struct DamageWordOf {
    template <class R>
    PacketResult<void> read(PacketReader& reader, R& r) const {
        VOSK_TRY(const auto word, read_damage_u16(reader));
        std::tie(r.damage, r.is_killed, r.is_immediate) = word;
        return {};
    }
    template <class R>
    void write(PacketWriter& writer, const R& r) const {
        write_damage_u16(writer, r.damage, r.is_killed, r.is_immediate);
    }
};
inline constexpr DamageWordOf damage_word_of{};

// The party rules byte of a record with `item_sharing` and `xp_sharing`.
struct PartyRulesOf {
    template <class R>
    PacketResult<void> read(PacketReader& reader, R& r) const {
        VOSK_TRY(const auto rules, read_party_rules(reader));
        r.item_sharing = rules.first;
        r.xp_sharing = rules.second;
        return {};
    }
    template <class R>
    void write(PacketWriter& writer, const R& r) const {
        write_party_rules(writer, r.item_sharing, r.xp_sharing);
    }
};
inline constexpr PartyRulesOf party_rules_of{};

} // namespace wire

} // namespace vosk_network_zarn
