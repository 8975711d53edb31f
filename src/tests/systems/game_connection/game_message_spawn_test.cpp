// Server entities coming into view and leaving: their components, first commands and names, and
// how `ClientEntityList` follows them.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "engine/ecs/hierarchy.hpp"
#include "engine/transform/transform.hpp"
#include "src/components/clan.hpp"
#include "src/components/client_entity.hpp"
#include "src/components/collider.hpp"
#include "src/components/command.hpp"
#include "src/components/item_drop.hpp"
#include "src/components/pending_combat.hpp"
#include "src/components/personal_store.hpp"
#include "src/components/position.hpp"
#include "src/systems/combat/pending_damage_system.hpp"
#include "testing/game/game_message_world.hpp"
#include "testing/game/game_messages.hpp"
#include "vosk-core/src/overloaded.hpp"

namespace vosk_client {
namespace {

namespace gc = vosk_game_common;
namespace sm = vosk_game_common::server_message;
using vosk_game_common::ServerMessage;
using vosk_game_common::SpawnCommandState;
using vosk_testing_game::GameMessageWorld;
using vosk_testing_game::monster;
using S = vosk_game_common::SpawnCommandState;

// Builds a small client world, feeds it server messages and compares the components of the
// resulting entities. A call of `apply` hands over its messages in order within one frame;
// entities are then looked up by server id, and `get` gives a pointer that is null when the
// component is absent. The id table carries over from one `apply` to the next, so an entity handle
// taken earlier can be checked after its id has passed to another entity. Tests with a player send
// the character data before the zone join, which gives the player its id.
constexpr std::size_t known_target = 9;
// The same three numbers in the engine's and in the message's vector type. Commands are expected
// to keep the server's coordinates as they are, without the scaling and axis change that
// `Transform` gets.
const engine::Vec3 spot{100.0f, 200.0f, 300.0f};
const vosk_file_readers::Vec3<float> wire_spot{100.0f, 200.0f, 300.0f};

// Each spawn state, with the first command it gives to a monster, another character and an NPC.
// Entity 9 is recorded, 10 is not; the placeholder in an expected command stands for entity 9.
TEST(SpawnCommandState, gives_the_first_next_command_of_every_creature_kind) {
    // An empty `expected` means that the state leaves `NextCommand` without a command, so the
    // creature simply stays in its starting command.
    struct Case {
        const char* name;
        SpawnCommandState state;
        std::optional<Command> expected;
    };
    // No real entity exists while the table is built, so this default handle marks the places
    // where a target is expected. It is replaced in every world before the comparison.
    const engine::Entity placeholder{};
    // An unknown target has two outcomes: a move still goes to its spot, just without a target,
    // while an attack is dropped because nothing is left to act on. Running away is the one move
    // here that fixes the move mode; the others leave it empty.
    std::vector<Case> cases{
        {"stop", {S::Stop{}}, std::nullopt},
        {"emote", {S::Emote{}}, std::nullopt},
        {"move to a known target",
         {S::Move{wire_spot, gc::ClientEntityId{known_target}}},
         Command{CommandMove{spot, placeholder, std::nullopt}}},
        {"move to an unknown target",
         {S::Move{wire_spot, gc::ClientEntityId{10}}},
         Command{CommandMove{spot, std::nullopt, std::nullopt}}},
        {"move without target",
         {S::Move{wire_spot, std::nullopt}},
         Command{CommandMove{spot, std::nullopt, std::nullopt}}},
        {"attack a known target", {S::Attack{{known_target}, wire_spot}}, Command{CommandAttack{placeholder}}},
        {"attack an unknown target", {S::Attack{{10}, wire_spot}}, std::nullopt},
        {"die", {S::Die{}}, Command{Command::Die{}}},
        {"pick up", {S::PickupItemDrop{{known_target}, wire_spot}}, std::nullopt},
        {"cast at self", {S::CastSkillSelf{}}, std::nullopt},
        {"cast at an entity", {S::CastSkillTargetEntity{}}, std::nullopt},
        {"cast at a position", {S::CastSkillTargetPosition{}}, std::nullopt},
        {"run away", {S::RunAway{wire_spot}}, Command{CommandMove{spot, std::nullopt, gc::MoveMode::Run}}},
        {"sit", {S::Sit{}}, Command{CommandSit::Sitting}},
        {"personal store", {S::PersonalStore{}}, Command{Command::PersonalStore{}}},
    };
    for (Case& c : cases) {
        auto npc = vosk_testing_game::npc(3, vosk_testing_game::armed_npc);
        npc.spawn_command_state = c.state;
        // Server id and spawn of each creature kind.
        const std::vector<std::pair<std::size_t, ServerMessage>> spawns{
            {1, ServerMessage{monster(1, vosk_testing_game::sub_weapon_npc, c.state)}},
            {2, ServerMessage{vosk_testing_game::other_character(2, "Other", c.state)}},
            {3, ServerMessage{npc}}};
        // A new world for each of the 15 states and 3 creature kinds, 45 in all, so that no
        // command or id from one combination reaches the next.
        for (const auto& [id, spawn] : spawns) {
            GameMessageWorld w;
            // The target has to be recorded before the spawn is applied, because the spawn state
            // names it by server id and is expected to turn into an entity handle at once.
            const engine::Entity target = w.place(known_target, Position{});
            w.apply({spawn});
            // A copy, because the handle written into it belongs to this world only; the case
            // itself must keep its placeholder for the other creature kinds.
            std::optional<Command> expected = c.expected;
            if (expected) {
                // The cases' targets stand for the entity placed here.
                std::visit(vosk_core::Overloaded{
                               [&](CommandMove& move) {
                                   // Moves expected without a target stay without one. Filling it
                                   // in here regardless would make the unknown-target case demand
                                   // a target that the client cannot resolve.
                                   if (move.target) {
                                       move.target = target;
                                   }
                               },
                               [&](CommandAttack& attack) { attack.target = target; },
                               [](auto&) {},
                           },
                           expected->value);
            }
            const engine::Entity e = *w.entity(id);
            // The spawn state reaches the next command only. Even a creature that arrives dying or
            // sitting has Stop as its current command at first.
            EXPECT_EQ(*w.get<Command>(e), Command{Command::Stop{}}) << c.name;
            EXPECT_EQ(w.get<NextCommand>(e)->command, expected) << c.name << ", kind " << id;
        }
    }
}

TEST(SpawnEntityCharacter, has_its_bundle_its_speed_as_run_speed_and_its_store_and_clan) {
    GameMessageWorld w;
    auto message = vosk_testing_game::other_character(12, "Other");
    // These two values must differ from what the calculator would give, since the checks below
    // tell the message's speeds apart from the calculated ones.
    message.data->move_speed = gc::MoveSpeed{550.0f};
    message.data->passive_attack_speed = 30;
    message.data->personal_store_info = std::pair<std::int32_t, std::string>{-2, "Cheap potions"};
    message.data->clan_membership =
        gc::CharacterClanMembership{{44}, {}, {3}, "Knights", vosk_data::ClanMemberPosition::Master};
    w.apply({ServerMessage{message}});

    const engine::Entity e = *w.entity(12);
    EXPECT_EQ(w.get<ClientEntityName>(e)->name, "Other");
    EXPECT_EQ(w.get<ClientEntity>(e)->id, gc::ClientEntityId{12});
    EXPECT_EQ(w.get<ClientEntity>(e)->entity_type, ClientEntityType::Character);
    EXPECT_EQ(w.get<gc::MoveSpeed>(e)->speed, 550.0f);
    EXPECT_EQ(w.get<Position>(e)->position, engine::Vec3(1000.0f, 2000.0f, 300.0f));
    // The transform is in other units and axes than `Position`: x is 1000 / 100 = 10, the height
    // is 300 / 100 + 10000 = 10003, and z is -2000 / 100 = -20.
    EXPECT_EQ(w.get<engine::Transform>(e)->translation, engine::Vec3(10.0f, 10003.0f, -20.0f));
    // The pointer itself is tested here: non-null means that the component is present, null in the
    // next check that it is absent, so another character is not taken for the player.
    EXPECT_TRUE(w.get<CollisionHeightOnly>(e));
    EXPECT_FALSE(w.get<PlayerCharacter>(e));

    const GameData& data = *w.world().resource<GameData>();
    // The reference values come from the same calculator with the message's info, level and
    // equipment, but with 10 for each basic stat and no skills or status effects. They do not yet
    // contain the two speeds set above.
    gc::AbilityValues expected = data.ability_value_calculator->calculate(
        message.data->character_info, message.data->level, message.data->equipment,
        gc::BasicStats{10, 10, 10, 10, 10, 10}, gc::SkillList{}, gc::StatusEffects{});
    const gc::AbilityValues& values = *w.get<gc::AbilityValues>(e);
    EXPECT_EQ(values.run_speed, 550.0f);
    // The two speeds are treated differently: the move speed replaces the calculated run speed,
    // while the passive attack speed is added to the calculated attack speed and also kept in its
    // own field.
    EXPECT_EQ(values.attack_speed, expected.attack_speed + 30);
    EXPECT_EQ(values.passive_attack_speed, 30);
    EXPECT_EQ(values.max_health, expected.max_health);

    EXPECT_EQ(w.get<PersonalStore>(e)->title, "Cheap potions");
    // The signed skin number is widened to 64 bits and then read as unsigned, so with a 64-bit
    // `std::size_t` -2 becomes 18446744073709551614. A negative skin is neither clamped nor
    // rejected.
    EXPECT_EQ(w.get<PersonalStore>(e)->skin, static_cast<std::size_t>(std::int64_t{-2}));
    const ClanMembership& clan = *w.get<ClanMembership>(e);
    EXPECT_EQ(clan.clan_unique_id, gc::ClanUniqueId{44});
    EXPECT_EQ(clan.name, "Knights");
    EXPECT_EQ(clan.level, gc::ClanLevel{3});
    EXPECT_EQ(clan.position, vosk_data::ClanMemberPosition::Master);
    // Nothing in this message sets a contribution, so it is expected at its default value.
    EXPECT_EQ(clan.contribution, gc::ClanPoints{});
}

TEST(SpawnEntityMonster, takes_its_values_speed_level_and_weapons_from_its_npc) {
    // `weapon` and `sub_weapon` are the expected item numbers. Each row sets exactly one of them,
    // which the choice of the held item below relies on.
    struct Case {
        std::uint16_t npc;
        gc::MoveMode move_mode;
        std::optional<std::size_t> weapon;
        std::optional<std::size_t> sub_weapon;
    };
    // The armed NPC appears twice so that running and driving are compared on the same base
    // values; only the move mode changes between those two rows.
    for (const Case& c : {Case{vosk_testing_game::sub_weapon_npc, gc::MoveMode::Walk, std::nullopt, 5},
                          Case{vosk_testing_game::armed_npc, gc::MoveMode::Run, 3, std::nullopt},
                          Case{vosk_testing_game::armed_npc, gc::MoveMode::Drive, 3, std::nullopt}}) {
        GameMessageWorld w;
        auto message = monster(1, c.npc);
        message.move_mode = c.move_mode;
        w.apply({ServerMessage{message}});
        const engine::Entity e = *w.entity(1);

        const GameData& data = *w.world().resource<GameData>();
        // The result is optional because the NPC may be absent from the database, hence the
        // assertion before it is dereferenced.
        const auto values = data.ability_value_calculator->calculate_npc(vosk_data::NpcId(c.npc), gc::StatusEffects{},
                                                                         std::nullopt, std::nullopt);
        ASSERT_TRUE(values);
        EXPECT_EQ(*w.get<gc::AbilityValues>(e), *values);
        EXPECT_EQ(w.get<gc::Level>(e)->level, static_cast<std::uint32_t>(values->level));
        // Walking uses the plain walk speed. Running and driving both add the run speed
        // adjustment; driving has no adjustment of its own here.
        const float speed = c.move_mode == gc::MoveMode::Walk  ? values->walk_speed
                            : c.move_mode == gc::MoveMode::Run ? values->run_speed + values->adjust.run_speed
                                                               : values->vehicle_move_speed + values->adjust.run_speed;
        EXPECT_EQ(w.get<gc::MoveSpeed>(e)->speed, speed);
        EXPECT_EQ(w.get<ClientEntity>(e)->id, gc::ClientEntityId{1});
        EXPECT_EQ(w.get<ClientEntity>(e)->entity_type, ClientEntityType::Monster);

        const auto& slots = w.get<gc::Equipment>(e)->equipped_items;
        const auto& weapon = slots[static_cast<std::size_t>(vosk_data::EquipmentIndex::Weapon)];
        const auto& sub_weapon = slots[static_cast<std::size_t>(vosk_data::EquipmentIndex::SubWeapon)];
        EXPECT_EQ(weapon.has_value(), c.weapon.has_value());
        EXPECT_EQ(sub_weapon.has_value(), c.sub_weapon.has_value());
        // One of the two slots is filled in each row, so the item is taken from the weapon slot if
        // it has one and from the sub-weapon slot otherwise.
        const auto& held = weapon ? *weapon : *sub_weapon;
        EXPECT_EQ(held.item.item_number, c.weapon ? *c.weapon : *c.sub_weapon);
        EXPECT_EQ(held.item.item_type, weapon ? vosk_data::ItemType::Weapon : vosk_data::ItemType::SubWeapon);
        EXPECT_EQ(held.life, 1000);
        EXPECT_EQ(held.durability, 0);
        // Counting the filled slots catches an item put into an additional slot, which the two
        // checks of presence above would not notice.
        EXPECT_EQ(std::count_if(slots.begin(), slots.end(), [](const auto& s) { return s.has_value(); }), 1);
    }
}

TEST(SpawnEntityMonster, an_npc_missing_from_the_database_stands_with_zero_values_and_a_warning) {
    GameMessageWorld w;
    w.apply({ServerMessage{monster(1, 99)}});
    const engine::Entity e = *w.entity(1);
    // A missing NPC does not stop the spawn: the entity exists under its id, so later messages
    // about it still find it, but its values, speed and equipment are all at their defaults.
    EXPECT_EQ(*w.get<gc::AbilityValues>(e), gc::AbilityValues{});
    EXPECT_EQ(w.get<gc::MoveSpeed>(e)->speed, 0.0f);
    EXPECT_EQ(*w.get<gc::Equipment>(e), gc::Equipment{});
    // The whole log is compared, so the warning has to appear once and nothing else may be logged
    // with it.
    EXPECT_EQ(w.log_lines(),
              std::vector<std::string>{"Spawning NPC 99 with zero ability values: it is not in the NPC database"});
}

TEST(SpawnEntityNpc, is_turned_by_its_direction_and_holds_no_equipment) {
    GameMessageWorld w;
    // This NPC gives a monster a sub-weapon, which makes the missing equipment further down a
    // property of the NPC spawn and not of the chosen NPC.
    w.apply({ServerMessage{vosk_testing_game::npc(4, vosk_testing_game::sub_weapon_npc, 90.0f)}});
    const engine::Entity e = *w.entity(4);
    const engine::Transform& transform = *w.get<engine::Transform>(e);
    // Turning the x axis by 90 degrees about the vertical y axis gives (cos 90, 0, -sin 90) = (0,
    // 0, -1), which shows both the angle and the sense of the turn.
    const engine::Vec3 turned = transform.rotation * engine::Vec3(1.0f, 0.0f, 0.0f);
    // A tolerance is needed because 90 degrees in radians has no exact float value, so the cosine
    // comes out close to zero and not equal to it.
    EXPECT_NEAR(turned.x, 0.0f, 1e-6f);
    EXPECT_NEAR(turned.y, 0.0f, 1e-6f);
    EXPECT_NEAR(turned.z, -1.0f, 1e-6f);
    EXPECT_EQ(transform.translation, engine::Vec3(10.0f, 10003.0f, -20.0f));
    // The direction from the message goes into the transform only; both facing angles still start
    // at zero.
    EXPECT_EQ(w.get<FacingDirection>(e)->desired, 0.0f);
    EXPECT_EQ(w.get<FacingDirection>(e)->actual, 0.0f);
    EXPECT_FALSE(w.get<gc::Equipment>(e));
    EXPECT_EQ(w.get<ClientEntity>(e)->id, gc::ClientEntityId{4});
    EXPECT_EQ(w.get<ClientEntity>(e)->entity_type, ClientEntityType::Npc);
    EXPECT_EQ(w.get<gc::MoveSpeed>(e)->speed, w.get<gc::AbilityValues>(e)->walk_speed);
}

TEST(SpawnEntityItemDrop, is_named_after_its_money_or_item) {
    struct Case {
        sm::SpawnEntityItemDrop message;
        std::string name;
    };
    // Money keeps its sign in the name. An item is looked up by type and number together: number 1
    // has a name as a weapon but not as a sub-weapon, and without a name the type and number in
    // brackets stand in.
    for (const Case& c : {Case{vosk_testing_game::money_drop(5, 150), "150 Dada"},
                          Case{vosk_testing_game::money_drop(5, -20), "-20 Dada"},
                          Case{vosk_testing_game::item_drop(5, vosk_data::ItemType::Weapon, 1), "Short Sword"},
                          Case{vosk_testing_game::item_drop(5, vosk_data::ItemType::Weapon, 123), "[Weapon 123]"},
                          Case{vosk_testing_game::item_drop(5, vosk_data::ItemType::SubWeapon, 1), "[SubWeapon 1]"}}) {
        GameMessageWorld w;
        w.apply({ServerMessage{c.message}});
        const engine::Entity e = *w.entity(5);
        EXPECT_EQ(w.get<ClientEntityName>(e)->name, c.name);
        EXPECT_EQ(w.get<ItemDrop>(e)->item, c.message.dropped_item);
        EXPECT_EQ(w.get<ClientEntity>(e)->id, gc::ClientEntityId{5});
        EXPECT_EQ(w.get<ClientEntity>(e)->entity_type, ClientEntityType::ItemDrop);
        EXPECT_TRUE(w.get<CollisionHeightOnly>(e));
        // A drop performs no actions, so unlike the creatures above it gets no `Command`.
        EXPECT_FALSE(w.get<Command>(e));
    }
}

// A repeated spawn under one id would otherwise leave the first entity in the world, unrecorded.
TEST(Spawn, a_second_spawn_under_a_used_id_despawns_the_first_but_never_the_player) {
    GameMessageWorld w;
    w.apply({ServerMessage{monster(1, 1)}});
    const engine::Entity first = *w.entity(1);
    // The second spawn is of another kind on purpose: the id decides what is replaced, not the
    // kind of entity that holds it.
    w.apply({ServerMessage{vosk_testing_game::money_drop(1, 5)}});
    EXPECT_FALSE(w.world().contains(first));
    EXPECT_EQ(w.get<ClientEntityName>(*w.entity(1))->name, "5 Dada");
    EXPECT_EQ(w.world().entity_count(), 1u);

    // Both in one frame: the first never lingers either.
    w.apply({ServerMessage{monster(2, 1)}, ServerMessage{monster(2, 2)}});
    // One money drop under id 1 and one monster under id 2. If the first of the two monsters had
    // stayed, the count would be 3.
    EXPECT_EQ(w.world().entity_count(), 2u);
    EXPECT_EQ(w.get<gc::Npc>(*w.entity(2))->id, vosk_data::NpcId(2));

    // The player gets id 7 and a monster claims it within the same frame, so the rule has to hold
    // even before the join's frame is over.
    w.apply({ServerMessage{vosk_testing_game::character_data("Tester")}, ServerMessage{vosk_testing_game::join_zone(7)},
             ServerMessage{monster(7, 1)}});
    EXPECT_TRUE(w.world().contains(*w.player()));
}

TEST(RemoveEntities, despawns_listed_entities_with_their_children_once_and_skips_empty_slots) {
    GameMessageWorld w;
    w.apply({ServerMessage{monster(1, 1)}, ServerMessage{monster(2, 1)}});
    const engine::Entity one = *w.entity(1);
    // The child has no server id and appears in no message, so only the parent link can take it
    // along when its parent is despawned.
    const engine::Entity child = w.world().spawn();
    engine::set_parent(w.world(), child, one);
    // Id 3 was never spawned, and id 1 comes a second time when its slot is already empty.
    w.apply({ServerMessage{sm::RemoveEntities{{{1}, {3}, {1}}}}});
    EXPECT_FALSE(w.world().contains(one));
    EXPECT_FALSE(w.world().contains(child));
    EXPECT_FALSE(w.entity(1));
    EXPECT_TRUE(w.entity(2));
    // Ids without an entity are passed over silently; they are not treated as an error worth a log
    // line.
    EXPECT_TRUE(w.app.logs().lines().empty());
}

// The server never gives the player's id to another entity, nor removes the player by it: the
// player's slot keeps the player until the next join. Once a teleport has emptied the table, the
// old id is free again.
TEST(RemoveEntities, neither_it_nor_a_spawn_takes_the_players_slot) {
    GameMessageWorld w;
    w.apply(
        {ServerMessage{vosk_testing_game::character_data("Tester")}, ServerMessage{vosk_testing_game::join_zone(7)}});
    const engine::Entity player = *w.player();
    // One removal and one spawn of each of the four kinds, all aimed at the player's id, so that
    // every spawn path is shown to respect the slot.
    w.apply({ServerMessage{sm::RemoveEntities{{{7}}}}, ServerMessage{monster(7, 1)},
             ServerMessage{vosk_testing_game::other_character(7, "Other")}, ServerMessage{vosk_testing_game::npc(7, 1)},
             ServerMessage{vosk_testing_game::money_drop(7, 5)}});
    EXPECT_TRUE(w.world().contains(player));
    EXPECT_EQ(w.entity(7), player);
    // A refused spawn must not create its entity first and then fail to record it; such a leftover
    // would raise this count.
    EXPECT_EQ(w.world().entity_count(), 1u);
    // Each of the five refused messages leaves one line.
    EXPECT_EQ(w.log_lines().size(), 5u);

    sm::Teleport teleport;
    teleport.zone_id = vosk_data::ZoneId(1);
    // The order matters: the teleport empties the table first, so the monster that follows finds
    // id 7 unused and is accepted in the same frame.
    w.apply({ServerMessage{teleport}, ServerMessage{monster(7, 1)}});
    EXPECT_NE(w.entity(7), player);
    // The player has lost its slot but not its entity, which lives on beside the monster.
    EXPECT_EQ(w.world().entity_count(), 2u);
}

// A character killed by damage that no hit claims (immediate, or with an attacker the client does
// not know) lies dead until the server removes it; a monster's body goes by itself. The player
// killed so keeps its slot, so that what the server says about it while dead still arrives.
TEST(RemoveEntities, a_character_killed_without_its_hit_is_removed_and_replaced_by_the_server) {
    for (const bool immediate : {true, false}) {
        SCOPED_TRACE(immediate ? "immediate damage" : "damage from an unknown attacker");
        GameMessageWorld w;
        // A damage message only adds an entry to the defender's pending list. This system turns
        // entries into actual damage, so without it nobody here would die.
        w.app.add_systems(engine::Update, engine::system<&pending_damage_system>());
        // Monster 3 is present and entity 99 is not. The first round therefore dies through the
        // immediate flag although the attacker is known, the second through the missing attacker
        // alone.
        const auto kill = [&](std::size_t defender) {
            sm::DamageEntity damage;
            damage.attacker_entity_id = {immediate ? std::size_t{3} : std::size_t{99}};
            damage.defender_entity_id = {defender};
            damage.damage = gc::Damage{1000, false, false};
            damage.is_killed = true;
            damage.is_immediate = immediate;
            return ServerMessage{damage};
        };
        w.apply({ServerMessage{vosk_testing_game::character_data("Tester")},
                 ServerMessage{vosk_testing_game::join_zone(7)}, ServerMessage{monster(3, 1)},
                 ServerMessage{vosk_testing_game::other_character(5, "Other")},
                 ServerMessage{vosk_testing_game::other_character(6, "Another")}});
        const engine::Entity player = *w.player();
        const engine::Entity other = *w.entity(5);
        const engine::Entity another = *w.entity(6);
        w.apply({kill(5), kill(6), kill(7)});
        // A further frame lets the damage system see the new entries even if it ran ahead of the
        // messages in the frame before.
        w.frame();
        // The deaths have to be certain before going on; otherwise the removal below would be
        // shown for living characters only.
        ASSERT_NE(w.get<Dead>(other), nullptr);
        ASSERT_NE(w.get<Dead>(another), nullptr);
        ASSERT_NE(w.get<Dead>(player), nullptr);

        // Two ways for the server to be done with a body: id 5 is removed outright, while id 6 is
        // spawned again without a removal before it.
        w.apply({ServerMessage{sm::RemoveEntities{{{5}}}},
                 ServerMessage{vosk_testing_game::other_character(6, "Another")}});
        EXPECT_FALSE(w.world().contains(other)) << "the removal finds the body";
        EXPECT_FALSE(w.world().contains(another)) << "the new spawn of the id replaces the body";
        EXPECT_EQ(w.entity(7), player);
        // Keeping the slot is not enough, as the dead player must also keep the component that
        // holds its server id.
        EXPECT_NE(w.get<ClientEntity>(player), nullptr);
        EXPECT_EQ(w.world().entity_count(), 3u) << "the player, the monster and the new character";
    }
}

// A server id reused within one frame: what was said about the removed entity stays with it, and the
// new entity starts with only what is said after its spawn.
TEST(RemoveEntities, messages_before_a_removal_in_the_same_frame_never_reach_the_next_entity_of_the_id) {
    GameMessageWorld w;
    sm::DamageEntity damage;
    damage.attacker_entity_id = {9};
    damage.defender_entity_id = {5};
    damage.damage = gc::Damage{10, false, false};
    sm::MoveEntity move;
    move.entity_id = {5};
    move.x = 1.0f;
    // Ordered by lifetime: a move and a damage for the first monster, the removal, a move while
    // the id is empty, then the second monster and one damage for it. Handling all spawns or all
    // removals ahead of the rest would mix the two up.
    w.apply({ServerMessage{monster(5, 1)}, ServerMessage{move}, ServerMessage{damage},
             ServerMessage{sm::RemoveEntities{{{5}}}}, ServerMessage{move}, ServerMessage{monster(5, 2)},
             ServerMessage{damage}});
    EXPECT_EQ(w.world().entity_count(), 1u);
    const engine::Entity e = *w.entity(5);
    EXPECT_EQ(w.get<gc::Npc>(e)->id, vosk_data::NpcId(2));
    // Only the last damage counts. Two entries would mean that the damage from before the removal
    // had been carried over.
    EXPECT_EQ(w.get<PendingDamageList>(e)->entries.size(), 1u);
    // Both moves came before this monster's spawn, so neither may set it walking.
    EXPECT_FALSE(w.get<NextCommand>(e)->command);
}

TEST(ChangeNpcId, changes_the_npc_of_an_entity_that_has_one_and_nothing_else) {
    GameMessageWorld w;
    w.apply({ServerMessage{monster(1, 1)}, ServerMessage{vosk_testing_game::other_character(2, "Other")}});
    // Id 1 is a monster with an `Npc`, id 2 a character without one, and id 3 nobody. Only the
    // first can change.
    w.apply({ServerMessage{sm::ChangeNpcId{{1}, vosk_data::NpcId(2)}},
             ServerMessage{sm::ChangeNpcId{{2}, vosk_data::NpcId(2)}},
             ServerMessage{sm::ChangeNpcId{{3}, vosk_data::NpcId(2)}}});
    EXPECT_EQ(w.get<gc::Npc>(*w.entity(1))->id, vosk_data::NpcId(2));
    // The message changes an existing `Npc` and does not insert one, as that would give a
    // character the identity of an NPC.
    EXPECT_FALSE(w.get<gc::Npc>(*w.entity(2)));
}

} // namespace
} // namespace vosk_client
