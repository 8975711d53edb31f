#include "vosk-network-zarn/src/packets/common_packets_values.hpp"

#include <algorithm>
#include <cstdint>
#include <variant>

#include "vosk-core/src/expected.hpp"
#include "vosk-core/src/overloaded.hpp"

namespace vosk_network_zarn {
namespace {

using vosk_game_common::ClanMark;
using vosk_game_common::ClientEntityId;
using vosk_game_common::SpawnCommandState;
using vosk_network_common::PacketError;

constexpr std::uint32_t max_damage_amount = 2047;

// A u8 that must be below `count`, as the enumeration with that position.
template <class E>
PacketResult<E> read_enum_u8(PacketReader& reader, std::size_t count) {
    VOSK_TRY(const auto code, reader.read_u8());
    if (code >= count) {
        return std::unexpected(PacketError::InvalidPacket);
    }
    return static_cast<E>(code);
}

struct CommandWire {
    std::uint16_t code = 0;
    float x = 0.0f;
    float y = 0.0f;
    std::uint16_t target = 0;
};

std::uint16_t wire_id(ClientEntityId id) noexcept {
    return static_cast<std::uint16_t>(id.value);
}

CommandWire command_wire(const SpawnCommandState& state) {
    using C = SpawnCommandState;
    return std::visit(vosk_core::Overloaded{
                          [](const C::Stop&) -> CommandWire { return {0}; },
                          [](const C::Emote&) -> CommandWire { return {0}; },
                          [](const C::Move& s) -> CommandWire {
                              return {1, s.target_position.x, s.target_position.y,
                                      s.target_entity_id ? wire_id(*s.target_entity_id) : std::uint16_t{0}};
                          },
                          [](const C::Attack& s) -> CommandWire {
                              return {2, s.target_position.x, s.target_position.y, wire_id(s.target_entity_id)};
                          },
                          [](const C::Die&) -> CommandWire { return {3}; },
                          [](const C::PickupItemDrop& s) -> CommandWire {
                              return {4, s.target_position.x, s.target_position.y, wire_id(s.target_entity_id)};
                          },
                          [](const C::CastSkillSelf&) -> CommandWire { return {6}; },
                          [](const C::CastSkillTargetEntity&) -> CommandWire { return {7}; },
                          [](const C::CastSkillTargetPosition&) -> CommandWire { return {8}; },
                          [](const C::RunAway& s) -> CommandWire {
                              return {9, s.target_position.x, s.target_position.y, 0};
                          },
                          [](const C::Sit&) -> CommandWire { return {10}; },
                          [](const C::PersonalStore&) -> CommandWire { return {11}; },
                      },
                      state.value);
}

} // namespace

PacketResult<vosk_game_common::CharacterGender> read_character_gender_u8(PacketReader& reader) {
    return read_enum_u8<vosk_game_common::CharacterGender>(reader, 2);
}
void write_character_gender_u8(PacketWriter& writer, vosk_game_common::CharacterGender gender) {
    writer.write_u8(static_cast<std::uint8_t>(gender));
}

PacketResult<vosk_game_common::MoveMode> read_move_mode_u8(PacketReader& reader) {
    return read_enum_u8<vosk_game_common::MoveMode>(reader, 3);
}
void write_move_mode_u8(PacketWriter& writer, vosk_game_common::MoveMode move_mode) {
    writer.write_u8(static_cast<std::uint8_t>(move_mode));
}

PacketResult<vosk_data::ClanMemberPosition> read_clan_member_position_u8(PacketReader& reader) {
    return read_enum_u8<vosk_data::ClanMemberPosition>(reader, vosk_data::clan_member_position_count);
}
void write_clan_member_position_u8(PacketWriter& writer, vosk_data::ClanMemberPosition position) {
    writer.write_u8(static_cast<std::uint8_t>(position));
}

PacketResult<PartyRules> read_party_rules(PacketReader& reader) {
    VOSK_TRY(const auto rules, reader.read_u8());
    return PartyRules{static_cast<vosk_game_common::PartyItemSharing>(rules >> 7 & 1),
                      static_cast<vosk_game_common::PartyXpSharing>(rules & 1)};
}
void write_party_rules(PacketWriter& writer, vosk_game_common::PartyItemSharing item_sharing,
                       vosk_game_common::PartyXpSharing xp_sharing) {
    writer.write_u8(
        static_cast<std::uint8_t>(static_cast<unsigned>(item_sharing) << 7 | static_cast<unsigned>(xp_sharing)));
}

PacketResult<ClanMark> read_clan_mark_u32(PacketReader& reader) {
    VOSK_TRY(const auto first, reader.read_u16());
    VOSK_TRY(const auto second, reader.read_u16());
    if (first == 0) {
        return ClanMark{ClanMark::Custom{second}};
    }
    if (second == 0) {
        return std::unexpected(PacketError::InvalidPacket);
    }
    return ClanMark{ClanMark::Premade{first, second}};
}
void write_clan_mark_u32(PacketWriter& writer, const ClanMark& mark) {
    if (const auto* premade = std::get_if<ClanMark::Premade>(&mark.value)) {
        writer.write_u16(premade->background);
        writer.write_u16(premade->foreground);
    } else {
        writer.write_u16(0);
        writer.write_u16(std::get<ClanMark::Custom>(mark.value).crc16);
    }
}

PacketResult<ClientEntityId> read_entity_id(PacketReader& reader) {
    VOSK_TRY(const auto id, reader.read_nonzero_u16());
    return ClientEntityId{id};
}
void write_entity_id(PacketWriter& writer, ClientEntityId id) {
    writer.write_u16(wire_id(id));
}
PacketResult<std::optional<ClientEntityId>> read_option_entity_id(PacketReader& reader) {
    VOSK_TRY(const auto id, reader.read_u16());
    return id == 0 ? std::nullopt : std::optional(ClientEntityId{id});
}
void write_option_entity_id(PacketWriter& writer, std::optional<ClientEntityId> id) {
    writer.write_u16(id ? wire_id(*id) : std::uint16_t{0});
}

PacketResult<DamageWordFields> read_damage_u16(PacketReader& reader) {
    VOSK_TRY(const auto word, reader.read_u16());
    const vosk_game_common::Damage damage{
        .amount = word & 0x7FFu, .is_critical = (word >> 14 & 1) != 0, .apply_hit_stun = (word >> 13 & 1) != 0};
    return DamageWordFields{damage, (word >> 15 & 1) != 0, (word >> 12 & 1) != 0};
}
void write_damage_u16(PacketWriter& writer, const vosk_game_common::Damage& damage, bool is_killed, bool is_immediate) {
    const std::uint32_t word = std::min(damage.amount, max_damage_amount) | std::uint32_t{is_immediate} << 12 |
                               std::uint32_t{damage.apply_hit_stun} << 13 | std::uint32_t{damage.is_critical} << 14 |
                               std::uint32_t{is_killed} << 15;
    writer.write_u16(static_cast<std::uint16_t>(word));
}

PacketResult<SpawnCommandState> read_spawn_command_state(PacketReader& reader) {
    using C = SpawnCommandState;
    VOSK_TRY(const auto x, reader.read_f32());
    VOSK_TRY(const auto y, reader.read_f32());
    VOSK_TRY(const auto code, reader.read_u16());
    VOSK_TRY(const auto target_id, reader.read_u16());
    const C::Vec3 position{x, y, 0.0f};
    const auto target = target_id == 0 ? std::nullopt : std::optional(ClientEntityId{target_id});
    switch (code) {
    case 0:
        return C{C::Stop{}};
    case 1:
        return C{C::Move{position, target}};
    case 2:
        if (!target) {
            return std::unexpected(PacketError::InvalidPacket);
        }
        return C{C::Attack{*target, position}};
    case 3:
        return C{C::Die{}};
    case 4:
        if (!target) {
            return std::unexpected(PacketError::InvalidPacket);
        }
        return C{C::PickupItemDrop{*target, position}};
    case 6:
        return C{C::CastSkillSelf{}};
    case 7:
        return C{C::CastSkillTargetEntity{}};
    case 8:
        return C{C::CastSkillTargetPosition{}};
    case 9:
        return C{C::RunAway{position}};
    case 10:
        return C{C::Sit{}};
    case 11:
        return C{C::PersonalStore{}};
    default:
        return std::unexpected(PacketError::InvalidPacket);
    }
}

void write_spawn_command_state(PacketWriter& writer, const SpawnCommandState& state) {
    const CommandWire wire = command_wire(state);
    writer.write_f32(wire.x);
    writer.write_f32(wire.y);
    writer.write_u16(wire.code);
    writer.write_u16(wire.target);
}

} // namespace vosk_network_zarn
