/*
 * Checks how single quest conditions are judged on the client. A table pairs condition lists with
 * the expected verdict for one standard player; each row is loaded as a lone trigger with no next
 * one, so the outcome is that of its conditions alone. Further tests cover kinds that fail with a
 * logged warning, a world without a player, the debug trace and the comparison operators.
 * Conditions hold raw codes for abilities, slots and clan positions, so small helpers turn the
 * named values into codes first.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "src/scripting/quest_condition_functions.hpp"
#include "src/tests/scripting/quest_test_world.hpp"
#include "vosk-core/src/log.hpp"
#include "vosk-data-zarn/src/data_decoder.hpp"

namespace vosk_client {
namespace {

using namespace script_test;
using namespace quest_test;
namespace cond = vosk_file_readers::qsd_condition;
namespace gc = vosk_game_common;
using Op = vosk_file_readers::QsdConditionOperator;
using Var = vosk_file_readers::QsdVariableType;
using vosk_file_readers::QsdItem;

constexpr std::size_t quest_item_type = 13;
constexpr std::size_t weapon_item_type = 8;
constexpr std::size_t consumable_item_type = 10;

// Only for ability types that have a code: the encoder's result is dereferenced directly.
std::size_t ability_code(vosk_data::AbilityType type) {
    return *vosk_data_zarn::encode_ability_type(type);
}

// Finds the code by trying 0 to 63 against the decoder and taking the first that gives the wanted
// slot.
std::size_t equipment_code(vosk_data::EquipmentIndex index) {
    for (std::size_t code = 0; code < 64; ++code) {
        if (vosk_data_zarn::decode_equipment_index(code) == index) {
            return code;
        }
    }
    // ADD_FAILURE marks the test as failed but does not stop it, so a code still has to be
    // returned.
    ADD_FAILURE() << "no code for the equipment index";
    return 0;
}

std::size_t clan_position_code(vosk_data::ClanMemberPosition position) {
    return *vosk_data_zarn::encode_clan_member_position(position);
}

// Slot 3: quest 42 with variable 0 = 5, switch 31 on and three Ghost Leaves, expiring at tick 900
// (already past). Slot 5: quest 77 without expiry. Slot 7: quest 50 expiring at tick 1500.
// Episode variable 4 = 14, quest switch 1023 on.
gc::QuestState quest_state() {
    gc::QuestState state;
    // The clock of the test world is at tick 1000, so this quest is 100 ticks past its expiry and
    // its timer must read 0, not -100.
    gc::ActiveQuest lost(lost_ring, vosk_data::WorldTicks(900));
    lost.variables[0] = 5;
    lost.switches = 1u << 31;
    lost.items[2] = gc::Item{gc::StackableItem{{vosk_data::ItemType::Quest, ghost_leaf}, 3}};
    state.active_quests[3] = lost;
    state.active_quests[5] = gc::ActiveQuest(old_map);
    state.active_quests[7] = gc::ActiveQuest(herbs, vosk_data::WorldTicks(1500));
    state.episode_variables[4] = 14;
    // Word 31, bit 31: 31 * 32 + 31 = 1023, the last quest switch.
    state.quest_switches[31] = 1u << 31;
    return state;
}

// Level 30, a weapon 8 in the weapon slot and seven consumables 3 in the inventory.
engine::Entity spawn_player(ScriptWorld& script, bool in_clan) {
    const engine::Entity player = script.spawn_player(quest_state());
    script.world.get_mut<gc::Level>(player)->level = 30;
    script.world.get_mut<gc::Equipment>(player)
        ->equipped_items[static_cast<std::size_t>(vosk_data::EquipmentIndex::Weapon)] =
        gc::EquipmentItem{{vosk_data::ItemType::Weapon, 8}};
    (void)script.world.get_mut<gc::Inventory>(player)->try_add_item(
        gc::Item{gc::StackableItem{{vosk_data::ItemType::Consumable, 3}, 7}});
    // Clan membership is a component of its own. Leaving it out is how a player without a clan is
    // made.
    if (in_clan) {
        ClanMembership membership;
        membership.position = vosk_data::ClanMemberPosition::Commander;
        script.world.insert(player, membership);
    }
    return player;
}

// One condition list and its verdict. in_clan defaults to false, so just the rows that need a
// membership set it.
struct Row {
    const char* what;
    std::vector<QsdCondition> conditions;
    bool passes;
    bool in_clan = false;
};

// A quest has to be selected before its variables, switches, timer and items can be read, so many
// rows start with this.
const cond::SelectQuest select_lost_ring{lost_ring};

std::vector<Row> rows() {
    const auto weapon_slot = equipment_code(vosk_data::EquipmentIndex::Weapon);
    const auto head_slot = equipment_code(vosk_data::EquipmentIndex::Head);
    const auto level = ability_code(vosk_data::AbilityType::Level);
    const QsdItem leaf{ghost_leaf, quest_item_type};
    const QsdItem weapon{8, weapon_item_type};
    // Missing things are treated in two ways. A variable without a selected quest, a timer without
    // expiry and an index out of range fail even when compared with 0, while an item not held or
    // not decodable counts as 0 and can match. With an equipment slot the quantity plays no part:
    // the equipped weapon passes with 99. A condition with a slot but no item asks for the slot to
    // be empty. The smallest-value row guards against comparing by subtraction: 14 + 2147483648
    // does not fit in a signed 32-bit number.
    return {
        {"SelectQuest of an active quest", {cond::SelectQuest{old_map}}, true},
        {"SelectQuest of a quest not active", {cond::SelectQuest{43}}, false},
        {"quest variable of the selected quest",
         {select_lost_ring, cond::QuestVariable{Var::Variable, 0, Op::Equals, 5}},
         true},
        {"quest variable without a selected quest", {cond::QuestVariable{Var::Variable, 0, Op::Equals, 0}}, false},
        {"quest variable beyond the ten",
         {select_lost_ring, cond::QuestVariable{Var::Variable, 10, Op::Equals, 0}},
         false},
        {"quest switch 31", {select_lost_ring, cond::QuestVariable{Var::Switch, 31, Op::Equals, 1}}, true},
        {"timer counts the ticks left (the clock is at 1000)",
         {cond::SelectQuest{herbs}, cond::QuestVariable{Var::Timer, 0, Op::Equals, 500}},
         true},
        {"timer past expiry reads 0", {select_lost_ring, cond::QuestVariable{Var::Timer, 0, Op::Equals, 0}}, true},
        {"timer of a quest without expiry",
         {cond::SelectQuest{old_map}, cond::QuestVariable{Var::Timer, 0, Op::Equals, 0}},
         false},
        {"episode variable without a selected quest", {cond::QuestVariable{Var::Episode, 4, Op::Equals, 14}}, true},
        {"episode variable beyond the five", {cond::QuestVariable{Var::Episode, 5, Op::Equals, 0}}, false},
        {"variable against the smallest value",
         {cond::QuestVariable{Var::Episode, 4, Op::GreaterThan, std::numeric_limits<std::int32_t>::min()}},
         true},
        {"ability value", {cond::AbilityValue{level, Op::GreaterThanEqual, 30}}, true},
        {"ability value too low", {cond::AbilityValue{level, Op::GreaterThan, 30}}, false},
        {"ability code that does not decode", {cond::AbilityValue{9999, Op::Equals, 0}}, false},
        {"quest item counted in the selected quest",
         {select_lost_ring, cond::QuestItem{leaf, {}, 3, Op::Equals}},
         true},
        {"quest item without a selected quest counts 0", {cond::QuestItem{leaf, {}, 0, Op::Equals}}, true},
        {"quest item not held",
         {select_lost_ring, cond::QuestItem{QsdItem{6, quest_item_type}, {}, 1, Op::GreaterThanEqual}},
         false},
        {"inventory stack", {cond::QuestItem{QsdItem{3, consumable_item_type}, {}, 7, Op::Equals}}, true},
        {"inventory item not held", {cond::QuestItem{QsdItem{4, consumable_item_type}, {}, 0, Op::Equals}}, true},
        {"item that does not decode counts 0", {cond::QuestItem{QsdItem{3, 99}, {}, 0, Op::Equals}}, true},
        {"equipped item", {cond::QuestItem{weapon, weapon_slot, 99, Op::Equals}}, true},
        {"another item equipped", {cond::QuestItem{QsdItem{9, weapon_item_type}, weapon_slot, 0, Op::Equals}}, false},
        {"empty slot and no item", {cond::QuestItem{{}, head_slot, 1, Op::Equals}}, true},
        {"empty slot but an item", {cond::QuestItem{weapon, head_slot, 0, Op::Equals}}, false},
        {"occupied slot but no item", {cond::QuestItem{{}, weapon_slot, 0, Op::Equals}}, false},
        {"server decides the random percent", {cond::RandomPercent{{0, 0}}}, true},
        {"server decides object variables", {cond::ObjectVariable{}}, true},
        {"server decides the event object", {cond::SelectEventObject{}}, true},
        {"server decides the NPC", {cond::SelectNpc{}}, true},
        {"quest switch on", {cond::QuestSwitch{1023, true}}, true},
        {"quest switch off", {cond::QuestSwitch{1022, true}}, false},
        {"quest switch beyond 1023", {cond::QuestSwitch{1024, false}}, false},
        {"has no clan", {cond::HasClan{false}}, true},
        {"needs a clan", {cond::HasClan{true}}, false},
        {"has a clan", {cond::HasClan{true}}, true, true},
        {"clan position without a clan is 0", {cond::ClanPosition{Op::Equals, 0}}, true},
        {"clan position",
         {cond::ClanPosition{Op::Equals, clan_position_code(vosk_data::ClanMemberPosition::Commander)}},
         true,
         true},
        {"clan position compared unsigned",
         {cond::ClanPosition{Op::LessThan, std::numeric_limits<std::size_t>::max()}},
         true,
         true},
        {"no conditions", {}, true},
        {"the first failure decides", {cond::HasClan{true}, cond::SelectNpc{}}, false},
    };
}

TEST(QuestConditionFunctions, each_condition_kind_is_judged_from_the_player) {
    for (const Row& row : rows()) {
        // A fresh world for each row keeps clan membership and quest data from carrying over.
        ScriptWorld script;
        spawn_player(script, row.in_clan);
        set_quest_data(script, {trigger("t", row.conditions)});
        EXPECT_EQ(check(script, "t"), row.passes ? QuestTriggerOutcome::Passed : QuestTriggerOutcome::Failed)
            << row.what;
    }
}

// Unlike the server-decided kinds in the table above, which pass, these make the check fail, so a
// trigger using one does not pass on the client and the log says why.
TEST(QuestConditionFunctions, kinds_the_client_cannot_judge_fail_with_a_warning) {
    const std::vector<QsdCondition> unjudged = {
        cond::Party{},
        cond::Position{},
        cond::WorldTime{},
        cond::HasSkill{},
        cond::HasSkillInRange{},
        cond::PartyMemberCount{},
        cond::ObjectZoneTime{},
        cond::CompareNpcVariables{},
        cond::MonthDayTime{},
        cond::WeekDayTime{},
        cond::TeamNumber{},
        cond::ObjectDistance{},
        cond::ServerChannelNumber{},
        cond::ClanPointContribution{},
        cond::ClanLevel{},
        cond::ClanPoints{},
        cond::ClanMoney{},
        cond::ClanMemberCount{},
        cond::HasClanSkill{},
        cond::HasClanSkillInRange{},
    };
    for (const QsdCondition& condition : unjudged) {
        ScriptWorld script;
        // The player is in a clan, so the clan kinds cannot be failing merely for lack of one.
        spawn_player(script, true);
        set_quest_data(script, {trigger("t", {condition})});
        // Capturing begins after the set-up, so the lines counted come from the check.
        vosk_core::LogCapture log;
        EXPECT_EQ(check(script, "t"), QuestTriggerOutcome::Failed) << condition.index();
        // The "quest" debug trace may be on, whatever an earlier test in this process left.
        auto lines = log.lines();
        std::erase_if(lines, [](const vosk_core::CapturedLine& line) { return line.level < spdlog::level::info; });
        ASSERT_EQ(lines.size(), 1u) << condition.index();
        EXPECT_EQ(lines[0].target, "vosk_offline_client::scripting::quest_condition_functions");
        EXPECT_EQ(lines[0].level, spdlog::level::warn);
        EXPECT_TRUE(lines[0].text.starts_with("Unimplemented quest condition: ")) << lines[0].text;
    }
}

TEST(QuestConditionFunctions, without_a_player_the_player_conditions_fail) {
    ScriptWorld script;
    // Apart from SelectQuest, the values are chosen to match an empty player: variable 0, level 0,
    // switch off, no clan, position 0. If a missing player were read as zeros these would pass, so
    // the failure shows that the player itself is required.
    const std::vector<QsdCondition> conditions = {
        cond::SelectQuest{lost_ring},
        cond::QuestVariable{Var::Episode, 0, Op::Equals, 0},
        cond::AbilityValue{ability_code(vosk_data::AbilityType::Level), Op::Equals, 0},
        cond::QuestItem{{}, {}, 0, Op::Equals},
        cond::QuestSwitch{0, false},
        cond::HasClan{false},
        cond::ClanPosition{Op::Equals, 0},
    };
    for (const QsdCondition& condition : conditions) {
        set_quest_data(script, {trigger("t", {condition})});
        EXPECT_EQ(check(script, "t"), QuestTriggerOutcome::Failed) << condition.index();
    }
}

// SelectNpc passes, being left to the server, and HasClan fails for this player, so one check
// yields one trace line of either sort.
TEST(QuestConditionFunctions, conditions_are_traced_under_quest) {
    ScriptWorld script;
    spawn_player(script, false);
    set_quest_data(script, {trigger("t", {cond::SelectNpc{4}, cond::HasClan{true}})});
    // The trace is written at debug level, so the level is lowered before the check.
    vosk_core::set_log_level("quest", spdlog::level::debug);
    vosk_core::LogCapture log;
    // EXPECT and not ASSERT: a return from here would skip the next line and leave the level at
    // debug for later tests.
    EXPECT_EQ(check(script, "t"), QuestTriggerOutcome::Failed);
    vosk_core::set_log_level("quest", spdlog::level::info);
    EXPECT_EQ(log.count("Condition Success: SelectNpc { id: 4 }", spdlog::level::debug), 1u);
    EXPECT_EQ(log.count("Condition Failed: HasClan { has_clan: true }", spdlog::level::debug), 1u);
}

// The current value is the left operand and the required one the right: GreaterThan with 4 and 3
// asks whether 4 > 3.
TEST(QuestConditionFunctions, operators_compare_current_with_required) {
    struct Case {
        Op op;
        std::int64_t current;
        std::int64_t required;
        bool result;
    };
    // Each operator has a row that holds and one that does not, with equal values to pin down the
    // edge between GreaterThan and GreaterThanEqual. The last row needs a signed comparison: read
    // as unsigned, -1 would be the largest value and 0 > -1 would be false.
    const std::vector<Case> cases = {
        {Op::Equals, 3, 3, true},         {Op::Equals, 3, 4, false},          {Op::GreaterThan, 4, 3, true},
        {Op::GreaterThan, 3, 3, false},   {Op::GreaterThanEqual, 3, 3, true}, {Op::GreaterThanEqual, 2, 3, false},
        {Op::LessThan, 2, 3, true},       {Op::LessThan, 3, 3, false},        {Op::LessThanEqual, 3, 3, true},
        {Op::LessThanEqual, 4, 3, false}, {Op::NotEqual, 4, 3, true},         {Op::NotEqual, 3, 3, false},
        {Op::GreaterThan, 0, -1, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(quest_compare(c.op, c.current, c.required), c.result)
            << fmt::format("{} {} {}", c.current, c.op, c.required);
    }
    // Unsigned for clan positions: the largest value is not -1.
    EXPECT_TRUE(quest_compare(Op::GreaterThan, std::numeric_limits<std::uint64_t>::max(), std::uint64_t{0}));
}

} // namespace
} // namespace vosk_client
