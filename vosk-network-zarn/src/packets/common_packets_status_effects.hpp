#pragma once

// The status effect mask and the values that follow it, as field codecs. Stateless; safe from any
// thread.

#include <array>
#include <cstddef>

#include "vosk-game-common/src/active_status_effect.hpp"
#include "vosk-network-common/src/packet.hpp"
#include "vosk-network-zarn/src/packets/common_packets_slots.hpp"

namespace vosk_network_zarn::wire {

// A u32 mask: reading sets, for each of the first 29 kinds whose bit is set, an effect with the
// kind's id and value 0; other kinds are left as they were (callers clear the table first). Taunt
// and Revive are written but never read back.
struct StatusEffectsFlagsU32 {
    PacketResult<void> read(PacketReader& reader, vosk_game_common::StatusEffectTable& effects) const;
    void write(PacketWriter& writer, const vosk_game_common::StatusEffectTable& effects) const;
};
inline constexpr StatusEffectsFlagsU32 status_effects_flags_u32{};

// One u16 (the writer keeps the low bits) for each of IncreaseMaxHp, IncreaseMoveSpeed,
// DecreaseMoveSpeed, IncreaseAttackSpeed and DecreaseAttackSpeed that is active, in that order.
struct StatusEffectsValues {
    static constexpr std::array<vosk_data::StatusEffectType, 5> valued_types = {
        vosk_data::StatusEffectType::IncreaseMaxHp, vosk_data::StatusEffectType::IncreaseMoveSpeed,
        vosk_data::StatusEffectType::DecreaseMoveSpeed, vosk_data::StatusEffectType::IncreaseAttackSpeed,
        vosk_data::StatusEffectType::DecreaseAttackSpeed};
    template <class Io, class Table>
    void apply(Io& io, Table& effects) const {
        for (const auto type : valued_types) {
            if (auto& effect = effects[static_cast<std::size_t>(type)]) {
                io("", effect->value, truncate<std::uint16_t>);
            }
        }
    }
};
inline constexpr StatusEffectsValues status_effects_values{};

} // namespace vosk_network_zarn::wire
