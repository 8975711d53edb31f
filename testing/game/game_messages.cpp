/*
 * Builds server messages with fixed, plain stats, so that a test passes in only the ids, names and
 * states it cares about. Each function fills a fresh message and returns it by value, and no state
 * is shared between calls. Spawned characters, monsters, NPCs and drops all stand at (1000, 2000,
 * 300), so a test that needs distance between two of them must change `position` on the result.
 */
#include "testing/game/game_messages.hpp"

#include <utility>

namespace vosk_testing_game {

namespace gc = vosk_game_common;

// The fields are set on the plain game-common struct, which is then moved into the server message
// that wraps it.
sm::CharacterData character_data(std::string name, vosk_file_readers::Vec3<float> position, std::uint16_t zone) {
    gc::CharacterData data;
    data.character_info.name = std::move(name);
    data.position = position;
    data.zone_id = vosk_data::ZoneId(zone);
    data.level = {10};
    data.health_points = {300};
    data.mana_points = {120};
    data.basic_stats = {15, 15, 15, 15, 15, 15};
    return sm::CharacterData{std::move(data)};
}

sm::JoinZone join_zone(std::size_t entity_id, std::int32_t health) {
    sm::JoinZone join;
    join.entity_id = {entity_id};
    join.team = {2};
    join.health_points = {health};
    join.mana_points = {50};
    join.world_ticks = vosk_data::WorldTicks(5000);
    // The four rates differ, 1 to 4, so a check that reads the wrong one sees a different number.
    join.craft_rate = 1;
    join.world_price_rate = 2;
    join.item_price_rate = 3;
    join.town_price_rate = 4;
    return join;
}

sm::SpawnEntityCharacter other_character(std::size_t entity_id, std::string name, SpawnCommandState state) {
    gc::SpawnEntityCharacter spawn;
    spawn.entity_id = {entity_id};
    spawn.character_info.name = std::move(name);
    spawn.spawn_command_state = std::move(state);
    spawn.health = {200};
    spawn.level = {8};
    spawn.move_mode = gc::MoveMode::Run;
    spawn.move_speed = {425.0f};
    spawn.team = {2};
    spawn.position = {1000.0f, 2000.0f, 300.0f};
    return sm::SpawnEntityCharacter{std::move(spawn)};
}

sm::SpawnEntityMonster monster(std::size_t entity_id, std::uint16_t npc, SpawnCommandState state) {
    sm::SpawnEntityMonster spawn;
    spawn.entity_id = {entity_id};
    spawn.npc = {vosk_data::NpcId(npc), 0};
    spawn.position = {1000.0f, 2000.0f, 300.0f};
    // Team 100 sets monsters apart from `join_zone` and `other_character`, which use team 2, and
    // from `npc`, which uses team 1.
    spawn.team = {100};
    spawn.health = {250};
    spawn.spawn_command_state = std::move(state);
    spawn.move_mode = gc::MoveMode::Run;
    return spawn;
}

sm::SpawnEntityNpc npc(std::size_t entity_id, std::uint16_t npc, float direction) {
    sm::SpawnEntityNpc spawn;
    spawn.entity_id = {entity_id};
    spawn.npc = {vosk_data::NpcId(npc), 0};
    spawn.direction = direction;
    spawn.position = {1000.0f, 2000.0f, 300.0f};
    spawn.team = {1};
    spawn.health = {100};
    spawn.move_mode = gc::MoveMode::Walk;
    return spawn;
}

sm::SpawnEntityItemDrop money_drop(std::size_t entity_id, std::int64_t amount) {
    sm::SpawnEntityItemDrop drop;
    drop.entity_id = {entity_id};
    drop.dropped_item = gc::DroppedItem{gc::Money{amount}};
    drop.position = {1000.0f, 2000.0f, 300.0f};
    return drop;
}

sm::SpawnEntityItemDrop item_drop(std::size_t entity_id, vosk_data::ItemType type, std::size_t number) {
    sm::SpawnEntityItemDrop drop;
    drop.entity_id = {entity_id};
    // Whatever `type` is, the drop holds an EquipmentItem, wrapped first as an Item and then as a
    // DroppedItem; only its item reference is set here.
    gc::EquipmentItem item;
    item.item = {type, number};
    drop.dropped_item = gc::DroppedItem{gc::Item{item}};
    drop.position = {1000.0f, 2000.0f, 300.0f};
    return drop;
}

} // namespace vosk_testing_game
