/*
 * Translates small game values between their in-memory types and the words of the wire. Entity ids
 * go straight through the reader and writer, while clan marks and spawn commands pass through a
 * struct of plain words: decoding returns false for words that form no valid value, and encoding
 * has an answer for each alternative of the variant. The damage functions pack and unpack a single
 * bit field, of which DamageWordOf::read takes the killed and immediate bits itself.
 */
#include "vosk-network-zarn/src/packets/common_packets_values.hpp"

#include <algorithm>
#include <cstdint>
#include <variant>

#include "vosk-core/src/expected.hpp"
#include "vosk-core/src/overloaded.hpp"

namespace vosk_network_zarn::wire {
namespace {

using vosk_game_common::ClanMark;
using vosk_game_common::ClientEntityId;
using vosk_game_common::SpawnCommandState;

// 2^11 - 1, the largest amount that fits bits 0 to 10 of the damage word. It is 32 bits wide
// because std::min needs both arguments to have the same type.
constexpr std::uint32_t max_damage_amount = 2047;

// An id comes back unchanged only if it lies in 1 to 65535: 0x12345 would go out as 0x2345.
std::uint16_t wire_id(ClientEntityId id) noexcept {
    return static_cast<std::uint16_t>(id.value);
}

} // namespace

PacketResult<void> EntityId::read(PacketReader& reader, ClientEntityId& id) const {
    VOSK_TRY(const auto raw, reader.read_nonzero_u16());
    // Reached only after a successful read, so a failure leaves the caller's id as it was.
    id = ClientEntityId{raw};
    return {};
}

void EntityId::write(PacketWriter& writer, ClientEntityId id) const {
    u16.write(writer, wire_id(id));
}

PacketResult<void> OptionEntityId::read(PacketReader& reader, std::optional<ClientEntityId>& id) const {
    VOSK_TRY(const auto raw, reader.read_u16());
    id = raw == 0 ? std::nullopt : std::optional(ClientEntityId{raw});
    return {};
}

void OptionEntityId::write(PacketWriter& writer, std::optional<ClientEntityId> id) const {
    // A missing id and an id whose low 16 bits are zero both go out as 0, which reads back as
    // none.
    u16.write(writer, id ? wire_id(*id) : std::uint16_t{0});
}

bool decode_clan_mark(const ClanMarkWords& words, ClanMark& mark) {
    // The first word decides the kind: {0, 500} is a custom mark with CRC 500, {3, 7} a premade
    // one with background 3 and foreground 7. A custom CRC may be any value, 0 included.
    if (words.first == 0) {
        mark = ClanMark{ClanMark::Custom{words.second}};
        return true;
    }
    // The mark is overwritten before the foreground is judged, so callers must go by the return
    // value and not by the mark.
    mark = ClanMark{ClanMark::Premade{words.first, words.second}};
    return words.second != 0;
}

ClanMarkWords encode_clan_mark(const ClanMark& mark) {
    return std::visit(vosk_core::Overloaded{
                          [](const ClanMark::Premade& m) {
                              // The background must not be 0 here, or the mark would read back as
                              // a custom one with the foreground as its CRC.
                              return ClanMarkWords{m.background, m.foreground};
                          },
                          [](const ClanMark::Custom& m) {
                              return ClanMarkWords{0, m.crc16};
                          },
                      },
                      mark.value);
}

bool decode_spawn_command(const SpawnCommandWords& words, SpawnCommandState& state) {
    using C = SpawnCommandState;
    const C::Vec3 position{words.x, words.y, 0.0f};
    // Worked out once for all codes, though just Move, Attack and PickupItemDrop use it. Move is
    // content with none.
    const auto target = words.target == 0 ? std::nullopt : std::optional(ClientEntityId{words.target});
    switch (words.code) {
    case 0:
        state = C{C::Stop{}};
        return true;
    case 1:
        state = C{C::Move{position, target}};
        return true;
    case 2:
        // The default id only fills the field when the target is missing; the false returned below
        // then rejects the command.
        state = C{C::Attack{target.value_or(ClientEntityId{}), position}};
        return target.has_value();
    case 3:
        state = C{C::Die{}};
        return true;
    case 4:
        state = C{C::PickupItemDrop{target.value_or(ClientEntityId{}), position}};
        return target.has_value();
    case 6:
        // For the three skill codes, 6 to 8, the position and target words are dropped, as these
        // states are built empty.
        state = C{C::CastSkillSelf{}};
        return true;
    case 7:
        state = C{C::CastSkillTargetEntity{}};
        return true;
    case 8:
        state = C{C::CastSkillTargetPosition{}};
        return true;
    case 9:
        state = C{C::RunAway{position}};
        return true;
    case 10:
        state = C{C::Sit{}};
        return true;
    case 11:
        state = C{C::PersonalStore{}};
        return true;
    default:
        // Code 5 and codes above 11 end here, with the state left untouched.
        return false;
    }
}

SpawnCommandWords encode_spawn_command(const SpawnCommandState& state) {
    using C = SpawnCommandState;
    // The codes must match the case labels in decode_spawn_command. Alternatives that name just a
    // code leave x, y and target at their zero defaults. A new alternative in the state needs its
    // own lambda before this compiles.
    return std::visit(vosk_core::Overloaded{
                          [](const C::Stop&) -> SpawnCommandWords { return {.code = 0}; },
                          [](const C::Emote&) -> SpawnCommandWords { return {.code = 0}; },
                          [](const C::Move& s) -> SpawnCommandWords {
                              return {s.target_position.x, s.target_position.y, 1,
                                      s.target_entity_id ? wire_id(*s.target_entity_id) : std::uint16_t{0}};
                          },
                          [](const C::Attack& s) -> SpawnCommandWords {
                              return {s.target_position.x, s.target_position.y, 2, wire_id(s.target_entity_id)};
                          },
                          [](const C::Die&) -> SpawnCommandWords { return {.code = 3}; },
                          [](const C::PickupItemDrop& s) -> SpawnCommandWords {
                              return {s.target_position.x, s.target_position.y, 4, wire_id(s.target_entity_id)};
                          },
                          [](const C::CastSkillSelf&) -> SpawnCommandWords { return {.code = 6}; },
                          [](const C::CastSkillTargetEntity&) -> SpawnCommandWords { return {.code = 7}; },
                          [](const C::CastSkillTargetPosition&) -> SpawnCommandWords { return {.code = 8}; },
                          [](const C::RunAway& s) -> SpawnCommandWords {
                              return {s.target_position.x, s.target_position.y, 9, 0};
                          },
                          [](const C::Sit&) -> SpawnCommandWords { return {.code = 10}; },
                          [](const C::PersonalStore&) -> SpawnCommandWords { return {.code = 11}; },
                      },
                      state.value);
}

vosk_game_common::Damage DamageWordOf::damage(std::uint16_t word) noexcept {
    // 0x6005 has bits 14, 13, 2 and 0 set: amount 5, critical, with hit stun. Bit 11 belongs to no
    // field and is ignored.
    return {.amount = word & 0x7FFu, .is_critical = (word >> 14 & 1) != 0, .apply_hit_stun = (word >> 13 & 1) != 0};
}

std::uint16_t DamageWordOf::word(const vosk_game_common::Damage& damage, bool is_killed, bool is_immediate) noexcept {
    // Clamping comes before the bits are joined, since a larger amount would spill into bit 11 and
    // the flags above it. An amount of 3000 that is critical and kills gives 2047 | 0x4000 |
    // 0x8000 = 0xC7FF.
    return static_cast<std::uint16_t>(std::min(damage.amount, max_damage_amount) | std::uint32_t{is_immediate} << 12 |
                                      std::uint32_t{damage.apply_hit_stun} << 13 |
                                      std::uint32_t{damage.is_critical} << 14 | std::uint32_t{is_killed} << 15);
}

} // namespace vosk_network_zarn::wire
