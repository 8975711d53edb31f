// Skill results, the skill list, hotbar slots, quest results and NPC death triggers.

#include <gtest/gtest.h>

#include "src/events/quest_trigger_event.hpp"
#include "testing/game/game_message_world.hpp"
#include "vosk-game-common/src/hotbar.hpp"
#include "vosk-game-common/src/quest_state.hpp"
#include "vosk-game-common/src/skill_list.hpp"

namespace vosk_client {
namespace {

namespace gc = vosk_game_common;
namespace sm = vosk_game_common::server_message;
using vosk_data::SkillId;
using vosk_game_common::ServerMessage;
using vosk_testing_game::GameMessageWorld;

using vosk_testing_game::player_id;

// One page of 4 slots; slot 1 holds skill 5.
gc::SkillList skill_list() {
    gc::SkillList list;
    list.pages.push_back(gc::SkillPage{0, 4});
    list.pages[0].skills[1] = SkillId(5);
    return list;
}

// Reads the first page only, which is the only page `skill_list` creates. Each slot is unwrapped
// to an optional id, so an empty slot compares as `nullopt`.
std::vector<std::optional<SkillId>> skills_of(const gc::SkillList& list) {
    std::vector<std::optional<SkillId>> out;
    for (const auto& slot : list.pages[0].skills) {
        out.push_back(slot.get());
    }
    return out;
}

TEST(ServerSkills, results_and_lists_write_skill_slots_and_points) {
    // A slot is given as page and position, both counted from 0.
    const gc::SkillSlot first{0, 0};
    const gc::SkillSlot second{0, 1};
    // `skills` is the whole first page after the message, so a write to a wrong slot shows too.
    // `points` is the expected total, starting from 10.
    struct Case {
        const char* name;
        ServerMessage message;
        std::vector<std::optional<SkillId>> skills;
        std::uint32_t points;
    };
    const std::optional<SkillId> none;
    std::vector<Case> cases;
    // The points in the message are the new total and not a cost: 10 becomes 3, not 7.
    cases.push_back({"learnt",
                     ServerMessage{sm::LearnSkillSuccess{first, SkillId(7), {3}}},
                     {SkillId(7), SkillId(5), none, none},
                     3});
    // A success without a skill id empties the slot, so skill 5 disappears from position 1.
    cases.push_back(
        {"learnt nothing", ServerMessage{sm::LearnSkillSuccess{second, none, {2}}}, {none, none, none, none}, 2});
    // Page 3 does not exist. The skill is dropped and no page is added, but the points are still
    // taken over.
    cases.push_back({"learnt into a missing page",
                     ServerMessage{sm::LearnSkillSuccess{{3, 0}, SkillId(7), {2}}},
                     {none, SkillId(5), none, none},
                     2});
    // A page of 4 slots has positions 0 to 3, so position 4 is the first one outside. As with the
    // missing page, only the points change.
    cases.push_back({"learnt past the page",
                     ServerMessage{sm::LearnSkillSuccess{{0, 4}, SkillId(7), {2}}},
                     {none, SkillId(5), none, none},
                     2});
    // The new level has its own skill id, so levelling up replaces 5 with 6 in the same slot.
    cases.push_back({"levelled up",
                     ServerMessage{sm::LevelUpSkillSuccess{second, SkillId(6), {1}}},
                     {none, SkillId(6), none, none},
                     1});
    // A refusal also carries the current points: the skills stay, but 10 becomes 4.
    cases.push_back({"refused level-up",
                     ServerMessage{sm::LevelUpSkillError{gc::LevelUpSkillError::Failed, {4}}},
                     {none, SkillId(5), none, none},
                     4});
    // Each entry is written to its slot by itself: position 0 gets skill 8, position 1 is emptied,
    // and position 9 is outside the page and skipped without stopping the rest. The message has no
    // points, so they stay at 10.
    cases.push_back(
        {"list",
         ServerMessage{sm::UpdateSkillList{{{first, SkillId(8), {}}, {second, none, {}}, {{0, 9}, SkillId(9), {}}}}},
         {SkillId(8), none, none, none},
         10});
    // The cases are not const because each message is moved out when it is applied, so a case can
    // run only once.
    for (Case& c : cases) {
        GameMessageWorld w;
        const engine::Entity player = w.place_player(player_id, skill_list(), gc::SkillPoints{10});
        w.apply({std::move(c.message)});
        EXPECT_EQ(skills_of(*w.get<gc::SkillList>(player)), c.skills) << c.name;
        EXPECT_EQ(w.get<gc::SkillPoints>(player)->points, c.points) << c.name;
    }
}

// No player is placed in these worlds, so the lines cannot depend on one.
TEST(ServerSkills, refusals_show_their_line_with_or_without_a_player) {
    struct Case {
        ServerMessage message;
        const char* line;
    };
    using Learn = gc::LearnSkillError;
    using LevelUp = gc::LevelUpSkillError;
    std::vector<Case> cases;
    const auto learn = [&](Learn error, const char* line) {
        cases.push_back({ServerMessage{sm::LearnSkillError{error}}, line});
    };
    // The level-up error also carries points. They are left empty here, as there is no player to
    // receive them.
    const auto level = [&](LevelUp error, const char* line) {
        cases.push_back({ServerMessage{sm::LevelUpSkillError{error, {}}}, line});
    };
    learn(Learn::AlreadyLearnt, "Failed to learn skill, you already know it.");
    learn(Learn::JobRequirement, "Failed to learn skill, you do not satisfy the job requirement.");
    learn(Learn::SkillRequirement, "Failed to learn skill, you do not satisfy the skill requirement.");
    learn(Learn::AbilityRequirement, "Failed to learn skill, you do not satisfy the ability requirement.");
    learn(Learn::Full, "Failed to learn skill, you have too many skills.");
    learn(Learn::InvalidSkillId, "Failed to learn skill, invalid skill.");
    learn(Learn::SkillPointRequirement, "Failed to learn skill, not enough skill points.");
    level(LevelUp::Failed, "Failed to level up skill.");
    level(LevelUp::SkillPointRequirement, "Failed to level up skill, not enough skill points.");
    level(LevelUp::AbilityRequirement, "Failed to level up skill, you do not satisfy the ability requirement.");
    level(LevelUp::JobRequirement, "Failed to level up skill, you do not satisfy the job requirement.");
    level(LevelUp::SkillRequirement, "Failed to level up skill, you do not satisfy the skill requirement.");
    level(LevelUp::MoneyRequirement, "Failed to level up skill, not enough money.");
    for (Case& c : cases) {
        // Lines add up within a world, so a new one for each case keeps the expected list at
        // exactly one line.
        GameMessageWorld w;
        w.apply({std::move(c.message)});
        EXPECT_EQ(w.system_lines(), std::vector<std::string>{c.line});
    }
}

TEST(ServerSkills, success_messages_without_a_player_change_nothing) {
    GameMessageWorld w;
    // The bystander has the same components as a player would. A change applied to just any entity
    // with a skill list would show here.
    const engine::Entity bystander = w.place(2, skill_list(), gc::SkillPoints{10});
    w.apply({ServerMessage{sm::LearnSkillSuccess{{0, 0}, SkillId(7), {3}}},
             ServerMessage{sm::LevelUpSkillSuccess{{0, 1}, SkillId(6), {1}}},
             ServerMessage{sm::UpdateSkillList{{{{0, 0}, SkillId(8), {}}}}}});
    EXPECT_EQ(skills_of(*w.get<gc::SkillList>(bystander)), skills_of(skill_list()));
    EXPECT_EQ(w.get<gc::SkillPoints>(bystander)->points, 10u);
}

TEST(ServerHotbar, slot_index_picks_page_and_position) {
    // The slot refers to a skill by its place in the skill list, page 0 and position 2, and not by
    // a skill id.
    const gc::HotbarSlot skill_slot{gc::HotbarSlot::Skill{{0, 2}}};
    GameMessageWorld w;
    gc::Hotbar hotbar;
    // This is the slot with index 11, as 1 * 8 + 3 = 11. It is filled beforehand so that clearing
    // it below can be seen.
    hotbar.pages[1][3] = skill_slot;
    const engine::Entity player = w.place_player(player_id, hotbar);
    // The index is split by 8 into page and position: 31 gives page 3, position 7, and 0 gives the
    // very first slot. Index 11 with no value empties the slot filled above. Index 32 would be
    // page 4, which does not exist, and is ignored.
    w.apply({ServerMessage{sm::SetHotbarSlot{31, skill_slot}}, ServerMessage{sm::SetHotbarSlot{0, skill_slot}},
             ServerMessage{sm::SetHotbarSlot{11, std::nullopt}}, ServerMessage{sm::SetHotbarSlot{32, skill_slot}}});
    gc::Hotbar expected;
    expected.pages[3][7] = skill_slot;
    expected.pages[0][0] = skill_slot;
    // The whole hotbar is compared, so the emptied slot must be empty and index 32 must not have
    // landed anywhere else.
    EXPECT_EQ(*w.get<gc::Hotbar>(player), expected);
}

TEST(ServerQuests, a_deleted_quest_leaves_its_slot_only_when_the_ids_match) {
    struct Case {
        const char* name;
        // The values are the success flag, the slot and the quest id.
        sm::QuestDeleteResult message;
        bool kept;
    };
    // The quest goes only if the flag is true, the slot holds a quest and its id is the one named.
    // Id 41 in slot 3 fails on the id, slot 4 is empty, and slot 10 is outside the list.
    for (const Case& c : {Case{"deleted", {true, 3, 42}, false}, Case{"another quest's id", {true, 3, 41}, true},
                          Case{"refused", {false, 3, 42}, true}, Case{"slot past the list", {true, 10, 42}, true},
                          Case{"an empty slot", {true, 4, 42}, true}}) {
        GameMessageWorld w;
        gc::QuestState state;
        // Only slot 3 is filled, with quest 42, so the check after the message needs to look at
        // that slot alone.
        state.active_quests[3].emplace(42);
        const engine::Entity player = w.place_player(player_id, state);
        w.apply({ServerMessage{c.message}});
        EXPECT_EQ(w.get<gc::QuestState>(player)->active_quests[3].has_value(), c.kept) << c.name;
    }
}

TEST(ServerQuests, trigger_results_and_npc_death_triggers_become_quest_trigger_events) {
    auto tables = vosk_testing_game::sample_tables();
    // NPC 7 has a death trigger name and NPC 8 has none, while 900 is not in the table at all.
    tables.add_npc(7).quest_trigger_name = "death-7";
    tables.add_npc(8);
    GameMessageWorld w(tables.build());
    const vosk_data::QuestTriggerHash applied = vosk_data::QuestTriggerHash::from("reward");
    // Five messages give three events. The refused result and the unknown NPC 900 give none.
    w.apply({ServerMessage{sm::QuestTriggerResult{applied, true}},
             ServerMessage{sm::QuestTriggerResult{vosk_data::QuestTriggerHash::from("refused"), false}},
             ServerMessage{sm::RunNpcDeathTrigger{vosk_data::NpcId(7)}},
             ServerMessage{sm::RunNpcDeathTrigger{vosk_data::NpcId(8)}},
             ServerMessage{sm::RunNpcDeathTrigger{vosk_data::NpcId(900)}}});
    // The trigger name is hashed before it goes into the event. NPC 8 is known but has no name
    // set, so it still gives an event, with a default hash.
    EXPECT_EQ(w.events<QuestTriggerEvent>(),
              (std::vector<QuestTriggerEvent>{
                  {QuestTriggerEvent::ApplyRewards{applied}},
                  {QuestTriggerEvent::DoTrigger{vosk_data::QuestTriggerHash::from("death-7")}},
                  {QuestTriggerEvent::DoTrigger{vosk_data::QuestTriggerHash{}}},
              }));
}

} // namespace
} // namespace vosk_client
