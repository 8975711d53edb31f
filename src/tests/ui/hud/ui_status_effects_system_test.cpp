/*
 * Checks how a character's active status effects become the row of icons in the HUD. The first
 * test calls status_effect_icons and status_effect_tooltip directly with a fixed time, so the
 * expected seconds are exact. The second puts effects on a spawned player and reads the place and
 * width of the window that the running app draws from them.
 */
#include "src/ui/hud/ui_status_effects_system.hpp"

#include <chrono>

#include <gtest/gtest.h>
#include <imgui.h>

#include "src/tests/ui/hud/hud_test_world.hpp"
#include "src/tests/ui/window_test_app.hpp"

namespace vosk_client {
namespace {

using namespace std::chrono_literals;
using vosk_data::StatusEffectType;
using Instant = vosk_game_common::StatusEffects::Instant;

// The type is the index into both arrays, so a type holds one effect at a time and a second call
// for it replaces the first.
void activate(vosk_game_common::StatusEffects& effects, StatusEffectType type, std::uint16_t id,
              std::optional<Instant> expiry) {
    effects.active[static_cast<std::size_t>(type)] =
        vosk_game_common::ActiveStatusEffect{vosk_data::StatusEffectId(id)};
    effects.expire_times[static_cast<std::size_t>(type)] = expiry;
}

TEST(UiStatusEffects, icons_follow_the_type_order_with_whole_seconds_left) {
    const auto database = test::hud_game_data().status_effect_database;
    const Instant now{100s};
    vosk_game_common::StatusEffects effects;
    activate(effects, StatusEffectType::IncreaseMaxHp, 2, std::nullopt); // applied first
    // 12.9 seconds are left and the part second is dropped, not rounded, so 12 is expected. This
    // effect comes out first although it was applied second.
    activate(effects, StatusEffectType::Poisoned, 1, now + 12900ms);
    activate(effects, StatusEffectType::DecreaseHit, 77, now + 5s); // no record
    const auto icons = status_effect_icons(effects, *database, now);
    ASSERT_EQ(icons.size(), 2u);
    EXPECT_EQ(icons[0], (StatusEffectIcon{StatusEffectType::Poisoned, "Poison", 3, 12}));
    EXPECT_EQ(icons[1], (StatusEffectIcon{StatusEffectType::IncreaseMaxHp, "Vitality", 5, std::nullopt}));
    EXPECT_EQ(status_effect_tooltip(icons[0]), "Poison\n\nTime Remaining: 12 seconds");
    EXPECT_EQ(status_effect_tooltip(icons[1]), "Vitality") << "no expiry: the name only";

    const auto later = status_effect_icons(effects, *database, now + 1min);
    EXPECT_EQ(later[0].remaining, 0) << "past its expiry it stays, at 0 seconds";
    EXPECT_TRUE(status_effect_icons(vosk_game_common::StatusEffects{}, *database, now).empty());
}

TEST(UiStatusEffects, the_row_shows_one_icon_per_usable_effect_from_250_40) {
    test::WindowTestApp app([](engine::TestApp& a) { a.insert_resource(test::hud_game_data()); });
    app.load();
    const engine::Entity player = test::spawn_hud_player(app.world(), test::HudCharacter{});
    app.frames(2);
    // With no effect active the window still has its corner at the same place.
    const engine::Rect empty = app.window_rect("Player Status Effects");
    EXPECT_EQ(empty.min, (engine::Vec2{250.0f, 40.0f}));

    auto& effects = *app.world().get_mut<vosk_game_common::StatusEffects>(player);
    activate(effects, StatusEffectType::Poisoned, 1, std::nullopt);
    activate(effects, StatusEffectType::IncreaseMaxHp, 2, std::nullopt);
    activate(effects, StatusEffectType::Sleep, 3, std::nullopt); // its icon is past the sheet: left out
    app.frames(4);
    const engine::Rect row = app.window_rect("Player Status Effects");
    EXPECT_EQ(row.min, (engine::Vec2{250.0f, 40.0f}));
    // ImGui::GetStyle reads the current ImGui context, so the app's own has to be made current
    // first.
    app.gui().activate();
    const float spacing = ImGui::GetStyle().ItemSpacing.x;
    EXPECT_EQ(row.width(), 20.0f + spacing + 20.0f) << "two 20-pixel icons, not three; the area has no margin";
}

} // namespace
} // namespace vosk_client
