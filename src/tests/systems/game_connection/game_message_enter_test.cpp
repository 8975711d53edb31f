// Entering the game: the player's character, its items and quests, the zone join and teleports.

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/app/system_config.hpp"
#include "engine/asset/asset_plugin.hpp"
#include "engine/transform/transform.hpp"
#include "src/components/character_model.hpp"
#include "src/components/client_entity.hpp"
#include "src/components/collider.hpp"
#include "src/components/command.hpp"
#include "src/components/cooldowns.hpp"
#include "src/components/position.hpp"
#include "src/core/random_source.hpp"
#include "src/events/conversation_dialog_event.hpp"
#include "src/events/game_connection_event.hpp"
#include "src/events/load_zone_event.hpp"
#include "src/resources/world_rates.hpp"
#include "src/resources/world_time.hpp"
#include "src/systems/commands/command_system.hpp"
#include "src/systems/commands/update_position_system.hpp"
#include "testing/game/game_message_world.hpp"
#include "testing/game/game_messages.hpp"
#include "vosk-game-common/src/quest_state.hpp"

namespace vosk_client {
namespace {

namespace gc = vosk_game_common;
namespace sm = vosk_game_common::server_message;
using vosk_game_common::ServerMessage;
using vosk_testing_game::character_data;
using vosk_testing_game::GameMessageWorld;
using vosk_testing_game::join_zone;
using vosk_testing_game::monster;

// Counts the table slots that hold an entity. The tests read it beside the world's own entity
// count because the two can differ: a living player without a server id has no slot, and a slot
// left filled after a despawn would point at nothing.
std::size_t filled_slots(const GameMessageWorld& w) {
    return static_cast<std::size_t>(std::count_if(w.entity_list().entities.begin(), w.entity_list().entities.end(),
                                                  [](const auto& slot) { return slot.has_value(); }));
}

// Returns a copy of the queued command, where an empty optional means nothing is queued. The
// entity must have a NextCommand component, since the pointer is followed unchecked.
std::optional<Command> next_command(const GameMessageWorld& w, engine::Entity e) {
    return w.get<NextCommand>(e)->command;
}

// Applies one message and then checks both what the player gains from it and what must still be
// absent until later messages arrive.
TEST(CharacterData, spawns_the_player_above_its_position_records_it_and_announces_the_zone) {
    GameMessageWorld w;
    const sm::CharacterData message = character_data("Tester", {52000.0f, 31000.0f, 1000.0f}, 4);
    w.apply({ServerMessage{message}});

    // Stops the test here when no player was spawned, since the next line reads the optional
    // without a check.
    ASSERT_TRUE(w.player());
    const engine::Entity player = *w.player();
    EXPECT_TRUE(w.get<PlayerCharacter>(player));
    EXPECT_EQ(w.get<ClientEntityName>(player)->name, "Tester");
    EXPECT_EQ(*w.get<gc::CharacterInfo>(player), message.data->character_info);
    EXPECT_EQ(*w.get<gc::BasicStats>(player), message.data->basic_stats);
    EXPECT_EQ(*w.get<gc::HealthPoints>(player), message.data->health_points);
    EXPECT_EQ(w.get<Position>(player)->position, engine::Vec3(52000.0f, 31000.0f, 1000.0f));
    // The transform is the position divided by 100 with the axes turned: x 52000 gives 520, y
    // 31000 becomes z -310, and height 1000 becomes 10, raised by 100 to y 110. The raise is what
    // puts the player above its position.
    EXPECT_EQ(w.get<engine::Transform>(player)->translation, engine::Vec3(520.0f, 110.0f, -310.0f));
    // Checks only which alternative the current command holds, by its place in the variant, while
    // the queued command below is compared as a whole.
    EXPECT_EQ(w.get<Command>(player)->value.index(), 0u);
    EXPECT_EQ(next_command(w, player), Command{Command::Stop{}});
    EXPECT_EQ(*w.get<gc::MoveMode>(player), gc::MoveMode::Run);

    // The expected values come from the same calculator, fed with the message's own fields and
    // empty status effects, so the check does not depend on particular numbers in the sample game
    // data.
    const GameData& data = *w.world().resource<GameData>();
    const gc::AbilityValues expected = data.ability_value_calculator->calculate(
        message.data->character_info, message.data->level, message.data->equipment, message.data->basic_stats,
        message.data->skill_list, gc::StatusEffects{});
    EXPECT_EQ(*w.get<gc::AbilityValues>(player), expected);
    // The speed follows the Run move mode checked above: the base run speed plus the adjustment,
    // which is kept apart from it in the ability values.
    EXPECT_EQ(w.get<gc::MoveSpeed>(player)->speed, expected.run_speed + expected.adjust.run_speed);
    EXPECT_TRUE(w.get<Cooldowns>(player));
    EXPECT_TRUE(w.get<gc::StatusEffects>(player));
    // Server identity and collision arrive with the zone join; items and quests with their messages.
    EXPECT_FALSE(w.get<ClientEntity>(player));
    EXPECT_FALSE(w.get<gc::Team>(player));
    EXPECT_FALSE(w.get<CollisionPlayer>(player));
    EXPECT_FALSE(w.get<gc::Inventory>(player));

    // The zone is recorded as soon as the character arrives, before a join.
    EXPECT_EQ(w.entity_list().current_zone_id, vosk_data::ZoneId(4));
    ASSERT_EQ(w.events<GameConnectionEvent>().size(), 1u);
    EXPECT_EQ(w.events<GameConnectionEvent>()[0].zone_id, vosk_data::ZoneId(4));
    // The player exists but fills no slot yet: slots go by server id, and that id comes with the
    // zone join.
    EXPECT_EQ(filled_slots(w), 0u);
}

// Two player entities would break every system that expects exactly one.
TEST(CharacterData, a_second_character_replaces_the_first_entirely) {
    GameMessageWorld w;
    // The first character also joins, as id 7, so the replacement has two things to clear: the
    // entity itself and its slot in the table.
    w.apply({ServerMessage{character_data("First")}, ServerMessage{join_zone(7)}});
    const engine::Entity first = *w.player();
    w.apply({ServerMessage{character_data("Second")}});
    EXPECT_FALSE(w.world().contains(first));
    // A slot left behind would lead later messages for id 7 to an entity that no longer exists.
    EXPECT_FALSE(w.entity(7));
    EXPECT_EQ(w.get<ClientEntityName>(*w.player())->name, "Second");
    // The extra parentheses keep the macro from taking the commas between the template arguments
    // as separators of its own arguments.
    EXPECT_EQ((w.world().query<engine::Data<engine::Entity>, engine::With<PlayerCharacter>>().count()), 1u);
}

// Each of the four messages needs a player to act on. The checks cover every place where a
// half-handled one could leave a trace: entities, resources, zone loads, the app state and the
// log.
TEST(CharacterData, items_quests_join_and_teleport_before_any_character_are_dropped) {
    GameMessageWorld w;
    sm::Teleport teleport;
    teleport.zone_id = vosk_data::ZoneId(2);
    w.apply({ServerMessage{sm::CharacterDataItems{}}, ServerMessage{sm::CharacterDataQuest{}},
             ServerMessage{join_zone(7)}, ServerMessage{teleport}});
    EXPECT_EQ(w.world().entity_count(), 0u);
    // The join brings the rates, so their absence shows that a dropped join writes no world
    // resources either.
    EXPECT_FALSE(w.world().contains_resource<WorldRates>());
    EXPECT_TRUE(w.events<LoadZoneEvent>().empty());
    EXPECT_EQ(w.state(), AppState::GameCharacterSelect);
    EXPECT_TRUE(w.log_lines().empty());
}

TEST(CharacterData, items_and_quests_are_inserted_on_the_player) {
    GameMessageWorld w;
    // One value is set in each of money, equipment and quest switches, so a component left at its
    // defaults would fail. Comparing whole components also shows that nothing else was changed.
    gc::CharacterDataItems items;
    items.inventory.money = gc::Money{1234};
    items.equipment.equipped_items[0] = gc::EquipmentItem{{vosk_data::ItemType::Face, 3}};
    gc::QuestState quests;
    quests.quest_switches[0] = 0x20;
    // The character must come first in the batch, because items and quests are dropped while there
    // is no player.
    w.apply({ServerMessage{character_data("Tester")}, ServerMessage{sm::CharacterDataItems{items}},
             ServerMessage{sm::CharacterDataQuest{quests}}});
    EXPECT_EQ(*w.get<gc::Inventory>(*w.player()), items.inventory);
    EXPECT_EQ(*w.get<gc::Equipment>(*w.player()), items.equipment);
    EXPECT_EQ(*w.get<gc::QuestState>(*w.player()), quests);
}

TEST(JoinZone, completes_the_player_fills_rates_and_time_and_enters_the_game) {
    GameMessageWorld w;
    // The monster is spawned between the character and the join, so it already holds slot 3 when
    // the join clears the table.
    w.apply({ServerMessage{character_data("Tester")}, ServerMessage{monster(3, 1)}, ServerMessage{join_zone(7)}});
    const engine::Entity player = *w.player();
    EXPECT_EQ(w.get<ClientEntity>(player)->id, gc::ClientEntityId{7});
    EXPECT_EQ(w.get<ClientEntity>(player)->entity_type, ClientEntityType::Character);
    EXPECT_TRUE(w.get<CollisionPlayer>(player));
    EXPECT_EQ(*w.get<gc::Team>(player), gc::Team{2});
    EXPECT_EQ(*w.get<gc::ManaPoints>(player), gc::ManaPoints{50});
    EXPECT_FALSE(w.get<Dead>(player));
    // Four different rates make the check fail if two fields are swapped on the way into the
    // resource.
    EXPECT_EQ(*w.world().resource<WorldRates>(), (WorldRates{1, 2, 3, 4}));
    EXPECT_EQ(w.world().resource<WorldTime>()->ticks, vosk_data::WorldTicks(5000));
    // The part of a tick already passed starts at zero, so the clock counts on from exactly the
    // tick the server gave.
    EXPECT_EQ(w.world().resource<WorldTime>()->since_last_tick, std::chrono::nanoseconds{0});
    // Exactly one slot stays filled: the player's.
    EXPECT_EQ(filled_slots(w), 1u);
    EXPECT_EQ(w.entity(7), player);
    EXPECT_EQ(w.entity_list().local_player_id, gc::ClientEntityId{7});
    EXPECT_EQ(w.state(), AppState::Game);
    // The join itself requests no zone load.
    EXPECT_TRUE(w.events<LoadZoneEvent>().empty());
}

TEST(JoinZone, health_decides_between_dead_and_alive) {
    GameMessageWorld w(vosk_testing_game::sample_game_data(), AppState::Game);
    // The second argument of join_zone is the player's health, here 0. The later join uses 1, the
    // smallest living value, so the two joins sit on either side of the boundary.
    w.apply({ServerMessage{character_data("Tester")}, ServerMessage{join_zone(7, 0)}});
    const engine::Entity player = *w.player();
    // The death insert comes after the join's own Stop, so Die wins.
    EXPECT_TRUE(w.get<Dead>(player));
    EXPECT_EQ(*w.get<Command>(player), Command{Command::Die{}});
    // The component is still there but its optional is empty: with a command left in the queue, a
    // dead player could act again.
    EXPECT_FALSE(next_command(w, player));

    // A second join, under another id, must also undo death: the Dead marker goes and the current
    // command returns to Stop on the same entity.
    w.apply({ServerMessage{join_zone(8, 1)}});
    EXPECT_FALSE(w.get<Dead>(player));
    EXPECT_EQ(*w.get<Command>(player), Command{Command::Stop{}});
    EXPECT_EQ(w.state(), AppState::Game);
}

// Entities recorded before a join, whether spawned before the first join or before a join in the
// same zone, are despawned with the table: unrecorded, the server could never remove them.
TEST(JoinZone, despawns_the_entities_recorded_before_it_and_keeps_the_player) {
    GameMessageWorld w;
    w.apply({ServerMessage{character_data("Tester")}, ServerMessage{monster(3, 1)}, ServerMessage{join_zone(7)}});
    const engine::Entity player = *w.player();
    // Only the player is left, so monster 3 was despawned and not merely taken out of the table.
    EXPECT_EQ(w.world().entity_count(), 1u);

    w.apply({ServerMessage{monster(4, 1)}, ServerMessage{vosk_testing_game::other_character(5, "Other")}});
    const engine::Entity monster_entity = *w.entity(4);
    // The join and a new monster for the same slot 4 arrive in one batch. The clearing has to
    // finish before the second message is handled, or the new monster would be swept away with the
    // old one. Its NPC number 2 tells it from the first, which had 1.
    w.apply({ServerMessage{join_zone(7)}, ServerMessage{monster(4, 2)}});
    EXPECT_FALSE(w.world().contains(monster_entity));
    // Two entities in the world and two filled slots, the player and the new monster, so neither
    // count hides a leftover.
    EXPECT_EQ(w.world().entity_count(), 2u);
    EXPECT_EQ(filled_slots(w), 2u);
    EXPECT_EQ(w.entity(7), player);
    EXPECT_EQ(w.get<gc::Npc>(*w.entity(4))->id, vosk_data::NpcId(2));
}

// Builds a teleport from a zone and a ground position. The message gets no height here, and the
// tests expect the player's position to end at height 0.
sm::Teleport teleport_to(std::uint16_t zone, float x, float y) {
    sm::Teleport teleport;
    teleport.zone_id = vosk_data::ZoneId(zone);
    teleport.x = x;
    teleport.y = y;
    return teleport;
}

TEST(Teleport, despawns_the_others_keeps_the_player_and_loads_the_zone) {
    GameMessageWorld w;
    // The character starts in zone 1, the same zone the teleport names, so the test also covers a
    // teleport that does not change the zone.
    w.apply({ServerMessage{character_data("Tester", {}, 1)}, ServerMessage{join_zone(7)}, ServerMessage{monster(3, 1)},
             ServerMessage{monster(4, 2)}});
    const engine::Entity player = *w.player();
    const engine::Entity other = *w.entity(3);
    w.apply({ServerMessage{teleport_to(1, 5000.0f, 6000.0f)}});

    EXPECT_FALSE(w.world().contains(other));
    EXPECT_EQ(w.world().entity_count(), 1u);
    EXPECT_TRUE(w.world().contains(player));
    // The player's own slot is emptied too, although its entity lives on. It gets a slot again
    // with the next join.
    EXPECT_EQ(filled_slots(w), 0u);
    EXPECT_EQ(w.get<Position>(player)->position, engine::Vec3(5000.0f, 6000.0f, 0.0f));
    // The same conversion as on entering: 5000 becomes 50, 6000 becomes -60, and height 0 leaves
    // just the raise of 100.
    EXPECT_EQ(w.get<engine::Transform>(player)->translation, engine::Vec3(50.0f, 100.0f, -60.0f));
    // Server identity and collision are taken off, which puts the player back into the state it
    // had between its character data and the first join.
    EXPECT_FALSE(w.get<ClientEntity>(player));
    EXPECT_FALSE(w.get<CollisionPlayer>(player));
    // Reloaded with the despawn flag even though the zone is the current one.
    ASSERT_EQ(w.events<LoadZoneEvent>().size(), 1u);
    EXPECT_EQ(w.events<LoadZoneEvent>()[0].id, vosk_data::ZoneId(1));
    EXPECT_TRUE(w.events<LoadZoneEvent>()[0].despawn_other_zones);
    // The last known id outlives the teleport, even though slot 7 is now empty.
    EXPECT_EQ(w.entity_list().local_player_id, gc::ClientEntityId{7});
}

// Here the player has no server id and no slot, so it cannot be recognised by its id when the
// others are despawned. It must survive all the same.
TEST(Teleport, before_any_zone_join_despawns_every_recorded_entity_but_not_the_player) {
    GameMessageWorld w;
    w.apply({ServerMessage{character_data("Tester")}, ServerMessage{monster(3, 1)}});
    const engine::Entity player = *w.player();
    w.apply({ServerMessage{teleport_to(2, 0.0f, 0.0f)}});
    EXPECT_EQ(w.world().entity_count(), 1u);
    EXPECT_TRUE(w.world().contains(player));
    EXPECT_EQ(w.entity_list().current_zone_id, vosk_data::ZoneId(2));
}

// With the command and movement systems running: a player walking when the teleport comes stops at
// the server's spot for the zone load instead of walking on toward the old zone's destination; a
// dead player stays dead until the join.
TEST(Teleport, stops_the_player_at_the_new_spot_while_the_zone_loads) {
    for (const bool dead : {false, true}) {
        // Each pass builds its own world, so nothing from the living player's run reaches the dead
        // player's.
        GameMessageWorld w(vosk_testing_game::sample_game_data(), AppState::Game);
        w.app.add_plugin(engine::AssetPlugin{});
        engine::init_asset<ZmoAsset>(w.app);
        w.app.init_resource<RandomSource>();
        w.app.add_event<ConversationDialogEvent>();
        // The chain fixes the order: commands are settled first and movement then acts on them
        // within the same step.
        w.app.add_systems(engine::Update, engine::systems<&command_system, &update_position_system>().chain());
        w.apply({ServerMessage{character_data("Tester")}, ServerMessage{join_zone(7, dead ? 0 : 100)}});
        const engine::Entity player = *w.player();
        w.world().insert(player, CharacterModel{});
        sm::MoveEntity move;
        move.entity_id = {7};
        // The target is far enough away that a living player is still walking after the five steps
        // below, half a second in all.
        move.x = 100000.0f;
        w.send(move);
        for (int i = 0; i < 5; ++i) {
            ASSERT_TRUE(w.app.step(0.1));
        }
        // Guards the setup: the living player must really be walking and the dead one must not, or
        // the checks after the teleport would prove nothing.
        ASSERT_EQ(std::holds_alternative<CommandMove>(w.get<Command>(player)->value), !dead);

        w.send(teleport_to(1, 5000.0f, 6000.0f));
        // Ten more steps, one second, give a leftover move command time to pull the player off the
        // new spot.
        for (int i = 0; i < 10; ++i) {
            ASSERT_TRUE(w.app.step(0.1));
        }
        // The comparison is exact, so even one step of walking would fail it. The streamed flag
        // tells which pass failed.
        EXPECT_EQ(w.get<Position>(player)->position, engine::Vec3(5000.0f, 6000.0f, 0.0f)) << dead;
        EXPECT_EQ(*w.get<Command>(player), dead ? Command{Command::Die{}} : Command{Command::Stop{}});
    }
}

} // namespace
} // namespace vosk_client
