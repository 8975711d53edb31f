/*
 * Packs the set of active status effects into one 32-bit mask and unpacks it again. A single table
 * ties an effect kind to its bit and to the id it gets on reading, and both directions walk that
 * table, so they cannot disagree about a bit. The mask carries presence alone: reading stores
 * value 0, and StatusEffectsValues has to run afterwards on the same table, because it visits just
 * the kinds that are already present.
 */
#include "vosk-network-zarn/src/packets/common_packets_status_effects.hpp"

#include <array>
#include <cstdint>
#include <optional>

#include "vosk-core/src/expected.hpp"

namespace vosk_network_zarn::wire {
namespace {

using vosk_data::StatusEffectType;

struct FlagBit {
    StatusEffectType type;
    unsigned bit;
    // 0: the bit is written but not read back.
    std::uint16_t id_on_reading;
};

// Bit 3 has no row, so it is ignored on reading and written as 0. The size is spelled out: a new
// row must raise the 31 as well.
constexpr std::array<FlagBit, 31> flag_bits = {{
    {StatusEffectType::IncreaseHp, 0, 1},
    {StatusEffectType::IncreaseMp, 1, 4},
    {StatusEffectType::Poisoned, 2, 7},
    {StatusEffectType::IncreaseMaxHp, 4, 12},
    {StatusEffectType::IncreaseMaxMp, 5, 13},
    {StatusEffectType::IncreaseMoveSpeed, 6, 14},
    {StatusEffectType::DecreaseMoveSpeed, 7, 15},
    {StatusEffectType::IncreaseAttackSpeed, 8, 16},
    {StatusEffectType::DecreaseAttackSpeed, 9, 17},
    {StatusEffectType::IncreaseAttackPower, 10, 18},
    {StatusEffectType::DecreaseAttackPower, 11, 19},
    {StatusEffectType::IncreaseDefence, 12, 20},
    {StatusEffectType::DecreaseDefence, 13, 21},
    {StatusEffectType::IncreaseResistance, 14, 22},
    {StatusEffectType::DecreaseResistance, 15, 23},
    {StatusEffectType::IncreaseHit, 16, 24},
    {StatusEffectType::DecreaseHit, 17, 25},
    {StatusEffectType::IncreaseCritical, 18, 26},
    {StatusEffectType::DecreaseCritical, 19, 27},
    {StatusEffectType::IncreaseAvoid, 20, 28},
    {StatusEffectType::DecreaseAvoid, 21, 29},
    {StatusEffectType::Dumb, 22, 30},
    {StatusEffectType::Sleep, 23, 31},
    {StatusEffectType::Fainting, 24, 32},
    {StatusEffectType::Disguise, 25, 33},
    {StatusEffectType::Transparent, 26, 34},
    {StatusEffectType::ShieldDamage, 27, 35},
    {StatusEffectType::AdditionalDamageRate, 28, 36},
    {StatusEffectType::DecreaseLifeTime, 29, 43},
    {StatusEffectType::Taunt, 31, 0},
    {StatusEffectType::Revive, 30, 0},
}};

// An enumerator's value is its index in the effect table, so it must stay below the table's size.
constexpr std::size_t slot(StatusEffectType type) noexcept {
    return static_cast<std::size_t>(type);
}

} // namespace

PacketResult<void> StatusEffectsFlagsU32::read(PacketReader& reader,
                                               vosk_game_common::StatusEffectTable& effects) const {
    VOSK_TRY(const auto mask, reader.read_u32());
    for (const auto& flag : flag_bits) {
        // A mask of 0x11 has bits 0 and 4 set and gives IncreaseHp with id 1 and IncreaseMaxHp
        // with id 12.
        if (flag.id_on_reading != 0 && (mask >> flag.bit & 1) != 0) {
            effects[slot(flag.type)] =
                vosk_game_common::ActiveStatusEffect{vosk_data::StatusEffectId(flag.id_on_reading), 0};
        }
    }
    return {};
}

void StatusEffectsFlagsU32::write(PacketWriter& writer, const vosk_game_common::StatusEffectTable& effects) const {
    std::uint32_t mask = 0;
    for (const auto& flag : flag_bits) {
        if (effects[slot(flag.type)]) {
            // The shifted one is unsigned and 32 bits wide, so bit 31 (Taunt) can be set without
            // signed overflow.
            mask |= std::uint32_t{1} << flag.bit;
        }
    }
    wire::u32.write(writer, mask);
}

} // namespace vosk_network_zarn::wire
