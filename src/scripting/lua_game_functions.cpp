/*
 * Implements the host functions through which conversation scripts read the player's values and
 * open the bank, store and clan dialogs. Arguments are converted first, and one that is missing or
 * unusable leads to a default result or no action, not to an error. The opening functions only
 * send an event through the context and return nothing to the script. LuaGameFunctions maps each
 * script name to its function.
 */
#include "src/scripting/lua_game_functions.hpp"

#include <cstdint>
#include <optional>

namespace vosk_client {

namespace {

using lua4::Lua4Value;

// A missing argument and one that does not convert both give nullopt. Index 0 is a valid result,
// so callers test for presence and not for a nonzero value.
std::optional<std::uint64_t> first_index(const ScriptArguments& arguments) {
    if (arguments.empty()) {
        return std::nullopt;
    }
    auto index = arguments.front().to_usize();
    return index ? std::optional(*index) : std::nullopt;
}

std::int32_t player_variable(ScriptFunctionContext& context, std::int32_t id) {
    auto player = context.query_player.single();
    if (!player) {
        return 0;
    }
    // The names bind by position, so they must follow the order and number of the components in
    // the player query; a change to that query has to be repeated here.
    const auto& [ability_values, info, stats, equipment, experience, health, inventory, level, mana, move_speed,
                 skill_points, stamina, stat_points, team, union_membership, client_entity, clan] = *player;
    switch (id) {
    case 0:
        return static_cast<std::int32_t>(info.gender);
    case 1:
        return info.birth_stone;
    case 2:
        return info.job;
    case 3:
        return static_cast<std::int32_t>(union_membership.current_union.value_or(0));
    case 4:
        return info.rank;
    case 5:
        return info.fame;
    case 6:
        return stats.strength;
    case 7:
        return stats.dexterity;
    case 8:
        return stats.intelligence;
    case 9:
        return stats.concentration;
    case 10:
        return stats.charm;
    case 11:
        return stats.sense;
    // For example, an xp of 4294967301 (2^32 + 5) gives 5, and 2147483648 gives -2147483648.
    case 12:
        // The low 32 bits, read as signed.
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(experience.xp));
    case 13:
        return static_cast<std::int32_t>(level.level);
    default:
        return 0;
    }
}

} // namespace

ScriptResults GF_getVariable(const ScriptFunctionResources&, ScriptFunctionContext& context,
                             ScriptArguments arguments) {
    // Two layers: the outer optional is empty without an argument, and the inner result holds the
    // outcome of the conversion. `!*id` therefore tests for a failed conversion, and id 0 passes.
    const auto id = arguments.empty() ? std::nullopt : std::optional(arguments.front().to_i32());
    if (!id || !*id) {
        return {Lua4Value::number(0)};
    }
    return {Lua4Value::number(player_variable(context, **id))};
}

ScriptResults GF_openBank(const ScriptFunctionResources&, ScriptFunctionContext& context, ScriptArguments arguments) {
    if (const auto id = first_index(arguments)) {
        context.bank_events.send(BankEvent{BankEvent::OpenBankFromClientEntity{{*id}}});
    }
    return {};
}

ScriptResults GF_openStore(const ScriptFunctionResources&, ScriptFunctionContext& context, ScriptArguments arguments) {
    if (const auto id = first_index(arguments)) {
        context.npc_store_events.send(NpcStoreEvent{NpcStoreEvent::Open{{*id}}});
    }
    return {};
}

ScriptResults GF_organizeClan(const ScriptFunctionResources&, ScriptFunctionContext& context, ScriptArguments) {
    context.clan_dialog_events.send(ClanDialogEvent::Open);
    return {};
}

LuaGameFunctions::LuaGameFunctions()
    : functions{
          {"GF_getVariable", &GF_getVariable},
          {"GF_openBank", &GF_openBank},
          {"GF_openStore", &GF_openStore},
          {"GF_organizeClan", &GF_organizeClan},
      } {}

} // namespace vosk_client
