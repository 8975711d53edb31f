/*
 * Checks what quest rewards do to a player's quest state, health and mana, and which events and
 * log lines they leave behind. The table tests build a fresh world for each row, register one
 * trigger named "t", apply it, and compare the entire quest state with a newly built start state
 * that the row's own function has changed, so a stray write anywhere fails the row too. The
 * remaining tests cover situations the table can't express, such as full slots, a missing player,
 * logging and skipped rewards. Quest data has to be set before a trigger is applied, because the
 * walk finds triggers and quests there.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "src/scripting/quest_reward_functions.hpp"
#include "src/tests/scripting/quest_test_world.hpp"
#include "vosk-core/src/log.hpp"

namespace vosk_client {
namespace {

using namespace script_test;
using namespace quest_test;
namespace cond = vosk_file_readers::qsd_condition;
namespace rew = vosk_file_readers::qsd_reward;
namespace gc = vosk_game_common;
using ROp = vosk_file_readers::QsdRewardOperator;
using Var = vosk_file_readers::QsdVariableType;
using vosk_file_readers::QsdItem;

// Raw type numbers as a QsdItem carries them, next to the item number. 13 takes the path that
// changes the selected quest's own items, while 8 takes the path where the reward passes and the
// quest state stays as it was.
constexpr std::size_t reward_quest_item_type = 13;
constexpr std::size_t reward_weapon_item_type = 8;
// Has to equal the WorldTicks value the ScriptWorld constructor inserts, since expected expiry
// times are computed from it: Herbs, with its limit of 100, expires at 1000 + 100 = 1100.
constexpr std::uint64_t now = 1000; // the script world's clock

// Builds the same stack for the start state and for the expected states, so a row differs from the
// start in quantity alone.
gc::Item leaves(std::uint32_t quantity) {
    return gc::Item{gc::StackableItem{{vosk_data::ItemType::Quest, ghost_leaf}, quantity}};
}

// Slot 3: quest 42, variable 0 = 65535, variable 1 = 5, switch 2 on, two Ghost Leaves. Slot 5:
// quest 77. Episode variable 0 = 10, quest switch 33 on.
gc::QuestState rewarded_quest_state() {
    gc::QuestState state;
    gc::ActiveQuest lost(lost_ring);
    // The largest 16-bit value, so that adding 1 shows the wrap to 0.
    lost.variables[0] = 65535;
    lost.variables[1] = 5;
    // Switches are bits counted from 0, so 0b100 is switch 2.
    lost.switches = 0b100;
    lost.items[0] = leaves(2);
    state.active_quests[3] = lost;
    state.active_quests[5] = gc::ActiveQuest(old_map);
    state.episode_variables[0] = 10;
    // Quest switches are packed 32 to a word: word 1, bit 1 is switch 1 * 32 + 1 = 33.
    state.quest_switches[1] = 0b10;
    return state;
}

// Dereferences slot 3 unchecked, so it suits just states made by `rewarded_quest_state()` whose
// slot 3 has not been reset.
gc::ActiveQuest& lost_ring_slot(gc::QuestState& state) {
    return *state.active_quests[3];
}

// One trigger's rewards with the outcome and effects they must have. `change` runs for failing
// rows as well, because rewards applied before the failing one keep their effect.
struct RewardRow {
    const char* what;
    std::vector<QsdReward> rewards;
    bool applies;
    std::function<void(gc::QuestState&)> change; // what the rewards do to `rewarded_quest_state()`
    // Texts of the quest chatbox events, in order. Left empty, the row demands that no chatbox
    // event is sent at all.
    std::vector<std::string> notices = {};
    bool select_lost_ring = true; // the trigger's condition selects quest 42 first
};

const std::function<void(gc::QuestState&)> no_change = [](gc::QuestState&) {};

// Rows for rewards that work on quest slots and their items. Slots 3 and 5 are taken in the start
// state, so an added quest lands in slot 0, the first free one. Several rewards are followed by a
// QuestVariable reward, which writes to whichever quest is selected at that moment and so reveals
// the selection.
std::vector<RewardRow> quest_rows() {
    // Slot 3 starts with two of these. Adding 3 gives 2 + 3 = 5, removing 2 empties the item place
    // instead of leaving a stack of zero, and removing 3 fails without taking the two that are
    // there.
    const QsdItem leaf{ghost_leaf, reward_quest_item_type};
    return {
        {"remove the selected quest",
         {rew::RemoveSelectedQuest{}},
         true,
         [](gc::QuestState& s) { s.active_quests[3].reset(); },
         {"Completed quest \"Lost Ring\"."}},
        {"remove without a selected quest", {rew::RemoveSelectedQuest{}}, false, no_change, {}, false},
        {"add a quest with a time limit and select it",
         {rew::AddQuest{herbs}, rew::QuestVariable{Var::Variable, 1, ROp::Set, 8}},
         true,
         [](gc::QuestState& s) {
             // With nothing selected beforehand, the added quest becomes the selected one, so the
             // variable is expected in slot 0.
             s.active_quests[0] = gc::ActiveQuest(herbs, vosk_data::WorldTicks(now + herbs_time_limit));
             s.active_quests[0]->variables[1] = 8;
         },
         {"Started quest \"Herbs\"."},
         false},
        {"add a quest keeps the selection",
         {rew::AddQuest{herbs}, rew::QuestVariable{Var::Variable, 1, ROp::Set, 8}},
         true,
         [](gc::QuestState& s) {
             // Quest 42 was selected before the add and stays selected, so the variable goes to
             // slot 3 although the new quest sits in slot 0.
             s.active_quests[0] = gc::ActiveQuest(herbs, vosk_data::WorldTicks(now + herbs_time_limit));
             lost_ring_slot(s).variables[1] = 8;
         },
         {"Started quest \"Herbs\"."}},
        {"add a quest whose time limit reaches past the clock's end",
         {rew::AddQuest{vigil}},
         true,
         [](gc::QuestState& s) {
             // 1000 plus the largest 64-bit value would wrap round to 999, a time already past.
             // The expiry must stop at the largest value instead.
             s.active_quests[0] = gc::ActiveQuest(vigil, vosk_data::WorldTicks(vigil_time_limit));
         },
         {"Started quest \"Vigil\"."}},
        {"add a quest the database lacks",
         {rew::AddQuest{60}},
         true,
         [](gc::QuestState& s) { s.active_quests[0] = gc::ActiveQuest(60); },
         {},
         false},
        {"change the selected quest keeping its data",
         {rew::ChangeSelectedQuest{herbs, true}},
         true,
         [](gc::QuestState& s) { lost_ring_slot(s).quest_id = herbs; },
         {"Started quest \"Herbs\""}},
        {"change the selected quest afresh",
         {rew::ChangeSelectedQuest{herbs, false}},
         true,
         [](gc::QuestState& s) {
             // Starting afresh replaces the slot's whole content: variables, switches and items
             // are gone and the time limit counts from now. The row above, which keeps the data,
             // expects nothing but the quest id to differ, so no expiry appears there.
             s.active_quests[3] = gc::ActiveQuest(herbs, vosk_data::WorldTicks(now + herbs_time_limit));
         },
         {"Started quest \"Herbs\""}},
        {"change without a selected quest", {rew::ChangeSelectedQuest{herbs, true}}, false, no_change, {}, false},
        {"select a quest",
         {rew::SelectQuest{old_map}, rew::QuestVariable{Var::Variable, 1, ROp::Set, 4}},
         true,
         [](gc::QuestState& s) { s.active_quests[5]->variables[1] = 4; },
         {},
         false},
        {"select a quest not active", {rew::SelectQuest{43}}, false, no_change},
        {"add a quest item",
         {rew::AddItem{leaf, 3}},
         true,
         [](gc::QuestState& s) { lost_ring_slot(s).items[0] = leaves(5); },
         {"You have earned Ghost Leaf."}},
        {"add a quest item without a selected quest", {rew::AddItem{leaf, 3}}, false, no_change, {}, false},
        {"add no quest item", {rew::AddItem{leaf, 0}}, false, no_change},
        {"add more than a stack holds", {rew::AddItem{leaf, 1000}}, false, no_change},
        {"add an item the server gives", {rew::AddItem{QsdItem{8, reward_weapon_item_type}, 1}}, true, no_change},
        {"add an item that does not decode", {rew::AddItem{QsdItem{8, 99}, 1}}, false, no_change},
        {"remove a quest item",
         {rew::RemoveItem{leaf, 2}},
         true,
         [](gc::QuestState& s) { lost_ring_slot(s).items[0].reset(); }},
        {"remove more quest items than held", {rew::RemoveItem{leaf, 3}}, false, no_change},
        {"remove a quest item without a selected quest", {rew::RemoveItem{leaf, 1}}, false, no_change, {}, false},
        {"remove an item the server takes", {rew::RemoveItem{QsdItem{8, reward_weapon_item_type}, 1}}, true, no_change},
        {"remove an item that does not decode", {rew::RemoveItem{QsdItem{8, 99}, 1}}, false, no_change},
    };
}

// Rows for variables, switches and reward kinds that leave the quest state alone. Variables of the
// Variable and Switch types belong to the selected quest and need one; episode, job, planet and
// union variables sit in the quest state itself.
std::vector<RewardRow> variable_rows() {
    // The episode sum is 10 + 2147483647 = 0x80000009, which is too large for 32 signed bits, so
    // it has to be formed in a wider type; its low 16 bits leave 9. Zero and One ignore their
    // operand, here 9, and setting a switch with 7 turns on that single bit. Quest switch 1023 is
    // word 31, bit 31, the last one: 31 * 32 + 31. In the final row switch 0 stays on after the
    // failure and switch 1 is never reached.
    return {
        {"16-bit variable wraps",
         {rew::QuestVariable{Var::Variable, 0, ROp::Add, 1}},
         true,
         [](gc::QuestState& s) { lost_ring_slot(s).variables[0] = 0; }},
        {"subtract",
         {rew::QuestVariable{Var::Variable, 1, ROp::Subtract, 2}},
         true,
         [](gc::QuestState& s) { lost_ring_slot(s).variables[1] = 3; }},
        {"no overflow in the sum",
         {rew::QuestVariable{Var::Episode, 0, ROp::Add, std::numeric_limits<std::int32_t>::max()}},
         true,
         [](gc::QuestState& s) { s.episode_variables[0] = static_cast<std::uint16_t>(10 + std::int64_t{0x7FFFFFFF}); }},
        {"zero",
         {rew::QuestVariable{Var::Variable, 1, ROp::Zero, 9}},
         true,
         [](gc::QuestState& s) { lost_ring_slot(s).variables[1] = 0; }},
        {"one",
         {rew::QuestVariable{Var::Job, 2, ROp::One, 9}},
         true,
         [](gc::QuestState& s) { s.job_variables[2] = 1; },
         {},
         false},
        {"set a switch",
         {rew::QuestVariable{Var::Switch, 31, ROp::Set, 7}},
         true,
         [](gc::QuestState& s) { lost_ring_slot(s).switches |= 1u << 31; }},
        {"clear a switch",
         {rew::QuestVariable{Var::Switch, 2, ROp::Zero, 0}},
         true,
         [](gc::QuestState& s) { lost_ring_slot(s).switches = 0; }},
        {"planet and union",
         {rew::QuestVariable{Var::Planet, 6, ROp::Set, 3}, rew::QuestVariable{Var::Union, 9, ROp::Set, 4}},
         true,
         [](gc::QuestState& s) {
             // Both live outside the quest slots, which is why the row passes with no quest
             // selected.
             s.planet_variables[6] = 3;
             s.union_variables[9] = 4;
         },
         {},
         false},
        {"a quest variable without a selected quest",
         {rew::QuestVariable{Var::Variable, 0, ROp::Set, 1}},
         false,
         no_change,
         {},
         false},
        {"an index beyond its bound", {rew::QuestVariable{Var::Episode, 5, ROp::Set, 1}}, false, no_change},
        {"a timer without expiry", {rew::QuestVariable{Var::Timer, 0, ROp::Set, 1}}, false, no_change},
        {"set a quest switch",
         {rew::SetQuestSwitch{1023, true}},
         true,
         [](gc::QuestState& s) { s.quest_switches[31] = 1u << 31; }},
        {"clear a quest switch",
         {rew::SetQuestSwitch{33, false}},
         true,
         [](gc::QuestState& s) { s.quest_switches[1] = 0; }},
        {"a quest switch beyond 1023", {rew::SetQuestSwitch{1024, true}}, false, no_change},
        {"rewards the server applies",
         {rew::AbilityValue{}, rew::CalculatedExperiencePoints{}, rew::CalculatedMoney{}, rew::CalculatedItem{},
          rew::Teleport{}},
         true,
         no_change},
        {"the first failure ends the rewards",
         {rew::SetQuestSwitch{0, true}, rew::SelectQuest{43}, rew::SetQuestSwitch{1, true}},
         false,
         [](gc::QuestState& s) { s.quest_switches[0] = 1; }},
    };
}

// Runs each row on its own and labels failures with the row's text. The outcome, the quest state
// and the chatbox events are checked separately, so one run shows all the differences of a row.
void run_rows(const std::vector<RewardRow>& rows) {
    for (const RewardRow& row : rows) {
        // A new world per row keeps changed state and sent events from reaching the next row.
        ScriptWorld script;
        const engine::Entity player = script.spawn_player(rewarded_quest_state());
        std::vector<QsdCondition> conditions;
        if (row.select_lost_ring) {
            // Selection is part of the walk, so it has to come from a condition of the same
            // trigger; conditions are evaluated before the rewards.
            conditions.push_back(cond::SelectQuest{lost_ring});
        }
        set_quest_data(script, {trigger("t", conditions, row.rewards)});
        EXPECT_EQ(apply(script, "t"), row.applies ? QuestTriggerOutcome::Passed : QuestTriggerOutcome::Failed)
            << row.what;
        // Built anew instead of copied from the player, so the expectation can't pick up anything
        // the rewards did.
        gc::QuestState expected = rewarded_quest_state();
        row.change(expected);
        EXPECT_EQ(*script.world.get<gc::QuestState>(player), expected) << row.what;
        std::vector<ChatboxEvent> notices;
        for (const std::string& text : row.notices) {
            notices.push_back(ChatboxEvent{ChatboxEvent::Quest{text}});
        }
        // Compared even when the row lists no notices, which catches an unexpected one.
        EXPECT_EQ(script.events<ChatboxEvent>(), notices) << row.what;
    }
}

TEST(QuestRewardFunctions, quest_slot_and_item_rewards_change_the_quest_state) {
    run_rows(quest_rows());
}

TEST(QuestRewardFunctions, variable_and_switch_rewards_change_the_quest_state) {
    run_rows(variable_rows());
}

// With no free slot the add must fail, and the switch reward behind it must not run: comparing
// against `full` covers both, as switch 7 is off there.
TEST(QuestRewardFunctions, add_quest_fails_when_every_slot_is_taken) {
    ScriptWorld script;
    gc::QuestState full;
    for (std::size_t slot = 0; slot < full.active_quests.size(); ++slot) {
        // Ids from 100 upwards stay clear of the quest ids in the test database, so none of the
        // slots already holds Herbs.
        full.active_quests[slot] = gc::ActiveQuest(100 + slot);
    }
    const engine::Entity player = script.spawn_player(full);
    set_quest_data(script, {trigger("t", {}, {rew::AddQuest{herbs}, rew::SetQuestSwitch{7, true}})});
    EXPECT_EQ(apply(script, "t"), QuestTriggerOutcome::Failed);
    EXPECT_EQ(*script.world.get<gc::QuestState>(player), full);
    EXPECT_TRUE(script.events<ChatboxEvent>().empty());
}

// The base for the percentage is the maximum plus its adjustment: (1000 + 200) * 50 / 100 = 600
// health and 400 * 25 / 100 = 100 mana. The last case makes the product exceed 32 bits and expects
// the result to stop at the largest value.
TEST(QuestRewardFunctions, health_and_mana_become_a_percentage_of_their_maximum) {
    struct Case {
        std::uint8_t health_percent;
        std::uint8_t mana_percent;
        std::int32_t max_health;
        std::int32_t max_mana;
        std::int32_t hp;
        std::int32_t mp;
    };
    // Chosen so that adding the adjustment of 200 gives exactly the 32-bit maximum. The sum itself
    // still fits, and just the multiplication by 255 percent, about 5.48 billion, goes beyond the
    // range.
    const std::int32_t big = std::numeric_limits<std::int32_t>::max() - 200;
    const std::vector<Case> cases = {
        {50, 25, 1000, 400, 600, 100}, // maximum health 1000 + 200, mana 400 + 0
        {100, 0, 1, 0, 201, 0},        // 1 + 200
        {255, 255, big, big, std::numeric_limits<std::int32_t>::max(), std::numeric_limits<std::int32_t>::max()},
    };
    for (const Case& c : cases) {
        ScriptWorld script;
        const engine::Entity player = script.spawn_player();
        // The player is spawned with default ability values, so the case's numbers are written
        // into the component before the trigger runs.
        auto* ability_values = script.world.get_mut<gc::AbilityValues>(player);
        ability_values->max_health = c.max_health;
        ability_values->adjust.max_health = 200;
        ability_values->max_mana = c.max_mana;
        // Mana gets an adjustment in the `big` case alone; the other cases show the plain maximum.
        ability_values->adjust.max_mana = c.max_mana == big ? 200 : 0;
        set_quest_data(script, {trigger("t", {}, {rew::SetHealthManaPercent{c.health_percent, c.mana_percent}})});
        EXPECT_EQ(apply(script, "t"), QuestTriggerOutcome::Passed);
        // The braces turn the 8-bit percentage into an int, which would otherwise be printed as a
        // character.
        EXPECT_EQ(script.world.get<gc::HealthPoints>(player)->hp, c.hp) << int{c.health_percent};
        EXPECT_EQ(script.world.get<gc::ManaPoints>(player)->mp, c.mp) << int{c.mana_percent};
    }
}

// The reward doesn't run the function itself: it sends one event carrying the name, and that event
// is what the test checks.
TEST(QuestRewardFunctions, call_lua_function_asks_for_the_system_function_by_name) {
    ScriptWorld script;
    script.spawn_player();
    set_quest_data(script, {trigger("t", {}, {rew::CallLuaFunction{"mushroom"}})});
    EXPECT_EQ(apply(script, "t"), QuestTriggerOutcome::Passed);
    EXPECT_EQ(script.events<SystemFuncEvent>(), std::vector<SystemFuncEvent>{{"mushroom"}});
}

// No player is spawned, so there is nothing for these rewards to act on. Each gets a trigger of
// its own, because the first failure ends a walk and would hide the rewards after it.
TEST(QuestRewardFunctions, without_a_player_the_player_rewards_fail) {
    ScriptWorld script;
    const std::vector<QsdReward> rewards = {
        rew::AddQuest{herbs},
        rew::SelectQuest{lost_ring},
        rew::QuestVariable{Var::Episode, 0, ROp::Set, 1},
        rew::SetQuestSwitch{0, true},
        rew::SetHealthManaPercent{50, 50},
    };
    for (const QsdReward& reward : rewards) {
        set_quest_data(script, {trigger("t", {}, {reward})});
        // The printed index is the reward's position in the variant, which tells which kind went
        // wrong.
        EXPECT_EQ(apply(script, "t"), QuestTriggerOutcome::Failed) << reward.index();
    }
}

// These kinds must pass, since a failure would stop the rewards that follow them in a trigger.
// Each has to leave the quest state untouched and log exactly one warning.
TEST(QuestRewardFunctions, kinds_the_client_does_not_apply_succeed_with_a_warning) {
    const std::vector<QsdReward> unapplied = {
        rew::SpawnMonster{},
        rew::ResetBasicStats{},
        rew::ObjectVariable{},
        rew::NpcMessage{},
        rew::TriggerAfterDelay{},
        rew::AddSkill{},
        rew::RemoveSkill{},
        rew::ClearSwitchGroup{},
        rew::ClearAllSwitches{},
        rew::FormatAnnounceMessage{},
        rew::TriggerForZoneTeam{},
        rew::SetTeamNumber{},
        rew::SetRevivePosition{},
        rew::EnableMonsterSpawns{},
        rew::DisableMonsterSpawns{},
        rew::ToggleMonsterSpawns{},
        rew::ClanLevelIncrease{},
        rew::ClanMoney{},
        rew::ClanPoints{},
        rew::AddClanSkill{},
        rew::RemoveClanSkill{},
        rew::ClanPointContribution{},
        rew::TeleportNearbyClanMembers{},
        rew::ResetSkills{},
    };
    for (const QsdReward& reward : unapplied) {
        ScriptWorld script;
        const engine::Entity player = script.spawn_player(rewarded_quest_state());
        set_quest_data(script, {trigger("t", {}, {reward})});
        // Capturing begins after the world and its data are set up, so the count covers the walk
        // itself.
        vosk_core::LogCapture log;
        EXPECT_EQ(apply(script, "t"), QuestTriggerOutcome::Passed) << reward.index();
        EXPECT_EQ(*script.world.get<gc::QuestState>(player), rewarded_quest_state()) << reward.index();
        // The "quest" debug trace may be on, whatever an earlier test in this process left.
        auto lines = log.lines();
        // spdlog orders its levels from trace upwards, so this drops trace and debug lines. A
        // leftover debug trace would otherwise add a line and break the count of one.
        std::erase_if(lines, [](const vosk_core::CapturedLine& line) { return line.level < spdlog::level::info; });
        // An assertion that ends the test, because the checks below read the first line.
        ASSERT_EQ(lines.size(), 1u) << reward.index();
        EXPECT_EQ(lines[0].target, "vosk_offline_client::scripting::quest_reward_functions");
        EXPECT_EQ(lines[0].level, spdlog::level::warn);
        EXPECT_TRUE(lines[0].text.starts_with("Unimplemented quest reward: ")) << lines[0].text;
    }
}

// One passing and one failing reward show both forms of the trace. Quest 43 is not active, so the
// second reward fails and the walk with it.
TEST(QuestRewardFunctions, rewards_are_traced_under_quest) {
    ScriptWorld script;
    script.spawn_player();
    set_quest_data(script, {trigger("t", {}, {rew::SetQuestSwitch{3, true}, rew::SelectQuest{43}})});
    // The trace is written at debug level, so the level has to be lowered before the walk.
    vosk_core::set_log_level("quest", spdlog::level::debug);
    vosk_core::LogCapture log;
    EXPECT_EQ(apply(script, "t"), QuestTriggerOutcome::Failed);
    // The level outlasts this test within the process, so it is put back to info.
    vosk_core::set_log_level("quest", spdlog::level::info);
    EXPECT_EQ(log.count("Reward Success: SetQuestSwitch { id: 3, value: true }", spdlog::level::debug), 1u);
    EXPECT_EQ(log.count("Reward Failed: SelectQuest { id: 43 }", spdlog::level::debug), 1u);
}

// Needs no world, as skipping touches nothing but the context. Without a Trigger reward the old
// name stays; with "a" and "b" the later one wins, and the AddQuest between them neither adds a
// quest nor moves the selection.
TEST(QuestRewardFunctions, skipping_rewards_only_records_the_last_trigger_reward) {
    QuestFunctionContext quest_context;
    quest_context.selected_quest_index = 2;
    quest_context.next_trigger_name = "old";
    EXPECT_TRUE(quest_triggers_skip_rewards(quest_context, trigger("t", {}, {rew::AddQuest{herbs}})));
    EXPECT_EQ(quest_context.next_trigger_name, "old");
    EXPECT_TRUE(quest_triggers_skip_rewards(
        quest_context, trigger("t", {}, {rew::Trigger{"a"}, rew::AddQuest{herbs}, rew::Trigger{"b"}})));
    EXPECT_EQ(quest_context.next_trigger_name, "b");
    EXPECT_EQ(quest_context.selected_quest_index, 2u);
}

} // namespace
} // namespace vosk_client
