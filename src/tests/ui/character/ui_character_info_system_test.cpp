/*
 * Drives the character window through pointer moves and clicks at fixed offsets and checks what it
 * sends, shows and paints. A click on a stat button becomes a client message read through
 * SentMessages; the reply passes through game_connection_system into the player's components,
 * which the window then works from. The stamina test looks at painted pixels, and the last test
 * calls character_info_labels directly, without a GUI. The window must have been shown for a frame
 * before its position can be read.
 */
#include "src/ui/character/ui_character_info_system.hpp"

#include <gtest/gtest.h>

#include "engine/app/system_config.hpp"
#include "src/events/client_entity_event.hpp"
#include "src/events/game_connection_event.hpp"
#include "src/events/load_zone_event.hpp"
#include "src/events/party_event.hpp"
#include "src/events/personal_store_event.hpp"
#include "src/events/player_command_event.hpp"
#include "src/events/quest_trigger_event.hpp"
#include "src/events/use_item_event.hpp"
#include "src/resources/client_entity_list.hpp"
#include "src/systems/game_connection/game_connection_system.hpp"
#include "src/tests/systems/systems_test_support.hpp"
#include "src/tests/ui/window_test_app.hpp"
#include "testing/game/synthetic_game_data.hpp"

namespace vosk_client {
namespace {

namespace gc = vosk_game_common;
namespace cm = vosk_game_common::client_message;

constexpr gc::BasicStats base_stats{20, 15, 15, 15, 15, 15};

// Asks the sample data's calculator for the price of raising strength from 20, so no cost is
// written into the tests. It fits only a player spawned with the same base_stats.
std::uint32_t strength_cost() {
    return *vosk_testing_game::sample_game_data().ability_value_calculator->calculate_basic_stat_increase_cost(
        base_stats, gc::BasicStatType::Strength);
}

// The window with the game-server message handling behind it, so that the server's answer reaches
// the player as it does in the game.
void with_message_handling(engine::TestApp& app) {
    // No GameConnection is inserted here: a test that wants one creates a SentMessages, and the
    // others run without.
    app.insert_resource(vosk_testing_game::sample_game_data());
    app.init_resource<ClientEntityList>();
    app.add_event<GameConnectionEvent>();
    app.add_event<LoadZoneEvent>();
    app.add_event<UseItemEvent>();
    app.add_event<ClientEntityEvent>();
    app.add_event<PartyEvent>();
    app.add_event<PersonalStoreEvent>();
    app.add_event<QuestTriggerEvent>();
    app.add_event<PlayerCommandEvent>();
    // PreUpdate comes before Update, so a reply queued ahead of a frame is applied early in that
    // same frame.
    app.add_systems(engine::PreUpdate, engine::system<&game_connection_system>());
}

// Needs the ClientEntityList resource, so with_message_handling must have run first. The entity is
// entered there as the local player, under a fixed id.
engine::Entity spawn_player(engine::TestApp& app, std::uint32_t stat_points) {
    gc::AbilityValues values;
    values.strength = 25;
    values.attack_power = 140;
    gc::CharacterInfo info;
    info.name = "Aria";
    const engine::Entity player =
        app.world().spawn(PlayerCharacter{}, values, base_stats, std::move(info), gc::ExperiencePoints{1200},
                          gc::Level{12}, gc::MoveSpeed{425.0f}, gc::Stamina{2500}, gc::StatPoints{stat_points});
    auto* list = app.world().resource_mut<ClientEntityList>();
    list->local_player = player;
    list->local_player_id = gc::ClientEntityId{7};
    return player;
}

// Keeps the order of the requests and drops other kinds of message, so unrelated traffic does not
// disturb the checks.
std::vector<gc::BasicStatType> stat_requests(const std::vector<gc::ClientMessage>& sent) {
    std::vector<gc::BasicStatType> out;
    for (const auto& m : sent) {
        if (const auto* raise = std::get_if<cm::IncreaseBasicStat>(&m.value)) {
            out.push_back(raise->basic_stat_type);
        }
    }
    return out;
}

// Where the window's widgets stand once it is open (the GUI chooses where the window goes).
struct CharacterWindow {
    // Top left corner of the window. The offsets below are relative to it and have to follow any
    // change of the window's layout.
    engine::Vec2 origin;
    [[nodiscard]] engine::Vec2 stats_tab() const { return origin + engine::Vec2{110.0f, 40.0f}; }
    [[nodiscard]] engine::Vec2 strength_button() const { return origin + engine::Vec2{119.0f, 75.0f}; }
    [[nodiscard]] engine::Vec2 close_button() const { return origin + engine::Vec2{246.0f, 14.0f}; }
};

CharacterWindow open_stats_page(test::WindowTestApp& app) {
    app.world().resource_mut<UiStateWindows>()->character_info_open = true;
    // The window has no rectangle to read until a frame has run with the flag set.
    app.frame();
    const CharacterWindow window{app.window_rect("Character Info").min};
    app.click(window.stats_tab());
    return window;
}

TEST(UiCharacterInfo, a_stat_point_is_spent_only_with_enough_points_and_the_answer_updates_the_window) {
    const std::uint32_t cost = strength_cost();
    // With a cost above 1, cost - 1 is at least 1, so the first click is refused for too few
    // points and not for having none.
    ASSERT_GT(cost, 1u);
    test::WindowTestApp app(with_message_handling);
    testing::SentMessages sent(app);
    app.load();
    const engine::Entity player = spawn_player(app, cost - 1);
    const CharacterWindow window = open_stats_page(app);
    ASSERT_EQ(app.window_rect("Character Info").size(), (engine::Vec2{260.0f, 250.0f}));

    app.move(window.strength_button());
    app.frames(2);
    EXPECT_GT(app.window_rect("__tooltip").width(), 0.0f) << "the cost shows on hover";
    app.click(window.strength_button());
    EXPECT_TRUE(stat_requests(sent.take()).empty()) << "one point short";

    app.world().get_mut<gc::StatPoints>(player)->points = cost;
    app.click(window.strength_button());
    EXPECT_EQ(stat_requests(sent.take()), std::vector{gc::BasicStatType::Strength});
    EXPECT_EQ(app.world().get<gc::BasicStats>(player)->strength, 20) << "the client waits for the server";

    // Names the stat and its new value but no points. The drop from cost to 0 checked below
    // therefore happens on the client when the message is applied.
    sent.reply(gc::ServerMessage{gc::server_message::UpdateBasicStat{gc::BasicStatType::Strength, 21}});
    app.frame();
    EXPECT_EQ(app.world().get<gc::BasicStats>(player)->strength, 21);
    EXPECT_EQ(app.world().get<gc::StatPoints>(player)->points, 0u);
    app.click(window.strength_button());
    EXPECT_TRUE(stat_requests(sent.take()).empty()) << "the points were spent";

    // Closed by its button, reopened on the page shown last.
    app.click(window.close_button());
    EXPECT_FALSE(app.world().resource<UiStateWindows>()->character_info_open);
    app.world().resource_mut<UiStateWindows>()->character_info_open = true;
    // Strength is 21 by now while cost was worked out at 20, so the click below relies on the next
    // step costing no more than the last.
    app.world().get_mut<gc::StatPoints>(player)->points = cost;
    app.frame();
    app.click(window.strength_button());
    EXPECT_EQ(stat_requests(sent.take()).size(), 1u) << "still on the stats page";
}

// No SentMessages is created, so the button is pressed without a GameConnection in the app. The
// width checked at the end shows that the window is still there after the click.
TEST(UiCharacterInfo, without_a_connection_a_click_sends_nothing_and_breaks_nothing) {
    test::WindowTestApp app(with_message_handling);
    app.load();
    (void)spawn_player(app, 100);
    const CharacterWindow window = open_stats_page(app);
    app.click(window.strength_button());
    EXPECT_GT(app.window_rect("Character Info").width(), 0.0f);
}

// The stamina gauge (160 wide at (59, 132) on the first page) fills by stamina ÷ 5000 and never
// paints past its own end, whatever stamina the server reports.
TEST(CharacterInfoPixels, stamina_gauge_fills_within_its_bar) {
    const auto yellow = [](std::array<int, 3> c) { return c[0] > 200 && c[1] > 170 && c[2] < 80; };
    struct Case {
        std::uint32_t stamina;
        bool start_filled, end_filled;
    };
    // 2500 of 5000 fills 80 of the 160 pixels, so the sample at 3 is yellow and the one at 156 is
    // not. Without a limit 7000 would reach 224, beyond the sample at 170. The last value does not
    // fit a signed 32-bit integer, so a conversion to int on the way to the gauge would show up
    // here.
    for (const Case& c : {Case{0, false, false}, Case{2500, true, false}, Case{5000, true, true},
                          Case{7000, true, true}, Case{4'000'000'000u, true, true}}) {
        test::WindowTestApp app(with_message_handling);
        app.load();
        const engine::Entity player = spawn_player(app, 0);
        app.world().get_mut<gc::Stamina>(player)->stamina = c.stamina;
        app.world().resource_mut<UiStateWindows>()->character_info_open = true;
        app.frames(2);
        const engine::Vec2 bar = app.window_rect("Character Info").min + engine::Vec2{59.0f, 132.0f};
        const auto pixels = app.draw_png(fmt::format("character_stamina_{}", c.stamina));
        if (!pixels) {
            // Without a picture there is nothing to compare. The skip leaves the whole test, not
            // just this case.
            GTEST_SKIP() << pixels.error().message();
        }
        EXPECT_EQ(yellow(pixels->at(bar + engine::Vec2{3.0f, 3.0f})), c.start_filled) << c.stamina;
        EXPECT_EQ(yellow(pixels->at(bar + engine::Vec2{156.0f, 3.0f})), c.end_filled) << c.stamina;
        EXPECT_FALSE(yellow(pixels->at(bar + engine::Vec2{170.0f, 3.0f}))) << c.stamina << ": past the bar's end";
    }
}

TEST(UiCharacterInfo, labels_of_both_pages) {
    gc::AbilityValues values;
    values.strength = 30;
    values.sense = 9;
    values.attack_power = 100;
    values.vehicle_attack_power = 300;
    values.defence = 50;
    values.vehicle_defence = 250;
    values.resistance = 40;
    values.hit = 70;
    values.vehicle_hit = 170;
    values.attack_speed = 90;
    values.vehicle_attack_speed = 95;
    // Adjustments are added on foot and driving alike: attack 100 + 5 and 300 + 5, hit 70 + 2 and
    // 170 + 2. Resistance is 40 - 3 = 37 in both cases. Defence and attack speed get no adjustment
    // here and come out as stored.
    values.adjust.attack_power = 5;
    values.adjust.resistance = -3;
    values.adjust.hit = 2;
    gc::CharacterInfo info;
    info.name = "Aria";
    const gc::ExperiencePoints xp{1200};
    const gc::Level level{12};
    const gc::StatPoints points{6};
    ClanMembership clan;
    clan.name = "Lanterns";

    // Looks a label up by its exact position. The fallback text sets a missing label apart from
    // one that is present but empty.
    const auto text_at = [](const std::vector<CharacterInfoLabel>& labels, engine::Vec2 at) {
        for (const auto& l : labels) {
            if (l.position == at) {
                return l.text;
            }
        }
        return std::string("<none>");
    };
    struct Case {
        const char* name;
        bool driving;
        float speed;
        std::string attack, defence, resistance, hit, attack_speed, move_speed;
    };
    for (const Case& c : {
             Case{"on foot", false, 425.0f, "105", "50", "37", "72", "90", "425"},
             Case{"driving", true, 1250.5f, "305", "250", "37", "172", "95", "1250.5"},
         }) {
        // Selects between the paired values, so it has to be set before the labels are built.
        values.is_driving = c.driving;
        const gc::MoveSpeed speed{c.speed};
        const CharacterInfoPlayer player{values, info, &clan, xp, level, speed, points};
        const auto stats = character_info_labels(character_stats_page, player, "Soldier", 5000);
        EXPECT_EQ(text_at(stats, {58.0f, 67.0f}), "30") << c.name;
        EXPECT_EQ(text_at(stats, {58.0f, 172.0f}), "9") << c.name;
        EXPECT_EQ(text_at(stats, {69.0f, 211.0f}), "6") << c.name;
        EXPECT_EQ(text_at(stats, {171.0f, 67.0f}), c.attack) << c.name;
        EXPECT_EQ(text_at(stats, {171.0f, 88.0f}), c.defence) << c.name;
        EXPECT_EQ(text_at(stats, {171.0f, 109.0f}), c.resistance) << c.name << ": never the vehicle's";
        EXPECT_EQ(text_at(stats, {171.0f, 130.0f}), c.hit) << c.name;
        EXPECT_EQ(text_at(stats, {171.0f, 193.0f}), c.attack_speed) << c.name;
        EXPECT_EQ(text_at(stats, {171.0f, 214.0f}), c.move_speed) << c.name;
    }

    const gc::MoveSpeed speed{425.0f};
    const CharacterInfoPlayer member{values, info, &clan, xp, level, speed, points};
    const auto page = character_info_labels(character_info_page, member, "Soldier", 5000);
    EXPECT_EQ(text_at(page, {59.0f, 67.0f}), "Aria");
    EXPECT_EQ(text_at(page, {59.0f, 88.0f}), "Soldier");
    EXPECT_EQ(text_at(page, {59.0f, 109.0f}), "Lanterns");
    EXPECT_EQ(text_at(page, {59.0f, 172.0f}), "12");
    EXPECT_EQ(text_at(page, {59.0f, 193.0f}), "1200 / 5000");
    const CharacterInfoPlayer clanless{values, info, nullptr, xp, level, speed, points};
    // Without a clan the label is still present with empty text; had it been left out, text_at
    // would return its fallback and the check would fail.
    EXPECT_EQ(text_at(character_info_labels(character_info_page, clanless, "", 5000), {59.0f, 109.0f}), "");
    // A page number that is neither of the two pages gives an empty list.
    EXPECT_TRUE(character_info_labels(99, member, "", 0).empty());
}

} // namespace
} // namespace vosk_client
