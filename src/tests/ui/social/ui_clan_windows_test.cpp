/*
 * Tests the clan window and the create-clan window by driving a window app with scripted clicks
 * and keys, then checking window rectangles, pixels, state flags and the messages the client would
 * send. A window test spawns a player, opens the window by key, flag or event, and runs frames
 * until it is drawn; clicks then aim at offsets from the window's edges. The clan window takes its
 * form from whether the player has a `Clan` component, while `UiStateWindows` holds whether it is
 * open. Two tests check the list and picker geometry directly, without drawing.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <imgui.h>

#include "src/tests/systems/combat/combat_test_support.hpp"
#include "src/tests/systems/systems_test_support.hpp"
#include "src/tests/ui/hud/hud_test_world.hpp"
#include "src/tests/ui/skill_quest_test_world.hpp"
#include "src/tests/ui/tooltips/tooltip_test_data.hpp"
#include "src/tests/ui/window_test_app.hpp"
#include "src/ui/shell/ui_message_box_system.hpp"
#include "src/ui/social/ui_clan_system.hpp"
#include "src/ui/social/ui_create_clan_system.hpp"
#include "testing/files/layout_writer.hpp"
#include "testing/files/window_layouts.hpp"

namespace vosk_client {
namespace {

namespace cm = vosk_game_common::client_message;
using vosk_data::ClanMemberPosition;
using vosk_game_common::ClientMessage;

// The clan window is centred: 230 × 340 on 1024 × 768.
constexpr engine::Vec2 clan_at{(1024.0f - 230.0f) * 0.5f, (768.0f - 340.0f) * 0.5f};
// Click points are offsets from the window's corner, which lies at (397, 214); the close button is
// thus at (613, 226).
constexpr engine::Vec2 clan_close = clan_at + engine::Vec2{216.0f, 12.0f};
constexpr engine::Vec2 members_tab = clan_at + engine::Vec2{110.0f, 50.0f};
constexpr engine::Vec2 notice_tab = clan_at + engine::Vec2{180.0f, 50.0f};

test::WindowTestApp clan_app() {
    return test::WindowTestApp([](engine::TestApp& a) { a.insert_resource(test::tooltip_game_data()); });
}

Clan sample_clan() {
    Clan clan;
    clan.name = "Ravens";
    clan.description = "Night flyers";
    clan.level.value = 2;
    clan.points.value = 1500;
    clan.money.value = 42;
    for (const auto& [name, position] :
         {std::pair{"Aria", ClanMemberPosition::Master}, std::pair{"Bram", ClanMemberPosition::Junior}}) {
        ClanMember member;
        member.name = name;
        member.position = position;
        clan.members.push_back(member);
    }
    return clan;
}

// Gives the player both components of a member, the clan and the player's own place in it.
// `insert` replaces a component that is already there, so the function also serves to join again
// after `Clan` alone was removed.
void join_clan(test::WindowTestApp& app, engine::Entity player) {
    ClanMembership membership;
    membership.position = ClanMemberPosition::Master;
    membership.contribution.value = 77;
    app.world().insert(player, sample_clan());
    app.world().insert(player, std::move(membership));
}

bool clan_open(test::WindowTestApp& app) {
    return app.world().resource<UiStateWindows>()->clan_open;
}

TEST(SocialWindowPixels, clan_without_a_clan_a_small_window_says_where_to_found_one_and_both_its_closes_work) {
    test::WindowTestApp app = clan_app();
    app.load();
    (void)test::spawn_hud_player(app.world(), test::HudCharacter{});
    app.key(engine::KeyCode::N, engine::GuiModifiers{.alt = true});
    app.frames(2);
    ASSERT_TRUE(clan_open(app));
    const engine::Rect window = app.window_rect("Clan###no_clan");
    // Centred on the 1024 × 768 screen: 512 - 130 = 382 and 384 - 90 = 294, with 130 being half
    // the width of 260.
    EXPECT_EQ(window.min, (engine::Vec2{1024.0f * 0.5f - 130.0f, 768.0f * 0.5f - 90.0f}));
    EXPECT_EQ(window.width(), 260.0f);
    ASSERT_TRUE(app.draw_png("clan_none").has_value());

    // The small window's controls are aimed at by the toolkit's frame height: "Close" is half a
    // line and 6 units above the bottom edge, the close box half a line below the top edge.
    const float line = ImGui::GetFrameHeight();
    app.click(engine::Vec2{window.min.x + 25.0f, window.max.y - line * 0.5f - 6.0f}); // "Close"
    EXPECT_FALSE(clan_open(app));

    app.key(engine::KeyCode::N, engine::GuiModifiers{.alt = true});
    app.frames(2);
    ASSERT_TRUE(clan_open(app));
    app.click(engine::Vec2{window.max.x - line * 0.5f - 2.0f, window.min.y + line * 0.5f}); // the close box
    EXPECT_FALSE(clan_open(app));
}

TEST(SocialWindowPixels, clan_with_a_clan_the_dialog_shows_its_pages_and_button_10_closes_it) {
    test::WindowTestApp app = clan_app();
    app.load();
    const engine::Entity player = test::spawn_hud_player(app.world(), test::HudCharacter{});
    join_clan(app, player);
    app.world().resource_mut<UiStateWindows>()->clan_open = true;
    app.frames(2);
    EXPECT_EQ(app.window_rect("Clan"), engine::Rect::from_min_size(clan_at, {230.0f, 340.0f}));
    EXPECT_EQ(app.window_rect("Clan###no_clan").width(), 0.0f);
    ASSERT_TRUE(app.draw_png("clan_information").has_value());

    app.click(members_tab);
    app.frame();
    ASSERT_TRUE(app.draw_png("clan_members").has_value());
    app.click(notice_tab);
    app.frame();
    ASSERT_TRUE(app.draw_png("clan_notice").has_value());

    // Losing the clan switches to the small window while the flag stays set.
    app.world().remove<Clan>(player);
    app.frame();
    EXPECT_TRUE(clan_open(app));
    EXPECT_GT(app.window_rect("Clan###no_clan").width(), 0.0f);
    // The dialog has to be back before the click: `clan_close` is at y = 226, above the small
    // window's top edge at 294, so without a clan the click would miss the window.
    join_clan(app, player);
    app.frame();
    app.click(clan_close);
    EXPECT_FALSE(clan_open(app));
}

// Both widgets carry id 36 and extent 10, so the result turns on the widget's type: the `ZListbox`
// gives its extent of 10, while the plain `Listbox` doesn't count and the page falls back to 1.
TEST(UiClan, member_list_pages_by_the_z_list_extent_or_one_row) {
    ZListbox zlist;
    zlist.id = 36;
    zlist.extent = 10;
    Dialog with_list;
    with_list.widgets.push_back(Widget{zlist});
    EXPECT_EQ(clan_member_page_size(with_list), 10);
    Listbox list;
    list.id = 36;
    list.extent = 10;
    Dialog without;
    without.widgets.push_back(Widget{list}); // not a z-list
    EXPECT_EQ(clan_member_page_size(without), 1);
}

// Dark (text) pixels inside the rectangle.
int dark_pixels(const test::WindowPixels& pixels, const engine::Rect& rect) {
    // Samples one pixel per unit, from the upper left corner up to but not including the far
    // edges; a 70 × 16 rectangle is 1120 samples. A pixel counts when red, green and blue are each
    // below 40, so a strong colour with one bright channel doesn't.
    int n = 0;
    for (float y = rect.min.y; y < rect.max.y; y += 1.0f) {
        for (float x = rect.min.x; x < rect.max.x; x += 1.0f) {
            const auto rgb = pixels.at({x, y});
            n += rgb[0] < 40 && rgb[1] < 40 && rgb[2] < 40 ? 1 : 0;
        }
    }
    return n;
}

// Over the generated data each caption of the information page is a word of its own that ends before
// the values' column at x = 88 (the position's name stands 40 units below its caption).
TEST(SocialWindowPixels, clan_information_captions_of_the_generated_data_end_before_their_values) {
    const auto app = test::generated_data_window_app();
    const engine::Entity player = test::spawn_hud_player(app->world(), test::HudCharacter{});
    join_clan(*app, player);
    app->world().resource_mut<UiStateWindows>()->clan_open = true;
    app->frames(2);
    const auto pixels = app->draw_png("clan_information_generated");
    ASSERT_TRUE(pixels.has_value()) << pixels.error().message();
    for (const float y : {73.0f, 94.0f, 115.0f, 135.0f, 187.0f, 208.0f, 248.0f}) {
        // The caption's area runs from x = 15 to 85 and the gap from 85 to 88, where the values
        // begin. A missing caption leaves the first area without dark pixels; one that is too long
        // runs on into the gap, and the second count is no longer 0.
        const engine::Rect caption = engine::Rect::from_min_size(clan_at + engine::Vec2{15.0f, y}, {70.0f, 16.0f});
        const engine::Rect gap = engine::Rect::from_min_size(clan_at + engine::Vec2{85.0f, y}, {3.0f, 16.0f});
        EXPECT_GT(dark_pixels(*pixels, caption), 4) << "the caption at " << y;
        EXPECT_EQ(dark_pixels(*pixels, gap), 0) << "the caption at " << y;
    }
}

TEST(SocialWindowPixels, clan_member_list_that_shrinks_below_its_scroll_position_shows_its_members_again) {
    test::WindowTestApp app = clan_app();
    app.load();
    const engine::Entity player = test::spawn_hud_player(app.world(), test::HudCharacter{});
    join_clan(app, player);
    Clan big = sample_clan();
    // 28 on top of the two of `sample_clan` make 30. Index 20, the row that comes first after
    // scrolling, is "Member18".
    for (int i = 0; i < 28; ++i) {
        ClanMember member;
        member.name = "Member" + std::to_string(i);
        member.position = ClanMemberPosition::Junior;
        big.members.push_back(member);
    }
    app.world().insert(player, big);
    app.world().resource_mut<UiStateWindows>()->clan_open = true;
    app.frames(2);
    app.click(members_tab);
    const engine::Rect first_row = engine::Rect::from_min_size(clan_at + engine::Vec2{10.0f, 75.0f}, {200.0f, 18.0f});
    // The wheel acts on what is under the pointer, so the pointer goes over the list first.
    app.move(first_row.center());
    app.frame();
    // 25 notches are five more than the 20 rows the list can move, so it ends at its limit
    // whatever the surplus.
    for (int notch = 0; notch < 25; ++notch) { // to the bottom of the 30 members: 20 rows down
        app.world().resource_mut<test::ScriptedGuiInput>()->next.emplace_back(
            engine::GuiScroll{engine::Vec2{0.0f, -1.0f}});
        app.frame();
    }
    app.move(engine::Vec2{5.0f, 5.0f});
    app.frames(2);
    const auto scrolled = app.draw_png("clan_members_scrolled");
    ASSERT_TRUE(scrolled.has_value()) << scrolled.error().message();
    EXPECT_GT(dark_pixels(*scrolled, first_row), 0) << "member 21 on the first row";

    // The clan shrinks to its two founders while the list is scrolled down.
    app.world().insert(player, sample_clan());
    app.frames(2);
    const auto shrunk = app.draw_png("clan_members_shrunk");
    ASSERT_TRUE(shrunk.has_value()) << shrunk.error().message();
    // A kept scroll position of 20 would start the page past both members and leave the first row
    // empty. A count above 0 therefore shows that the position was brought back into the shorter
    // list's range.
    EXPECT_GT(dark_pixels(*shrunk, first_row), 0) << "the first member on the first row";
}

// The create-clan window: where the toolkit put it, and its controls from there.
struct CreateClan {
    engine::Vec2 at;
    [[nodiscard]] engine::Vec2 name() const { return at + engine::Vec2{120.0f, 49.0f}; }
    [[nodiscard]] engine::Vec2 description() const { return at + engine::Vec2{120.0f, 75.0f}; }
    [[nodiscard]] engine::Vec2 first_foreground_cell() const { return at + engine::Vec2{25.0f, 110.0f}; }
    [[nodiscard]] engine::Vec2 first_background_cell() const { return at + engine::Vec2{25.0f, 170.0f}; }
    [[nodiscard]] engine::Vec2 background_bar_bottom() const { return at + engine::Vec2{173.0f, 200.0f}; }
    [[nodiscard]] engine::Vec2 create() const { return at + engine::Vec2{80.0f, 241.0f}; }
    [[nodiscard]] engine::Vec2 close() const { return at + engine::Vec2{180.0f, 241.0f}; }
};

// Gathers the message texts over the whole test and isn't emptied between steps, so the later
// checks look at the last entry or at the count.
struct MessageBoxTexts {
    std::vector<std::string> texts;
};
void collect_message_boxes(engine::EventIn<MessageBoxEvent> in, engine::Write<MessageBoxTexts> out) {
    for (const MessageBoxEvent& e : in.read()) {
        EXPECT_TRUE(e.modal);
        out->texts.push_back(e.message);
    }
}

test::WindowTestApp create_clan_app() {
    return test::WindowTestApp([](engine::TestApp& a) {
        a.insert_resource(test::tooltip_game_data());
        a.init_resource<MessageBoxTexts>();
        // Between the window and the message box, which takes the requests out.
        a.add_systems(
            engine::Update,
            engine::system<&collect_message_boxes>().after(&ui_create_clan_system).before(&ui_message_box_system));
    });
}

// `take()` hands over what was sent since the last call, so each check sees the requests of its
// own step. Messages of other kinds taken along with them are dropped.
std::vector<ClientMessage> clan_requests(testing::SentMessages& sent) {
    std::vector<ClientMessage> out;
    for (ClientMessage& m : sent.take()) {
        if (std::holds_alternative<cm::ClanCreate>(m.value)) {
            out.push_back(std::move(m));
        }
    }
    return out;
}

// The background comes first, as in `Premade`: `clan_create(7, 1)` is background picture 7 with
// foreground picture 1.
ClientMessage clan_create(std::uint16_t background, std::uint16_t foreground) {
    return ClientMessage{
        cm::ClanCreate{"Ravens", "Night flyers",
                       vosk_game_common::ClanMark{vosk_game_common::ClanMark::Premade{background, foreground}}}};
}

std::vector<std::string>& boxes(test::WindowTestApp& app) {
    return app.world().resource_mut<MessageBoxTexts>()->texts;
}

// Clicks OK on the open (modal) message box, which holds every other click until then.
void dismiss_message_box(test::WindowTestApp& app) {
    // The number in the box's window id isn't known here, so 0 to 15 are tried and the first box
    // with a width is taken. Its button is in the middle, 59 / 2 = 29.5 above the bottom edge. The
    // frame after the click lets the box go before the test clicks elsewhere.
    for (int i = 0; i < 16; ++i) {
        const engine::Rect r = app.window_rect("msgbox_" + std::to_string(i));
        if (r.width() > 0.0f) {
            app.click(engine::Vec2{r.min.x + r.width() * 0.5f, r.max.y - 59.0f * 0.5f});
            app.frame();
            return;
        }
    }
    ADD_FAILURE() << "no message box is open";
}

TEST(SocialWindowPixels, create_clan_opens_on_the_event_checks_the_input_in_order_and_sends_the_request) {
    test::WindowTestApp app = create_clan_app();
    testing::SentMessages sent(app);
    app.load();
    (void)test::spawn_hud_player(app.world(), test::HudCharacter{});
    send_event(app, ClanDialogEvent::Open);
    // The second event must leave the window open; an event that toggled it would close it again.
    send_event(app, ClanDialogEvent::Open);
    app.frames(2);
    ASSERT_TRUE(app.world().resource<UiStateWindows>()->create_clan_open);
    const CreateClan w{app.window_rect("Create Clan").min};
    EXPECT_EQ(app.window_rect("Create Clan").size(), (engine::Vec2{260.0f, 260.0f}));

    // Name and description are both empty here, yet a single box must come up, for the name. The
    // steps below meet the checks in their order: name, description, mark.
    app.click(w.create());
    app.frame();
    EXPECT_EQ(boxes(app), (std::vector<std::string>{"Name the clan."})) << "only the first missing input";
    dismiss_message_box(app);
    app.click(w.name());
    app.type("Ravens");
    app.frame();
    app.click(w.create());
    app.frame();
    EXPECT_EQ(boxes(app).back(), "Describe the clan.");
    dismiss_message_box(app);
    app.click(w.description());
    app.type("Night flyers");
    app.frame();

    app.click(w.create());
    app.frame();
    EXPECT_EQ(clan_requests(sent), (std::vector<ClientMessage>{clan_create(1, 1)})) << "the default pictures";
    EXPECT_EQ(boxes(app).size(), 2u);

    // The first cell of the first page is picture 0: no mark.
    app.click(w.first_foreground_cell());
    app.click(w.create());
    app.frame();
    EXPECT_EQ(boxes(app).back(), "Choose a mark.");
    EXPECT_TRUE(clan_requests(sent).empty());
    dismiss_message_box(app);

    // One row down, the background picker's first cell is picture 7 (7 columns).
    app.click(w.background_bar_bottom());
    app.click(w.first_background_cell());
    app.click(w.first_background_cell() + engine::Vec2{21.0f, 0.0f}); // picture 8: past the sheet, chooses nothing
    // Takes the foreground from picture 0 to picture 1, one cell of 21 units to the right; without
    // it the mark would still be refused. The background stays 7, since the click on picture 8
    // chose nothing.
    app.click(w.first_foreground_cell() + engine::Vec2{21.0f, 0.0f});
    app.frames(2);
    ASSERT_TRUE(app.draw_png("create_clan").has_value());
    app.click(w.create());
    EXPECT_EQ(clan_requests(sent), (std::vector<ClientMessage>{clan_create(7, 1)}));

    app.click(w.close());
    EXPECT_FALSE(app.world().resource<UiStateWindows>()->create_clan_open);
    // Nothing is typed or chosen after reopening, so the request can be complete only if the
    // inputs outlive the closed window.
    send_event(app, ClanDialogEvent::Open);
    app.frames(2);
    app.click(w.create());
    EXPECT_EQ(clan_requests(sent), (std::vector<ClientMessage>{clan_create(7, 1)}))
        << "the typed name and chosen pictures stay";
}

TEST(UiCreateClan, picker_geometry_comes_from_the_table_and_a_column_count_below_one_takes_seven) {
    test::WindowTestApp app;
    app.load();
    const UiResources& ui = *app.world().resource<UiResources>();
    struct Case {
        int columns;
        std::int32_t expected_columns;
        std::int32_t expected_scroll_end; // 8 pictures in each generated sheet
    };
    // The expected ends equal the picture rows, rounded up, plus one: 8 pictures in 7 columns need
    // 2 rows and give 3, in 8 columns 1 row and give 2. Column counts of 0 and -2 are replaced by
    // 7 and so give 3 as well.
    for (const Case& c : {Case{7, 7, 3}, Case{4, 4, 3}, Case{8, 8, 2}, Case{0, 7, 3}, Case{-2, 7, 3}}) {
        Dialog dialog;
        Table table;
        table.id = 40;
        table.extent = 3;
        table.column_count = c.columns;
        dialog.widgets.push_back(Widget{table});
        const ClanMarkPicker picker = clan_mark_picker(dialog, 40, ui, UiSpriteSheetType::ClanBack);
        EXPECT_EQ(picker.columns, c.expected_columns) << c.columns;
        EXPECT_EQ(picker.page_rows, 3);
        EXPECT_EQ(picker.pictures, 8u);
        EXPECT_EQ(picker.scroll_end(), c.expected_scroll_end) << c.columns;
    }
    // With no table of that id the picker takes 7 columns and 2 rows. A sheet with no pictures
    // still ends at 1, by the same sum: 0 rows plus one.
    const ClanMarkPicker none = clan_mark_picker(Dialog{}, 30, ui, UiSpriteSheetType::ClanCenter);
    EXPECT_EQ(none.columns, 7);
    EXPECT_EQ(none.page_rows, 2);
    EXPECT_EQ((ClanMarkPicker{7, 2, 0}.scroll_end()), 1) << "a sheet not loaded: the range is 0 to 1";
}

} // namespace
} // namespace vosk_client
