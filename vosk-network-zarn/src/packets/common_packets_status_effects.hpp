#pragma once

// The status effect mask and the values that follow it. Stateless; safe from any thread.

#include "vosk-game-common/src/active_status_effect.hpp"
#include "vosk-network-common/src/packet.hpp"
#include "vosk-network-zarn/src/packets/common_packets_slots.hpp"

namespace vosk_network_zarn {

using vosk_network_common::PacketReader;
using vosk_network_common::PacketResult;
using vosk_network_common::PacketWriter;

// Sets, for each of the first 29 kinds whose bit is set, an effect with the kind's id and value 0;
// other kinds are left as they were (callers clear the table first). Taunt and Revive are written
// but never read back.
PacketResult<void> read_status_effects_flags_u32(PacketReader& reader, vosk_game_common::StatusEffectTable& effects);
void write_status_effects_flags_u32(PacketWriter& writer, const vosk_game_common::StatusEffectTable& effects);

// One u16 for each of IncreaseMaxHp, IncreaseMoveSpeed, DecreaseMoveSpeed, IncreaseAttackSpeed and
// DecreaseAttackSpeed that is active, in that order.
PacketResult<void> read_status_effects_values(PacketReader& reader, vosk_game_common::StatusEffectTable& effects);
void write_status_effects_values(PacketWriter& writer, const vosk_game_common::StatusEffectTable& effects);

namespace wire {

inline constexpr InPlace<read_status_effects_flags_u32, write_status_effects_flags_u32> status_effects_flags_u32{};
inline constexpr InPlace<read_status_effects_values, write_status_effects_values> status_effects_values{};

} // namespace wire

} // namespace vosk_network_zarn
