/*
 * Calls game functions by their Lua names and checks what they return or which events they write.
 * GF_getVariable reads the components of the one player in the world and answers 0 when it has
 * nothing to read. The bank, store and clan functions return nothing to the script; their effect
 * is an event, so those tests expect an empty result and then compare the whole list of events.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "src/scripting/lua_game_functions.hpp"
#include "src/tests/scripting/script_test_world.hpp"

namespace vosk_client {
namespace {

using namespace script_test;
using lua4::Lua4Value;
namespace gc = vosk_game_common;

// No two of the values that GF_getVariable reads from this player are equal, with the gender read
// as 1. A variable id that read the wrong field would therefore give a wrong number.
engine::Entity spawn_described_player(ScriptWorld& script) {
    const engine::Entity player = script.spawn_player();
    auto& info = *script.world.get_mut<gc::CharacterInfo>(player);
    info.gender = gc::CharacterGender::Female;
    info.birth_stone = 3;
    info.job = 111;
    info.rank = 4;
    info.fame = 250;
    *script.world.get_mut<gc::UnionMembership>(player) = gc::UnionMembership{2, {}};
    *script.world.get_mut<gc::BasicStats>(player) = gc::BasicStats{10, 11, 12, 13, 14, 15};
    script.world.get_mut<gc::ExperiencePoints>(player)->xp = 1234;
    script.world.get_mut<gc::Level>(player)->level = 60;
    return player;
}

TEST(LuaGameFunctions, get_variable_reads_the_player_by_variable_id) {
    ScriptWorld script;
    spawn_described_player(script);
    // Id 3 reads the union membership, between the job at 2 and the rank at 4. A string holding a
    // number works like the number itself. The last case would become 13 and give 60 if it were
    // cut to 32 bits, so the 0 shows that such ids are refused.
    const std::vector<std::pair<ScriptArguments, double>> cases = {
        {{num(0)}, 1},
        {{num(1)}, 3},
        {{num(2)}, 111},
        {{num(3)}, 2},
        {{num(4)}, 4},
        {{num(5)}, 250},
        {{num(6)}, 10},
        {{num(7)}, 11},
        {{num(8)}, 12},
        {{num(9)}, 13},
        {{num(10)}, 14},
        {{num(11)}, 15},
        {{num(12)}, 1234},
        {{num(13)}, 60},
        {{str("13")}, 60},
        // SV_POINT and beyond, negative ids, no id, ids that are not 32-bit integers.
        {{num(14)}, 0},
        {{num(-1)}, 0},
        {{}, 0},
        {{str("level")}, 0},
        {{num(4294967296.0 + 13)}, 0},
    };
    for (const auto& [arguments, expected] : cases) {
        EXPECT_EQ(script.number("GF_getVariable", arguments), expected)
            << fmt::format("{}", fmt::join(arguments, ", "));
    }
}

TEST(LuaGameFunctions, get_variable_takes_experience_as_its_low_32_bits_signed) {
    ScriptWorld script;
    const engine::Entity player = script.spawn_player();
    // The low 32 bits are read as a signed number. 2147483648 is 2^31 and turns into -2147483648,
    // 4294967295 has all 32 bits set and gives -1, and 4294967296 is 2^32, whose low half is 0.
    const std::vector<std::pair<std::uint64_t, double>> cases = {
        {5, 5},           {2147483647, 2147483647}, {2147483648, -2147483648.0},
        {4294967295, -1}, {4294967296, 0},          {4294967296 + 7, 7},
    };
    for (const auto& [xp, expected] : cases) {
        script.world.get_mut<gc::ExperiencePoints>(player)->xp = xp;
        EXPECT_EQ(script.number("GF_getVariable", {num(12)}), expected) << xp;
    }
}

TEST(LuaGameFunctions, get_variable_gives_zero_without_exactly_one_player) {
    ScriptWorld none;
    EXPECT_EQ(none.number("GF_getVariable", {num(13)}), 0);

    ScriptWorld two;
    spawn_described_player(two);
    spawn_described_player(two);
    // Both players have level 60, so picking either of them would give 60 and not 0.
    EXPECT_EQ(two.number("GF_getVariable", {num(13)}), 0);
}

TEST(LuaGameFunctions, open_bank_and_store_write_the_index_they_were_given) {
    ScriptWorld script;
    // Only the first two argument lists name an index: the string is converted and 12.5 loses its
    // fraction, so both mean 12. The other calls also succeed and return nothing, but write no
    // event.
    for (const ScriptArguments& arguments :
         std::vector<ScriptArguments>{{str("12")}, {num(12.5)}, {str("shop")}, {num(-1)}, {Lua4Value{}}, {}}) {
        auto bank = script.call("GF_openBank", arguments);
        auto store = script.call("GF_openStore", arguments);
        ASSERT_TRUE(bank && store);
        EXPECT_TRUE(bank->empty());
        EXPECT_TRUE(store->empty());
    }
    const gc::ClientEntityId twelve{12};
    // Six calls to each function leave just two events each. Comparing whole lists also proves
    // that the four refused calls wrote nothing.
    EXPECT_EQ(script.events<BankEvent>(), (std::vector<BankEvent>{{BankEvent::OpenBankFromClientEntity{twelve}},
                                                                  {BankEvent::OpenBankFromClientEntity{twelve}}}));
    EXPECT_EQ(script.events<NpcStoreEvent>(),
              (std::vector<NpcStoreEvent>{{NpcStoreEvent::Open{twelve}}, {NpcStoreEvent::Open{twelve}}}));
}

TEST(LuaGameFunctions, organize_clan_opens_the_clan_dialog_whatever_its_arguments) {
    ScriptWorld script;
    auto without = script.call("GF_organizeClan");
    auto with = script.call("GF_organizeClan", {str("ignored"), num(3)});
    ASSERT_TRUE(without && with);
    EXPECT_TRUE(without->empty());
    EXPECT_TRUE(with->empty());
    // One event per call, so opening twice is not merged into one.
    EXPECT_EQ(script.events<ClanDialogEvent>(),
              (std::vector<ClanDialogEvent>{ClanDialogEvent::Open, ClanDialogEvent::Open}));
}

} // namespace
} // namespace vosk_client
