/*
 * Adds the scripting plugin to a test app and looks at what it leaves in the world: a table of
 * script constants and two tables of host functions. The second test puts its own constants in
 * first and checks that the plugin leaves them alone.
 */
#include <gtest/gtest.h>

#include <string>

#include "src/scripting/lua_game_constants.hpp"
#include "src/scripting/lua_game_functions.hpp"
#include "src/scripting/lua_quest_functions.hpp"
#include "src/scripting/vosk_scripting_plugin.hpp"
#include "testing/app/test_app.hpp"

namespace vosk_client {
namespace {

TEST(VoskScriptingPlugin, inserts_the_constants_and_both_function_tables) {
    engine::TestApp app;
    app.add_plugin(VoskScriptingPlugin{});
    const engine::World& world = app.world();
    ASSERT_NE(world.resource<LuaGameConstants>(), nullptr);
    ASSERT_NE(world.resource<LuaGameFunctions>(), nullptr);
    ASSERT_NE(world.resource<LuaQuestFunctions>(), nullptr);
    // These are exact sizes, so adding or removing a constant or host function means updating them
    // here.
    EXPECT_EQ(world.resource<LuaGameConstants>()->constants.size(), 28u);
    EXPECT_EQ(world.resource<LuaGameFunctions>()->functions.size(), 4u);
    EXPECT_EQ(world.resource<LuaQuestFunctions>()->functions.size(), 14u);
}

TEST(VoskScriptingPlugin, keeps_resources_inserted_before_it) {
    engine::TestApp app;
    LuaGameConstants constants;
    constants.constants.clear();
    constants.constants.emplace("MINE", lua4::Lua4Value::number(1));
    // This must run before add_plugin; one entry instead of 28 shows that the earlier table
    // survived.
    app.insert_resource(std::move(constants));
    app.add_plugin(VoskScriptingPlugin{});
    const auto* kept = app.world().resource<LuaGameConstants>();
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->constants.size(), 1u);
    EXPECT_TRUE(kept->constants.contains("MINE"));
}

} // namespace
} // namespace vosk_client
