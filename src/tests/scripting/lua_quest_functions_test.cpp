/*
 * Checks the QF_ script functions by calling them by name in a fresh ScriptWorld and comparing the
 * number that comes back. Most tests are tables of function, arguments and expected result, run
 * against a shared quest state. The trigger test also reads the far end of a game connection to
 * see which requests went out. The last test makes the same trigger calls from a Lua 4 function
 * built opcode by opcode.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "src/scripting/lua_quest_functions.hpp"
#include "src/scripting/lua_user_value_entity.hpp"
#include "src/tests/scripting/quest_test_world.hpp"
#include "src/tests/scripting/script_test_world.hpp"
#include "testing/files/lua4_chunk_writer.hpp"

namespace vosk_client {
namespace {

using namespace script_test;
using lua4::Lua4Value;
namespace gc = vosk_game_common;
namespace qsd_condition = vosk_file_readers::qsd_condition;

struct FunctionCase {
    const char* function;
    ScriptArguments arguments;
    double expected;
};

std::string describe(const FunctionCase& c) {
    return fmt::format("{}({})", c.function, fmt::join(c.arguments, ", "));
}

gc::Item stack(vosk_data::ItemType type, std::size_t number, std::uint32_t quantity) {
    return gc::Item{gc::StackableItem{{type, number}, quantity}};
}

// Slot 3 holds quest 42 with variables, switches and two items; slot 5 holds quest 77 with nothing.
gc::QuestState scripted_quest_state() {
    gc::QuestState state;
    gc::ActiveQuest quest(42);
    quest.variables[0] = 5;
    quest.variables[9] = 99;
    // Bits 31 and 0 are the two ends of the word, so switches 31 and 0 read 1, switch 1 reads 0
    // and switch 32 is out of range.
    quest.switches = 0x80000001u;
    // Scripts name an item by one number, type times 1000 plus item number. Quest items are type
    // 13, so this stack is 13 * 1000 + 5 = 13005.
    quest.items[1] = stack(vosk_data::ItemType::Quest, 5, 3);
    // A single item has no quantity and counts as 1. Weapons are type 8, so its code is 8 * 1000 +
    // 8 = 8008.
    quest.items[4] = gc::Item{gc::EquipmentItem{{vosk_data::ItemType::Weapon, 8}}};
    state.active_quests[3] = quest;
    state.active_quests[5] = gc::ActiveQuest(77);
    // The episode, job and planet values sit at the highest index their function accepts, so the
    // next one up (5, 3 and 7) must give -1.
    state.episode_variables[4] = 14;
    state.job_variables[2] = 12;
    state.planet_variables[6] = 16;
    // Switch n is bit n % 32 of word n / 32: switch 33 is word 1, bit 1, and switch 1023 is word
    // 31, bit 31.
    state.quest_switches[1] = 0b10;      // switch 33
    state.quest_switches[31] = 1u << 31; // switch 1023
    return state;
}

void expect_numbers(ScriptWorld& script, const std::vector<FunctionCase>& cases) {
    for (const FunctionCase& c : cases) {
        EXPECT_EQ(script.number(c.function, c.arguments), c.expected) << describe(c);
    }
}

TEST(LuaQuestFunctions, read_the_player_quest_state_with_defaults_for_bad_arguments_and_slots) {
    ScriptWorld script;
    script.spawn_player(scripted_quest_state());
    // QF_findQuest turns a quest id into its slot, which QF_getQuestID, QF_getQuestVar and
    // QF_getQuestSwitch then take: 42 gives 3, and slot 3 gives back 42.
    expect_numbers(script, {
                               {"QF_findQuest", {num(42)}, 3},
                               {"QF_findQuest", {str("77")}, 5},
                               {"QF_findQuest", {num(42.9)}, 3},
                               {"QF_findQuest", {num(1)}, -1},
                               {"QF_findQuest", {num(-1)}, -1},
                               {"QF_findQuest", {str("forty")}, -1},
                               {"QF_findQuest", {}, -1},
                               {"QF_getQuestID", {num(3)}, 42},
                               {"QF_getQuestID", {num(0)}, -1},
                               {"QF_getQuestID", {num(10)}, -1},
                               {"QF_getQuestID", {Lua4Value{}}, -1},
                               {"QF_getQuestCount", {}, 2},
                               {"QF_getQuestVar", {num(3), num(9)}, 99},
                               {"QF_getQuestVar", {num(3), str("0")}, 5},
                               {"QF_getQuestVar", {num(3), num(10)}, -1},
                               {"QF_getQuestVar", {num(0), num(0)}, -1},
                               {"QF_getQuestVar", {num(3)}, -1},
                               {"QF_getQuestSwitch", {num(3), num(31)}, 1},
                               {"QF_getQuestSwitch", {num(3), num(0)}, 1},
                               {"QF_getQuestSwitch", {num(3), num(1)}, 0},
                               {"QF_getQuestSwitch", {num(3), num(32)}, -1},
                               {"QF_getQuestSwitch", {num(11), num(0)}, -1},
                               {"QF_getEpisodeVAR", {num(4)}, 14},
                               {"QF_getEpisodeVAR", {num(5)}, -1},
                               {"QF_getJobVAR", {num(2)}, 12},
                               {"QF_getJobVAR", {num(3)}, -1},
                               {"QF_getPlanetVAR", {num(6)}, 16},
                               {"QF_getPlanetVAR", {num(7)}, -1},
                               {"QF_getPlanetVAR", {}, -1},
                               {"QF_getUserSwitch", {num(1023)}, 1},
                               {"QF_getUserSwitch", {num(33)}, 1},
                               {"QF_getUserSwitch", {num(32)}, 0},
                               {"QF_getUserSwitch", {num(1024)}, -1},
                           });
}

// The first argument is a quest id here, not a slot. Zero means the quest is active but does not
// hold the item; -1 means the question could not be answered.
TEST(LuaQuestFunctions, quest_item_quantity_counts_stacks_and_single_items_of_an_active_quest) {
    ScriptWorld script;
    script.spawn_player(scripted_quest_state());
    // Quest 77 has no items, so the code that counts 3 in quest 42 counts 0 there. Code 13000
    // carries item number 0 and 999 carries type 0; neither decodes.
    expect_numbers(script, {
                               {"QF_getQuestItemQuantity", {num(42), num(13005)}, 3},
                               {"QF_getQuestItemQuantity", {str("42"), str("8008")}, 1},
                               {"QF_getQuestItemQuantity", {num(42), num(13006)}, 0},
                               {"QF_getQuestItemQuantity", {num(77), num(13005)}, 0},
                               // Not an active quest, an item code that does not decode, a missing code.
                               {"QF_getQuestItemQuantity", {num(43), num(13005)}, -1},
                               {"QF_getQuestItemQuantity", {num(42), num(13000)}, -1},
                               {"QF_getQuestItemQuantity", {num(42), num(999)}, -1},
                               {"QF_getQuestItemQuantity", {num(42)}, -1},
                           });
}

// Each function with arguments that would succeed for the usual player.
const std::vector<FunctionCase> quest_state_defaults = {
    {"QF_findQuest", {num(42)}, -1},
    {"QF_getQuestID", {num(3)}, -1},
    {"QF_getQuestCount", {}, 0},
    {"QF_getQuestVar", {num(3), num(9)}, -1},
    {"QF_getQuestSwitch", {num(3), num(0)}, -1},
    {"QF_getEpisodeVAR", {num(4)}, -1},
    {"QF_getJobVAR", {num(2)}, -1},
    {"QF_getPlanetVAR", {num(6)}, -1},
    {"QF_getUserSwitch", {num(33)}, -1},
    {"QF_getQuestItemQuantity", {num(42), num(13005)}, -1},
};

// No player is spawned, so no entity carries a quest state. QF_getQuestCount then gives 0 and the
// others -1.
TEST(LuaQuestFunctions, give_their_defaults_without_a_quest_state) {
    ScriptWorld script;
    expect_numbers(script, quest_state_defaults);
}

// The functions need exactly one quest state in the world. With two they cannot tell which is the
// player's, and answer as if there were none.
TEST(LuaQuestFunctions, give_their_defaults_when_two_entities_have_a_quest_state) {
    ScriptWorld script;
    script.spawn_player(scripted_quest_state());
    script.world.spawn(scripted_quest_state());
    expect_numbers(script, quest_state_defaults);
}

TEST(LuaQuestFunctions, npc_quest_value_comes_from_the_first_npc_with_that_id) {
    ScriptWorld script;
    script.spawn_npc(10, 4);
    script.spawn_npc(11, 6);
    script.spawn_npc(10, 9);
    // Id 10 was spawned with 4 and then with 9, and the first one wins. 65536 + 10 would become 10
    // if cut to 16 bits; expecting 0 makes sure an oversized id matches no NPC. The fallback is 0
    // here, not -1.
    expect_numbers(script, {
                               {"QF_getNpcQuestZeroVal", {num(10)}, 4},
                               {"QF_getNpcQuestZeroVal", {str("11")}, 6},
                               {"QF_getNpcQuestZeroVal", {num(12)}, 0},
                               {"QF_getNpcQuestZeroVal", {num(65536 + 10)}, 0},
                               {"QF_getNpcQuestZeroVal", {str("ten")}, 0},
                               {"QF_getNpcQuestZeroVal", {}, 0},
                           });
}

TEST(LuaQuestFunctions, event_owner_is_the_client_entity_id_of_a_live_owner) {
    ScriptWorld script;
    const engine::Entity player = script.spawn_player();
    const engine::Entity npc_without_id = script.spawn_npc(10, 0);
    const engine::Entity gone = script.spawn_npc(11, 0);
    // The id is set before the despawn, so a lookup that still reached the dead entity would give
    // 9 instead of 0.
    script.world.insert(gone, ClientEntity{{9}, ClientEntityType::Npc});
    script.world.despawn(gone);
    // The bare entity handle is the live player but is not wrapped in LuaUserValueEntity, and the
    // number 7 equals the player's id; neither may be taken for an owner.
    const std::vector<std::pair<const char*, ScriptArguments>> cases = {
        {"no owner entity", {Lua4Value::user_data(LuaUserValueEntity{})}},
        {"owner without a client entity", {Lua4Value::user_data(LuaUserValueEntity{npc_without_id})}},
        {"despawned owner", {Lua4Value::user_data(LuaUserValueEntity{gone})}},
        {"user data of another type", {Lua4Value::user_data(player)}},
        {"a number", {num(7)}},
        {"no argument", {}},
    };
    EXPECT_EQ(script.number("QF_getEventOwner", {Lua4Value::user_data(LuaUserValueEntity{player})}), 7);
    for (const auto& [name, arguments] : cases) {
        EXPECT_EQ(script.number("QF_getEventOwner", arguments), 0) << name;
    }
}

TEST(LuaQuestFunctions, trigger_functions_check_the_chain_and_ask_the_server_to_run_a_passing_trigger) {
    ScriptWorld script;
    script.spawn_player(scripted_quest_state());
    // The player has quest 42 and not 43, so SelectQuest passes for "pass" and fails for "fail".
    // The trigger "5" has no conditions and so passes.
    quest_test::set_quest_data(script, {quest_test::trigger("5", {}),
                                        quest_test::trigger("pass", {qsd_condition::SelectQuest{42}}),
                                        quest_test::trigger("fail", {qsd_condition::SelectQuest{43}})});
    auto far_end = quest_test::connect_game(script);
    // Passing checks are listed along with failing triggers, so the empty connection below shows
    // two things: checking sends nothing, and neither does a trigger that fails or is missing.
    expect_numbers(script, {
                               {"QF_checkQuestCondition", {str("pass")}, 1},
                               {"QF_checkQuestCondition", {num(5)}, 1},
                               {"QF_checkQuestCondition", {str("fail")}, 0},
                               {"QF_checkQuestCondition", {str("missing")}, 0},
                               {"QF_checkQuestCondition", {Lua4Value{}}, 0},
                               {"QF_checkQuestCondition", {}, 0},
                               {"QF_doQuestTrigger", {str("fail")}, 0},
                               {"QF_doQuestTrigger", {str("missing")}, 0},
                               {"QF_doQuestTrigger", {}, 0},
                           });
    EXPECT_TRUE(quest_test::sent(far_end).empty());

    // The number 5 names the trigger "5".
    EXPECT_EQ(script.number("QF_doQuestTrigger", {num(5)}), 1);
    // The message carries the hash of the name, not the name. Reading takes messages out, which is
    // why the later read can expect nothing.
    EXPECT_EQ(
        quest_test::sent(far_end),
        std::vector<gc::ClientMessage>{{gc::client_message::QuestTrigger{vosk_data::QuestTriggerHash::from("5")}}});

    // Without a game connection the check still passes and nothing is sent.
    script.world.remove_resource<GameConnection>();
    EXPECT_EQ(script.number("QF_doQuestTrigger", {str("pass")}), 1);
    EXPECT_TRUE(quest_test::sent(far_end).empty());
}

// The main chunk defines talk(name), which returns QF_checkQuestCondition(name) and
// QF_doQuestTrigger(name).
vosk_testing_files::Lua4ChunkFunction quest_talk_chunk() {
    using namespace vosk_testing_files;
    using namespace vosk_testing_files::lua4_op;
    vosk_testing_files::Lua4ChunkFunction talk;
    talk.num_parameters = 1;
    talk.max_stack_size = 4;
    talk.strings = {"QF_checkQuestCondition", "QF_doQuestTrigger"};
    // The name is in slot 0. CALL takes the slot of the function and the number of results to
    // keep: the first call uses slots 1 and 2 and leaves its result in slot 1, the second uses
    // slots 2 and 3 and leaves its result in slot 2. RETURN 1 hands back everything from slot 1
    // up, both results in order.
    talk.code = {
        lua4_op_u(GETGLOBAL, 0), lua4_op_u(GETLOCAL, 0), lua4_op_ab(CALL, 1, 1), lua4_op_u(GETGLOBAL, 1),
        lua4_op_u(GETLOCAL, 0),  lua4_op_ab(CALL, 2, 1), lua4_op_u(RETURN, 1),   lua4_op_none(END),
    };
    vosk_testing_files::Lua4ChunkFunction main;
    main.max_stack_size = 2;
    main.strings = {"talk"};
    main.functions = {talk};
    main.code = {lua4_op_ab(CLOSURE, 0, 0), lua4_op_u(SETGLOBAL, 0), lua4_op_none(END)};
    return main;
}

TEST(LuaQuestFunctions, a_conversation_script_sends_the_request_of_a_trigger_that_passes) {
    ScriptWorld script;
    script.spawn_player(scripted_quest_state());
    quest_test::set_quest_data(script, {quest_test::trigger("pass", {qsd_condition::SelectQuest{42}}),
                                        quest_test::trigger("fail", {qsd_condition::SelectQuest{43}})});
    auto far_end = quest_test::connect_game(script);
    auto main = lua4::Lua4Function::from_bytes(vosk_testing_files::write_lua4_chunk(quest_talk_chunk()));
    ASSERT_TRUE(main) << main.error().full_text();

    auto passed = script.run_script(*main, "talk", {str("pass")});
    ASSERT_TRUE(passed) << passed.error().full_text();
    EXPECT_EQ(*passed, (std::vector<Lua4Value>{num(1), num(1)}));
    // One message although the script asked twice: QF_checkQuestCondition does not send,
    // QF_doQuestTrigger does.
    EXPECT_EQ(
        quest_test::sent(far_end),
        std::vector<gc::ClientMessage>{{gc::client_message::QuestTrigger{vosk_data::QuestTriggerHash::from("pass")}}});

    auto failed = script.run_script(*main, "talk", {str("fail")});
    ASSERT_TRUE(failed) << failed.error().full_text();
    // A failing trigger is an ordinary answer of 0 and not a VM error, so the run itself still
    // succeeds.
    EXPECT_EQ(*failed, (std::vector<Lua4Value>{num(0), num(0)}));
    EXPECT_TRUE(quest_test::sent(far_end).empty());
}

} // namespace
} // namespace vosk_client
