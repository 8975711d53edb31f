/*
 * Copies a fixed table of names and numbers into a hash map of Lua values when a LuaGameConstants
 * is constructed.
 */
#include "src/scripting/lua_game_constants.hpp"

#include <array>
#include <string_view>
#include <utility>

namespace vosk_client {

namespace {

// The size must match the number of entries. More entries do not compile, but fewer would leave
// value-initialized pairs at the end, which the constructor would add as a constant with an empty
// name.
constexpr std::array<std::pair<std::string_view, double>, 28> game_constants{{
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
    // The same value as ITEM_TYPE_ETC: scripts rely on it.
    {"ITEM_TYPE_GEM", 11},
    {"ITEM_TYPE_NATURAL", 12},
}};

} // namespace

LuaGameConstants::LuaGameConstants() {
    // emplace keeps an existing entry, so of two rows with the same name the first would win.
    for (const auto& [name, value] : game_constants) {
        constants.emplace(std::string(name), lua4::Lua4Value::number(value));
    }
}

} // namespace vosk_client
