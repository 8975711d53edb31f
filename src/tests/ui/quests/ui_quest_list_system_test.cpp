// The quest list: which quest a row means, the time left, and the window over the generated data
// drawn on llvmpipe: a quest selected by its row, the details of the selected quest, and the list
// folded away and back.

#include "src/ui/quests/ui_quest_list_system.hpp"

#include <gtest/gtest.h>

#include "src/tests/ui/skill_quest_test_world.hpp"

namespace vosk_client {
namespace {

namespace gc = vosk_game_common;
using std::chrono::seconds;
using vosk_data::WorldTicks;

TEST(QuestListRules, rows_count_the_filled_slots_in_order) {
    gc::QuestState quests;
    quests.active_quests[0] = gc::ActiveQuest(11);
    quests.active_quests[3] = gc::ActiveQuest(12);
    quests.active_quests[7] = gc::ActiveQuest(13);
    const std::pair<std::int64_t, std::optional<std::size_t>> cases[] = {
        {0, 11}, {1, 12}, {2, 13}, {3, std::nullopt}, {-1, std::nullopt}};
    for (const auto& [n, id] : cases) {
        const gc::ActiveQuest* quest = nth_active_quest(quests, n);
        ASSERT_EQ(quest != nullptr, id.has_value()) << n;
        if (quest != nullptr) {
            EXPECT_EQ(quest->quest_id, *id) << n;
        }
    }
}

TEST(QuestListRules, the_time_left_counts_ten_seconds_a_tick_and_stops_at_zero) {
    struct Case {
        std::uint32_t expires;
        std::uint32_t now;
        std::chrono::milliseconds since_tick;
        const char* shown;
    };
    const Case cases[] = {
        {500, 500, seconds(0), "Expired"},
        {400, 500, seconds(0), "Expired"},
        {501, 500, seconds(3), "00:00:07"},
        {501, 500, std::chrono::milliseconds(2500), "00:00:07"}, // whole seconds, the part second dropped
        {873, 500, seconds(5), "01:02:05"},
        {36500, 500, seconds(0), "100:00:00"},
        {501, 500, seconds(15), "00:00:00"}, // a frame longer than the time left
        // The farthest expiry a server can send: hours are not capped, and nothing wraps.
        {0xFFFF'FFFF, 0, seconds(0), "11930464:42:30"},
        {0xFFFF'FFFF, 0, std::chrono::milliseconds(1), "11930464:42:29"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(quest_time_left(WorldTicks(c.expires), WorldTime(WorldTicks(c.now), c.since_tick), "Expired"),
                  c.shown)
            << c.expires << " at " << c.now;
    }
}

// Points of the generated "DLGQUEST.XML" from the window's top-left corner: rows of the list, and
// a point of the quantity badge in the top-right corner of item cell 0 … 5 of the detail pane at its
// expanded and folded heights (the generated quest items have no icon in the generated sheet).
constexpr engine::Vec2 row(int r) {
    return {60.0f, 30.0f + 24.0f * static_cast<float>(r) + 12.0f};
}
constexpr engine::Vec2 cell(int i, float pane_y) {
    return {(i == 5 ? 211.0f : 10.0f + 41.0f * static_cast<float>(i)) + 38.0f, pane_y + 176.0f + 1.0f};
}
constexpr engine::Vec2 collapse_button{224.0f, 39.0f};

bool item_colour(std::array<int, 3> p) {
    // The badge's dark grey over the background, which is a bluish slate.
    return p[0] + p[1] + p[2] < 220 && p[2] - p[0] < 12;
}

gc::Item letter() {
    return gc::Item{gc::StackableItem{vosk_data::ItemReference{vosk_data::ItemType::Quest, 1}, 1}};
}

TEST(QuestListPixels, a_selected_quest_shows_its_details_and_the_list_folds_away) {
    auto app = test::generated_data_window_app();
    test::SkillQuestPlayer p;
    // Slot 0: quest 2, 40 ticks left, a letter in cell 0; slot 3: a quest without a record; slot 7:
    // quest 1 without a time limit, a letter in the sixth cell.
    p.quests.active_quests[0] = gc::ActiveQuest(2, WorldTicks(40));
    p.quests.active_quests[0]->items[0] = letter();
    p.quests.active_quests[3] = gc::ActiveQuest(9999);
    p.quests.active_quests[7] = gc::ActiveQuest(1);
    p.quests.active_quests[7]->items[5] = letter();
    (void)test::spawn_skill_quest_player(app->world(), p);
    app->world().resource_mut<UiStateWindows>()->quest_list_open = true;
    app->frame();
    const engine::Rect rect = app->window_rect("Quest List");
    ASSERT_EQ(rect.size(), (engine::Vec2{260.0f, 430.0f}));
    app->move(rect.min + engine::Vec2{5.0f, 420.0f});
    app->frame();
    const auto first = app->draw_png("quest_list_first");

    app->click(rect.min + row(2));
    app->move(rect.min + engine::Vec2{5.0f, 420.0f});
    app->frame();
    const auto third = app->draw_png("quest_list_third");

    app->click(rect.min + collapse_button);
    app->move(rect.min + engine::Vec2{5.0f, 420.0f});
    app->frame();
    const auto folded = app->draw_png("quest_list_folded");

    app->click(rect.min + collapse_button); // the expand button stands in the same place
    app->move(rect.min + engine::Vec2{5.0f, 420.0f});
    app->frame();
    const auto unfolded = app->draw_png("quest_list_unfolded");
    if (!first || !third || !folded || !unfolded) {
        GTEST_SKIP() << "no OpenGL 4.5 here";
    }
    EXPECT_TRUE(item_colour(first->at(rect.min + cell(0, 171.0f)))) << "the first quest's letter";
    EXPECT_FALSE(item_colour(first->at(rect.min + cell(5, 171.0f))));
    EXPECT_FALSE(item_colour(third->at(rect.min + cell(0, 171.0f))));
    EXPECT_TRUE(item_colour(third->at(rect.min + cell(5, 171.0f)))) << "row 2 is the quest of slot 7";
    EXPECT_TRUE(item_colour(folded->at(rect.min + cell(5, 56.0f)))) << "the pane moved up";
    EXPECT_FALSE(item_colour(folded->at(rect.min + cell(5, 171.0f))));
    EXPECT_TRUE(item_colour(unfolded->at(rect.min + cell(5, 171.0f)))) << "and back down";
}

} // namespace
} // namespace vosk_client
