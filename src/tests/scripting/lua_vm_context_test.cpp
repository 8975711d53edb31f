/*
 * Checks how a script's calls find their host functions and reach the game world. Some tests call
 * functions by name directly; one runs a small Lua 4 chunk that goes from user data to a world
 * entity, an event and a constant. Quest functions and game functions live in two resources of the
 * world, and the order in which they are searched is part of what is checked.
 */
#include <gtest/gtest.h>

#include <vector>

#include "src/scripting/lua4/lua4_function.hpp"
#include "src/scripting/lua_game_functions.hpp"
#include "src/scripting/lua_quest_functions.hpp"
#include "src/scripting/lua_user_value_entity.hpp"
#include "src/scripting/lua_vm_context.hpp"
#include "src/tests/scripting/script_test_world.hpp"
#include "testing/files/lua4_chunk_writer.hpp"

namespace vosk_client {
namespace {

using namespace script_test;
using namespace vosk_testing_files;
using namespace vosk_testing_files::lua4_op;
using lua4::Lua4Value;
using lua4::Lua4VMError;

TEST(LuaVMContext, unknown_names_fail_with_the_name) {
    ScriptWorld script;
    // print is standard in Lua but is not offered here, and the empty name is a lookup like the
    // others.
    for (const char* name : {"QF_unknown", "print", ""}) {
        auto results = script.call(name, {num(1)});
        ASSERT_FALSE(results) << name;
        EXPECT_EQ(results.error(), Lua4VMError::global_not_found(name));
    }
}

TEST(LuaVMContext, quest_functions_are_looked_up_before_game_functions) {
    ScriptWorld script;
    // The same name goes into both tables, so the outcome tells which one ran: QF_getQuestCount
    // returns 0 without a player, and the empty ClanDialogEvent list shows that the clan function
    // was not called.
    script.world.resource_mut<LuaQuestFunctions>()->functions.emplace("Both", &QF_getQuestCount);
    script.world.resource_mut<LuaGameFunctions>()->functions.emplace("Both", &GF_organizeClan);
    auto results = script.call("Both");
    ASSERT_TRUE(results);
    EXPECT_EQ(*results, std::vector<Lua4Value>{num(0)});
    EXPECT_TRUE(script.events<ClanDialogEvent>().empty());
}

// The main chunk defines talk(owner): opens the bank of the owner's client entity and returns the
// owner's id and the player's level.
Lua4ChunkFunction bank_talk_chunk() {
    Lua4ChunkFunction talk;
    talk.num_parameters = 1;
    talk.max_stack_size = 4;
    talk.strings = {"QF_getEventOwner", "GF_openBank", "GF_getVariable", "SV_LEVEL"};
    // Slot 0 is the owner. The owner's id lands in slot 1 and stays there; GF_openBank gets a copy
    // of it and, called for 0 results, leaves slot 2 free for the level. RETURN 1 then returns
    // slots 1 and 2.
    talk.code = {
        lua4_op_u(GETGLOBAL, 0), lua4_op_u(GETLOCAL, 0), lua4_op_ab(CALL, 1, 1),  lua4_op_u(GETGLOBAL, 1),
        lua4_op_u(GETLOCAL, 1),  lua4_op_ab(CALL, 2, 0), lua4_op_u(GETGLOBAL, 2), lua4_op_u(GETGLOBAL, 3),
        lua4_op_ab(CALL, 2, 1),  lua4_op_u(RETURN, 1),   lua4_op_none(END),
    };
    Lua4ChunkFunction main;
    main.max_stack_size = 2;
    main.strings = {"talk"};
    main.functions = {talk};
    main.code = {lua4_op_ab(CLOSURE, 0, 0), lua4_op_u(SETGLOBAL, 0), lua4_op_none(END)};
    return main;
}

TEST(LuaVMContext, a_script_reaches_the_world_through_host_functions_and_constants) {
    ScriptWorld script;
    const engine::Entity player = script.spawn_player();
    script.world.get_mut<vosk_game_common::Level>(player)->level = 42;
    auto main = lua4::Lua4Function::from_bytes(write_lua4_chunk(bank_talk_chunk()));
    ASSERT_TRUE(main) << main.error().full_text();

    auto results = script.run_script(*main, "talk", {Lua4Value::user_data(LuaUserValueEntity{player})});
    ASSERT_TRUE(results) << results.error().full_text();
    EXPECT_EQ(*results, (std::vector<Lua4Value>{num(7), num(42)}));
    EXPECT_EQ(script.events<BankEvent>(),
              std::vector<BankEvent>{{BankEvent::OpenBankFromClientEntity{vosk_game_common::ClientEntityId{7}}}});

    // Without an owner the script opens the bank of client entity 0, as the host functions say.
    auto ownerless = script.run_script(*main, "talk", {Lua4Value::user_data(LuaUserValueEntity{})});
    ASSERT_TRUE(ownerless) << ownerless.error().full_text();
    EXPECT_EQ(*ownerless, (std::vector<Lua4Value>{num(0), num(42)}));
    // The first event is still there: reading events does not remove them.
    EXPECT_EQ(script.events<BankEvent>().size(), 2u);
}

} // namespace
} // namespace vosk_client
