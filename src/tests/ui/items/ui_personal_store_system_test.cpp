/*
 * Drives a player's shopping at another character's stall through its window and checks the
 * messages that leave the client. A spawned seller waits within reach, an event opens the store,
 * and the test plays the server by replying with item lists and trades. A purchase takes two
 * steps, a double click that raises a confirmation and an OK that sends the request, and several
 * tests change the store between the two. Sent messages and message boxes pile up until they are
 * taken, so a check depends on what was drained before it.
 */
#include "src/ui/items/ui_personal_store_system.hpp"

#include <gtest/gtest.h>

#include "src/resources/client_entity_list.hpp"
#include "src/tests/ui/items/item_windows_test_app.hpp"
#include "vosk-game-common/src/messages/client_message.hpp"
#include "vosk-game-common/src/messages/server_message.hpp"

namespace vosk_client {
namespace {

namespace gc = vosk_game_common;
namespace cm = gc::client_message;
namespace sm = gc::server_message;
using Status = gc::PersonalStoreTransactionStatus;
using Sent = std::vector<gc::ClientMessage>;
using Texts = std::vector<std::string>;

constexpr std::size_t seller_server_id = 13;
const gc::ClientEntityId seller_id{seller_server_id};

// Cells run in rows of five, 41 points apart both ways. Cell 29 is column 4 of row 5, so x = 10 +
// 4 * 41 = 174 and y = 54 + 5 * 41 = 259.
TEST(PersonalStoreCells, cells_and_distance) {
    EXPECT_EQ(personal_store_cell_position(0), (engine::Vec2{10.0f, 54.0f}));
    EXPECT_EQ(personal_store_cell_position(4), (engine::Vec2{174.0f, 54.0f}));
    EXPECT_EQ(personal_store_cell_position(29), (engine::Vec2{174.0f, 259.0f}));
    EXPECT_FALSE(personal_store_too_far({1100.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f})) << "exactly 1100 keeps it";
    EXPECT_TRUE(personal_store_too_far({0.0f, 1100.01f, 0.0f}, {0.0f, 0.0f, 0.0f}));
    // 660 and 880 make a flat distance of exactly 1100, so counting the height of -5000 would push
    // this over the limit.
    EXPECT_FALSE(personal_store_too_far({660.0f, 880.0f, -5000.0f}, {0.0f, 0.0f, 0.0f})) << "height does not count";
}

// Adds a seller with a stall to the item-window world. Call open() before answer_list(): the goods
// come only with the server's reply.
struct StallApp : test::ItemWindowsApp {
    engine::Entity seller;

