// Damage, skill effects, ability values, stats, equipment, levels, status-effect ends, speed,
// experience and item use: what each message leaves on the entities and in the chat box.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <limits>

#include "src/components/client_entity.hpp"
#include "src/components/pending_combat.hpp"
#include "src/events/client_entity_event.hpp"
#include "src/events/use_item_event.hpp"
#include "testing/game/game_message_world.hpp"
#include "testing/game/game_messages.hpp"
#include "vosk-game-common/src/equipment.hpp"
#include "vosk-game-common/src/inventory.hpp"
#include "vosk-game-common/src/skill_list.hpp"
#include "vosk-game-common/src/status_effects.hpp"

namespace vosk_client {
namespace {

namespace gc = vosk_game_common;
namespace sm = vosk_game_common::server_message;
using vosk_data::AbilityType;
using vosk_data::StatusEffectType;
using vosk_game_common::ServerMessage;
using vosk_testing_game::GameMessageWorld;

using vosk_testing_game::named_potions;
using vosk_testing_game::player_id;
// Applies messages about damage, stats and items to entities that hold only the components a case
// needs, then reads back what changed. The components are placed first, because several messages
// act only on what is already there; others insert what is missing. The results show in three
// places: the entities' components, the system lines of the chat box and the events sent to other
// systems. Tables of cases use a new world per row, so lines and events do not add up between
// rows.
constexpr std::size_t monster_id = 2;
constexpr std::size_t other_id = 3;
// No test places an entity under this id, so it stands for an attacker, caster or target that the
// client does not know.
constexpr std::size_t unseen_attacker_id = 9;

TEST(ServerDamage, pending_damage_and_the_hunting_line) {
    const gc::Damage hit{75, true, false};
    // `defender_has_list` sets up the goblin and `expect_entry` tells what must follow; the chat
    // lines are listed apart because they do not depend on the pending list.
    struct Case {
        const char* name;
        std::size_t attacker;
        bool killed;
        bool defender_has_list;
        bool expect_entry;
        std::vector<std::string> lines;
    };
    // The hunting line needs both a kill and the player as the attacker, and it appears even when
    // the goblin has no list to take the entry.
    for (const Case& c : {
             Case{"killed by the player", player_id, true, true, true, {"You have succeeded in hunting Goblin"}},
             Case{"killed by another character", other_id, true, true, true, {}},
             Case{"hit by the player", player_id, false, true, true, {}},
             Case{"killed by the player, no pending list",
                  player_id,
                  true,
                  false,
                  false,
                  {"You have succeeded in hunting Goblin"}},
             Case{"unknown attacker", unseen_attacker_id, true, true, true, {}},
         }) {
        GameMessageWorld w;
        const engine::Entity player = w.place_player(player_id, PendingDamageList{});
        const engine::Entity other = w.place(other_id, PendingDamageList{});
        const engine::Entity goblin = w.place(monster_id, ClientEntityName{"Goblin"});
        // Only the goblin's list varies. The player and the other character have theirs in every
        // row.
        if (c.defender_has_list) {
            w.world().insert(goblin, PendingDamageList{});
        }
        // The second message, a kill by the player of an unknown defender, is sent in every row
        // and must leave no trace: there is no name to put in a line and no list for an entry.
        w.apply({ServerMessage{sm::DamageEntity{
                     {c.attacker}, {monster_id}, hit, c.killed, true, std::pair{vosk_data::SkillId(5), 3}}},
                 ServerMessage{sm::DamageEntity{{player_id}, {unseen_attacker_id}, hit, true, false, std::nullopt}}});
        const auto* list = w.get<PendingDamageList>(goblin);
        // A missing list stays missing: the message adds to an existing list and does not create
        // one. The assertion also guards the use of the pointer below.
        ASSERT_EQ(list != nullptr, c.defender_has_list) << c.name;
        if (c.expect_entry) {
            ASSERT_EQ(list->entries.size(), 1u) << c.name;
            const PendingDamage& entry = list->entries[0];
            // An unknown attacker does not discard the damage. The entry is kept with an empty
            // attacker, so the goblin still loses its health.
            const std::optional<engine::Entity> attacker = c.attacker == player_id  ? std::optional(player)
                                                           : c.attacker == other_id ? std::optional(other)
                                                                                    : std::nullopt;
            EXPECT_EQ(entry.attacker, attacker) << c.name;
            EXPECT_EQ(entry.damage, hit) << c.name;
            // A new entry starts at age zero and has not aged by the end of the frame that
            // delivered it.
            EXPECT_EQ(entry.age, 0.0f) << c.name;
            EXPECT_EQ(entry.from_skill, (std::pair{vosk_data::SkillId(5), 3})) << c.name;
            EXPECT_EQ(entry.is_killed, c.killed) << c.name;
            EXPECT_TRUE(entry.is_immediate) << c.name;
        }
        EXPECT_EQ(w.system_lines(), c.lines) << c.name;
    }
}

TEST(ServerDamage, a_skill_effect_waits_on_the_target_and_names_it_on_the_caster) {
    GameMessageWorld w;
    // Each side gets only the list of its own role, the caster one for targets and the target one
    // for effects.
    const engine::Entity caster = w.place(other_id, PendingSkillTargetList{});
    const engine::Entity target = w.place(monster_id, PendingSkillEffectList{});
    const vosk_data::SkillId skill(6);
    // The target's id comes first, then the caster's. The three messages cover both sides known,
    // the caster unknown and the target unknown.
    w.apply({ServerMessage{sm::ApplySkillEffect{{monster_id}, {other_id}, 40, skill, {true, false}}},
             ServerMessage{sm::ApplySkillEffect{{monster_id}, {unseen_attacker_id}, 12, skill, {false, true}}},
             ServerMessage{sm::ApplySkillEffect{{unseen_attacker_id}, {other_id}, 12, skill, {false, true}}}});
    const auto& effects = w.get<PendingSkillEffectList>(target)->entries;
    // The first two messages reach this target, in the order they were sent. The third names an
    // unknown target and has nowhere to wait.
    ASSERT_EQ(effects.size(), 2u);
    EXPECT_EQ(effects[0].caster, caster);
    EXPECT_EQ(effects[0].caster_intelligence, 40);
    EXPECT_EQ(effects[0].effect_success, (std::array{true, false}));
    EXPECT_EQ(effects[0].skill_id, skill);
    // An effect from an unknown caster is still recorded. It carries the caster's intelligence
    // itself, so that value is not lost with the caster.
    EXPECT_EQ(effects[1].caster, std::nullopt);
    EXPECT_EQ(effects[1].caster_intelligence, 12);
    const auto& targets = w.get<PendingSkillTargetList>(caster)->entries;
    // Only the first message names both this caster and a known target. The third has the right
    // caster but no target to record.
    ASSERT_EQ(targets.size(), 1u);
    EXPECT_EQ(targets[0].target, target);
}

// The absolute value of the smallest 32-bit value does not fit 32 bits.
TEST(ServerStats, ability_value_add_and_set_lines_and_values) {
    struct Case {
        const char* name;
        ServerMessage message;
        std::string line;
        std::int32_t strength;
    };
    // The player starts with strength 20, so the decrease by 15 ends at 5. A change of zero counts
    // as an increase in the wording.
    std::vector<Case> cases;
    cases.push_back({"decrease", ServerMessage{sm::UpdateAbilityValueAdd{AbilityType::Strength, -15}},
                     "Ability Strength has decreased by 15.", 5});
    cases.push_back({"zero", ServerMessage{sm::UpdateAbilityValueAdd{AbilityType::Strength, 0}},
                     "Ability Strength has increased by 0.", 20});
    // The line needs the amount without its sign, 2147483648, one more than a 32-bit value can
    // hold. The stat itself stays in range: 20 - 2147483648 = -2147483628.
    cases.push_back(
        {"smallest",
         ServerMessage{sm::UpdateAbilityValueAdd{AbilityType::Strength, std::numeric_limits<std::int32_t>::min()}},
         "Ability Strength has decreased by 2147483648.", 20 + std::numeric_limits<std::int32_t>::min()});
    cases.push_back({"set", ServerMessage{sm::UpdateAbilityValueSet{AbilityType::Strength, 44}},
                     "Ability Strength has been changed to 44.", 44});
    // The elements are not const because each message is moved out of its case and into `apply`.
    for (Case& c : cases) {
        GameMessageWorld w;
        const engine::Entity player = w.place_player(player_id, gc::BasicStats{20, 0, 0, 0, 0, 0});
        w.apply({std::move(c.message)});
        EXPECT_EQ(w.system_lines(), std::vector<std::string>{c.line}) << c.name;
        EXPECT_EQ(w.get<gc::BasicStats>(player)->strength, c.strength) << c.name;
    }
    // These messages name no entity and mean the player, so without one there is nothing to change
    // and no line to write.
    GameMessageWorld without_player;
    without_player.apply({ServerMessage{sm::UpdateAbilityValueAdd{AbilityType::Strength, 3}}});
    EXPECT_TRUE(without_player.system_lines().empty());
}

TEST(ServerStats, a_stat_raised_by_one_costs_stat_points) {
    const gc::BasicStats before{20, 15, 15, 15, 15, 15};
    // The price is taken from the calculator and the stats before the raise, so the rows below
    // hold for whatever the sample data charges.
    const std::uint32_t cost =
        *vosk_testing_game::sample_game_data().ability_value_calculator->calculate_basic_stat_increase_cost(
            before, gc::BasicStatType::Strength);
    // With a cost of at least 2, `cost - 1` is still above zero. The row with too few points then
    // really has points to lose before it ends at zero.
    ASSERT_GT(cost, 1u);
    struct Case {
        const char* name;
        std::int32_t value;
        std::uint32_t points;
        std::uint32_t expected_points;
    };
    // Only a raise by exactly one is charged: 20 to 21 costs points, 20 to 25 and 20 to 19 leave
    // the 7 points alone. With one point too few the unsigned balance stops at 0 and does not wrap
    // around.
    for (const Case& c :
         {Case{"one point, enough points", 21, cost + 5, 5}, Case{"one point, too few points", 21, cost - 1, 0},
          Case{"five points at once", 25, 7, 7}, Case{"lowered", 19, 7, 7}}) {
        GameMessageWorld w;
        const engine::Entity player = w.place_player(player_id, before, gc::StatPoints{c.points});
        // The message carries the new value of the stat and not the difference, so the raise has
        // to be worked out from the old value before that is overwritten.
        w.apply({ServerMessage{sm::UpdateBasicStat{gc::BasicStatType::Strength, c.value}}});
        EXPECT_EQ(w.get<gc::BasicStats>(player)->strength, c.value) << c.name;
        EXPECT_EQ(w.get<gc::BasicStats>(player)->dexterity, 15) << c.name;
        EXPECT_EQ(w.get<gc::StatPoints>(player)->points, c.expected_points) << c.name;
    }
}

TEST(ServerStats, equipment_ammo_and_vehicle_slots_merge_or_replace) {
    const vosk_data::ItemReference sword{vosk_data::ItemType::Weapon, 1};
    const vosk_data::ItemReference axe{vosk_data::ItemType::Weapon, 4};
    // The worn and the received item differ in every field, so each field of the merged item shows
    // which of the two it came from.
    const gc::EquipmentItem worn{sword, 3, 80, 500, 2, true, false, true};
    const gc::EquipmentItem received{axe, 7, 10, 20, 5, false, true, false};
    const gc::StackableItem arrows{{vosk_data::ItemType::Material, 2}, 300};
    const gc::StackableItem bolts{{vosk_data::ItemType::Material, 3}, 9};
    gc::Equipment equipped;
    equipped.equipped_items[static_cast<std::size_t>(vosk_data::EquipmentIndex::Weapon)] = worn;
    equipped.equipped_vehicle[static_cast<std::size_t>(vosk_data::VehiclePartIndex::Engine)] = worn;
    // The bullet slot holds the stack called arrows. Its item matters only in being another one
    // than the bolts that arrive later.
    equipped.equipped_ammo[static_cast<std::size_t>(vosk_data::AmmoIndex::Bullet)] = arrows;

    GameMessageWorld w;
    const engine::Entity e = w.place(other_id, equipped);
    // In order: a filled slot is merged, an empty one takes the item whole, an empty value clears
    // the vehicle part, an empty ammo slot takes the whole stack, and a filled ammo slot changes
    // its item.
    w.apply({ServerMessage{sm::UpdateEquipment{{other_id}, vosk_data::EquipmentIndex::Weapon, received}},
             ServerMessage{sm::UpdateEquipment{{other_id}, vosk_data::EquipmentIndex::Head, received}},
             ServerMessage{sm::UpdateVehiclePart{{other_id}, vosk_data::VehiclePartIndex::Engine, std::nullopt}},
             ServerMessage{sm::UpdateAmmo{{other_id}, vosk_data::AmmoIndex::Arrow, arrows}},
             ServerMessage{sm::UpdateAmmo{{other_id}, vosk_data::AmmoIndex::Bullet, bolts}}});
    const gc::Equipment& now = *w.get<gc::Equipment>(e);
    // The received reference, gem, grade and socket; the worn item's life, durability and flags.
    EXPECT_EQ(now.equipped_items[static_cast<std::size_t>(vosk_data::EquipmentIndex::Weapon)],
              (gc::EquipmentItem{axe, 7, 80, 500, 5, true, true, true}));
    // With nothing worn there is nothing to keep, so even the received life, durability and flags
    // are taken over.
    EXPECT_EQ(now.equipped_items[static_cast<std::size_t>(vosk_data::EquipmentIndex::Head)], received);
    EXPECT_EQ(now.equipped_vehicle[static_cast<std::size_t>(vosk_data::VehiclePartIndex::Engine)], std::nullopt);
    EXPECT_EQ(now.equipped_ammo[static_cast<std::size_t>(vosk_data::AmmoIndex::Arrow)], arrows);
    // A filled ammo slot takes the new item but keeps its own quantity, 300, and not the 9 that
    // came with the bolts.
    EXPECT_EQ(now.equipped_ammo[static_cast<std::size_t>(vosk_data::AmmoIndex::Bullet)],
              (gc::StackableItem{bolts.item, 300}));
}

TEST(ServerStats, a_level_update_refills_the_player_and_a_level_up_notice_raises_others) {
    GameMessageWorld w;
    const auto data = vosk_testing_game::sample_game_data();
    const gc::BasicStats stats{30, 20, 25, 20, 10, 10};
    // The stats, equipment, skills and effects are what the new maximum values are calculated
    // from. Health and mana start at 1 so that a refill is visible, and the experience, stat and
    // skill points are left out because the update has to insert them.
    const engine::Entity player =
        w.place_player(player_id, stats, gc::CharacterInfo{}, gc::Equipment{}, gc::SkillList{}, gc::StatusEffects{},
                       gc::HealthPoints{1}, gc::ManaPoints{1}, gc::Level{9});
    const engine::Entity monster = w.place(monster_id, gc::Level{4}, gc::HealthPoints{17});
    // The player gets both an update with its full new state and a level-up notice; the monster
    // gets only the notice.
    w.apply({ServerMessage{sm::UpdateLevel{{player_id}, {10}, {1234}, {5}, {2}}},
             ServerMessage{sm::LevelUpEntity{{monster_id}}}, ServerMessage{sm::LevelUpEntity{{player_id}}}});

    // The calculation uses level 10 and not 9: the new level has to be in force before the maximum
    // values for the refill are worked out.
    const gc::AbilityValues values = data.ability_value_calculator->calculate(
        gc::CharacterInfo{}, gc::Level{10}, gc::Equipment{}, stats, gc::SkillList{}, gc::StatusEffects{});
    // If the maximum were 1, the player would already be full and the refill could not be told
    // from no change.
    ASSERT_GT(values.max_health, 1);
    EXPECT_EQ(*w.get<gc::Level>(player), gc::Level{10});
    EXPECT_EQ(*w.get<gc::ExperiencePoints>(player), gc::ExperiencePoints{1234});
    EXPECT_EQ(*w.get<gc::StatPoints>(player), gc::StatPoints{5});
    EXPECT_EQ(*w.get<gc::SkillPoints>(player), gc::SkillPoints{2});
    // A full refill includes the adjustment on top of the calculated maximum, for health as for
    // mana.
    EXPECT_EQ(w.get<gc::HealthPoints>(player)->hp, values.max_health + values.adjust.max_health);
    EXPECT_EQ(w.get<gc::ManaPoints>(player)->mp, values.max_mana + values.adjust.max_mana);
    // The notice carries no level, so the monster's own is raised by one, from 4 to 5. Its health
    // is left as it was.
    EXPECT_EQ(*w.get<gc::Level>(monster), gc::Level{5});
    EXPECT_EQ(*w.get<gc::HealthPoints>(monster), gc::HealthPoints{17});
    // Three messages give two events. The notice about the player adds none and does not raise its
    // level to 11, as the update has already done both. The monster's event has no level.
    EXPECT_EQ(w.events<ClientEntityEvent>(),
              (std::vector<ClientEntityEvent>{{ClientEntityEvent::LevelUp{player, 10}},
                                              {ClientEntityEvent::LevelUp{monster, std::nullopt}}}));
}

TEST(ServerStats, ended_status_effects_and_their_last_potion_values) {
    // The value 10 only makes an effect active. Health and mana are set from the message's
    // separate list of updated values.
    const auto on = [](std::int32_t value) {
        return std::optional(gc::ActiveStatusEffect{vosk_data::StatusEffectId(1), value});
    };
    const auto index = [](StatusEffectType type) { return static_cast<std::size_t>(type); };
    // `updated_values` has one number for each potion effect that ends, in the order health, mana,
    // and not one for each effect there is.
    struct Case {
        const char* name;
        std::vector<StatusEffectType> still_listed;
        std::vector<std::int32_t> updated_values;
        std::int32_t health;
        std::int32_t mana;
    };
    // When only the mana potion ends, the single value 80 is the mana, although it comes first in
    // the list. Without values the effects end and the points stay at 100 and 50; when nothing
    // ends, the values 1 and 2 go unused.
    for (const Case& c :
         {Case{"both potions end", {}, {350, 80}, 350, 80},
          Case{"the mana potion ends", {StatusEffectType::IncreaseHp}, {80}, 100, 80},
          Case{"no values", {}, {}, 100, 50},
          Case{"nothing ends", {StatusEffectType::IncreaseHp, StatusEffectType::IncreaseMp}, {1, 2}, 100, 50}}) {
        GameMessageWorld w;
        gc::StatusEffects effects;
        gc::StatusEffectsRegen regen;
        for (const StatusEffectType type : {StatusEffectType::IncreaseHp, StatusEffectType::IncreaseMp}) {
            effects.active[index(type)] = on(10);
            // This is the clock's epoch, yet a listed effect keeps its entry: what the message
            // still lists decides the end, not the stored time.
            effects.expire_times[index(type)] = std::chrono::steady_clock::time_point{};
            regen.regens[index(type)] = gc::ActiveStatusEffectRegen{};
        }
        const engine::Entity e = w.place(other_id, effects, regen, gc::HealthPoints{100}, gc::ManaPoints{50});
        // The list of effects starts empty, and what is missing from it counts as ended; only the
        // effects named by the case are put back below.
        sm::UpdateStatusEffects message{{other_id}, {}, c.updated_values};
        for (const StatusEffectType type : c.still_listed) {
            message.status_effects[index(type)] = on(10);
        }
        w.apply({ServerMessage{message}});
        for (const StatusEffectType type : {StatusEffectType::IncreaseHp, StatusEffectType::IncreaseMp}) {
            // The effect, its end time and its regeneration have to go or stay together. A
            // regeneration left behind would belong to an effect that is no longer active.
            const bool listed = std::ranges::find(c.still_listed, type) != c.still_listed.end();
            EXPECT_EQ(w.get<gc::StatusEffects>(e)->active[index(type)].has_value(), listed) << c.name;
            EXPECT_EQ(w.get<gc::StatusEffects>(e)->expire_times[index(type)].has_value(), listed) << c.name;
            EXPECT_EQ(w.get<gc::StatusEffectsRegen>(e)->regens[index(type)].has_value(), listed) << c.name;
        }
        EXPECT_EQ(w.get<gc::HealthPoints>(e)->hp, c.health) << c.name;
        EXPECT_EQ(w.get<gc::ManaPoints>(e)->mp, c.mana) << c.name;
    }
}

TEST(ServerStats, speed_experience_stamina_and_item_use) {
    GameMessageWorld w;
    const engine::Entity player = w.place_player(player_id, gc::ExperiencePoints{1000}, gc::Stamina{5});
    // Placed without a `MoveSpeed`, so the speed update has to insert the component and not only
    // change one.
    const engine::Entity other = w.place(other_id);
    const vosk_data::ItemReference potion{vosk_data::ItemType::Consumable, 2};
    // The experience in the message is the new total, so the line has to show the difference: 1050
    // - 1000 = 50.
    w.apply({ServerMessage{sm::UpdateSpeed{{other_id}, 455, 3}}, ServerMessage{sm::UpdateXpStamina{1050, 70, {}}},
             ServerMessage{sm::UseItem{{other_id}, potion}}, ServerMessage{sm::UseItem{{unseen_attacker_id}, potion}}});
    EXPECT_EQ(*w.get<gc::MoveSpeed>(other), gc::MoveSpeed{455.0f});
    EXPECT_EQ(w.get<gc::ExperiencePoints>(player)->xp, 1050u);
    EXPECT_EQ(w.get<gc::Stamina>(player)->stamina, 70u);
    EXPECT_EQ(w.system_lines(), std::vector<std::string>{"You have earned 50 experience points."});
    // The use by an unknown entity sends no event, as there would be no entity to put in it.
    EXPECT_EQ(w.events<UseItemEvent>(), (std::vector<UseItemEvent>{UseItemEvent{other, potion}}));

    // A death penalty lowers the experience without a line.
    w.apply({ServerMessage{sm::UpdateXpStamina{900, 70, {}}}});
    EXPECT_EQ(w.get<gc::ExperiencePoints>(player)->xp, 900u);
    // The one line is still the gain from the first frame, since lines stay listed across frames.
    EXPECT_EQ(w.system_lines().size(), 1u);
}

TEST(ServerStats, using_an_inventory_item_takes_one_unit) {
    // The first slot of the consumables page, which is also where every case puts what it holds.
    const gc::ItemSlot first{gc::ItemSlot::Inventory{gc::InventoryPageType::Consumables, 0}};
    const gc::EquipmentItem sword{{vosk_data::ItemType::Weapon, 1}};
    struct Case {
        const char* name;
        gc::ItemSlot used;
        std::optional<gc::Item> held;
        std::optional<gc::Item> left;
    };
    // Taking one unit from 5 leaves 4, and from 1 it empties the slot so that no stack of zero
    // remains. A stack that is already at zero stays as it is. An equipment item is a single unit
    // and goes as a whole.
    for (const Case& c : {
             Case{"a stack of 5", first, named_potions(5), named_potions(4)},
             Case{"the last unit", first, named_potions(1), std::nullopt},
             Case{"an empty stack", first, named_potions(0), named_potions(0)},
             Case{"an equipment item", first, gc::Item{sword}, std::nullopt},
             Case{"an empty slot", first, std::nullopt, std::nullopt},
             Case{"an index past the page",
                  gc::ItemSlot{gc::ItemSlot::Inventory{gc::InventoryPageType::Consumables, 30}}, named_potions(5),
                  named_potions(5)},
             Case{"an equipment slot", gc::ItemSlot{gc::ItemSlot::Equipment{vosk_data::EquipmentIndex::Weapon}},
                  named_potions(5), named_potions(5)},
         }) {
        GameMessageWorld w;
        gc::Inventory inventory;
        // Only this slot is filled, also for the two cases that use a different one, which shows
        // that a slot outside the page or the inventory takes nothing from here.
        inventory.consumables.slots[0] = c.held;
        const engine::Entity player = w.place_player(player_id, inventory);
        // The item reference is left empty: the slot alone decides what is used up.
        w.apply({ServerMessage{sm::UseInventoryItem{{player_id}, {}, c.used}}});
        EXPECT_EQ(w.get<gc::Inventory>(player)->consumables.slots[0], c.left) << c.name;
    }
}

} // namespace
} // namespace vosk_client
