#pragma once

// Small shared wire values: gender, move mode, clan rank, party rules, clan mark, entity ids, the
// damage word and the command state of a spawned entity, as field codecs (packet_fields.hpp).
// Stateless; safe from any thread.

#include <cstdint>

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

namespace vosk_network_zarn::wire {

// An enumeration's position in one byte; a code past its last value is InvalidPacket.
inline constexpr RangedU8<0, 1> character_gender_u8{};
inline constexpr RangedU8<0, 2> move_mode_u8{};
inline constexpr RangedU8<0, vosk_data::clan_member_position_count - 1> clan_member_position_u8{};

// A non-zero u16 (0 is InvalidPacket, after the two bytes were taken); the writer keeps the low 16
// bits.
struct EntityId {
    PacketResult<void> read(PacketReader& reader, vosk_game_common::ClientEntityId& id) const;
    void write(PacketWriter& writer, vosk_game_common::ClientEntityId id) const;
};
inline constexpr EntityId entity_id{};

// As `entity_id`, with 0 for none.
struct OptionEntityId {
    PacketResult<void> read(PacketReader& reader, std::optional<vosk_game_common::ClientEntityId>& id) const;
    void write(PacketWriter& writer, std::optional<vosk_game_common::ClientEntityId> id) const;
};
inline constexpr OptionEntityId option_entity_id{};

// Two u16: a premade mark's background (never 0) and foreground, or 0 and a custom mark's CRC.
// A premade background with foreground 0 is InvalidPacket.
struct ClanMarkWords {
    std::uint16_t first = 0;
    std::uint16_t second = 0;
    static void fields(auto& io, auto& r) {
        io("", r.first, u16);
        io("", r.second, u16);
    }
};
bool decode_clan_mark(const ClanMarkWords& words, vosk_game_common::ClanMark& mark);
ClanMarkWords encode_clan_mark(const vosk_game_common::ClanMark& mark);
inline constexpr Converted<ClanMarkWords, vosk_game_common::ClanMark, decode_clan_mark, encode_clan_mark>
    clan_mark_u32{};

// x and y (f32), the command code and the target entity (u16, 0 for none) of a spawned entity's
// command. Positions read with z = 0; Emote is written as Stop; an unknown code, and an attack or
// pickup without a target, are InvalidPacket.
struct SpawnCommandWords {
    float x = 0.0f;
    float y = 0.0f;
    std::uint16_t code = 0;
    std::uint16_t target = 0;
    static void fields(auto& io, auto& r) {
        io("", r.x, f32);
        io("", r.y, f32);
        io("", r.code, u16);
        io("", r.target, u16);
    }
};
bool decode_spawn_command(const SpawnCommandWords& words, vosk_game_common::SpawnCommandState& state);
SpawnCommandWords encode_spawn_command(const vosk_game_common::SpawnCommandState& state);
inline constexpr Converted<SpawnCommandWords, vosk_game_common::SpawnCommandState, decode_spawn_command,
                           encode_spawn_command>
    spawn_command_state{};

// The damage word of a record with `damage`, `is_killed` and `is_immediate`: amount (11 bits,
// written clamped to 2047), is_immediate (bit 12), hit stun (13), critical (14), is_killed (15).
struct DamageWordOf {
    template <class R>
    PacketResult<void> read(PacketReader& reader, R& r) const {
        std::uint16_t word = 0;
        VOSK_CHECK(u16.read(reader, word));
        r.damage = damage(word);
        r.is_killed = (word >> 15 & 1) != 0;
        r.is_immediate = (word >> 12 & 1) != 0;
        return {};
    }
    template <class R>
    void write(PacketWriter& writer, const R& r) const {
        u16.write(writer, word(r.damage, r.is_killed, r.is_immediate));
    }
    static vosk_game_common::Damage damage(std::uint16_t word) noexcept;
    static std::uint16_t word(const vosk_game_common::Damage& damage, bool is_killed, bool is_immediate) noexcept;
};
inline constexpr DamageWordOf damage_word_of{};

// The party rules byte of a record with `item_sharing` (bit 7) and `xp_sharing` (bit 0); other
// bits are ignored.
struct PartyRulesOf {
    template <class R>
    PacketResult<void> read(PacketReader& reader, R& r) const {
        std::uint8_t rules = 0;
        VOSK_CHECK(u8.read(reader, rules));
        r.item_sharing = static_cast<vosk_game_common::PartyItemSharing>(rules >> 7 & 1);
        r.xp_sharing = static_cast<vosk_game_common::PartyXpSharing>(rules & 1);
        return {};
    }
    template <class R>
    void write(PacketWriter& writer, const R& r) const {
        wire::u8.write(writer, static_cast<std::uint8_t>(static_cast<unsigned>(r.item_sharing) << 7 |
                                                         static_cast<unsigned>(r.xp_sharing)));
    }
};
inline constexpr PartyRulesOf party_rules_of{};

} // namespace vosk_network_zarn::wire
