// The debug browsers over the generated data: their filters, and each action as the message it
// sends or the change it makes, driven through the GUI.

#include <algorithm>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <imgui.h>

#include "engine/asset/assets.hpp"
#include "engine/gui/gui_area.hpp"
#include "engine/gui/tests/gui_test_support.hpp"
#include "engine/transform/transform.hpp"
#include "src/animation/animation_state.hpp"
#include "src/components/character_model.hpp"
#include "src/components/client_entity.hpp"
#include "src/components/command.hpp"
#include "src/events/load_zone_event.hpp"
#include "src/events/spawn_effect_event.hpp"
#include "src/resources/game_data.hpp"
#include "src/resources/selected_target.hpp"
#include "src/tests/systems/systems_test_support.hpp"
#include "src/tests/ui/debug/debug_browser_test_app.hpp"
#include "src/ui/debug/debug_list_filter.hpp"
#include "src/ui/debug/debug_list_table.hpp"
#include "src/ui/debug/ui_debug_dialog_list.hpp"
#include "src/ui/debug/ui_debug_item_list_system.hpp"
#include "src/ui/debug/ui_debug_npc_list_system.hpp"
#include "src/ui/shell/ui_state_windows.hpp"
#include "src/ui/widgets/dialog.hpp"
#include "testing/game/synthetic_game_data.hpp"
#include "vosk-game-common/src/character_state.hpp"
#include "vosk-game-common/src/equipment.hpp"

