/*
 * Turns a few raw numbers and strings into complete server messages, returned by value for the
 * test to adjust or send. Entity ids come from the caller and are not remembered between calls, so
 * keeping them distinct is up to the test.
 */
#pragma once

// Game-server messages with plain values, for tests: each builder fills what a test usually
// names and leaves the rest default.

#include <cstddef>
#include <cstdint>
#include <string>

#include "vosk-game-common/src/messages/server_message.hpp"

namespace vosk_testing_game {

namespace sm = vosk_game_common::server_message;
using vosk_game_common::SpawnCommandState;

// With the defaults the character is in zone 1, at a value-initialised position.
[[nodiscard]] sm::CharacterData character_data(std::string name, vosk_file_readers::Vec3<float> position = {},
                                               std::uint16_t zone = 1);
[[nodiscard]] sm::JoinZone join_zone(std::size_t entity_id, std::int32_t health = 100);
[[nodiscard]] sm::SpawnEntityCharacter other_character(std::size_t entity_id, std::string name,
                                                       SpawnCommandState state = {});
// `npc` is wrapped into an NpcId without a lookup, so it need not name a record in the test's
// tables.
[[nodiscard]] sm::SpawnEntityMonster monster(std::size_t entity_id, std::uint16_t npc, SpawnCommandState state = {});
[[nodiscard]] sm::SpawnEntityNpc npc(std::size_t entity_id, std::uint16_t npc, float direction = 0.0f);
[[nodiscard]] sm::SpawnEntityItemDrop money_drop(std::size_t entity_id, std::int64_t amount);
[[nodiscard]] sm::SpawnEntityItemDrop item_drop(std::size_t entity_id, vosk_data::ItemType type, std::size_t number);

} // namespace vosk_testing_game
