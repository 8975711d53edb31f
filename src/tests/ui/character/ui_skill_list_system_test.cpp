// The skill list: the rule that finds a skill's next level and whether it may be learned, the costs
// as shown, and the window over the generated data driven by the pointer (level-up requests, the
// skill-tree and close buttons, using a skill, dragging it onto the hotbar); then a level raised over the fake game
// server and the window drawn on llvmpipe before and after the server's answer.

#include "src/ui/character/ui_skill_list_system.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "src/events/client_entity_event.hpp"
#include "src/events/game_connection_event.hpp"
#include "src/events/load_zone_event.hpp"
#include "src/events/party_event.hpp"
#include "src/events/personal_store_event.hpp"
#include "src/events/quest_trigger_event.hpp"
#include "src/events/use_item_event.hpp"
#include "src/resources/client_entity_list.hpp"
#include "src/systems/game_connection/game_connection_system.hpp"
#include "src/tests/protocol/network_test_support.hpp"
#include "src/tests/systems/systems_test_support.hpp"
#include "src/tests/ui/skill_quest_test_world.hpp"
#include "src/tests/ui/tooltips/tooltip_test_data.hpp"
#include "src/ui/hud/ui_hotbar_system.hpp"
#include "testing/game/synthetic_game_data.hpp"
#include "testing/servers/fake_server.hpp"
#include "vosk-network-zarn/src/packets/game_client_packets.hpp"
#include "vosk-network-zarn/src/packets/game_server_packets.hpp"