    StallApp() {
        engine::World& world = app.world();
        // The offset (600, 800) is 1000 units on the ground, inside the 1100 limit, so the store
        // does not close by itself for distance.
        const engine::Vec3 at = world.get<Position>(player)->position + engine::Vec3{600.0f, 800.0f, 0.0f};
        seller = world.spawn(ClientEntity{seller_id, ClientEntityType::Character}, PersonalStore{"Fine Blades", 0},
                             Position{at});
        // Registered under the same id that the store messages carry for this seller.
        world.resource_mut<ClientEntityList>()->add(seller_id, seller);
        app.frame();
    }
    // Sends the open event directly instead of clicking on the seller. After the two frames the
    // list request is out and, if the seller has a store, the window shows.
    void open() {
        app.world().resource_mut<engine::Events<PersonalStoreEvent>>()->send(
            PersonalStoreEvent{PersonalStoreEvent::OpenEntityStore{seller}});
        app.frames(2);
    }
    // The store's answer to the list request: the sword at 500 in slot 0, slot 5 twice (the
    // potions at 40 win), a slot past the end, and wanted plate mail at 900 in slot 2.
    void answer_list() {
        // The first list holds goods for sale, the second the wanted items. They fill different
        // slots (0 and 5 against 2), so a tooltip check also tells which tab is showing.
        server.reply(gc::ServerMessage{sm::PersonalStoreItemList{{{0, test::sword(), gc::Money{500}},
                                                                  {5, test::arrows(10), gc::Money{7}},
                                                                  {5, test::potion(4), gc::Money{40}},
                                                                  {30, test::plate_mail(), gc::Money{1}}},
                                                                 {{2, test::plate_mail(), gc::Money{900}}}}});
        app.frames(3);
    }
    // A closed window reports a rectangle without width.
    [[nodiscard]] bool shown() { return app.window_rect("Personal Store").width() > 0.0f; }
    // Both tabs share one grid, so the same n means a sale slot or a wanted slot depending on the
    // open tab.
    engine::Vec2 good(std::size_t n) { return cell("Personal Store", personal_store_cell_position(n)); }
    void click_wanted_tab() {
        // The point (102, 38) from the window's corner.
        app.click(app.window_rect("Personal Store").min + engine::Vec2{10.0f + 62.0f + 30.0f, 38.0f});
    }
    [[nodiscard]] std::vector<std::string> message_boxes() { return take_store_message_boxes(); }
    // OK of the confirmation open now, then the frames its command and event take.
    void confirm() {
        // A failed ASSERT returns from this helper only, so the calling test carries on and its
        // later checks may fail too.
        const engine::Rect box = app.window_rect("msgbox_0");
        ASSERT_GT(box.width(), 0.0f) << "a confirmation shows";
        // A quarter of the way across and 29.5 points above the bottom edge, taken from the box's
        // own rectangle so that the click follows its size.
        app.click(engine::Vec2{box.min.x + box.width() * 0.25f, box.max.y - 59.0f * 0.5f});
        app.frames(3);
    }
};

TEST(UiPersonalStore, opening_asks_for_the_list_and_a_confirmed_double_click_buys) {
    StallApp t;
    (void)t.take_sent();
    t.open();
    EXPECT_EQ(t.take_sent(), (Sent{gc::ClientMessage{cm::PersonalStoreListItems{seller_id}}}));
    ASSERT_TRUE(t.shown());
    EXPECT_FALSE(t.tooltip_at(t.good(0))) << "empty until the answer";
    t.answer_list();
    EXPECT_TRUE(t.tooltip_at(t.good(0)));
    EXPECT_TRUE(t.tooltip_at(t.good(5)));
    EXPECT_FALSE(t.tooltip_at(t.good(2)));

    // Slot 5 came twice in the answer, first arrows at 7 and then potions at 40. The price in the
    // question shows which entry was kept.
    t.double_click(t.good(5));
    EXPECT_EQ(t.message_boxes(), Texts{"Are you sure you want to buy Potion for 40 Dada?"}) << "the later entry wins";
    EXPECT_TRUE(t.take_sent().empty()) << "nothing before the confirmation";
    t.confirm();
    EXPECT_EQ(t.take_sent(), (Sent{gc::ClientMessage{cm::PersonalStoreBuyItem{seller_id, 5, test::potion(4)}}}));

    // The wanted tab: the owner's wish, not for sale.
    t.click_wanted_tab();
    t.app.frames(2);
    EXPECT_TRUE(t.tooltip_at(t.good(2)));
    EXPECT_FALSE(t.tooltip_at(t.good(0)));
    // A double click on a wanted item must not raise a confirmation, so there is no way from here
    // to a purchase.
    t.double_click(t.good(2));
    EXPECT_TRUE(t.message_boxes().empty());
}

TEST(UiPersonalStore, trades_update_the_open_stores_lists_and_keep_their_prices) {
    StallApp t;
    t.open();
    t.answer_list();
    (void)t.take_sent();
    // The sword sold out, the potions' stack shrank, an empty slot stays empty.
    t.server.reply(gc::ServerMessage{sm::PersonalStoreTransaction{
        Status::BoughtFromStore, seller_id, {{0, std::nullopt}, {5, test::potion(1)}, {7, test::sword()}}}});
    // The transaction carries items but no prices. Slot 5 keeps its listed 40 with the smaller
    // stack, while the sword for slot 7 has no listed entry to update and is dropped.
    t.app.frames(3);
    EXPECT_FALSE(t.tooltip_at(t.good(0)));
    EXPECT_FALSE(t.tooltip_at(t.good(7)));
    t.double_click(t.good(5));
    EXPECT_EQ(t.message_boxes(), Texts{"Are you sure you want to buy Potion for 40 Dada?"});
    t.confirm();
    // The request names the stack as it is after the trade, one potion and not the four first
    // listed.
    EXPECT_EQ(t.take_sent(), (Sent{gc::ClientMessage{cm::PersonalStoreBuyItem{seller_id, 5, test::potion(1)}}}));

    // The owner no longer wants plate mail.
    t.server.reply(gc::ServerMessage{sm::PersonalStoreTransaction{Status::NoMoreNeed, seller_id, {{2, std::nullopt}}}});
    // NoMoreNeed acts on the wanted list, so the check has to switch tabs before it looks at slot
    // 2.
    t.app.frames(3);
    t.click_wanted_tab();
    t.app.frames(2);
    EXPECT_FALSE(t.tooltip_at(t.good(2)));
}

TEST(UiPersonalStore, closes_and_forgets_when_the_store_ends_the_player_leaves_or_the_button_is_clicked) {
    StallApp t;
    t.open();
    t.answer_list();
    const engine::Vec3 stall = t.app.world().get<Position>(t.seller)->position;
    const auto walk_to = [&](float dx, float dy) {
        // The player is also put 2000 above the stall, so the steps at 1090 and 1110 only pass if
        // height is ignored.
        t.app.world().get_mut<Position>(t.player)->position = stall + engine::Vec3{dx, dy, 2000.0f};
        t.app.frames(2);
    };
    walk_to(0.0f, 1090.0f);
    EXPECT_TRUE(t.shown());
    walk_to(-1110.0f, 0.0f);
    EXPECT_FALSE(t.shown());
    walk_to(0.0f, 0.0f);

    // The close button; opening again asks again and starts from empty lists.
    t.open();
    (void)t.take_sent();
    t.answer_list();
    // (216, 13) from the window's corner is the close button.
    t.app.click(t.app.window_rect("Personal Store").min + engine::Vec2{216.0f, 13.0f});
    t.app.frame();
    EXPECT_FALSE(t.shown());
    t.open();
    // Closing discards the lists, so the same seller is asked again and slot 0 stays empty until a
    // new answer.
    EXPECT_EQ(t.take_sent(), (Sent{gc::ClientMessage{cm::PersonalStoreListItems{seller_id}}}));
    EXPECT_FALSE(t.tooltip_at(t.good(0)));

    // A confirmation that arrives after the store closed buys nothing.
    t.answer_list();
    t.double_click(t.good(0));
    // The confirmation is already up when the store component goes. The window closes but the box
    // stays, which lets confirm() still press OK.
    t.app.world().remove<PersonalStore>(t.seller);
    t.app.frames(2);
    EXPECT_FALSE(t.shown()) << "the owner closed his store";
    t.confirm();
    EXPECT_TRUE(t.take_sent().empty());

    // A character without a store does not open one.
    t.open();
    EXPECT_FALSE(t.shown());
}

TEST(UiPersonalStore, a_confirmation_buys_only_what_the_open_store_still_lists_in_that_slot) {
    StallApp t;
    t.open();
    t.answer_list();
    t.double_click(t.good(0));
    EXPECT_EQ(t.message_boxes(), Texts{"Are you sure you want to buy Short Sword for 500 Dada?"});
    // Before the answer, the player turns to another stall, which sells plate mail in slot 0.
    const gc::ClientEntityId other_id{14};
    // Placed on the player's own position, so distance cannot close this second stall.
    const engine::Entity other =
        t.app.world().spawn(ClientEntity{other_id, ClientEntityType::Character}, PersonalStore{"Heavy Mail", 0},
                            Position{t.app.world().get<Position>(t.player)->position});
    t.app.world().resource_mut<ClientEntityList>()->add(other_id, other);
    t.app.world().resource_mut<engine::Events<PersonalStoreEvent>>()->send(
        PersonalStoreEvent{PersonalStoreEvent::OpenEntityStore{other}});
    t.app.frames(2);
    // Slot 0 is filled here too, but with another item, so matching on the slot number alone would
    // buy plate mail on the sword's confirmation.
    t.server.reply(gc::ServerMessage{sm::PersonalStoreItemList{{{0, test::plate_mail(), gc::Money{90000}}}, {}}});
    t.app.frames(3);
    (void)t.take_sent();
    t.confirm();
    EXPECT_TRUE(t.take_sent().empty()) << "the sword is not for sale here";

    // The same entry still listed: the purchase goes out; sold meanwhile, it does not.
    t.double_click(t.good(0));
    t.confirm();
    EXPECT_EQ(t.take_sent(), (Sent{gc::ClientMessage{cm::PersonalStoreBuyItem{other_id, 0, test::plate_mail()}}}));
    t.double_click(t.good(0));
    // The sale arrives between the double click and the OK, so the entry is gone by the time the
    // confirmation is checked.
    t.server.reply(
        gc::ServerMessage{sm::PersonalStoreTransaction{Status::BoughtFromStore, other_id, {{0, std::nullopt}}}});
    t.app.frames(3);
    t.confirm();
    EXPECT_TRUE(t.take_sent().empty());
}

// A confirmation names one seller and one price: the same item in the same slot of another stall,
// or at another price, is not what the player agreed to pay.
TEST(UiPersonalStore, a_confirmation_buys_only_from_the_store_and_at_the_price_it_named) {
    StallApp t;
    t.open();
    t.answer_list();
    t.double_click(t.good(5));
    EXPECT_EQ(t.message_boxes(), Texts{"Are you sure you want to buy Potion for 40 Dada?"});
    const gc::ClientEntityId other_id{14};
    const engine::Entity other =
        t.app.world().spawn(ClientEntity{other_id, ClientEntityType::Character}, PersonalStore{"Dear Potions", 0},
                            Position{t.app.world().get<Position>(t.player)->position});
    t.app.world().resource_mut<ClientEntityList>()->add(other_id, other);
    t.app.world().resource_mut<engine::Events<PersonalStoreEvent>>()->send(
        PersonalStoreEvent{PersonalStoreEvent::OpenEntityStore{other}});
    t.app.frames(2);
    // Slot, item, stack and price all match the first stall, which leaves the seller as the only
    // difference.
    t.server.reply(gc::ServerMessage{sm::PersonalStoreItemList{{{5, test::potion(4), gc::Money{40}}}, {}}});
    t.app.frames(3);
    (void)t.take_sent();
    t.confirm();
    EXPECT_TRUE(t.take_sent().empty()) << "another seller";

    // The same stall lists the potions again at a higher price before the player confirms.
    t.double_click(t.good(5));
    EXPECT_EQ(t.message_boxes(), Texts{"Are you sure you want to buy Potion for 40 Dada?"});
    // A second list for the open store replaces the first without reopening it. Only the price
    // differs from what the box quoted, 4000 against 40.
    t.server.reply(gc::ServerMessage{sm::PersonalStoreItemList{{{5, test::potion(4), gc::Money{4000}}}, {}}});
    t.app.frames(3);
    t.confirm();
    EXPECT_TRUE(t.take_sent().empty()) << "another price";
}

} // namespace
} // namespace vosk_client
