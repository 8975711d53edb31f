// Quest-trigger chains on the client: a chain of 100 triggers, each selecting a quest and checking
// a quest variable, a switch and the player's level, then naming the next trigger. Timed once as
// the check before a request (conditions only) and once applying the rewards, inside one system
// run as the quest-trigger system does it.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/ecs/system.hpp"
#include "engine/ecs/world.hpp"
#include "src/scripting/quest_functions.hpp"
#include "vosk-data-zarn/src/data_decoder.hpp"

namespace {

namespace cond = vosk_file_readers::qsd_condition;
namespace rew = vosk_file_readers::qsd_reward;
namespace gc = vosk_game_common;
using vosk_client::QuestTriggerOutcome;
using vosk_file_readers::QsdConditionOperator;
using vosk_file_readers::QsdRewardOperator;
using vosk_file_readers::QsdVariableType;
using vosk_file_readers::qsd::QsdTrigger;

constexpr std::size_t chain_length = 100;
// Used both by the SelectQuest condition and for the player's active quest; the two must agree for
// the chain to pass.
constexpr std::size_t quest_id = 42;

// The single source of trigger names: the database keys, the links between triggers and the
// starting hash are all made from it, so they cannot drift apart.
std::string trigger_name(std::size_t i) {
    return "quest-chain-" + std::to_string(i);
}

std::shared_ptr<const vosk_data::QuestDatabase> chain_database() {
    auto database = std::make_shared<vosk_data::QuestDatabase>();
    // The condition stores the ability type as a numeric code, so Level is encoded once here for
    // all triggers.
    const std::size_t level_code = *vosk_data_zarn::encode_ability_type(vosk_data::AbilityType::Level);
    for (std::size_t i = 0; i < chain_length; ++i) {
        QsdTrigger trigger;
        trigger.name = trigger_name(i);
        // All four conditions have to hold for the player made by spawn_player, because
        // chain_system aborts on any outcome but Passed. The level check, for example, compares 10
        // with a minimum of 1.
        trigger.conditions = {
            cond::SelectQuest{quest_id},
            cond::QuestVariable{QsdVariableType::Episode, 0, QsdConditionOperator::GreaterThanEqual, 0},
            cond::QuestSwitch{i, false},
            cond::AbilityValue{level_code, QsdConditionOperator::GreaterThanEqual, 1},
        };
        // Ten variables share the 100 triggers, so one pass names each of them ten times. The
        // rewards address Variable entries while the conditions read an Episode entry, so rewards
        // already applied do not change what later checks compare.
        trigger.rewards = {rew::QuestVariable{QsdVariableType::Variable, i % 10, QsdRewardOperator::Add, 1}};
        // Trigger 99 gets no link, which ends the chain; a link there would name a trigger that is
        // not in the database.
        if (i + 1 < chain_length) {
            trigger.rewards.emplace_back(rew::Trigger{trigger_name(i + 1)});
        }
        // Must come before the next line, which moves the trigger and its name away. The hash
        // leads to the name, and the name to the trigger.
        database->triggers_by_hash[vosk_data::QuestTriggerHash::from(trigger.name)] = trigger.name;
        database->triggers_by_name.insert_or_assign(std::move(trigger));
    }
    return database;
}

void spawn_player(engine::World& world) {
    gc::QuestState quest_state;
    quest_state.active_quests[4] = gc::ActiveQuest(quest_id);
    const engine::Entity player = world.spawn(
        vosk_client::PlayerCharacter{}, gc::AbilityValues{}, gc::CharacterInfo{}, gc::BasicStats{}, gc::Equipment{},
        gc::ExperiencePoints{}, gc::HealthPoints{}, gc::Inventory{}, gc::Level{10}, gc::ManaPoints{}, gc::MoveSpeed{});
    world.insert(player, gc::SkillPoints{}, gc::Stamina{}, gc::StatPoints{}, gc::Team{}, gc::UnionMembership{},
                 vosk_client::ClientEntity{{7}, vosk_client::ClientEntityType::Character}, std::move(quest_state));
}

std::unique_ptr<engine::World> chain_world() {
    auto world = std::make_unique<engine::World>();
    vosk_client::GameData game_data;
    game_data.data_decoder = vosk_data_zarn::get_data_decoder();
    game_data.quest_database = chain_database();
    world->insert_resource(std::move(game_data));
    world->insert_resource(vosk_client::WorldTime(vosk_data::WorldTicks(1000), {}));
    world->init_resource<engine::Events<vosk_client::BankEvent>>();
    world->init_resource<engine::Events<vosk_client::NpcStoreEvent>>();
    world->init_resource<engine::Events<vosk_client::ChatboxEvent>>();
    world->init_resource<engine::Events<vosk_client::ClanDialogEvent>>();
    world->init_resource<engine::Events<vosk_client::SystemFuncEvent>>();
    spawn_player(*world);
    return world;
}

// Carries the benchmark's state into the system, whose parameters come from the world. The pointer
// does not own the state, which outlives the world made in run_chain.
struct ChainRun {
    benchmark::State* state = nullptr;
    bool apply_rewards = false;
};

// The timing loop runs inside a single system run, so fetching the parameters is not counted per
// iteration. Only the first trigger's hash is passed in; the others are reached through the links.
void chain_system(vosk_client::ScriptFunctionResources resources, vosk_client::ScriptFunctionContext context,
                  engine::Read<ChainRun> run) {
    const auto hash = vosk_data::QuestTriggerHash::from(trigger_name(0));
    for (auto _ : *run->state) {
        const QuestTriggerOutcome outcome = run->apply_rewards
                                                ? vosk_client::quest_apply_rewards(resources, context, hash)
                                                : vosk_client::quest_check_conditions(resources, context, hash);
        // A chain that stopped early would be timed as if it were complete, so any other outcome
        // ends the program.
        if (outcome != QuestTriggerOutcome::Passed) {
            std::abort();
        }
        benchmark::DoNotOptimize(outcome);
    }
    // Items are triggers, not chains: each iteration adds 100.
    run->state->SetItemsProcessed(run->state->iterations() * static_cast<std::int64_t>(chain_length));
}

// Each call builds a new world, so quest variables changed by one run do not carry over into the
// next.
void run_chain(benchmark::State& state, bool apply_rewards) {
    auto world = chain_world();
    world->insert_resource(ChainRun{&state, apply_rewards});
    auto system = engine::make_system<&chain_system>();
    // If the system does not run, neither does its timing loop, so the failure is reported as a
    // benchmark error.
    if (!engine::run_system_once(*world, *system)) {
        state.SkipWithError("the chain system did not run");
    }
}

void BM_QuestCheckConditions100TriggerChain(benchmark::State& state) {
    run_chain(state, false);
}
BENCHMARK(BM_QuestCheckConditions100TriggerChain);

void BM_QuestApplyRewards100TriggerChain(benchmark::State& state) {
    run_chain(state, true);
}
BENCHMARK(BM_QuestApplyRewards100TriggerChain);

} // namespace