namespace vosk_client {
namespace {

namespace cm = vosk_game_common::client_message;
namespace gc = vosk_game_common;
namespace zarn = vosk_network_zarn;
using vosk_data::AbilityType;
using vosk_data::JobClassId;
using vosk_data::SkillId;

// Lines: 10 … 12 (11 costs two points, 12 needs job class 1); 20 and 21 without a line; 30 and 31
// of different lines; 40 and 41 two levels apart; 51 needs skill 10 at level 2, 53 a skill without
// a record, 61 strength 15, 71 a job class missing from the table, 73 a class with no jobs.
GameData next_level_data() {
    // The skill ids are chosen so that id + 1 exists for every skill the test asks about except
    // 12. The refusals therefore come from what the next record says, as with 30 and 31, whose ids
    // and levels follow on but whose base skills differ.
    vosk_testing_game::SyntheticGameData t;
    // Returns the record just added so that a call can set one more requirement in the same
    // statement, without a second lookup.
    const auto line = [&](std::uint16_t id, std::uint16_t base, std::uint32_t level) -> vosk_data::SkillData& {
        auto& s = t.add_skill(id);
        s.base_skill_id = SkillId(base);
        s.level = level;
        return s;
    };
    line(10, 10, 1);
    line(11, 10, 2).learn_point_cost = 2;
    line(12, 10, 3).required_job_class = JobClassId(1);
    // Only the level is set here, so 20 and 21 follow on in id and level with no base skill to tie
    // them together.
    t.add_skill(20).level = 1;
    t.add_skill(21).level = 2;
    line(30, 30, 1);
    line(31, 31, 2);
    line(40, 40, 1);
    line(41, 40, 3);
    line(50, 50, 1);
    line(51, 50, 2).required_skills = {{SkillId(10), 2}};
    line(52, 52, 1);
    // No record 99 is added to this data, so this requirement cannot be met whatever the player
    // has learned.
    line(53, 52, 2).required_skills = {{SkillId(99), 1}};
    line(60, 60, 1);
    line(61, 60, 2).required_abilities = {{AbilityType::Strength, 15}};
    line(70, 70, 1);
    line(71, 70, 2).required_job_class = JobClassId(2);
    line(72, 72, 1);
    line(73, 72, 2).required_job_class = JobClassId(3);
    // The job classes are put in after the build, replacing the table the data came with, so the
    // tests know exactly which classes exist.
    GameData data = t.build();
    auto jobs = std::make_shared<vosk_data::JobClassDatabase>();
    // Four entries cover class ids 0 to 3. Entries 0 and 2 are left empty, and it is the empty
    // entry 2 that skill 71 refers to.
    jobs->job_classes.resize(4);
    jobs->job_classes[1] = vosk_data::JobClassData{JobClassId(1), "Soldiers", {}};
    jobs->job_classes[1]->jobs = {vosk_data::JobId(111)};
    // Class 3 has an entry with an empty job list, which must behave differently from the empty
    // entry 2: the missing class lets job 200 learn skill 71, while this one refuses job 111 for
    // skill 73.
    jobs->job_classes[3] = vosk_data::JobClassData{JobClassId(3), "Nobody", {}};
    data.job_class_database = jobs;
    return data;
}

// One row of the table below. The defaults describe a player who passes the job check of class 1
// and has points to spare, so a row names only what it varies.
struct NextLevelCase {
    const char* what;
    std::uint16_t skill;
    std::optional<bool> learnable; // none: no next level at all
    std::uint16_t job = 111;
    std::uint32_t points = 5;
    std::vector<std::uint16_t> learned = {};
    std::optional<std::int32_t> strength = {}; // none: no tooltip player
};

TEST(SkillListNextLevel, the_record_after_a_skill_is_its_next_level_when_it_continues_the_line) {
    const GameData data = next_level_data();
    // The skill given is the one already held and the requirements are read from the record after
    // it. For 10 the record is 11, which costs two points: 2 points pass and 1 does not. For 50 it
    // is 51, which needs skill 10 at level 2: having learned 11, the second level of that line,
    // passes, while having learned 10 does not.
    const NextLevelCase cases[] = {
        {"affordable", 10, true, 111, 2},
        {"one point short", 10, false, 111, 1},
        {"a job of the class", 11, true, 111, 0},
        {"a job outside the class", 11, false, 200, 0},
        {"the last level", 12, std::nullopt},
        {"no line", 20, std::nullopt},
        {"another line", 30, std::nullopt},
        {"two levels apart", 40, std::nullopt},
        {"required skill at level 2", 50, true, 111, 5, {11}},
        {"required skill only at level 1", 50, false, 111, 5, {10}},
        {"required skill not learned", 50, false},
        {"required skill without a record", 52, false, 111, 5, {10, 11}},
        {"required ability without a player", 60, false},
        {"required ability met", 60, true, 111, 5, {}, 15},
        {"required ability short", 60, false, 111, 5, {}, 14},
        {"job class missing from the table", 70, true, 200},
        {"job class without jobs", 72, false},
    };
    for (const NextLevelCase& c : cases) {
        SCOPED_TRACE(c.what);
        gc::CharacterInfo info;
        info.job = c.job;
        gc::SkillList skills;
        // The learned skills need a page to land in; without one the add_skill assertion below
        // would have nowhere to put them.
        skills.pages.emplace_back(0, 30);
        for (const std::uint16_t id : c.learned) {
            // The lookup result is dereferenced at once, so the ids in the learned column must
            // have records in next_level_data.
            ASSERT_TRUE(skills.add_skill(*data.skill_database->get_skill(SkillId(id))));
        }
        const gc::SkillPoints points{c.points};
        const Cooldowns cooldowns;
        const SkillListPlayer player{info, skills, points, cooldowns};
        test::TooltipPlayer tooltip;
        // The zero is a filler for rows without a strength. Those rows pass a null tooltip row
        // further down, so the value does not reach the rule.
        tooltip.ability_values.strength = c.strength.value_or(0);
        const PlayerTooltipRow row = tooltip.row();
        // The result is empty when there is no next level, otherwise a pair of the next record and
        // whether the player may learn it. A next level that is refused is still returned, because
        // the window has to show it with a disabled button.
        const auto next = find_next_skill_level(*data.skill_database->get_skill(SkillId(c.skill)), player,
                                                c.strength ? &row : nullptr, data);
        // This has to be an ASSERT: the lines below dereference both optionals, and the check
        // guarantees that they are filled together.
        ASSERT_EQ(next.has_value(), c.learnable.has_value());
        if (next) {
            EXPECT_EQ(next->first->id, SkillId(c.skill + 1));
            EXPECT_EQ(next->second, *c.learnable);
        }
    }
}

TEST(SkillListNextLevel, mana_costs_shrink_by_the_players_saving_and_tabs_pick_their_pages) {
    test::TooltipPlayer tooltip;
    // A saving of 25 percent leaves 10 × 75 / 100 = 7.5 mana, which is shown as 7. Without a
    // tooltip row no saving is known and the full 10 stands, and health costs ignore the saving
    // altogether.
    tooltip.ability_values.save_mana = 25;
    const PlayerTooltipRow row = tooltip.row();
    EXPECT_EQ(skill_list_cost(AbilityType::Mana, 10, &row), 7) << "7.5 cut toward zero";
    EXPECT_EQ(skill_list_cost(AbilityType::Mana, 10, nullptr), 10);
    EXPECT_EQ(skill_list_cost(AbilityType::Health, 10, &row), 10);
    // A negative saving raises the cost. Two thousand million mana times about twenty million is
    // far beyond 32 bits, so the result has to stop at the largest signed value and not wrap round
    // to a negative cost.
    tooltip.ability_values.save_mana = -2'000'000'000;
    const PlayerTooltipRow generous = tooltip.row();
    EXPECT_EQ(skill_list_cost(AbilityType::Mana, 2'000'000'000, &generous), 2'147'483'647) << "saturates";

    EXPECT_EQ(skill_list_page(21).page_type, 0u);
    EXPECT_EQ(skill_list_page(31).page_type, 1u);
    EXPECT_EQ(skill_list_page(41).scroll_id, 46);
    EXPECT_EQ(skill_list_page(22).page_type, 0u);
    EXPECT_FALSE(skill_list_page(22).scroll_id) << "an unknown tab shows page 0 from its first row";
}

// Points of the generated "DLGSKILL.XML" from the window's top-left corner.
constexpr engine::Vec2 row_slot(int row) {
    // Rows are 44 pixels high and start 65 below the top, so the skill cell of row 1 is hit at
    // (36, 132).
    return {36.0f, 65.0f + 44.0f * static_cast<float>(row) + 23.0f};
}
constexpr engine::Vec2 row_plus(int row) {
    // The plus button shares the row spacing of row_slot but lies further right: row 1 gives (181,
    // 130). A click there on a row without a button lands on nothing that sends a request.
    return {181.0f, 65.0f + 44.0f * static_cast<float>(row) + 21.0f};
}
constexpr engine::Vec2 skill_tree_button{168.0f, 359.0f};
constexpr engine::Vec2 close_button{216.0f, 13.0f};
constexpr engine::Vec2 second_tab{113.0f, 41.0f};

// The generated data, a player who learned 1, 4 and 8 (rows 0, 1, 2 of page 0; skill 4 can go to
// level 2 for two points), the list open; the sounds, the player's commands and the messages
// sent are kept.
struct SkillListApp {
    // Builds the app, spawns the player and only then opens the list, so the first frame already
    // finds the player the window needs. The optional setup adds systems and events to the app,
    // and the optional edit changes the generated files before they are used.
    explicit SkillListApp(test::SkillQuestPlayer p = {.skills = {1, 4, 8}},
                          const std::function<void(engine::TestApp&)>& setup = {},
                          const std::function<void(vosk_testing_sample_data::SampleDataTree&)>& edit = {})
        : app(test::generated_data_window_app(
              [&](engine::TestApp& a) {
                  // The collectors keep the events of all frames, so a test can run several frames
                  // and still count everything that was sent since the start.
                  testing::add_collector<UiSoundEvent>(a);
                  testing::add_collector<PlayerCommandEvent>(a);
                  if (setup) {
                      setup(a);
                  }
              },
              edit)) {
        player = test::spawn_skill_quest_player(app->world(), p);
        app->world().resource_mut<UiStateWindows>()->skill_list_open = true;
        app->frame();
        // The corner is known only after a frame has laid the window out. It is stored once, so
        // the window must stay where it is for click and the other offsets to remain right.
        origin = app->window_rect("Skills").min;
    }

    // Takes a point relative to the list window. Points in other windows, such as the skill tree,
    // go through app->click with that window's own corner.
    void click(engine::Vec2 at) { app->click(origin + at); }
    [[nodiscard]] UiStateWindows windows() { return *app->world().resource<UiStateWindows>(); }
    [[nodiscard]] std::vector<std::uint16_t> sounds() {
        std::vector<std::uint16_t> out;
        for (const UiSoundEvent& e : app->world().resource<testing::Collected<UiSoundEvent>>()->events) {
            out.push_back(e.id);
        }
        return out;
    }
    // Returns the live collection and not a copy, unlike sounds. It holds the commands of the
    // whole test, so later checks also see the earlier ones.
    [[nodiscard]] const std::vector<PlayerCommandEvent>& commands() {
        return app->world().resource<testing::Collected<PlayerCommandEvent>>()->events;
    }

    std::unique_ptr<test::WindowTestApp> app;
    engine::Entity player;
    engine::Vec2 origin{0.0f};
};

// Keeps the slots of the level-up requests in the order they were sent and skips other messages,
// so unrelated traffic does not disturb the comparisons.
std::vector<gc::SkillSlot> level_ups(const std::vector<gc::ClientMessage>& sent) {
    std::vector<gc::SkillSlot> out;
    for (const auto& m : sent) {
        if (const auto* up = std::get_if<cm::LevelUpSkill>(&m.value)) {
            out.push_back(up->skill_slot);
        }
    }
    return out;
}

TEST(SkillListWindow, the_plus_button_asks_for_the_next_level_only_when_the_player_may_learn_it) {
    SkillListApp s;
    testing::SentMessages sent(*s.app);
    ASSERT_EQ(s.app->window_rect("Skills").size(), (engine::Vec2{230.0f, 380.0f}));
    s.click(row_plus(1));
    // Skill 4 is the second skill learned, which puts it in slot 1 of page 0. The request names
    // this slot and not the skill id.
    EXPECT_EQ(level_ups(sent.take()), (std::vector<gc::SkillSlot>{{0, 1}}));
    EXPECT_EQ(std::ranges::count(s.sounds(), skill_level_up_sound), 1);
    s.click(row_plus(0)); // skill 1 has no next level: no button there
    s.click(row_plus(2));
    EXPECT_TRUE(level_ups(sent.take()).empty());

    // Replaces the player's points. The next level of skill 4 costs two, so with one point left
    // the same button must stop reacting.
    s.app->world().insert(s.player, gc::SkillPoints{1});
    s.click(row_plus(1));
    EXPECT_TRUE(level_ups(sent.take()).empty()) << "one point short: the button is disabled";
    // The count is still the one from the first click, which shows that clicks on missing and
    // disabled buttons make no sound either.
    EXPECT_EQ(std::ranges::count(s.sounds(), skill_level_up_sound), 1);
}

TEST(SkillListWindow, without_a_connection_the_level_up_only_sounds) {
    SkillListApp s;
    // No SentMessages is attached in this test, so the click has no connection to send through. It
    // must get past that without failing and still play its sound.
    s.click(row_plus(1));
    EXPECT_EQ(std::ranges::count(s.sounds(), skill_level_up_sound), 1);
}

TEST(SkillListWindow, the_skill_tree_button_shows_for_a_job_and_toggles_the_tree_and_close_closes) {
    SkillListApp jobless({.job = 0, .skills = {1}});
    jobless.click(skill_tree_button);
    EXPECT_FALSE(jobless.windows().skill_tree_open) << "hidden for a player without a job";

    SkillListApp s;
    s.click(skill_tree_button);
    EXPECT_TRUE(s.windows().skill_tree_open);
    // The click only sets the flag. The tree window is drawn, and its rectangle can be read, from
    // the next frame on.
    s.app->frame();
    // Both windows open where the toolkit puts new windows, the tree on top; its own close button
    // shuts it.
    const engine::Rect tree = s.app->window_rect("Skill Tree");
    ASSERT_EQ(tree.size(), (engine::Vec2{300.0f, 360.0f}));
    // The tree is 300 wide and its close button is 14 pixels from the right edge, hence 286. The
    // tree has to go first, because it lies over the list and would take the click meant for the
    // list's close button.
    s.app->click(tree.min + engine::Vec2{286.0f, 13.0f});
    EXPECT_FALSE(s.windows().skill_tree_open);
    s.click(close_button);
    EXPECT_FALSE(s.windows().skill_list_open);
    // The flag was cleared during the click. One more frame without the window is needed before
    // window_rect reports the zero size of a window that is not drawn.
    s.app->frame();
    EXPECT_EQ(s.app->window_rect("Skills").size(), (engine::Vec2{0.0f}));
}

TEST(SkillListWindow, a_double_click_uses_the_slot_even_when_empty_and_a_drag_carries_the_skill) {
    SkillListApp s;
    // Two clicks in a row on the same cell make the double click. Each pair must give exactly one
    // command, so a single click must not use the skill.
    s.click(row_slot(1));
    s.click(row_slot(1));
    // The player has three skills, so row 5 is an empty slot. The command is still sent with {0,
    // 5}; the window leaves it to the receiver to find nothing there.
    s.click(row_slot(5));
    s.click(row_slot(5));
    using Use = PlayerCommandEvent::UseSkill;
    std::vector<gc::SkillSlot> used;
    for (const PlayerCommandEvent& e : s.commands()) {
        if (const auto* use = std::get_if<Use>(&e.value)) {
            used.push_back(use->skill_slot);
        }
    }
    EXPECT_EQ(used, (std::vector<gc::SkillSlot>{{0, 1}, {0, 5}}));

    // Press on skill 4's cell and pull it out of the window: the drag holds that slot, which is
    // what a drop target receives.
    auto& input = s.app->world().resource_mut<test::ScriptedGuiInput>()->next;
    // The pointer rests on the cell for a frame before the press, so the cell is already hovered
    // when the button goes down.
    s.app->move(s.origin + row_slot(1));
    s.app->frame();
    input = {engine::GuiPointerButton{engine::MouseButton::Left, true}};
    s.app->frame();
    // The offset runs 20, 60, … 300 with the button held. The cell is at x = 36 in a window 230
    // wide, so from 220 on the pointer is outside. The drag has to survive both the small steps
    // and leaving the window.
    for (float dx = 20.0f; dx <= 300.0f; dx += 40.0f) {
        s.app->move(s.origin + row_slot(1) + engine::Vec2{dx, 0.0f});
        s.app->frame();
    }
    // The button has not been released, so the drag is still under way and its payload can be read
    // here.
    const auto& dragged = s.app->world().resource<UiStateDragAndDrop>()->dragged_item;
    ASSERT_TRUE(dragged);
    EXPECT_EQ(*dragged, (DragAndDropId{DragAndDropId::Skill{gc::SkillSlot{0, 1}}}));
}

TEST(SkillListWindow, a_layout_asking_for_more_rows_than_a_page_has_slots_draws_the_page_once) {
    // A damaged "DLGSKILL.XML" whose lists claim 2^31 − 1 rows.
    SkillListApp s({.skills = {1, 4, 8}}, {}, [](vosk_testing_sample_data::SampleDataTree& tree) {
        auto found = std::ranges::find_if(tree.files, [](const auto& f) { return f.first.ends_with("DLGSKILL.XML"); });
        ASSERT_NE(found, tree.files.end());
        std::string text(found->second.begin(), found->second.end());
        // The search resumes at the same position after a replacement. This ends because the new
        // text, which starts with EXTENT="2, does not match the pattern again.
        for (std::size_t at = text.find("EXTENT=\"6\""); at != std::string::npos; at = text.find("EXTENT=\"6\"", at)) {
            // The ten characters are the length of the pattern EXTENT="6"; the longer number
            // shifts the rest of the text, so the file is written back whole.
            text.replace(at, 10, "EXTENT=\"2147483647\"");
        }
        found->second.assign(text.begin(), text.end());
    });
    s.click(row_slot(1));
    s.click(row_slot(1));
    // Exactly one command is expected from the double click. Rows drawn several times over the
    // same slot could send more, and a loop over the claimed rows would not finish in any useful
    // time.
    ASSERT_EQ(s.commands().size(), 1u) << "the window draws, and its rows work";
    EXPECT_EQ(s.commands()[0], (PlayerCommandEvent{PlayerCommandEvent::UseSkill{gc::SkillSlot{0, 1}}}));
}

TEST(SkillListWindow, a_skill_dragged_onto_the_hotbar_fills_that_slot) {
    SkillListApp s;
    // The hotbar window needs this component on the player. The two frames after it let the window
    // appear before its corner is read for the target.
    s.app->world().insert(s.player, gc::Hotbar{});
    s.app->frames(2);
    const engine::Vec2 target =
        s.app->window_rect("Hot Bar").min + hotbar_slot_position(6, false) + engine::Vec2{20.0f, 20.0f};

    auto& input = s.app->world().resource_mut<test::ScriptedGuiInput>()->next;
    s.app->move(s.origin + row_slot(1));
    s.app->frame();
    input.emplace_back(engine::GuiPointerButton{engine::MouseButton::Left, true});
    s.app->frame();
    // A short move with the button held gives the drag a frame to start on the cell. The next move
    // can then jump straight to the hotbar.
    s.app->move(s.origin + row_slot(1) + engine::Vec2{12.0f, 12.0f});
    s.app->frame();
    s.app->move(target);
    s.app->frame();
    s.app->world().resource_mut<test::ScriptedGuiInput>()->next.emplace_back(
        engine::GuiPointerButton{engine::MouseButton::Left, false});
    // The release is handled in these frames: the slot under the pointer takes the payload and the
    // command is collected.
    s.app->frames(2);

    const gc::HotbarSlot skill_entry{gc::HotbarSlot::Skill{gc::SkillSlot{0, 1}}};
    using Set = PlayerCommandEvent::SetHotbar;
    std::vector<Set> sets;
    for (const PlayerCommandEvent& e : s.commands()) {
        if (const auto* set = std::get_if<Set>(&e.value)) {
            sets.push_back(*set);
        }
    }
    // One drop must give one command. A second would mean that another slot, or a later frame, had
    // accepted the same payload.
    ASSERT_EQ(sets.size(), 1u);
    EXPECT_EQ(sets[0].page, 0u);
    EXPECT_EQ(sets[0].index, 6u);
    EXPECT_EQ(sets[0].slot, std::optional<gc::HotbarSlot>(skill_entry));
}

TEST(SkillListWindow, tabs_show_their_pages_and_the_window_needs_exactly_one_player) {
    // Skill 6 lies on page 2, skill 9 on page 1.
    SkillListApp s({.skills = {6, 9}});
    testing::SentMessages sent(*s.app);
    // The list opens on page 0, which is empty for this player. Without the tab click the same
    // double click would name slot {0, 0}.
    s.click(second_tab);
    s.click(row_slot(0));
    s.click(row_slot(0));
    ASSERT_FALSE(s.commands().empty());
    const auto* use = std::get_if<PlayerCommandEvent::UseSkill>(&s.commands().back().value);
    ASSERT_NE(use, nullptr);
    EXPECT_EQ(use->skill_slot, (gc::SkillSlot{1, 0})) << "the second tab shows page 1";

    (void)test::spawn_skill_quest_player(s.app->world(), {});
    s.app->frame();
    EXPECT_EQ(s.app->window_rect("Skills").size(), (engine::Vec2{0.0f})) << "two players: nothing drawn";
}

// The skill list over the network thread and a fake game server: the level-up request arrives as
// its packet, the server's answer reaches the player's skills, and the drawn window changes from a
// level-1 row with a plus button to the level-2 row without one.
TEST(SkillListPixels, a_level_raised_over_the_game_server_shows_the_answer) {
    testing::NetworkThreadRunner thread;
    // The client and the fake server have to share these keys, or neither could read the other's
    // packets.
    const auto keys = testing::make_test_keys();
    auto sender = *thread.sender;
    SkillListApp s({.skills = {1, 4, 8}}, [&](engine::TestApp& a) {
        a.add_event<NetworkEvent>();
        a.insert_resource(NetworkThread{sender});
        a.insert_resource(PacketCodecKeysResource{keys});
        // Sending runs after the update and receiving before it, so an event sent by the window
        // leaves at the end of its frame and an answer is applied before the window of a later
        // frame is drawn.
        a.add_systems(engine::PostUpdate, engine::system<&network_thread_system>());
        // What the game-server messages are applied with.
        a.add_event<GameConnectionEvent>();
        a.add_event<LoadZoneEvent>();
        a.add_event<UseItemEvent>();
        a.add_event<ClientEntityEvent>();
        a.add_event<PartyEvent>();
        a.add_event<PersonalStoreEvent>();
        a.add_event<QuestTriggerEvent>();
        a.init_resource<ClientEntityList>();
        a.add_systems(engine::PreUpdate, engine::system<&game_connection_system>());
    });
    // The server's answer names no player. It is applied to the local player of this list, which
    // therefore has to be the entity whose window is open.
    s.app->world().resource_mut<ClientEntityList>()->local_player = s.player;
    constexpr std::uint32_t seed = 0x5C111;
    vosk_testing_servers::FakeServer server(keys, seed);
    // The seed must equal the one given to the fake server. The event is only queued here; the
    // frame that follows hands it to the network thread.
    s.app->world().resource_mut<engine::Events<NetworkEvent>>()->send(
        NetworkEvent{NetworkEvent::ConnectGame{"127.0.0.1", server.port(), seed, 7, "password"}});
    s.app->frame();
    auto session = server.accept();
    ASSERT_TRUE(session) << session.error();
    // The connection request has to be taken off the session first, otherwise the next receive
    // would return it in place of the level-up packet.
    ASSERT_TRUE(session->receive()) << "the connection request";

    const engine::Vec2 plus = s.origin + row_plus(1);
    s.app->move(s.origin + engine::Vec2{100.0f, 5.0f}); // away from the button
    s.app->frame();
    // A failed drawing is not reported yet. The network part below is checked even where nothing
    // can be drawn, and the test skips only before the pixel checks.
    const auto before = s.app->draw_png("skill_list_before_level_up");

    s.app->click(plus);
    auto request = session->receive();
    ASSERT_TRUE(request) << request.error();
    ASSERT_EQ(request->command, zarn::PacketClientLevelUpSkill::command);
    EXPECT_EQ(zarn::PacketClientLevelUpSkill::read(*request)->skill_slot, (gc::SkillSlot{0, 1}));

    const auto answer = zarn::PacketServerLevelUpSkillResult{zarn::PacketServerLevelUpSkillResult::Success{
                                                                 {0, 1}, SkillId(5), gc::SkillPoints{3}}}
                            .write();
    ASSERT_TRUE(answer);
    ASSERT_TRUE(session->send(*answer));
    // The answer arrives on another thread, so the frames are repeated until it has been applied.
    // The deadline turns a lost answer into a failed assertion and not an endless loop.
    const auto deadline = std::chrono::steady_clock::now() + testing::receive_bound;
    const auto learned = [&] { return s.app->world().get<gc::SkillList>(s.player)->get_skill({0, 1}) == SkillId(5); };
    while (!learned() && std::chrono::steady_clock::now() < deadline) {
        s.app->frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_TRUE(learned());
    // The remaining points are taken from the answer, not worked out by the client.
    EXPECT_EQ(s.app->world().get<gc::SkillPoints>(s.player)->points, 3u);
    // Both pictures are taken with the pointer at the same place, so hover colours and tooltips
    // cannot account for a difference between them.
    s.app->move(s.origin + engine::Vec2{100.0f, 5.0f});
    s.app->frame();
    const auto after = s.app->draw_png("skill_list_after_level_up");
    if (!before || !after) {
        GTEST_SKIP() << (before ? after.error() : before.error()).message();
    }
    // Strong green with little red and blue. The generated icon colour (90, 160, 90) passes, since
    // 160 is above 150 and 90 below 120.
    const auto green = [](std::array<int, 3> p) { return p[1] > 150 && p[0] < 120 && p[2] < 120; };
    EXPECT_TRUE(green(before->at(plus))) << "the enabled plus button";
    EXPECT_FALSE(green(after->at(plus))) << "level 2 is the last: no button";
    EXPECT_TRUE(green(after->at(s.origin + row_slot(1)))) << "the skill's icon stays";
}

} // namespace
} // namespace vosk_client
