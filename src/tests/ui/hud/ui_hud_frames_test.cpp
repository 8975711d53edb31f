/*
 * Checks the gauges and texts of the player frame, the item shown in its weapon slot, and how the
 * player and target windows react. The gauge and slot tests call plain functions with tables of
 * cases. The window tests drive a scripted app: they spawn entities or change resources, run
 * frames so that the systems respond, then read a window's rectangle, where a size of 0 stands for
 * a window that is not shown. Both windows work on the same selection, which the tests reach
 * through one helper.
 */
#include <gtest/gtest.h>

#include "src/components/client_entity.hpp"
#include "src/tests/ui/hud/hud_test_world.hpp"
#include "src/tests/ui/window_test_app.hpp"
#include "src/ui/hud/hud_gauge.hpp"
#include "src/ui/hud/ui_player_info_system.hpp"
#include "src/ui/hud/ui_selected_target_system.hpp"
#include "testing/game/synthetic_game_data.hpp"

namespace vosk_client {
namespace {

using test::HudCharacter;

// Gives a reference into the world's resource, so a test can both set and read the selection
// through it. The resource must already exist when this is called.
std::optional<engine::Entity>& selected(test::WindowTestApp& app) {
    return app.world().resource_mut<SelectedTarget>()->selected_entity;
}

TEST(HudGauge, ratio_is_guarded_against_a_maximum_of_zero_and_clamped) {
    struct Case {
        double value, maximum;
        float expected;
    };
    // The cases expect a divisor of at least 1 and a result clamped to 0..1: 5 of 0 becomes 5 / 1,
    // clamped to 1, while 0 of 0 is 0 / 1 = 0. A value that is not a number has to give an empty
    // gauge.
    const Case cases[] = {
        {0, 100, 0.0f},
        {100, 100, 1.0f},
        {50, 100, 0.5f},
        {150, 100, 1.0f}, // over the maximum: full
        {0, 0, 0.0f},
        {5, 0, 1.0f},
        {-5, 100, 0.0f},
        {0, -20, 0.0f}, // a maximum below 1 counts as 1
        {std::nan(""), 100, 0.0f},
    };
    for (const Case& c : cases) {
        // Exact comparison works here because 0, 0.5 and 1 have exact float representations.
        EXPECT_EQ(hud_gauge_ratio(c.value, c.maximum), c.expected) << c.value << " of " << c.maximum;
    }
}

TEST(HudGauge, player_frame_texts_show_true_numbers_and_the_guarded_experience) {
    HudCharacter c{.hp = 1234, .max_hp = 2000, .mp = 0, .max_mp = 0};
    vosk_game_common::AbilityValues values = test::hud_ability_values(c);
    values.adjust.max_mana = 0;
    const PlayerInfoGauges g = player_info_gauges(values, {c.hp}, {c.mp}, 100, 300);
    EXPECT_FLOAT_EQ(g.health, 0.617f);
    EXPECT_EQ(g.health_text, "1234/2000");
    EXPECT_EQ(g.mana, 0.0f) << "a maximum of 0";
    EXPECT_EQ(g.mana_text, "0/0");
    EXPECT_EQ(g.experience_text, "33.33%");

    // A requirement of 0 counts as 1, so 500 / 1 is clamped to 1 before the text is made from it.
    const PlayerInfoGauges no_requirement = player_info_gauges(values, {c.hp}, {c.mp}, 500, 0);
    EXPECT_EQ(no_requirement.experience, 1.0f);
    EXPECT_EQ(no_requirement.experience_text, "100.00%") << "not 50000%: the text uses the guarded ratio";

    // The expected maximum is the base plus the adjustment, 2000 + 500 = 2500, so a current value
    // of 2500 is exactly full.
    values.adjust.max_health = 500;
    EXPECT_EQ(player_info_gauges(values, {2500}, {0}, 0, 10).health_text, "2500/2500") << "the adjustment counts";
}

TEST(HudGauge, weapon_slot_shows_the_ammunition_its_class_fires) {
    vosk_testing_game::SyntheticGameData tables;
    const std::pair<std::size_t, vosk_data::ItemClass> weapons[] = {
        {10, vosk_data::ItemClass::Class231}, {11, vosk_data::ItemClass::Class253},
        {12, vosk_data::ItemClass::Class271}, {13, vosk_data::ItemClass::Class241},
        {14, vosk_data::ItemClass::Class232},
    };
    for (const auto& [number, item_class] : weapons) {
        tables.add_weapon(number, "Weapon");
        // The class sits in the typed item table, at the number the weapon was added under. It has
        // to be set before the database is built from the tables.
        std::get<static_cast<std::size_t>(vosk_data::ItemType::Weapon)>(tables.items)[number]->item_data.class_ =
            item_class;
    }
    const GameData data = tables.build();
    // The item number depends on the ammunition kind, so the stacks differ and the comparison
    // tells which one the slot picked.
    const auto stack = [](vosk_data::AmmoIndex ammo) {
        return vosk_game_common::StackableItem{
            vosk_data::ItemReference{vosk_data::ItemType::Material, 100 + static_cast<std::size_t>(ammo)}, 250};
    };
    // Builds equipment with an optional weapon and one stack for each listed kind. Without a
    // weapon its slot keeps the default value.
    const auto equipment = [&](std::optional<std::size_t> weapon, std::initializer_list<vosk_data::AmmoIndex> ammo) {
        vosk_game_common::Equipment e;
        if (weapon) {
            e.equipped_items[static_cast<std::size_t>(vosk_data::EquipmentIndex::Weapon)] =
                vosk_game_common::EquipmentItem{vosk_data::ItemReference{vosk_data::ItemType::Weapon, *weapon}};
        }
        for (const auto a : ammo) {
            e.equipped_ammo[static_cast<std::size_t>(a)] = stack(a);
        }
        return e;
    };
    using enum vosk_data::AmmoIndex;
    const auto weapon_item = [](std::size_t n) {
        return vosk_game_common::Item{
            vosk_game_common::EquipmentItem{vosk_data::ItemReference{vosk_data::ItemType::Weapon, n}}};
    };
    struct Case {
        const char* name;
        vosk_game_common::Equipment equipment;
        std::optional<vosk_game_common::Item> expected;
    };
    // Several cases carry more than one kind of ammunition, so that the weapon's class has to
    // decide between them. When the matching kind is absent, or the class uses none, the weapon
    // itself is expected. Number 99 was not added to the tables, so there is no class to look up
    // and the weapon is again the result.
    const Case cases[] = {
        {"no weapon", equipment(std::nullopt, {Arrow}), std::nullopt},
        {"231 with arrows", equipment(10, {Arrow, Bullet}), vosk_game_common::Item{stack(Arrow)}},
        {"231 without arrows", equipment(10, {Bullet, Throw}), weapon_item(10)},
        {"253 fires bullets", equipment(11, {Arrow, Bullet}), vosk_game_common::Item{stack(Bullet)}},
        {"271 fires arrows", equipment(12, {Arrow, Bullet}), vosk_game_common::Item{stack(Arrow)}},
        {"241 takes none", equipment(13, {Arrow, Bullet, Throw}), weapon_item(13)},
        {"232 fires bullets", equipment(14, {Bullet}), vosk_game_common::Item{stack(Bullet)}},
        {"a weapon without a record", equipment(99, {Arrow}), weapon_item(99)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(equipped_weapon_slot_item(c.equipment, data.item_database.get()), c.expected) << c.name;
    }
}

TEST(UiSelectedTarget, frame_stands_at_the_top_centre_while_a_target_is_selected) {
    test::WindowTestApp app;
    app.load();
    app.frame();
    EXPECT_EQ(app.window_rect("Selected Target").size(), (engine::Vec2{0.0f})) << "no target, no frame";
    const engine::Entity monster = test::spawn_hud_monster(app.world(), HudCharacter{.name = "Jelly Bean"});
    selected(app) = monster;
    app.frames(2);
    const engine::Rect frame = app.window_rect("Selected Target");
    // Centred across the 1024-pixel screen: (1024 - 200) / 2 = 412, at the top edge.
    EXPECT_EQ(frame.min, (engine::Vec2{(1024.0f - 200.0f) * 0.5f, 0.0f}));
    EXPECT_EQ(frame.size(), (engine::Vec2{200.0f, 22.0f + 30.0f + 34.0f})) << "the full sum of the three bands";

    app.world().resource_mut<UiStateWindows>()->selected_target_open = false;
    app.frame();
    EXPECT_EQ(app.window_rect("Selected Target").size(), (engine::Vec2{0.0f}));
    EXPECT_EQ(selected(app), monster) << "a hidden frame keeps the selection";
}

TEST(UiSelectedTarget, a_vanished_or_dead_monster_loses_the_selection_a_dead_player_keeps_it) {
    test::WindowTestApp app;
    app.load();
    const engine::Entity monster = test::spawn_hud_monster(app.world(), HudCharacter{});
    selected(app) = monster;
    app.frame();
    // Stops here if a living monster already loses the selection, since the loss checked below
    // could then not be put down to Dead.
    ASSERT_EQ(selected(app), monster);
    app.world().insert(monster, Dead{});
    app.frame();
    EXPECT_EQ(selected(app), std::nullopt) << "in the first frame it carries Dead";

    const engine::Entity player = test::spawn_hud_player(app.world(), HudCharacter{});
    app.world().insert(player, Dead{});
    selected(app) = player;
    app.frames(2);
    EXPECT_EQ(selected(app), player);
    EXPECT_GT(app.window_rect("Selected Target").width(), 0.0f);

    const engine::Entity gone = test::spawn_hud_monster(app.world(), HudCharacter{});
    selected(app) = gone;
    // The selection now holds the id of an entity that no longer exists, and the next frame has to
    // clear it.
    app.world().despawn(gone);
    app.frame();
    EXPECT_EQ(selected(app), std::nullopt);
}

TEST(UiPlayerInfo, the_menu_button_toggles_the_game_menu_a_click_elsewhere_closes_it_the_frame_selects_the_player) {
    test::WindowTestApp app;
    app.load();
    const engine::Entity player = test::spawn_hud_player(app.world(), HudCharacter{});
    app.frame();
    const engine::Rect frame = app.window_rect("Player Info");
    EXPECT_EQ(frame, (engine::Rect{{0.0f, 0.0f}, {240.0f, 100.0f}}));
    const auto menu_open = [&] { return app.world().resource<UiStateWindows>()->game_menu_open; };

    app.click({45.0f, 91.0f}); // button 11
    EXPECT_TRUE(menu_open());
    app.click({45.0f, 91.0f});
    EXPECT_FALSE(menu_open());
    // Opens the menu again so that the click outside has something to close.
    app.click({45.0f, 91.0f});
    ASSERT_TRUE(menu_open());
    app.click({600.0f, 600.0f});
    EXPECT_FALSE(menu_open()) << "a click anywhere else";
    EXPECT_EQ(selected(app), std::nullopt);

    app.click({232.0f, 50.0f}); // the frame's background, clear of labels, gauges and the slot
    EXPECT_EQ(selected(app), player);
}

TEST(UiPlayerInfo, the_weapon_cell_shows_the_full_item_tooltip_while_hovered_and_none_when_empty) {
    test::WindowTestApp app([](engine::TestApp& a) { a.insert_resource(test::hud_game_data()); });
    app.load();
    const engine::Entity player = test::spawn_hud_player(app.world(), HudCharacter{});
    app.move({206.0f, 56.0f}); // inside the 40 x 40 cell at (186, 36)
    app.frames(2);
    EXPECT_EQ(app.window_rect("__tooltip").size(), (engine::Vec2{0.0f})) << "an empty cell shows no tooltip";

    app.world()
        .get_mut<vosk_game_common::Equipment>(player)
        ->equipped_items[static_cast<std::size_t>(vosk_data::EquipmentIndex::Weapon)] =
        vosk_game_common::EquipmentItem{vosk_data::ItemReference{vosk_data::ItemType::Weapon, 1}}; // Sabre
    // The pointer has not moved since the check of the empty cell, so the tooltip must come from
    // the newly equipped weapon.
    app.frames(2);
    const engine::Rect tooltip = app.window_rect("__tooltip");
    EXPECT_GT(tooltip.width(), 0.0f);
    EXPECT_GT(tooltip.height(), 40.0f) << "more than the one-line name the cell showed before";

    // Still inside the 240 x 100 frame but outside the cell, which ends at (226, 76).
    app.move({232.0f, 80.0f});
    app.frames(2);
    EXPECT_EQ(app.window_rect("__tooltip").size(), (engine::Vec2{0.0f}));
}

// Covers both ways to miss the condition: first no player at all, then two.
TEST(UiPlayerInfo, nothing_without_exactly_one_player) {
    test::WindowTestApp app;
    app.load();
    app.frame();
    EXPECT_EQ(app.window_rect("Player Info").size(), (engine::Vec2{0.0f}));
    (void)test::spawn_hud_player(app.world(), HudCharacter{});
    (void)test::spawn_hud_player(app.world(), HudCharacter{.name = "Twin"});
    app.frame();
    EXPECT_EQ(app.window_rect("Player Info").size(), (engine::Vec2{0.0f}));
}

} // namespace
} // namespace vosk_client
