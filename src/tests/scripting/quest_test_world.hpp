#pragma once

// Quest triggers made in memory for the quest-walk tests: a quest database holding them, and the
// walks run inside a system of a `ScriptWorld`, as the quest-trigger system and the conversation
// dialog run them.

#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/tasks/channel.hpp"
#include "src/scripting/quest_functions.hpp"
#include "src/tests/scripting/script_test_world.hpp"
#include "vosk-data/src/quest_database.hpp"
#include "vosk-file-readers/src/qsd.hpp"

namespace vosk_client::quest_test {

using vosk_file_readers::QsdCondition;
using vosk_file_readers::QsdReward;
using vosk_file_readers::qsd::QsdTrigger;

// Quest 42 "Lost Ring", 50 "Herbs" (time limit 100 ticks), 65 "Vigil" (the largest time limit a
// table can give) and 77 "Old Map".
inline constexpr std::size_t lost_ring = 42;
inline constexpr std::size_t herbs = 50;
inline constexpr std::size_t vigil = 65;
inline constexpr std::size_t old_map = 77;
inline constexpr std::uint64_t herbs_time_limit = 100;
inline constexpr std::uint64_t vigil_time_limit = ~std::uint64_t{0};
// Quest item 5 of the item database is "Ghost Leaf".
inline constexpr std::size_t ghost_leaf = 5;

QsdTrigger trigger(std::string name, std::vector<QsdCondition> conditions, std::vector<QsdReward> rewards = {},
                   std::optional<std::string> next_trigger_name = std::nullopt);

// Replaces the world's game data by one with the edition's data decoder, these triggers, the three
// quests and the one quest item.
void set_quest_data(script_test::ScriptWorld& script, std::vector<QsdTrigger> triggers);

QuestTriggerOutcome check(script_test::ScriptWorld& script, std::string_view trigger_name);
QuestTriggerOutcome apply(script_test::ScriptWorld& script, std::string_view trigger_name);

// Inserts a game connection and returns the far end of its client messages, its connection
// request already taken.
engine::Receiver<vosk_game_common::ClientMessage> connect_game(script_test::ScriptWorld& script);
// Every client message waiting at the far end.
std::vector<vosk_game_common::ClientMessage> sent(engine::Receiver<vosk_game_common::ClientMessage>& far_end);

} // namespace vosk_client::quest_test

namespace vosk_client {

inline void PrintTo(QuestTriggerOutcome outcome, std::ostream* out) {
    *out << "QuestTriggerOutcome(" << static_cast<int>(outcome) << ")";
}

} // namespace vosk_client
