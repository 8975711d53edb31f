#include <gtest/gtest.h>

#include <map>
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
    EXPECT_EQ(world.resource<LuaGameConstants>()->constants.size(), 28u);
    EXPECT_EQ(world.resource<LuaGameFunctions>()->functions.size(), 4u);
    EXPECT_EQ(world.resource<LuaQuestFunctions>()->functions.size(), 14u);
}

TEST(VoskScriptingPlugin, keeps_resources_inserted_before_it) {
    engine::TestApp app;
    LuaGameConstants constants;
    constants.constants.clear();
    constants.constants.emplace("MINE", lua4::Lua4Value::number(1));
    app.insert_resource(std::move(constants));
    app.add_plugin(VoskScriptingPlugin{});
    const auto* kept = app.world().resource<LuaGameConstants>();
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->constants.size(), 1u);
    EXPECT_TRUE(kept->constants.contains("MINE"));
}

TEST(LuaGameConstants, hold_the_variable_ids_and_item_kinds) {
    const std::map<std::string, double> expected = {
        {"SV_SEX", 0},
        {"SV_BIRTH", 1},
        {"SV_CLASS", 2},
        {"SV_UNION", 3},
        {"SV_RANK", 4},
        {"SV_FAME", 5},
        {"SV_STR", 6},
        {"SV_DEX", 7},
        {"SV_INT", 8},
        {"SV_CON", 9},
        {"SV_CHA", 10},
        {"SV_SEN", 11},
        {"SV_EXP", 12},
        {"SV_LEVEL", 13},
        {"SV_POINT", 14},
        {"ITEM_TYPE_FACE_ITEM", 1},
        {"ITEM_TYPE_HELMET", 2},
        {"ITEM_TYPE_ARMOR", 3},
        {"ITEM_TYPE_GAUNTLET", 4},
        {"ITEM_TYPE_BOOTS", 5},
        {"ITEM_TYPE_KNAPSACK", 6},
        {"ITEM_TYPE_JEWEL", 7},
        {"ITEM_TYPE_WEAPON", 8},
        {"ITEM_TYPE_SUBWPN", 9},
        {"ITEM_TYPE_USE", 10},
        {"ITEM_TYPE_ETC", 11},
        {"ITEM_TYPE_GEM", 11},
        {"ITEM_TYPE_NATURAL", 12},
    };
    const LuaGameConstants constants;
    std::map<std::string, double> actual;
    for (const auto& [name, value] : constants.constants) {
        ASSERT_TRUE(std::holds_alternative<lua4::Lua4Value::Number>(value.value)) << name;
        actual.emplace(name, std::get<lua4::Lua4Value::Number>(value.value).value);
    }
    EXPECT_EQ(actual, expected);
}

} // namespace
} // namespace vosk_client