namespace vosk_client {
namespace {

using engine::Vec2;
using test::DebugBrowserApp;
using vosk_data::EquipmentIndex;
using vosk_data::ItemType;

// Keeps only the chat messages, so a test that compares the result does not notice other kinds of
// message. The callers count on take() handing over just what was sent since the last call: the
// skill test reads "/skill add 1" first and then expects nothing after a cast.
std::vector<std::string> chat_lines(testing::SentMessages& sent) {
    std::vector<std::string> lines;
    for (const auto& message : sent.take()) {
        if (const auto* chat = std::get_if<vosk_game_common::client_message::Chat>(&message.value)) {
            lines.push_back(chat->text);
        }
    }
    return lines;
}

// Refers into the world's resource, which must already be there. add_castable_skill replaces that
// resource, so it copies the data first instead of holding on to this reference.
const GameData& game_data(DebugBrowserApp& app) {
    return *app.world().resource<GameData>();
}

// ---- The filter and the lists ----

TEST(DebugListFilter, takes_the_text_literally_and_ignores_case) {
    // Most rows hold characters that a regular expression would treat as operators, so a filter
    // that compiled its text as a pattern would fail them. The invalid bytes stand in a literal of
    // their own because A, B and C are hexadecimal digits: written together, they would be read as
    // part of the \xfe escape.
    const struct {
        const char* filter;
        const char* name;
        bool matches;
    } cases[] = {
        {"", "anything", true},
        {"", "", true},
        {"a.c", "xa.cx", true},
        {"a.c", "abc", false}, // the full stop is no wildcard
        {"SWORD", "Short sword", true},
        {"sword", "SHORT SWORD", true},
        {"(", "Bow (long)", true},
        {"(", "Bow", false},
        {"*", "a*b", true},
        {"[a-z]+", "[A-Z]+ rune", true},
        {"[a-z]+", "abc", false},
        {"STRASSE", "Straße", true}, // full case folding
        {"é", "CAFÉ", true},
        {"k", "\u212A", true}, // the Kelvin sign folds to k
        {"\u212A", "kilo", true},
        {"abc",
         "\xff\xfe"
         "ABC",
         true}, // invalid bytes do not stop the search
        {"\xff", "abc", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DebugListFilter(c.filter).matches(c.name), c.matches) << c.filter << " in " << c.name;
    }
    // One invalid byte becomes one U+FFFD, which is EF BF BD in UTF-8, and the text on both sides
    // stays. The literals are split before "b" since that letter would otherwise extend the
    // hexadecimal escape.
    EXPECT_EQ(valid_utf8("a\xff"
                         "b"),
              "a\xEF\xBF\xBD"
              "b");
}

// The arguments are the filter, whether it has just changed, and whether the list is empty. A
// change forces a rebuild; otherwise only an empty list without a filter is built again. A filter
// that matched nothing therefore does not cause a new search on each call.
TEST(DebugListFilter, rebuilds_with_a_filter_only_on_a_change_and_without_one_also_while_empty) {
    EXPECT_TRUE(should_rebuild_debug_list("", false, true));
    EXPECT_FALSE(should_rebuild_debug_list("", false, false));
    EXPECT_TRUE(should_rebuild_debug_list("", true, false));   // clearing the filter
    EXPECT_FALSE(should_rebuild_debug_list("x", false, true)); // a filter that matched nothing
    EXPECT_TRUE(should_rebuild_debug_list("x", true, true));
}

// The weapons are added as 7, 3, 5, 9, so the expected 3, 7, 9 shows that the order comes from the
// item number and not from insertion. The tonic shares the text "abc" with two weapons and must
// appear only under its own kind.
TEST(DebugItemList, lists_named_items_of_the_kind_in_number_order) {
    vosk_testing_game::SyntheticGameData tables;
    tables.add_weapon(7, "ABC Sword");
    tables.add_weapon(3, "a.c blade");
    tables.add_weapon(5, "");
    tables.add_weapon(9, "abc");
    tables.add_consumable(4, "abc tonic");
    const GameData data = tables.build();
    const auto& items = *data.item_database;
    using Numbers = std::vector<std::uint16_t>;
    EXPECT_EQ(debug_item_numbers(items, ItemType::Weapon, ""), (Numbers{3, 7, 9})) << "the unnamed one is left out";
    // Weapons 7 and 9 contain "abc" but no "a.c"; the next check is the reverse, where "a.c blade"
    // must not match "ABC".
    EXPECT_EQ(debug_item_numbers(items, ItemType::Weapon, "a.c"), (Numbers{3}));
    EXPECT_EQ(debug_item_numbers(items, ItemType::Weapon, "ABC"), (Numbers{7, 9}));
    EXPECT_EQ(debug_item_numbers(items, ItemType::Consumable, "ABC"), (Numbers{4}));
    EXPECT_EQ(debug_item_numbers(items, ItemType::Weapon, "zzz"), Numbers{});
}

// After the command word come the kind code, item number, quantity, socket flag, gem and grade.
// The first case shows the defaults: weapon code 8, number 120, then quantity 1 and three zeros.
TEST(DebugItemList, spawn_command_carries_the_kind_code_and_the_spawn_settings) {
    UiStateDebugItemList weapon;
    weapon.item_type = ItemType::Weapon;
    EXPECT_EQ(debug_item_spawn_command(weapon, 120), "/item 8 120 1 0 0 0");
    // Copied from the weapon state so that only the fields set below differ. The gem is 65535 + 7
    // = 65542, more than 16 bits can hold; cut to 16 bits it would be sent as 6.
    UiStateDebugItemList drop = weapon;
    drop.spawn_as_item_drop = true;
    drop.item_type = ItemType::Vehicle;
    drop.spawn_quantity = 999;
    drop.has_socket = true;
    drop.gem = 65535 + 7; // names no gem: still sent as it stands
    drop.grade = 9;
    EXPECT_EQ(debug_item_spawn_command(drop, 3), "/drop 14 3 999 1 65542 9");
}

// The two fixed teams give constant numbers, and a random one falls in 101 to 10099, both ends
// included, so it can never equal 2 or 100. The fixed seed makes the generator give the same
// sequence on each run, which the comparison of the first two draws needs.
TEST(DebugNpcList, team_numbers) {
    std::mt19937 rng(7);
    EXPECT_EQ(debug_spawn_team_number(UiStateSpawnNpcTeam::Character, rng), 2u);
    EXPECT_EQ(debug_spawn_team_number(UiStateSpawnNpcTeam::Monster, rng), 100u);
    std::vector<std::uint32_t> random;
    for (int i = 0; i < 200; ++i) {
        random.push_back(debug_spawn_team_number(UiStateSpawnNpcTeam::Random, rng));
    }
    EXPECT_GE(*std::ranges::min_element(random), 101u);
    EXPECT_LE(*std::ranges::max_element(random), 10099u);
    EXPECT_NE(random[0], random[1]);
}

// The dialog added here has no path, so the count of 54 would be one too high if the listing took
// in every asset instead of those with a path.
TEST(DebugDialogList, lists_the_loaded_layouts_by_path_in_byte_order) {
    DebugBrowserApp app(AppState::Game);
    auto& dialogs = *app.world().resource_mut<engine::Assets<Dialog>>();
    (void)dialogs.add(Dialog{}); // added at run time: no path, not listed
    const auto all = debug_dialog_entries(dialogs, "");
    ASSERT_EQ(all.size(), 54u);
    EXPECT_TRUE(std::ranges::is_sorted(all, {}, &std::pair<std::string, engine::AssetId>::first));
    // The index of a path in the sorted list. A path that is not there gets the list's size, 54,
    // which lies past the last entry.
    const auto position = [&](std::string_view name) {
        return std::ranges::find(all, name, &std::pair<std::string, engine::AssetId>::first) - all.begin();
    };
    // The names first differ in their second letter, and E comes before L in byte order.
    EXPECT_LT(position("3DDATA/CONTROL/XML/DELIVERYSTORE.XML"), position("3DDATA/CONTROL/XML/DLGADDFRIEND.XML"));
    EXPECT_EQ(debug_dialog_entries(dialogs, "dlgchat.xml").size(), 1u) << "paths are matched without regard to case";
}

// ---- The item browser ----

TEST(DebugItemList, in_the_game_spawn_sends_the_command_of_the_filtered_row) {
    // The row, its item number and the command are tied together: with no button on the "None"
    // row, buttons[1] belongs to item 2, and the faces are sent with kind code 1, which gives
    // "/item 1 2 1 0 0 0".
    DebugBrowserApp app(AppState::Game);
    testing::SentMessages sent(app);
    app.windows().item_list_open = true;
    app.enlarge("Item List");
    // Face items 1 to 5 after the "None" row, which has no button in the game.
    auto buttons = app.action_buttons("Item List");
    ASSERT_EQ(buttons.size(), 5u);
    app.click(buttons[1]);
    EXPECT_EQ(chat_lines(sent), std::vector<std::string>{"/item 1 2 1 0 0 0"});

    // With the table emptied by the filter, clearing the text must bring all five rows back, which
    // covers the rebuild on a change of filter through the real window.
    app.type_filter("Item List", "zzz");
    EXPECT_TRUE(app.action_buttons("Item List").empty()) << "a filter that matches nothing";
    app.type_filter("Item List", "");
    EXPECT_EQ(app.action_buttons("Item List").size(), 5u);
}

// Each state gets an app of its own, so no window or list state carries over. Since disabled
// widgets are not found either, an empty result means that nothing in the column can be clicked,
// not that nothing is drawn there.
TEST(DebugItemList, outside_the_game_and_the_model_viewer_rows_have_no_buttons) {
    for (const AppState state : {AppState::GameLogin, AppState::GameCharacterSelect, AppState::ZoneViewer}) {
        DebugBrowserApp app(state);
        testing::SentMessages sent(app);
        app.windows().item_list_open = true;
        app.enlarge("Item List");
        EXPECT_TRUE(app.action_buttons("Item List").empty()) << static_cast<int>(state);
    }
}

// The kind selector's labels: the first row's, left to right.
std::vector<Vec2> kind_labels(DebugBrowserApp& app, int row) {
    // A vertical probe 14 points inside the left edge finds the height of each row of labels, and
    // a horizontal one at that height then collects the labels of the chosen row. Only rows 0 and
    // 1 are covered by the size check. With fewer than two rows found the result is empty, which
    // the callers' size assertions catch.
    const engine::Rect rect = app.window_rect("Item List");
    const std::vector<Vec2> left = app.widgets_along(rect.min.x + 14.0f, rect.min.y + 40.0f, rect.min.y + 140.0f);
    if (left.size() < 2) {
        return {};
    }
    return app.widgets_between(Vec2(rect.min.x + 4.0f, left[static_cast<std::size_t>(row)].y),
                               Vec2(rect.max.x - 20.0f, left[static_cast<std::size_t>(row)].y));
}

// One character starts with a sub-weapon and the other with nothing, so the same clicks show both
// what is replaced and what is left alone. The steps build on each other: the gem step needs the
// weapon put on before it, and the last step takes that weapon off again.
TEST(DebugItemList, in_the_model_viewer_equip_dresses_every_character) {
    DebugBrowserApp app(AppState::ModelViewer);
    vosk_game_common::Equipment dressed;
    const auto weapon_slot = static_cast<std::size_t>(EquipmentIndex::Weapon);
    const auto sub_slot = static_cast<std::size_t>(EquipmentIndex::SubWeapon);
    vosk_game_common::EquipmentItem old_sub;
    old_sub.item = vosk_data::ItemReference{ItemType::SubWeapon, 1};
    dressed.equipped_items[sub_slot] = old_sub;
    const engine::Entity first = app.world().spawn(dressed);
    const engine::Entity second = app.world().spawn(vosk_game_common::Equipment{});
    // Looks the component up on every call, so each check reads the state after the latest click.
    const auto equipment = [&](engine::Entity e) -> const vosk_game_common::Equipment& {
        return *app.world().get<vosk_game_common::Equipment>(e);
    };
    app.windows().item_list_open = true;
    app.enlarge("Item List");

    // These positions are used again at the end of the test, after the table has changed twice.
    // That works only while the labels stay in place when another kind is chosen.
    const std::vector<Vec2> first_row = kind_labels(app, 0);
    ASSERT_EQ(first_row.size(), 8u);
    app.click(first_row[6]); // Weapon
    // "None" takes index 0, so the index of a button equals its weapon number here: buttons[3]
    // puts on weapon 3.
    auto buttons = app.action_buttons("Item List");
    ASSERT_EQ(buttons.size(), 6u) << "None and five weapons";
    app.click(buttons[3]);
    for (const engine::Entity e : {first, second}) {
        const auto& item = equipment(e).equipped_items[weapon_slot];
        ASSERT_TRUE(item.has_value());
        EXPECT_EQ(item->item, (vosk_data::ItemReference{ItemType::Weapon, 3}));
        EXPECT_EQ(item->life, 1000);
        // The durability must come from the item's own record in the database, while the life is
        // the fixed 1000.
        EXPECT_EQ(item->durability, game_data(app).item_database->get_base_item(3, ItemType::Weapon)->durability);
    }
    EXPECT_EQ(equipment(first).equipped_items[sub_slot], old_sub) << "a one-handed weapon keeps the shield";

    const std::vector<Vec2> second_row = kind_labels(app, 1);
    ASSERT_EQ(second_row.size(), 6u);
    app.click(second_row[2]); // Gem
    // Without a "None" row the index is one less than the gem number, so buttons[1] is gem 2. The
    // gem goes into all worn items at once, here the weapon and the sub-weapon of the first
    // character.
    buttons = app.action_buttons("Item List");
    ASSERT_EQ(buttons.size(), 5u) << "no None row for gems";
    app.click(buttons[1]);
    EXPECT_TRUE(equipment(first).equipped_items[weapon_slot]->has_socket);
    EXPECT_EQ(equipment(first).equipped_items[weapon_slot]->gem, 2);
    EXPECT_EQ(equipment(first).equipped_items[sub_slot]->gem, 2);
    // The second character wears only the weapon from the earlier click. Its sub-weapon slot must
    // stay empty instead of gaining an item made just to hold the gem.
    EXPECT_FALSE(equipment(second).equipped_items[sub_slot].has_value()) << "only worn items take the gem";

    app.click(second_row[0]); // Jewellery: a None row whose button changes nothing
    buttons = app.action_buttons("Item List");
    ASSERT_EQ(buttons.size(), 1u);
    // A copy, not a reference: a reference would be compared with itself after the click and could
    // never differ.
    const vosk_game_common::Equipment before = equipment(first);
    app.click(buttons[0]);
    EXPECT_EQ(equipment(first), before);

    app.click(first_row[6]); // Weapon again: None empties the slot
    // The first button is the "None" row's. Both characters lose the weapon, as both received it.
    app.click(app.action_buttons("Item List").front());
    EXPECT_FALSE(equipment(first).equipped_items[weapon_slot].has_value());
    EXPECT_FALSE(equipment(second).equipped_items[weapon_slot].has_value());
}

// ---- The NPC browser ----

TEST(DebugNpcList, in_the_game_spawn_asks_for_monsters_and_is_disabled_for_the_others) {
    // Only monsters 2, 4 and 6 have a button that can be found, so buttons[0] and buttons[2] are
    // NPCs 2 and 6. The closing 100 in each command is the number team_numbers expects for the
    // Monster team.
    DebugBrowserApp app(AppState::Game);
    testing::SentMessages sent(app);
    app.windows().npc_list_open = true;
    app.enlarge("NPC List");
    // NPCs 1 to 7: the even ones are monsters; the others carry 999 in column 27.
    const auto buttons = app.action_buttons("NPC List");
    ASSERT_EQ(buttons.size(), 3u) << "disabled buttons take no pointer";
    app.click(buttons[0]);
    app.click(buttons[2]);
    EXPECT_EQ(chat_lines(sent), (std::vector<std::string>{"/mon 2 1 250 100", "/mon 6 1 250 100"}));
}

// The two NPCs start as 1 and 4 and the button chosen is that of NPC 5, so neither can pass
// without being changed.
TEST(DebugNpcList, in_the_model_viewer_view_changes_every_npc) {
    DebugBrowserApp app(AppState::ModelViewer);
    const engine::Entity a = app.world().spawn(vosk_game_common::Npc{vosk_data::NpcId(1), 0});
    const engine::Entity b = app.world().spawn(vosk_game_common::Npc{vosk_data::NpcId(4), 0});
    app.windows().npc_list_open = true;
    app.enlarge("NPC List");
    const auto buttons = app.action_buttons("NPC List");
    // All seven rows can be clicked here, the ones disabled in the game included, and so the index
    // is one less than the NPC number.
    ASSERT_EQ(buttons.size(), 7u);
    app.click(buttons[4]);
    EXPECT_EQ(app.world().get<vosk_game_common::Npc>(a)->id, vosk_data::NpcId(5));
    EXPECT_EQ(app.world().get<vosk_game_common::Npc>(b)->id, vosk_data::NpcId(5));
}

// ---- The zone browser ----

TEST(DebugZoneList, load_in_the_zone_viewer_and_teleport_in_the_game) {
    {
        DebugBrowserApp app(AppState::ZoneViewer);
        // The collector has to be in place before the click, since it is what keeps the event for
        // the check afterwards.
        testing::add_collector<LoadZoneEvent>(app);
        app.windows().zone_list_open = true;
        app.enlarge("Zone List");
        const auto buttons = app.action_buttons("Zone List");
        ASSERT_EQ(buttons.size(), 3u);
        // The rows run from zone 1, so the second button asks for zone 2.
        app.click(buttons[1]);
        const auto& loads = app.world().resource<testing::Collected<LoadZoneEvent>>()->events;
        ASSERT_EQ(loads.size(), 1u) << "one request per click";
        EXPECT_EQ(loads[0].id, vosk_data::ZoneId(2));
        EXPECT_TRUE(loads[0].despawn_other_zones);
    }
    {
        DebugBrowserApp app(AppState::Game);
        testing::SentMessages sent(app);
        app.windows().zone_list_open = true;
        app.enlarge("Zone List");
        // The same column in the game sends a chat command with the zone number instead of a load
        // event; the first row is zone 1.
        app.click(app.action_buttons("Zone List").front());
        EXPECT_EQ(chat_lines(sent), std::vector<std::string>{"/mm 1"});
    }
    {
        // In this state the list is shown but offers no action at all.
        DebugBrowserApp app(AppState::ModelViewer);
        app.windows().zone_list_open = true;
        app.enlarge("Zone List");
        EXPECT_TRUE(app.action_buttons("Zone List").empty());
    }
}

// ---- The skill browser ----

// The generated skills, and skill 20 with a casting and an action motion of the generated list.
void add_castable_skill(DebugBrowserApp& app) {
    // Works on a copy, because the database is shared as const and cannot be changed in place: a
    // new one is built from the extended skills and the whole resource is replaced. Both callers
    // do this before they open the skill window.
    GameData data = game_data(app);
    std::vector<std::optional<vosk_data::SkillData>> skills = data.skill_database->skills();
    // The index is the skill number, so 21 entries make room for skill 20. New entries in between
    // are empty and give no row; anything beyond 20 would be cut off.
    skills.resize(21);
    vosk_data::SkillData castable;
    castable.id = vosk_data::SkillId(20);
    castable.name = "Castable Spell";
    castable.casting_motion_id = vosk_data::MotionId(1);
    // The casting speed differs from the action speed of 0.5, so a test can tell from the speed
    // alone which of the two motions is playing.
    castable.casting_motion_speed = 1.5f;
    castable.action_motion_id = vosk_data::MotionId(2);
    castable.action_motion_speed = 0.5f;
    skills[20] = castable;
    data.skill_database = std::make_shared<const vosk_data::SkillDatabase>(std::move(skills), data.string_database);
    app.world().insert_resource(std::move(data));
}

// Follows one cast through its three stages. Cast only queues a NextCommand, Action sets
// ready_action on the cast already running, and Stop replaces the running command. The second
// button of the row changes with each stage.
TEST(DebugSkillList, in_the_game_learn_asks_the_server_and_cast_action_stop_drive_the_players_command) {
    DebugBrowserApp app(AppState::Game);
    testing::SentMessages sent(app);
    add_castable_skill(app);
    const engine::Entity player = app.world().spawn(PlayerCharacter{}, Command{Command::Stop{}});
    app.windows().skill_list_open = true;
    app.enlarge("Skill List");
    const engine::Rect rect = app.window_rect("Skill List");
    // The action column is 100 wide: "Learn" on the left, the cast buttons after it.
    auto learn = app.widgets_along(rect.max.x - 95.0f, rect.min.y + 60.0f, rect.max.y - 8.0f);
    // The probe also crosses the clickable heading. With it gone, learn[0] is skill 1 and
    // learn[11] the last row, skill 20.
    learn.erase(learn.begin()); // the heading
    ASSERT_EQ(learn.size(), 12u) << "eleven generated skills and the castable one";
    app.click(learn[0]);
    EXPECT_EQ(chat_lines(sent), std::vector<std::string>{"/skill add 1"});

    // Scans the last row's action column from left to right, stopping 24 points before the
    // window's edge. It is called again after every stage because the button behind "Learn" is a
    // different one each time.
    const auto cast_buttons = [&] {
        return app.widgets_between(Vec2(rect.max.x - 100.0f, learn[11].y), Vec2(rect.max.x - 24.0f, learn[11].y));
    };
    auto row = cast_buttons();
    ASSERT_EQ(row.size(), 2u) << "Learn, Cast";
    app.click(row[1]);
    const NextCommand* next = app.world().get<NextCommand>(player);
    ASSERT_TRUE(next != nullptr && next->command.has_value());
    // Points into the player's NextCommand and is read once more below, when the cast is started
    // by hand, so the component must stay untouched until then.
    const auto* cast = std::get_if<CommandCastSkill>(&next->command->value);
    ASSERT_NE(cast, nullptr);
    EXPECT_EQ(cast->skill_id, vosk_data::SkillId(20));
    EXPECT_EQ(cast->cast_skill_state, CommandCastSkillState::Starting);
    // The cast is queued without leave to go on to its action; the Action button gives that later.
    EXPECT_FALSE(cast->ready_action);
    EXPECT_TRUE(chat_lines(sent).empty()) << "a cast is local";

    // The command system is not running: start the cast by hand.
    *app.world().get_mut<Command>(player) = Command{*cast};
    row = cast_buttons();
    ASSERT_EQ(row.size(), 2u) << "Learn, Action";
    app.click(row[1]);
    // Action changes the running command in place, and std::get throws if the command is no longer
    // a cast.
    EXPECT_TRUE(std::get<CommandCastSkill>(app.world().get<Command>(player)->value).ready_action);
    row = cast_buttons();
    ASSERT_EQ(row.size(), 2u) << "Learn, Stop";
    app.click(row[1]);
    EXPECT_TRUE(std::holds_alternative<Command::Stop>(app.world().get<Command>(player)->value));
}

// Two characters of different gender get the same click, and each must play the motion file made
// for its own gender. No command system is needed here: the button sets the command and the
// animation directly.
TEST(DebugSkillList, in_the_model_viewer_cast_plays_the_motion_on_each_character) {
    DebugBrowserApp app(AppState::ModelViewer);
    add_castable_skill(app);
    CharacterModel male;
    male.gender = vosk_game_common::CharacterGender::Male;
    CharacterModel female;
    female.gender = vosk_game_common::CharacterGender::Female;
    const engine::Entity a = app.world().spawn(male, vosk_game_common::Equipment{});
    const engine::Entity b = app.world().spawn(female, vosk_game_common::Equipment{});
    app.windows().skill_list_open = true;
    app.enlarge("Skill List");
    const engine::Rect rect = app.window_rect("Skill List");
    const auto row_buttons = app.widgets_along(rect.max.x - 95.0f, rect.min.y + 60.0f, rect.max.y - 8.0f);
    // In this state the generated skills have no buttons, so the only entry after the heading is
    // the row of skill 20.
    ASSERT_EQ(row_buttons.size(), 2u) << "the heading, and the castable skill's buttons alone";
    const auto buttons =
        app.widgets_between(Vec2(rect.max.x - 100.0f, row_buttons[1].y), Vec2(rect.max.x - 24.0f, row_buttons[1].y));
    ASSERT_EQ(buttons.size(), 2u) << "Cast, Action";
    app.click(buttons[0]);
    const vosk_data::CharacterMotionDatabase& motions = *game_data(app).character_motion_list;
    // Pairs each character with the gender number used for the motion lookup: 0 for male and 1 for
    // female.
    for (const auto& [entity, gender] : {std::pair{a, 0u}, std::pair{b, 1u}}) {
        const Command* command = app.world().get<Command>(entity);
        ASSERT_NE(command, nullptr);
        const auto& cast = std::get<CommandCastSkill>(command->value);
        EXPECT_EQ(cast.cast_skill_state, CommandCastSkillState::Casting);
        // Unlike in the game, where the cast waits for the Action button, the preview is ready for
        // its action from the start and begins in the Casting state.
        EXPECT_TRUE(cast.ready_action);
        const SkeletalAnimation* animation = app.world().get<SkeletalAnimation>(entity);
        ASSERT_NE(animation, nullptr);
        // 1.5 is the casting speed of skill 20, so this is the casting motion and not the action
        // motion; a loop count of 1 plays it once.
        EXPECT_EQ(animation->state.animation_speed, 1.5f);
        EXPECT_EQ(animation->state.max_loop_count, std::optional<std::size_t>(1));
        const vosk_data::MotionFileData* file = motions.find_first_character_motion(1, 0, gender);
        ASSERT_NE(file, nullptr);
        // Compares asset ids, so the motion file need not have finished loading. It relies on the
        // server giving the same id for the same path.
        EXPECT_EQ(animation->state.motion.id(),
                  app.world().resource<engine::AssetServer>()->load<ZmoAsset>(file->path.text()).id())
            << "the file of the character's own gender";
    }
}

// ---- The effect browser ----

TEST(DebugEffectList, view_keeps_one_preview_at_the_target_and_removes_even_one_whose_effect_failed) {
    // The target is both moved and turned, so a preview that took over only its position would
    // fail the rotation check.
    DebugBrowserApp app(AppState::Game);
    testing::add_collector<SpawnEffectEvent>(app);
    const engine::Transform at{engine::Vec3(10.0f, 2.0f, -3.0f),
                               glm::angleAxis(glm::radians(90.0f), engine::Vec3(0.0f, 0.0f, 1.0f)), engine::Vec3(1.0f)};
    const engine::Entity monster = app.world().spawn(at, engine::GlobalTransform(at));
    app.world().resource_mut<SelectedTarget>()->selected_entity = monster;
    // The target frame would drop a target that is no character.
    app.world().resource_mut<UiStateWindows>()->selected_target_open = false;
    app.windows().effect_list_open = true;
    app.enlarge("Effect List");
    const auto views = app.action_buttons("Effect List");
    ASSERT_EQ(views.size(), 9u) << "effect files 1 to 9";
    const engine::Rect rect = app.window_rect("Effect List");
    const auto controls = [&] {
        return app.widgets_along(rect.min.x + 160.0f, rect.min.y + 20.0f, rect.min.y + 75.0f);
    };
    ASSERT_EQ(controls().size(), 1u) << "Despawn is disabled before the first preview";

    app.click(views[0]);
    // Refers to the live list of collected events, so it shows the second event after the second
    // click without being fetched again.
    const auto& sent = app.world().resource<testing::Collected<SpawnEffectEvent>>()->events;
    ASSERT_EQ(sent.size(), 1u);
    ASSERT_TRUE(std::holds_alternative<SpawnEffectEvent::InEntity>(sent[0].value));
    // Copied out of the list, because a second event can make the vector move its elements and
    // leave a pointer into it dangling.
    const SpawnEffectEvent::InEntity first_spawn = std::get<SpawnEffectEvent::InEntity>(sent[0].value);
    const SpawnEffectEvent::InEntity* first = &first_spawn;
    EXPECT_FALSE(first->manual_despawn);
    EXPECT_EQ(first->data, SpawnEffectData{vosk_file_readers::VfsPathBuf("3DDATA/EFFECT/SAMPLE_001.EFT")});
    const engine::Transform* placed = app.world().get<engine::Transform>(first->entity);
    ASSERT_NE(placed, nullptr);
    EXPECT_NEAR(glm::distance(placed->translation, at.translation), 0.0f, 1e-4f);
    // A quaternion and its negative describe the same rotation, so the dot product may be 1 or -1;
    // its absolute value is compared.
    EXPECT_NEAR(std::abs(glm::dot(placed->rotation, at.rotation)), 1.0f, 1e-4f);

    // Nothing here spawns effects, so the preview never gets `Effect`: the next one removes it
    // all the same.
    *app.world().get_mut<engine::Transform>(monster) = engine::Transform::from_xyz(0.0f, 0.0f, 0.0f);
    app.click(views[1]);
    ASSERT_EQ(sent.size(), 2u);
    const engine::Entity second = std::get<SpawnEffectEvent::InEntity>(sent[1].value).entity;
    // At most one preview exists: viewing another effect removes the entity of the one before.
    EXPECT_FALSE(app.world().contains(first->entity));
    EXPECT_TRUE(app.world().contains(second));

    const auto despawn = controls();
    ASSERT_EQ(despawn.size(), 2u) << "the filter and Despawn";
    app.click(despawn[1]);
    EXPECT_FALSE(app.world().contains(second));
    // With the preview gone, Despawn is disabled again and only the filter is found.
    EXPECT_EQ(controls().size(), 1u);
}

// With nothing selected and no player spawned there is no place to take over, so the preview gets
// the default transform, compared exactly.
TEST(DebugEffectList, without_a_target_or_a_player_the_preview_is_at_the_origin) {
    DebugBrowserApp app(AppState::ModelViewer);
    testing::add_collector<SpawnEffectEvent>(app);
    app.windows().effect_list_open = true;
    app.enlarge("Effect List");
    // All nine files, SAMPLE_001 to SAMPLE_009, contain this text, so the filter must keep every
    // row.
    app.type_filter("Effect List", "sample_00");
    const auto views = app.action_buttons("Effect List");
    ASSERT_EQ(views.size(), 9u) << "the lower-case filter matches the upper-case paths";
    app.click(views[0]);
    const auto& sent = app.world().resource<testing::Collected<SpawnEffectEvent>>()->events;
    ASSERT_EQ(sent.size(), 1u);
    const engine::Entity preview = std::get<SpawnEffectEvent::InEntity>(sent[0].value).entity;
    EXPECT_EQ(*app.world().get<engine::Transform>(preview), engine::Transform{});
}

// ---- The dialog browser ----

TEST(DebugDialogList, view_shows_the_layout_alone_in_the_middle_while_the_list_is_open) {
    DebugBrowserApp app(AppState::Game);
    app.windows().dialog_list_open = true;
    app.enlarge("Dialog List");
    // Narrows the list to one row, so the only button must belong to the chat dialog whose size is
    // compared below.
    app.type_filter("Dialog List", "dlgchat.xml");
    const auto views = app.action_buttons("Dialog List");
    ASSERT_EQ(views.size(), 1u);
    app.click(views[0]);
    const UiResources& ui = *app.world().resource<UiResources>();
    const Dialog& chat = *app.world().resource<engine::Assets<Dialog>>()->get(ui.dialog_chat);
    const engine::Vec2 size(chat.width, chat.height);
    // Half of the space left over goes on each side: on a screen 1000 wide, a dialog 200 wide
    // would start at (1000 - 200) / 2 = 400.
    const engine::Rect centred = engine::Rect::from_min_size((test::window_test_screen - size) * 0.5f, size);
    EXPECT_EQ(app.window_rect("DebugDialogViewer"), centred);

    app.windows().dialog_list_open = false;
    app.frame();
    // A window that is not drawn reports a rectangle of no size. Closing the list hides the viewer
    // but keeps the choice, as the reopening below shows.
    EXPECT_EQ(app.window_rect("DebugDialogViewer").size(), Vec2(0.0f));
    app.windows().dialog_list_open = true;
    app.frame();
    EXPECT_EQ(app.window_rect("DebugDialogViewer"), centred) << "the same dialog comes back";
}

TEST(DebugNumberField, a_typed_value_is_held_to_the_fields_range) {
    // As a spawn quantity, count or distance is typed: "-1" is held to the lowest, not read as the
    // largest unsigned number.
    constexpr auto signed_max = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    struct Case {
        const char* typed;
        std::uint64_t min;
        std::uint64_t max;
        std::uint64_t kept;
    };
    // Read as unsigned, "-1" would be the largest 64-bit number and be held to the maximum, 999 in
    // the first case, instead of to 1. The last case repeats this with a lowest value of 0 and the
    // largest signed number as the limit.
    for (const Case& c :
         {Case{"-1", 1, 999, 1}, Case{"5000", 1, 999, 999}, Case{"42", 1, 999, 42}, Case{"-1", 0, signed_max, 0}}) {
        // A new context for each case, so that no focus or half-typed text is left over from the
        // one before.
        engine::GuiContext gui;
        // The starting 7 is none of the expected results, so input that never reaches the field
        // fails in every case.
        std::uint64_t value = 7;
        // Runs one whole GUI frame. The area and the field are declared again each time under the
        // same names, which lets the field carry its editing state from one frame to the next.
        const auto frame = [&](std::vector<engine::GuiEvent> events) {
            gui.begin_frame(engine::test::frame_input(std::move(events)));
            engine::AreaOptions area;
            area.id = "number";
            area.fixed_pos = engine::Vec2{0.0f, 0.0f};
            area.fixed_size = engine::Vec2{300.0f, 40.0f};
            (void)engine::begin_area(gui, area);
            debug_number_field("##number", value, c.min, c.max);
            engine::end_area(gui);
            gui.end_frame();
        };
        // Ctrl + click turns the field into text, all of it selected.
        const engine::GuiModifiers ctrl{.ctrl = true};
        frame({engine::GuiPointerMoved{engine::Vec2{40.0f, 18.0f}}});
        frame({engine::GuiKeyEvent{engine::KeyCode::LeftCtrl, std::nullopt, true, false, ctrl},
               engine::GuiPointerButton{engine::MouseButton::Left, true}});
        // Ctrl is let go before the text arrives, so the characters are typed and not taken as a
        // shortcut.
        frame({engine::GuiPointerButton{engine::MouseButton::Left, false},
               engine::GuiKeyEvent{engine::KeyCode::LeftCtrl, std::nullopt, false, false, {}}});
        // The whole text is selected at this point, so what is typed replaces the 7 instead of
        // being added to it.
        frame({engine::GuiTextEvent{c.typed}});
        frame({engine::GuiKeyEvent{engine::KeyCode::Enter, engine::GuiKey::Enter, true, false, {}}});
        frame({engine::GuiKeyEvent{engine::KeyCode::Enter, engine::GuiKey::Enter, false, false, {}}});
        EXPECT_EQ(value, c.kept) << c.typed;
    }
}

} // namespace
} // namespace vosk_client
