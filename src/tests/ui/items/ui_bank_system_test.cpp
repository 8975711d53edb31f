/*
 * Checks the bank's rules by calling them directly, then the bank window in a running app. BankApp
 * plays the banker's server: a request event makes the client send BankOpen, and the window opens
 * once the test replies with the stored items. Drags and menu choices become player commands,
 * which become client messages, and the items move when the server's reply arrives. The command
 * and message lists gather everything since they were last taken, so the tests empty them after
 * set-up before comparing exact contents.
 */
#include "src/ui/items/ui_bank_system.hpp"

#include <gtest/gtest.h>

#include "src/tests/ui/items/item_windows_test_app.hpp"
#include "src/ui/items/item_slot_rules.hpp"
#include "src/ui/items/ui_inventory_system.hpp"
#include "vosk-game-common/src/messages/client_message.hpp"
#include "vosk-game-common/src/messages/server_message.hpp"

namespace vosk_client {
namespace {

namespace gc = vosk_game_common;
namespace cm = gc::client_message;
namespace sm = gc::server_message;
using gc::InventoryPageType;
using gc::ItemSlot;
using Event = PlayerCommandEvent;
using Events = std::vector<PlayerCommandEvent>;
using Sent = std::vector<gc::ClientMessage>;

using test::potion_slot;

TEST(BankCells, tabs_cells_distance_and_what_a_cell_takes) {
    // A tab covers 40 slots, counted from id 31: 34 gives (34 - 31) * 40 = 120. An id past the
    // last tab, such as 35, falls back to offset 0.
    EXPECT_EQ(bank_tab_offset(31), 0u);
    EXPECT_EQ(bank_tab_offset(32), 40u);
    EXPECT_EQ(bank_tab_offset(34), 120u);
    EXPECT_EQ(bank_tab_offset(35), 0u);
    EXPECT_EQ(bank_cell_position(0), (engine::Vec2{10.0f, 50.0f}));
    // Rows hold 8 cells at a pitch of 41. Cell 39 is 4 * 8 + 7, so it sits in column 7 of row 4,
    // at (297, 214).
    EXPECT_EQ(bank_cell_position(39), (engine::Vec2{10.0f + 7 * 41.0f, 50.0f + 4 * 41.0f}));

    const engine::Vec3 npc{1000.0f, 2000.0f, 0.0f};
    EXPECT_FALSE(bank_npc_too_far(npc + engine::Vec3{999.0f, 0.0f, 0.0f}, npc));
    EXPECT_TRUE(bank_npc_too_far(npc + engine::Vec3{0.0f, -1000.5f, 0.0f}, npc));
    // The flat distance is about 849, within the limit of 1000, although the height alone would
    // exceed it.
    EXPECT_FALSE(bank_npc_too_far(npc + engine::Vec3{600.0f, 600.0f, 5000.0f}, npc)) << "height does not count";

    // Of these four sources only an inventory page slot is accepted. An item already in the bank
    // is refused too, so dropping it on another bank cell deposits nothing.
    EXPECT_TRUE(bank_drag_accepts(DragAndDropId{DragAndDropId::Inventory{potion_slot}}));
    EXPECT_FALSE(bank_drag_accepts(DragAndDropId{DragAndDropId::Inventory{ItemSlot{ItemSlot::Equipment{}}}}))
        << "a worn item";
    EXPECT_FALSE(bank_drag_accepts(DragAndDropId{DragAndDropId::Hotbar{0, 0}}));
    EXPECT_FALSE(bank_drag_accepts(DragAndDropId{DragAndDropId::Bank{3}}));
}

struct BankApp : test::ItemWindowsApp {
    // Sends the request and lets the client react, but gives no answer, so a test can look at the
    // state in between.
    void open_request(std::size_t server_id) {
        app.world().resource_mut<engine::Events<BankEvent>>()->send(
            BankEvent{BankEvent::OpenBankFromClientEntity{gc::ClientEntityId{server_id}}});
        app.frames(2);
    }
    // Asks the banker and answers with the bank: the sword in slot 0, 20 potions in slot 41.
    void open() {
        // 9 is the banker's server id in the fixture.
        open_request(9);
        server.reply(gc::ServerMessage{sm::BankSetItems{{{0, test::sword()}, {41, test::potion(20)}}}});
        // The answer must be applied first, since opening the bank also opens the inventory.
        // open_inventory() then places that window clear of the bank.
        app.frames(3);
        open_inventory();
    }
    const UiStateWindows& flags() { return *app.world().resource<UiStateWindows>(); }
    // Counts cells within the tab on show, so cell 1 is slot 1 on the first tab and slot 41 on the
    // second. `this->` is needed because the parameter hides the inherited cell().
    engine::Vec2 bank_cell(std::size_t cell) { return this->cell("Bank", bank_cell_position(cell)); }
};

TEST(UiBank, opens_when_the_server_answers_a_bankers_request) {
    BankApp t;
    t.open_request(9);
    EXPECT_EQ(t.take_sent(), (Sent{gc::ClientMessage{cm::BankOpen{}}}));
    EXPECT_FALSE(t.flags().bank_open) << "not before the answer";

    t.open_request(12); // names no entity
    EXPECT_TRUE(t.take_sent().empty());

    t.server.reply(gc::ServerMessage{sm::BankSetItems{{{0, test::sword()}, {41, test::potion(20)}}}});
    t.app.frames(3);
    EXPECT_TRUE(t.flags().bank_open);
    EXPECT_TRUE(t.flags().inventory_open) << "the inventory opens beside it";
    t.open_inventory(); // clear of the bank
    const engine::Rect bank = t.app.window_rect("Bank");
    // Centred on a 1024 by 768 screen, then shifted 120 to the left: the corner is at (217, 239).
    EXPECT_EQ(bank.min, (engine::Vec2{(1024.0f - 350.0f) * 0.5f - 120.0f, (768.0f - 290.0f) * 0.5f}));
    EXPECT_TRUE(t.tooltip_at(t.bank_cell(0)));
    EXPECT_FALSE(t.tooltip_at(t.bank_cell(1)));
    t.app.click(bank.min + engine::Vec2{10.0f + 80.0f + 39.0f, 24.0f + 10.0f}); // the second tab: 40 … 79
    t.app.frames(2);
    EXPECT_TRUE(t.tooltip_at(t.bank_cell(1))) << "slot 41";
    EXPECT_FALSE(t.tooltip_at(t.bank_cell(0)));
}

TEST(UiBank, deposit_by_dropping_and_withdraw_from_the_menu_move_items_when_the_server_answers) {
    BankApp t;
    t.open();
    (void)t.take_commands();
    (void)t.take_sent();
    t.show_consumables();
    const engine::Vec2 potion = t.cell("Inventory", inventory_grid_position(0, false));
    // The cell dropped on is not part of the request. The server picks the slot, so the potions
    // turn up in cell 2 although they were dropped on cell 7.
    t.drag(potion, t.bank_cell(7));
    t.app.frame();
    EXPECT_EQ(t.take_commands(), (Events{Event{Event::BankDepositItem{potion_slot}}}));
    EXPECT_EQ(t.take_sent(), (Sent{gc::ClientMessage{cm::BankDepositItem{potion_slot, test::potion(5), false}}}));
    EXPECT_TRUE(t.tooltip_at(potion)) << "the potion stays until the server answers";
    t.server.reply(gc::ServerMessage{sm::BankTransaction{potion_slot, std::nullopt, std::nullopt, 2, test::potion(5)}});
    t.app.frames(2);
    EXPECT_FALSE(t.tooltip_at(potion));
    EXPECT_TRUE(t.tooltip_at(t.bank_cell(2)));

    t.right_click(t.bank_cell(0));
    t.click_menu_entry(0, 1);
    t.app.frame();
    EXPECT_EQ(t.take_commands(), (Events{Event{Event::BankWithdrawItem{0}}}));
    // The command names just the bank slot; the message adds the item the client knows to be
    // there.
    EXPECT_EQ(t.take_sent(), (Sent{gc::ClientMessage{cm::BankWithdrawItem{0, test::sword(), false}}}));
    EXPECT_FALSE(t.menu_open()) << "choosing closes the menu";

    // A worn item is refused.
    t.app.world().get_mut<gc::Equipment>(t.player)->equipped_items[0] =
        gc::EquipmentItem{{vosk_data::ItemType::Face, 1}};
    t.app.frames(2);
    // The worn item is on another tab of the inventory window, which still shows the pages with
    // the potions.
    t.app.click(t.app.window_rect("Inventory").min + engine::Vec2{40.0f, 40.0f}); // the items tab
    t.drag(t.cell("Inventory", {18, 66}), t.bank_cell(9));
    t.app.frame();
    EXPECT_TRUE(t.take_commands().empty());
}

// A stack the server used up, or a bank slot it filled anew, while the player dragged it is
// neither deposited nor withdrawn.
TEST(UiBank, a_drag_whose_slot_the_server_changes_meanwhile_asks_for_nothing) {
    const gc::ServerMessage potions_used_up{sm::UpdateInventory{{{potion_slot, std::nullopt}}, std::nullopt}};
    // The slot is refilled, not emptied, so a check that it still holds something would not be
    // enough: the item has to be the one that was picked up.
    const gc::ServerMessage sword_replaced{sm::BankUpdateItems{{{0, test::potion(3)}}}};
    struct Case {
        const char* what;
        bool deposit; // the potions onto the bank, else the bank's sword onto the inventory
        std::optional<gc::ServerMessage> meanwhile;
        Events expected;
    };
    const std::vector<Case> cases = {
        {"deposit", true, std::nullopt, {Event{Event::BankDepositItem{potion_slot}}}},
        {"deposit of a stack used up", true, potions_used_up, {}},
        {"withdrawal", false, std::nullopt, {Event{Event::BankWithdrawItem{0}}}},
        {"withdrawal of a slot filled anew", false, sword_replaced, {}},
    };
    // A fresh app for each case keeps one case's slot changes out of the next.
    for (const Case& c : cases) {
        BankApp t;
        t.open();
        t.show_consumables();
        (void)t.take_commands();
        const engine::Vec2 potion = t.cell("Inventory", inventory_grid_position(0, false));
        // The withdrawn sword is dropped on a free cell, and the expected command names only the
        // bank slot it came from.
        const engine::Vec2 empty = t.cell("Inventory", inventory_grid_position(1, false));
        std::function<void()> meanwhile;
        // Without a server message the function stays empty, and the drag runs undisturbed. Those
        // two cases show that the same gestures do produce a command.
        if (c.meanwhile) {
            meanwhile = [&] { t.server.reply(*c.meanwhile); };
        }
        t.drag(c.deposit ? potion : t.bank_cell(0), c.deposit ? t.bank_cell(7) : empty, meanwhile);
        t.app.frame();
        EXPECT_EQ(t.take_commands(), c.expected) << c.what;
    }
}

TEST(UiBank, walking_away_from_the_banker_closes_it_and_forgets_the_banker) {
    BankApp t;
    t.open();
    // Sets the position directly and runs two frames, so that the distance check sees the new
    // place.
    const auto walk_to = [&](float x, float y, float z) {
        t.app.world().get_mut<Position>(t.player)->position = engine::Vec3{x, y, z};
        t.app.frames(2);
    };
    const engine::Vec3 npc = t.app.world().get<Position>(t.banker)->position;
    walk_to(npc.x + 999.0f, npc.y, npc.z + 3000.0f);
    EXPECT_TRUE(t.flags().bank_open);
    walk_to(npc.x + 1000.5f, npc.y, npc.z);
    EXPECT_FALSE(t.flags().bank_open);
    EXPECT_TRUE(t.flags().inventory_open);

    // The player still stands 1000.5 away. Show names no banker, so the window stays open only if
    // the earlier one was forgotten; otherwise the distance would close it again.
    t.app.world().resource_mut<engine::Events<BankEvent>>()->send(BankEvent{BankEvent::Show{}});
    t.app.frames(2);
    EXPECT_TRUE(t.flags().bank_open) << "no banker to be near";

    t.app.click(t.app.window_rect("Bank").min + engine::Vec2{336.0f, 11.0f}); // close
    EXPECT_FALSE(t.flags().bank_open);
}

} // namespace
} // namespace vosk_client
