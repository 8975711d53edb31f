/*
 * Checks the walk through linked quest triggers: which trigger comes next, when the walk ends and
 * which outcome it reports. In the chain table, triggers add 1 to an episode variable of their
 * own, so the variables show afterwards which rewards ran and how often. Checking and applying are
 * both run on the same chains, as a check must leave the player unchanged. Requests to the server
 * are made from inside a system, with the hash and the answer passed through a resource.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "engine/ecs/system.hpp"
#include "src/scripting/quest_functions.hpp"
#include "src/tests/scripting/quest_test_world.hpp"

namespace vosk_client {
namespace {

using namespace script_test;
using namespace quest_test;
namespace cond = vosk_file_readers::qsd_condition;
namespace rew = vosk_file_readers::qsd_reward;
namespace gc = vosk_game_common;
namespace cm = vosk_game_common::client_message;
using ROp = vosk_file_readers::QsdRewardOperator;
using Var = vosk_file_readers::QsdVariableType;

// Fails for a player without a clan, as the test players are.
const QsdCondition fails = cond::HasClan{true};

QsdReward count_visit(std::size_t episode_variable) {
    return rew::QuestVariable{Var::Episode, episode_variable, ROp::Add, 1};
}

// The walk's effects are read from episode variables: each trigger adds 1 to its own.
std::array<std::uint16_t, 5> visits(ScriptWorld& script, engine::Entity player) {
    return script.world.get<gc::QuestState>(player)->episode_variables;
}

// One set of triggers, walked from the trigger named "a".
struct Chain {
    const char* what;
    std::vector<QsdTrigger> triggers;
    QuestTriggerOutcome outcome;
    std::array<std::uint16_t, 5> visits; // after applying the rewards
};

std::vector<Chain> chains() {
    using O = QuestTriggerOutcome;
    // A failed trigger moves on through its next name, a passed one through its Trigger reward.
    // That reward does not jump at once: the remaining rewards still run and a later one replaces
    // the target, so naming b and then c visits c alone, {1, 0, 1, 0, 0}. Once a trigger has
    // passed, what follows cannot turn the outcome into Failed. Returning to a trigger already
    // visited ends the walk: a, b, a counts {1, 1, 0, 0, 0}.
    return {
        {"a trigger without conditions passes", {trigger("a", {}, {count_visit(0)})}, O::Passed, {1, 0, 0, 0, 0}},
        {"a failing trigger without a next one", {trigger("a", {fails}, {count_visit(0)})}, O::Failed, {}},
        {"a failing trigger moves to its next one",
         {trigger("a", {fails}, {count_visit(0)}, "b"), trigger("b", {}, {count_visit(1)})},
         O::Passed,
         {0, 1, 0, 0, 0}},
        {"a next trigger that does not exist", {trigger("a", {fails}, {}, "gone")}, O::Failed, {}},
        {"the last Trigger reward wins",
         {trigger("a", {}, {rew::Trigger{"b"}, count_visit(0), rew::Trigger{"c"}}), trigger("b", {}, {count_visit(1)}),
          trigger("c", {}, {count_visit(2)})},
         O::Passed,
         {1, 0, 1, 0, 0}},
        {"a passing trigger does not move to its next one",
         {trigger("a", {}, {count_visit(0)}, "b"), trigger("b", {}, {count_visit(1)})},
         O::Passed,
         {1, 0, 0, 0, 0}},
        {"a Trigger reward naming a missing trigger still passed",
         {trigger("a", {}, {count_visit(0), rew::Trigger{"gone"}})},
         O::Passed,
         {1, 0, 0, 0, 0}},
        {"a later failure keeps the outcome",
         {trigger("a", {}, {count_visit(0), rew::Trigger{"b"}}), trigger("b", {fails}, {count_visit(1)})},
         O::Passed,
         {1, 0, 0, 0, 0}},
        {"Trigger rewards naming each other end at the repeat",
         {trigger("a", {}, {count_visit(0), rew::Trigger{"b"}}), trigger("b", {}, {count_visit(1), rew::Trigger{"a"}})},
         O::Passed,
         {1, 1, 0, 0, 0}},
        {"a trigger naming itself ends",
         {trigger("a", {}, {count_visit(0), rew::Trigger{"a"}})},
         O::Passed,
         {1, 0, 0, 0, 0}},
        {"failing triggers linked in a ring end",
         {trigger("a", {fails}, {}, "b"), trigger("b", {fails}, {}, "c"), trigger("c", {fails}, {}, "a")},
         O::Failed,
         {}},
        {"a ring entered after passing ends",
         {trigger("a", {}, {count_visit(0), rew::Trigger{"b"}}), trigger("b", {fails}, {}, "c"),
          trigger("c", {fails}, {}, "b")},
         O::Passed,
         {1, 0, 0, 0, 0}},
    };
}

TEST(QuestFunctions, chains_are_walked_to_their_end_and_never_loop) {
    for (const Chain& chain : chains()) {
        ScriptWorld script;
        const engine::Entity player = script.spawn_player();
        set_quest_data(script, chain.triggers);
        // The check comes first because it must leave the counts at zero; after apply they would
        // already be changed.
        EXPECT_EQ(check(script, "a"), chain.outcome) << chain.what;
        EXPECT_EQ(visits(script, player), (std::array<std::uint16_t, 5>{})) << chain.what << ": the check applies";
        EXPECT_EQ(apply(script, "a"), chain.outcome) << chain.what;
        EXPECT_EQ(visits(script, player), chain.visits) << chain.what;
    }
}

TEST(QuestFunctions, an_unknown_hash_is_not_found) {
    ScriptWorld script;
    script.spawn_player();
    // No quest data has been set yet, and the answer is the same as for a hash the data lacks.
    EXPECT_EQ(check(script, "a"), QuestTriggerOutcome::NotFound) << "without a quest database";
    set_quest_data(script, {trigger("a", {})});
    EXPECT_EQ(check(script, "b"), QuestTriggerOutcome::NotFound);
    EXPECT_EQ(apply(script, "b"), QuestTriggerOutcome::NotFound);
    EXPECT_EQ(check(script, "A"), QuestTriggerOutcome::Passed) << "names differing in case hash alike";
}

TEST(QuestFunctions, the_selected_quest_carries_over_to_the_next_trigger) {
    ScriptWorld script;
    gc::QuestState state;
    state.active_quests[6] = gc::ActiveQuest(lost_ring);
    const engine::Entity player = script.spawn_player(state);
    // Trigger b selects no quest itself. Its condition and its reward both need the quest selected
    // in a, whose variable 0 starts at 0 and becomes 3.
    set_quest_data(
        script,
        {trigger("a", {cond::SelectQuest{lost_ring}}, {rew::Trigger{"b"}}),
         trigger("b", {cond::QuestVariable{Var::Variable, 0, vosk_file_readers::QsdConditionOperator::Equals, 0}},
                 {rew::QuestVariable{Var::Variable, 0, ROp::Set, 3}})});
    EXPECT_EQ(apply(script, "a"), QuestTriggerOutcome::Passed);
    // This value is the real test: apply gives Passed once a has passed, even if b had failed.
    EXPECT_EQ(script.world.get<gc::QuestState>(player)->active_quests[6]->variables[0], 3);
}

TEST(QuestFunctions, rewards_failing_part_way_keep_earlier_effects_and_move_to_the_next_trigger) {
    ScriptWorld script;
    const engine::Entity player = script.spawn_player();
    // The player has no quest 43, so the second reward of a fails. The first has already added 1
    // and is not undone, the third does not run, and the walk goes on to b: {1, 0, 1, 0, 0}.
    set_quest_data(script, {trigger("a", {}, {count_visit(0), rew::SelectQuest{43}, count_visit(1)}, "b"),
                            trigger("b", {}, {count_visit(2)})});
    EXPECT_EQ(apply(script, "a"), QuestTriggerOutcome::Passed);
    EXPECT_EQ(visits(script, player), (std::array<std::uint16_t, 5>{1, 0, 1, 0, 0}));
    // The check does not apply rewards, so the same chain passes at its first trigger.
    EXPECT_EQ(check(script, "a"), QuestTriggerOutcome::Passed);
}

// Carries one request into the system and its answer back out.
struct TriggerRequest {
    vosk_data::QuestTriggerHash hash;
    bool passed = false;
};

// quest_request_trigger takes parameters that the engine fills in for a system, so it is called
// from inside one.
void trigger_request_system(ScriptFunctionResources resources, ScriptFunctionContext context,
                            engine::Write<TriggerRequest> pending) {
    pending->passed = quest_request_trigger(resources, context, pending->hash);
}

bool request(ScriptWorld& script, vosk_data::QuestTriggerHash hash) {
    script.world.insert_resource(TriggerRequest{hash});
    auto system = engine::make_system<&trigger_request_system>();
    EXPECT_TRUE(engine::run_system_once(script.world, *system));
    // Taking the resource out again returns the answer and leaves the world ready for the next
    // request.
    return script.world.remove_resource<TriggerRequest>()->passed;
}

TEST(QuestFunctions, a_request_is_sent_only_for_a_chain_that_passes) {
    ScriptWorld script;
    script.spawn_player();
    set_quest_data(script, {trigger("pass", {}), trigger("fail", {fails})});
    auto far_end = connect_game(script);
    const auto pass = vosk_data::QuestTriggerHash::from("pass");
    const auto fail = vosk_data::QuestTriggerHash::from("fail");
    const auto missing = vosk_data::QuestTriggerHash::from("missing");

    EXPECT_TRUE(request(script, pass));
    EXPECT_EQ(sent(far_end), std::vector<gc::ClientMessage>{gc::ClientMessage{cm::QuestTrigger{pass}}});
    EXPECT_FALSE(request(script, fail));
    EXPECT_FALSE(request(script, missing));
    // The first message was taken out by the read above, so an empty list means that neither of
    // these two was sent.
    EXPECT_TRUE(sent(far_end).empty());

    // A closed connection drops the request; without one nothing is sent. The check still passes.
    { [[maybe_unused]] const auto closed = std::move(far_end); }
    // The GameConnection is still in the world here, with its far end gone.
    EXPECT_TRUE(request(script, pass));
    script.world.remove_resource<GameConnection>();
    EXPECT_TRUE(request(script, pass));
}

} // namespace
} // namespace vosk_client
