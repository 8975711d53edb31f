#pragma once

// Quest variables as the quest triggers address them: a variable type and an index, read from the
// player's quest state and, for the per-quest kinds, from the selected active quest. Not
// thread-safe; used on the walking system's thread.

#include <cstddef>
#include <cstdint>
#include <optional>

#include "src/scripting/script_function_context.hpp"
#include "vosk-data/src/ids.hpp"
#include "vosk-file-readers/src/qsd_types.hpp"
#include "vosk-game-common/src/quest_state.hpp"

namespace vosk_client {

// The active quest in the selected slot, or null when no slot is selected, the index is beyond
// the slots or the slot is empty.
[[nodiscard]] const vosk_game_common::ActiveQuest* selected_active_quest(const vosk_game_common::QuestState& state,
                                                                         std::optional<std::size_t> selected);
[[nodiscard]] vosk_game_common::ActiveQuest* selected_active_quest(vosk_game_common::QuestState& state,
                                                                   std::optional<std::size_t> selected);

// Variable, Switch and Timer need a selected occupied slot; Episode, Job, Planet and Union come
// from the quest state. A Timer is the world ticks left until the quest expires (0 once past,
// saturated at the largest 32-bit value); a quest without expiry has none. An index beyond its
// kind's bound gives none.
[[nodiscard]] std::optional<std::int32_t> get_quest_variable(vosk_data::WorldTicks now,
                                                             const vosk_game_common::QuestState& state,
                                                             std::optional<std::size_t> selected_quest_index,
                                                             vosk_file_readers::QsdVariableType variable_type,
                                                             std::size_t index);
// The same on the player's quest state; none without a (unique) one.
[[nodiscard]] std::optional<std::int32_t> get_quest_variable(vosk_data::WorldTicks now, ScriptFunctionContext& context,
                                                             std::optional<std::size_t> selected_quest_index,
                                                             vosk_file_readers::QsdVariableType variable_type,
                                                             std::size_t index);

// Stores `value` where `get_quest_variable` reads it: 16-bit variables keep the low 16 bits, a
// switch is set by any non-zero value. A Timer, an index beyond its bound or a per-quest kind
// without a selected occupied slot writes nothing.
void set_quest_variable(vosk_game_common::QuestState& state, std::optional<std::size_t> selected_quest_index,
                        vosk_file_readers::QsdVariableType variable_type, std::size_t index, std::int64_t value);

// The character's quest switch `id` (of 1024); none beyond them.
[[nodiscard]] std::optional<bool> get_quest_switch(const vosk_game_common::QuestState& state, std::size_t id) noexcept;
// Sets or clears quest switch `id`; false, changing nothing, beyond the 1024 switches.
bool set_quest_switch(vosk_game_common::QuestState& state, std::size_t id, bool value) noexcept;

} // namespace vosk_client
