// The skill tree: which tree a job has, what a node shows for the player, swapping a top-level node
// into the selected spot, the node pictures that complete the interface resources, and the window
// over the generated data drawn on llvmpipe.

#include "src/ui/character/ui_skill_tree_system.hpp"

#include <gtest/gtest.h>

#include "src/tests/ui/skill_quest_test_world.hpp"
#include "testing/game/synthetic_game_data.hpp"

namespace vosk_client {
namespace {

namespace gc = vosk_game_common;
using vosk_data::SkillId;

TEST(SkillTreeRules, each_job_class_has_its_tree_and_background) {
    // The hundreds of the job number choose the tree: 100 to 199 give background 21, 250 gives 22,
    // 399 gives 23 and 499 gives 24. The rows sit on the edges of the range, so 99 and 500 have no
    // tree.
    const std::pair<std::uint16_t, std::optional<std::int32_t>> cases[] = {
        {0, std::nullopt}, {99, std::nullopt}, {100, 21}, {199, 21},           {250, 22},
        {399, 23},         {400, 24},          {499, 24}, {500, std::nullopt}, {65535, std::nullopt},
    };
    for (const auto& [job, background] : cases) {
        const auto tree = skill_tree_of_job(job);
        // Stops the test on a mismatch, because the background below is read from the expected
        // optional without a further check.
        ASSERT_EQ(tree.has_value(), background.has_value()) << job;
        if (tree) {
            EXPECT_EQ(tree->background_id, *background) << job;
        }
    }
    EXPECT_EQ(skill_tree_of_job(250)->dialog_file, "SKILLTREE_MUSE.XML");
    EXPECT_EQ(skill_tree_of_job(300)->dialog_file, "SKILLTREE_HOWKER.XML");
}

// Builds a node without children. A limit level of 0 means no cap, as the rows below that leave it
// out show.
Skill node(std::uint32_t index, std::uint32_t level, std::uint32_t limit_level = 0, float x = 0.0f, float y = 0.0f) {
    Skill s;
    s.index = index;
    s.level = level;
    s.limit_level = limit_level;
    s.offset_x = x;
    s.offset_y = y;
    return s;
}

TEST(SkillTreeRules, a_node_shows_the_learned_level_or_its_own_level_locked) {
    vosk_testing_game::SyntheticGameData t;
    // Gives one line of nine levels with ids 10 to 18, so the id of a level is 9 + level. The
    // expected ids below follow from this.
    for (std::uint16_t level = 1; level <= 9; ++level) {
        auto& s = t.add_skill(static_cast<std::uint16_t>(9 + level));
        s.base_skill_id = SkillId(10);
        s.level = level;
    }
    const GameData data = t.build();
    // Makes a list with at most one skill. With no id the list still has its page, which keeps
    // "nothing learned" apart from "no pages".
    const auto learned = [&](std::optional<std::uint16_t> id) {
        gc::SkillList list;
        list.pages.emplace_back(0, 30);
        if (id) {
            (void)list.add_skill(*data.skill_database->get_skill(SkillId(*id)));
        }
        return list;
    };
    struct Case {
        const char* what;
        Skill shown;
        std::optional<std::uint16_t> learned;
        std::optional<SkillTreeNode> expected;
    };
    // The id shown is index + level − 1. Skill 12 is level 3: under a level-5 node the node's own
    // id 10 + 5 − 1 = 14 is shown locked, under a level-2 node the learned 12 is shown open. Level
    // 9 with a cap of 4 gives 10 + 4 − 1 = 13. For index 65535 at level 2 the sum is 65536, which
    // is 0 in 16 bits: the node stays, but without a skill.
    const Case cases[] = {
        {"level 3 learned under a level-5 node", node(10, 5), 12, SkillTreeNode{SkillId(14), true}},
        {"level 3 learned under a level-2 node", node(10, 2), 12, SkillTreeNode{SkillId(12), false}},
        {"level 9 learned, capped at 4", node(10, 1, 4), 18, SkillTreeNode{SkillId(13), false}},
        {"level 0 and nothing learned", node(10, 0), std::nullopt, SkillTreeNode{SkillId(10), true}},
        {"only the low 16 bits of the index", node(0x1000A, 1), 10, SkillTreeNode{SkillId(10), false}},
        {"index 0", node(0, 1), 10, std::nullopt},
        {"an id that wraps round to 0", node(65535, 2), std::nullopt, SkillTreeNode{std::nullopt, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto shown = skill_tree_node(c.shown, learned(c.learned), data);
        // No node at all, as for index 0, is a different result from a node without a skill, so
        // both levels of optional are compared.
        ASSERT_EQ(shown.has_value(), c.expected.has_value());
        if (shown) {
            EXPECT_EQ(shown->skill_id, c.expected->skill_id);
            EXPECT_EQ(shown->locked, c.expected->locked);
        }
    }
}

TEST(SkillTreeRules, selecting_swaps_a_top_level_node_into_the_first_place_and_back) {
    Dialog tree;
    tree.widgets.push_back(Widget{node(1, 1, 0, 130.0f, 40.0f)});
    tree.widgets.push_back(Widget{Image{}});
    tree.widgets.push_back(Widget{node(5, 1, 0, 40.0f, 300.0f)});
    // The child is attached to the first node only, so that the swap can be seen to carry a
    // sub-tree along.
    tree.widgets[0].as<Skill>()->widgets.push_back(Widget{node(2, 1, 0, 60.0f, 130.0f)});
    const Dialog original = tree;

    // Place 0 is the selected spot itself, 1 holds an image and not a node, and 3 is past the end
    // of the three widgets. In all three cases the dialog must stay exactly as it was.
    for (const std::size_t ignored : {std::size_t{0}, std::size_t{1}, std::size_t{3}}) {
        select_skill_tree_node(tree, ignored);
        EXPECT_EQ(tree, original) << ignored;
    }
    // The nodes change places in the list but the offsets do not travel with them: node 5 takes
    // over (130, 40) and node 1 gets (40, 300).
    select_skill_tree_node(tree, 2);
    const Skill& first = *tree.widgets[0].as<Skill>();
    const Skill& moved = *tree.widgets[2].as<Skill>();
    EXPECT_EQ(first.index, 5u);
    EXPECT_EQ((std::pair{first.offset_x, first.offset_y}), (std::pair{130.0f, 40.0f})) << "the place stays";
    EXPECT_EQ(moved.index, 1u);
    EXPECT_EQ((std::pair{moved.offset_x, moved.offset_y}), (std::pair{40.0f, 300.0f}));
    EXPECT_EQ(moved.widgets.size(), 1u) << "the sub-tree goes with its node";
    // The same call undoes the swap, and the full comparison shows that offsets and children came
    // back too.
    select_skill_tree_node(tree, 2);
    EXPECT_EQ(tree, original);
}

// Points of the generated trees from the window's top-left corner: the middle of a node at
// OFFSET + 3.
constexpr engine::Vec2 node_at(float x, float y) {
    // The 23 is the 3 of the node's inset plus 20 to reach the middle, so the node at (130, 40) is
    // sampled at (153, 63).
    return {x + 23.0f, y + 23.0f};
}
constexpr engine::Vec2 selected_spot = node_at(130.0f, 40.0f);
constexpr engine::Vec2 sub_tree_leaf = node_at(60.0f, 210.0f);
constexpr engine::Vec2 top_level_node = node_at(40.0f, 300.0f);

bool lit(std::array<int, 3> p) {
    return p[1] > 140; // the generated skill icon, green (90, 160, 90)
}
// The limits leave a gap to lit, which starts above 140, so one pixel cannot count as both. The
// margin of 10 over red and blue keeps grey parts of the window from passing.
bool covered(std::array<int, 3> p) {
    return p[1] > 60 && p[1] < 120 && p[1] > p[0] + 10 && p[1] > p[2] + 10; // the same under the dark cover
}

TEST(SkillTreePixels, the_tree_of_the_players_job_shows_learned_and_locked_nodes_and_swaps_on_click) {
    auto app = test::generated_data_window_app();

    // Every top-level node of the job trees has its picture loaded and measured; nested ones not.
    const auto* ui = app->world().resource<UiResources>();
    const Dialog* soldier = app->world().resource<engine::Assets<Dialog>>()->get(ui->dialog_skill_tree_soldier);
    ASSERT_NE(soldier, nullptr);
    const Skill& top = *soldier->widgets[0].as<Skill>();
    ASSERT_TRUE(top.icon);
    EXPECT_GT(top.icon->size.x, 0.0f);
    // The picture of a nested node is left unset in the loaded dialog, so code that draws
    // sub-trees cannot rely on it being there.
    EXPECT_FALSE(top.widgets[0].as<Skill>()->icon);

    // The soldier's tree: 1 at the selected spot over 2, 3 and 4; 5 and 6 below. The player knows
    // 1, 2 and 4 (the first node of the muse's tree).
    const engine::Entity player = test::spawn_skill_quest_player(app->world(), {.job = 111, .skills = {1, 2, 4}});
    app->world().resource_mut<UiStateWindows>()->skill_tree_open = true;
    app->frame();
    const engine::Rect rect = app->window_rect("Skill Tree");
    ASSERT_EQ(rect.size(), (engine::Vec2{300.0f, 360.0f}));

    // The corner lies inside the window but away from the nodes, and a frame has to pass before
    // the picture for the tooltip to be gone.
    app->move(rect.min + engine::Vec2{5.0f, 350.0f}); // no tooltip over the nodes
    app->frame();
    const auto soldier_tree = app->draw_png("skill_tree_soldier");

    // Swaps node 5 with node 1. Only the window's own copy of the tree may change, which the
    // change of job further down relies on.
    app->click(rect.min + top_level_node);
    app->move(rect.min + engine::Vec2{5.0f, 350.0f}); // no tooltip over the nodes
    app->frame();
    const auto swapped = app->draw_png("skill_tree_swapped");

    // Job 211 belongs to the 200s and so to the muse's tree. The learned skills stay the same;
    // only the tree around them changes.
    app->world().get_mut<gc::CharacterInfo>(player)->job = 211;
    app->frame();
    const auto muse = app->draw_png("skill_tree_muse");

    app->world().get_mut<gc::CharacterInfo>(player)->job = 0;
    app->frame();
    // This is checked before the skip, so it also holds on machines that cannot draw.
    EXPECT_EQ(app->window_rect("Skill Tree").size(), (engine::Vec2{0.0f})) << "no tree without a job";
    if (!soldier_tree || !swapped || !muse) {
        GTEST_SKIP() << "no OpenGL 4.5 here";
    }
    EXPECT_TRUE(lit(soldier_tree->at(rect.min + selected_spot))) << "node 1, learned";
    EXPECT_TRUE(covered(soldier_tree->at(rect.min + sub_tree_leaf))) << "node 3 of its sub-tree, locked";
    EXPECT_TRUE(covered(soldier_tree->at(rect.min + top_level_node))) << "node 5, locked";

    EXPECT_TRUE(covered(swapped->at(rect.min + selected_spot))) << "node 5, not learned, took the spot";
    EXPECT_TRUE(lit(swapped->at(rect.min + top_level_node))) << "node 1 with its learned skill went down";
    // Neither colour may be found here. Testing one alone would miss a leaf left over in the other
    // state.
    const auto leaf = swapped->at(rect.min + sub_tree_leaf);
    EXPECT_FALSE(lit(leaf) || covered(leaf)) << "node 5 has no sub-tree: node 3 is not drawn";
    EXPECT_TRUE(lit(muse->at(rect.min + selected_spot))) << "a new copy for the new job: 4 at the spot";
    EXPECT_TRUE(covered(muse->at(rect.min + top_level_node))) << "the muse's 8, not learned";
}

} // namespace
} // namespace vosk_client
