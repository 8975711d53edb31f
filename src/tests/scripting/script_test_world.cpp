/*
 * Provides a small game world in which tests call script host functions or run whole Lua scripts.
 * The constructor inserts the game data, clock, event queues and Lua tables the functions work
 * with, and tests then spawn a player or an NPC as needed. A call puts a request resource into the
 * world, runs one matching system and takes the resource out again with the results, because the
 * functions work on system parameters.
 */
#include "src/tests/scripting/script_test_world.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <utility>

#include "engine/ecs/system.hpp"
#include "src/scripting/lua4/lua4_vm.hpp"
#include "src/scripting/lua_game_constants.hpp"
#include "src/scripting/lua_game_functions.hpp"
#include "src/scripting/lua_quest_functions.hpp"
#include "src/scripting/lua_vm_context.hpp"
#include "vosk-data-zarn/src/data_decoder.hpp"

namespace vosk_client::script_test {

namespace {

namespace gc = vosk_game_common;

// `results` stays empty until the system has run, which keeps "never ran" apart from a call that
// returned an error.
struct HostCall {
    std::string name;
    ScriptArguments arguments;
    std::optional<std::expected<ScriptResults, lua4::Lua4VMError>> results;
};

// `main` is the script's top-level code, and `name` is the global function to call once that code
// has run.
struct ScriptRun {
    std::shared_ptr<const lua4::Lua4Function> main;
    std::string name;
    ScriptArguments arguments;
    std::optional<vosk_core::Result<ScriptResults>> results;
};

void host_call_system(ScriptFunctionResources resources, ScriptFunctionContext context,
                      engine::Read<LuaQuestFunctions> quest_functions, engine::Read<LuaGameFunctions> game_functions,
                      engine::Write<HostCall> call) {
    LuaVMContext host(resources, context, *quest_functions, *game_functions);
    call->results = host.call_host_closure(call->name, call->arguments);
}

// Prepares the globals, runs the script's top level, then calls the named function, in that order.
// The results are filled in on both ways out, which `run_script` relies on.
void script_run_system(ScriptFunctionResources resources, ScriptFunctionContext context,
                       engine::Read<LuaGameConstants> constants, engine::Read<LuaQuestFunctions> quest_functions,
                       engine::Read<LuaGameFunctions> game_functions, engine::Write<ScriptRun> run) {
    // A new machine for each run, so globals set by one script don't reach the next.
    lua4::Lua4VM vm;
    for (const auto& [name, value] : constants->constants) {
        vm.set_global(name, value);
    }
    // Each function becomes a global closure that holds just its own name; the call itself is
    // resolved through the host context made below.
    for (const ScriptFunctionMap* table : {&game_functions->functions, &quest_functions->functions}) {
        for (const auto& entry : *table) {
            vm.set_global(entry.first, lua4::Lua4Value::host_closure(entry.first));
        }
    }
    LuaVMContext host(resources, context, *quest_functions, *game_functions);
    // The top level has to run first, since that is what defines the script's global functions.
    auto main = vm.call_lua_function(host, *run->main, {});
    // An error here becomes the result of the run, and the named function is not called.
    if (!main) {
        run->results = std::unexpected(main.error());
        return;
    }
    run->results = vm.call_global_closure(host, run->name, run->arguments);
}

template <class E>
void add_event(engine::World& world) {
    world.init_resource<engine::Events<E>>();
}

} // namespace

lua4::Lua4Value num(double n) {
    return lua4::Lua4Value::number(n);
}
lua4::Lua4Value str(std::string s) {
    return lua4::Lua4Value::string(std::move(s));
}

ScriptWorld::ScriptWorld() {
    GameData game_data;
    game_data.data_decoder = vosk_data_zarn::get_data_decoder();
    world.insert_resource(std::move(game_data));
    // Tests compute expiry times from this 1000, so changing it means changing their constant as
    // well.
    world.insert_resource(WorldTime(vosk_data::WorldTicks(1000), {}));
    add_event<BankEvent>(world);
    add_event<NpcStoreEvent>(world);
    add_event<ChatboxEvent>(world);
    add_event<ClanDialogEvent>(world);
    add_event<SystemFuncEvent>(world);
    world.init_resource<LuaGameConstants>();
    world.init_resource<LuaQuestFunctions>();
    world.init_resource<LuaGameFunctions>();
}

// Spawns a player with default components apart from the quest state, which is moved in. Tests
// that need other values write them into the components afterwards.
engine::Entity ScriptWorld::spawn_player(gc::QuestState quest_state) {
    const engine::Entity player = world.spawn(
        PlayerCharacter{}, gc::AbilityValues{}, gc::CharacterInfo{}, gc::BasicStats{}, gc::Equipment{},
        gc::ExperiencePoints{}, gc::HealthPoints{}, gc::Inventory{}, gc::Level{}, gc::ManaPoints{}, gc::MoveSpeed{});
    world.insert(player, gc::SkillPoints{}, gc::Stamina{}, gc::StatPoints{}, gc::Team{}, gc::UnionMembership{},
                 ClientEntity{{7}, ClientEntityType::Character}, std::move(quest_state));
    return player;
}

engine::Entity ScriptWorld::spawn_npc(std::uint16_t npc_id, std::uint16_t quest_index) {
    return world.spawn(gc::Npc{vosk_data::NpcId(npc_id), quest_index});
}

// Calls one host function by name, without a Lua machine.
std::expected<ScriptResults, lua4::Lua4VMError> ScriptWorld::call(std::string name, ScriptArguments arguments) {
    world.insert_resource(HostCall{std::move(name), std::move(arguments), std::nullopt});
    auto system = engine::make_system<&host_call_system>();
    auto ran = engine::run_system_once(world, *system);
    // The failure is recorded and the function goes on; with `results` still empty the caller
    // receives the missing-stack-value error.
    if (!ran) {
        ADD_FAILURE() << ran.error().full_text();
    }
    auto call = world.remove_resource<HostCall>();
    return call && call->results ? std::move(*call->results)
                                 : std::unexpected(lua4::Lua4VMError::missing_stack_value());
}

// For functions expected to return exactly one number. An error, a different count or another type
// gives NaN, which equals nothing, itself included, so a comparison in the test fails.
double ScriptWorld::number(std::string name, ScriptArguments arguments) {
    auto results = call(std::move(name), std::move(arguments));
    if (!results || results->size() != 1) {
        return std::numeric_limits<double>::quiet_NaN();
    }
    auto n = results->front().to_f64();
    // The type check is separate from the conversion, so a value that merely converts to a number
    // does not count as one.
    return n && std::holds_alternative<lua4::Lua4Value::Number>(results->front().value)
               ? *n
               : std::numeric_limits<double>::quiet_NaN();
}

vosk_core::Result<ScriptResults> ScriptWorld::run_script(std::shared_ptr<const lua4::Lua4Function> main,
                                                         std::string name, ScriptArguments arguments) {
    world.insert_resource(ScriptRun{std::move(main), std::move(name), std::move(arguments), std::nullopt});
    auto system = engine::make_system<&script_run_system>();
    auto ran = engine::run_system_once(world, *system);
    if (!ran) {
        // Unlike `call`, this hands the system's error to the caller instead of recording a test
        // failure.
        return std::unexpected(ran.error());
    }
    auto run = world.remove_resource<ScriptRun>();
    return std::move(*run->results);
}

} // namespace vosk_client::script_test
