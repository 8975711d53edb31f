/*
 * Checks the inventory window from two sides: pure functions that decide what a drop, a menu, a
 * double click or a saved layout means, and a running app driven by mouse input and server
 * replies. In the app tests a click or drag on a computed cell raises command events, these become
 * client messages, and what the player holds changes once a server reply is applied. Commands and
 * messages collect in the fixture, so tests drain them with take_commands before the step they
 * measure. Whether a cell shows something is judged by the tooltip at its place.
 */
#include "src/ui/items/ui_inventory_system.hpp"

#include <gtest/gtest.h>

#include "src/settings/config_saver.hpp"
#include "src/tests/ui/items/item_windows_test_app.hpp"
#include "src/ui/items/item_slot_rules.hpp"
#include "vosk-game-common/src/messages/client_message.hpp"
#include "vosk-game-common/src/messages/server_message.hpp"

namespace vosk_client {
namespace {

namespace gc = vosk_game_common;
namespace cm = gc::client_message;
namespace sm = gc::server_message;
using gc::InventoryPageType;
using gc::ItemSlot;
using vosk_data::AmmoIndex;
using vosk_data::EquipmentIndex;
using vosk_data::VehiclePartIndex;
using Event = PlayerCommandEvent;
using Events = std::vector<PlayerCommandEvent>;

// The index is the slot's own number on the page, which commands carry; the grid position that
// shows it can differ once the player has rearranged the page.
ItemSlot page_slot(InventoryPageType page, std::size_t index) {
    return ItemSlot{ItemSlot::Inventory{page, index}};
}
ItemSlot worn(EquipmentIndex index) {
    return ItemSlot{ItemSlot::Equipment{index}};
}
DragAndDropId from(ItemSlot slot) {
    return DragAndDropId{DragAndDropId::Inventory{slot}};
}

using test::sword_slot;
// The pure functions get slots and never see an item, so these only have to name places; whether
// something lies there does not matter to them.
const ItemSlot mail_slot = page_slot(InventoryPageType::Equipment, 1);
using test::potion_slot;
const ItemSlot arrow_slot = page_slot(InventoryPageType::Materials, 0);
const ItemSlot engine_slot = page_slot(InventoryPageType::Vehicles, 0);

// One drop to judge. command is what the game is asked for, move_from the slot index that changes
// places within the page; no case sets both. With accepted false neither is compared.
struct DropCase {
    const char* what;
    ItemSlot cell;
    DragAndDropId dropped;
    bool accepted;
    std::optional<Event> command;
    std::optional<std::size_t> move_from;
};

TEST(InventoryCells, what_a_drop_on_each_kind_of_cell_asks_for) {
    const ItemSlot weapon = worn(EquipmentIndex::Weapon);
    // Wearing names the source slot alone: the sword let go on the ring position still gives
    // EquipEquipment{sword_slot}, without the position it landed on.
    const ItemSlot ring = worn(EquipmentIndex::Ring);
    const ItemSlot throw_ammo{ItemSlot::Ammo{AmmoIndex::Throw}};
    const ItemSlot engine_position{ItemSlot::Vehicle{VehiclePartIndex::Engine}};
    // The 42 has to come back unchanged in BankWithdrawItem{42}; the page slot under the mouse is
    // not part of that command.
    const DragAndDropId bank_item{DragAndDropId::Bank{42}};
    const std::vector<DropCase> cases = {
        {"same page: only the shown order changes", page_slot(InventoryPageType::Equipment, 2),
         from(page_slot(InventoryPageType::Equipment, 7)), true, std::nullopt, 7},
        {"onto its own cell: still a move", sword_slot, from(sword_slot), true, std::nullopt, 0},
        {"another page is refused", sword_slot, from(potion_slot), false, std::nullopt, std::nullopt},
        {"a worn item onto a page cell takes it off", mail_slot, from(weapon), true,
         Event{Event::UnequipEquipment{EquipmentIndex::Weapon}}, std::nullopt},
        {"a worn item onto another worn position does nothing", ring, from(weapon), true, std::nullopt, std::nullopt},
        {"an Equipment-page item onto any worn position wears it", ring, from(sword_slot), true,
         Event{Event::EquipEquipment{sword_slot}}, std::nullopt},
        {"a consumable onto a worn position is refused", weapon, from(potion_slot), false, std::nullopt, std::nullopt},
        {"materials onto an ammunition position load them", throw_ammo, from(arrow_slot), true,
         Event{Event::EquipAmmo{arrow_slot}}, std::nullopt},
        {"loaded ammunition onto the Materials page unloads it", arrow_slot,
         from(ItemSlot{ItemSlot::Ammo{AmmoIndex::Bullet}}), true, Event{Event::UnequipAmmo{AmmoIndex::Bullet}},
         std::nullopt},
        {"a Vehicles-page item onto a part position fits it", engine_position, from(engine_slot), true,
         Event{Event::EquipVehicle{engine_slot}}, std::nullopt},
        {"a fitted part onto the Vehicles page removes it", engine_slot, from(engine_position), true,
         Event{Event::UnequipVehicle{VehiclePartIndex::Engine}}, std::nullopt},
        {"a bank item onto a page cell withdraws it", potion_slot, bank_item, true, Event{Event::BankWithdrawItem{42}},
         std::nullopt},
        {"a bank item onto a worn position is refused", weapon, bank_item, false, std::nullopt, std::nullopt},
        {"a hotbar entry is refused everywhere", sword_slot, DragAndDropId{DragAndDropId::Hotbar{0, 1}}, false,
         std::nullopt, std::nullopt},
    };
    for (const DropCase& c : cases) {
        EXPECT_EQ(inventory_cell_accepts(c.cell, c.dropped), c.accepted) << c.what;
        // inventory_drop is asked only about pairs the cell has accepted, so a refused pair ends
        // here with no claim about its result.
        if (!c.accepted) {
            continue;
        }
        const InventoryDrop drop = inventory_drop(c.cell, c.dropped);
        EXPECT_EQ(drop.command, c.command) << c.what;
        // Both halves are compared, so the same-page case must give move_from 7 and also no
        // command.
        EXPECT_EQ(drop.move_from, c.move_from) << c.what;
    }
}

// The menu depends on the kind of cell and, for page slots, on the bank: Deposit goes in the
// middle, which pushes Drop from index 1 to index 2.
TEST(InventoryCells, context_menus_and_double_clicks_by_kind_of_cell) {
    // Reduces the entries to their labels in menu order, so one comparison covers the wording, the
    // order and the number of entries.
    const auto labels = [](const ItemSlot& cell, bool bank_open) {
        std::vector<std::string_view> out;
        for (const InventoryMenuEntry& entry : inventory_menu_entries(cell, bank_open)) {
            out.push_back(entry.label);
        }
        return out;
    };
    using Labels = std::vector<std::string_view>;
    EXPECT_EQ(labels(potion_slot, true), (Labels{"Use", "Deposit", "Drop"}));
    EXPECT_EQ(labels(potion_slot, false), (Labels{"Use", "Drop"}));
    EXPECT_EQ(labels(sword_slot, false), (Labels{"Equip", "Drop"}));
    // An open bank adds nothing to a worn cell. Loaded ammunition and fitted vehicle parts get an
    // empty menu, although a drag can take them off.
    EXPECT_EQ(labels(worn(EquipmentIndex::Weapon), true), Labels{"Unequip"});
    EXPECT_EQ(labels(ItemSlot{ItemSlot::Ammo{AmmoIndex::Arrow}}, true), Labels{});
    EXPECT_EQ(labels(ItemSlot{ItemSlot::Vehicle{VehiclePartIndex::Body}}, true), Labels{});
    // With the bank open a page slot has three entries, which the fixed indexes 0 to 2 rely on.
    // The first command follows the page: a Vehicles slot gives EquipVehicle where potions give
    // UseItem.
    const auto entries = inventory_menu_entries(engine_slot, true);
    EXPECT_EQ(entries[0].command, Event{Event::EquipVehicle{engine_slot}});
    EXPECT_EQ(entries[1].command, Event{Event::BankDepositItem{engine_slot}});
    EXPECT_EQ(entries[2].command, Event{Event::DropItem{engine_slot}});

    EXPECT_EQ(inventory_double_click_command(engine_slot), Event{Event::EquipVehicle{engine_slot}});
    EXPECT_EQ(inventory_double_click_command(arrow_slot), Event{Event::EquipAmmo{arrow_slot}});
    EXPECT_EQ(inventory_double_click_command(potion_slot), Event{Event::UseItem{potion_slot}});
    // Nothing about the item is passed in, so the answer rests on the position alone and does not
    // tell a caller that something is worn there.
    EXPECT_EQ(inventory_double_click_command(worn(EquipmentIndex::Head)),
              Event{Event::UnequipEquipment{EquipmentIndex::Head}})
        << "also for an empty position";
}

TEST(InventoryCells, a_cells_commands_go_out_in_one_order_one_of_each_kind) {
    // The input is out of order and holds two UseItem entries. The one for the potion comes first
    // and is kept, the one for the arrows goes, so six commands come out as five.
    Events commands = {Event{Event::DropItem{potion_slot}},
                       Event{Event::UseItem{potion_slot}},
                       Event{Event::BankWithdrawItem{3}},
                       Event{Event::UseItem{arrow_slot}},
                       Event{Event::UnequipEquipment{EquipmentIndex::Face}},
                       Event{Event::UnequipAmmo{AmmoIndex::Arrow}}};
    // Works on the list in place. The resulting order is bank withdrawal, ammunition off,
    // equipment off, use, drop; here use and drop name the same slot, and the use goes first.
    order_inventory_commands(commands);
    EXPECT_EQ(commands, (Events{Event{Event::BankWithdrawItem{3}}, Event{Event::UnequipAmmo{AmmoIndex::Arrow}},
                                Event{Event::UnequipEquipment{EquipmentIndex::Face}},
                                Event{Event::UseItem{potion_slot}}, Event{Event::DropItem{potion_slot}}}));
}

// A valid layout lists the page's 30 slots, 0 to 29, once each in whatever order. Anything else is
// replaced whole rather than repaired, since a slot missing from the list would have no place in
// the grid.
TEST(InventoryLayout, a_hand_edited_order_that_does_not_show_each_slot_once_is_replaced_by_the_default) {
    const auto page = InventoryPageType::Materials;
    // The default shows slot n at position n, which the edits below build on: entry 4 is slot 4
    // and the last entry is slot 29.
    const InventoryPageSlots defaults = default_inventory_slots()[static_cast<std::size_t>(page)];
    InventoryPageSlots reversed(defaults.rbegin(), defaults.rend());
    // 29 entries, with no place for slot 29. The list is used again at the end, for a move that
    // names the missing slot.
    InventoryPageSlots short_list(defaults.begin(), defaults.end() - 1);
    InventoryPageSlots other_page = defaults;
    other_page[4].first = InventoryPageType::Equipment;
    InventoryPageSlots past_the_page = defaults;
    past_the_page[4].second = 30;
    InventoryPageSlots repeated = defaults;
    // Length and range are still right here, but slot 5 appears twice and slot 4 not at all, so a
    // check of size and bounds alone would let it through.
    repeated[4].second = 5;
    const std::vector<std::pair<InventoryPageSlots, InventoryPageSlots>> cases = {
        {reversed, reversed},      {short_list, defaults}, {other_page, defaults},
        {past_the_page, defaults}, {repeated, defaults},   {{}, defaults}};
    // The check returns the layout and also writes it back to the settings, so both are compared.
    // A new Config in each round keeps one case out of the next.
    for (const auto& [stored, shown] : cases) {
        Config config;
        config.get_inventory_slots("Aria", page) = stored;
        EXPECT_EQ(checked_inventory_layout(config, "Aria", page), shown);
        EXPECT_EQ(config.get_inventory_slots("Aria", page), shown) << "kept in the settings";
    }
    Config fresh;
    EXPECT_EQ(checked_inventory_layout(fresh, "Bram", page), defaults) << "a character met the first time";

    // A move swaps two entries: position 2 then shows slot 7 and position 7 shows slot 2, so each
    // slot is still listed once.
    InventoryPageSlots layout = defaults;
    EXPECT_TRUE(move_in_inventory_layout(layout, page, 2, 7));
    EXPECT_EQ(layout[2], (InventorySlotReference{page, 7}));
    EXPECT_EQ(layout[7], (InventorySlotReference{page, 2}));
    EXPECT_FALSE(move_in_inventory_layout(short_list, page, 2, 29)) << "slot 29 is not in the list";
}

TEST(InventoryLayout, grid_positions_and_the_page_the_tabs_choose) {
    // Five columns, 41 apart both ways. Position 29 is column 29 % 5 = 4 and row 29 / 5 = 5, so x
    // is 12 + 4 * 41 = 176 and y is 283 + 5 * 41 = 488.
    EXPECT_EQ(inventory_grid_position(0, false), (engine::Vec2{12.0f, 283.0f}));
    EXPECT_EQ(inventory_grid_position(29, false), (engine::Vec2{176.0f, 283.0f + 5 * 41.0f}));
    // Folded, the columns stay and the rows start at y 83: position 6 is column 1, row 1, so x is
    // 12 + 41 = 53 and y is 83 + 41 = 124.
    EXPECT_EQ(inventory_grid_position(6, true), (engine::Vec2{53.0f, 83.0f + 41.0f}));
    // The first number decides first. With 31 the second picks one of three pages, with 21 it is
    // ignored, and 99 falls back to Equipment although 71 means Materials under 31.
    EXPECT_EQ(inventory_shown_page(31, 51), InventoryPageType::Equipment);
    EXPECT_EQ(inventory_shown_page(31, 61), InventoryPageType::Consumables);
    EXPECT_EQ(inventory_shown_page(31, 71), InventoryPageType::Materials);
    EXPECT_EQ(inventory_shown_page(21, 61), InventoryPageType::Vehicles) << "whatever the page tab holds";
    EXPECT_EQ(inventory_shown_page(99, 71), InventoryPageType::Equipment);
}

// The inventory window open over the fixture's player.
struct InventoryApp : test::ItemWindowsApp {
    // The window opens during construction, so a test that must put something into the world
    // before that, such as a Config, starts from the base fixture instead.
    InventoryApp() { open_inventory(); }
    // position is a place in the grid and equals the slot index only while the page has its
    // default order. minimised must match the window's fold state, or the point misses the cell.
    engine::Vec2 grid(std::size_t position, bool minimised = false) {
        return cell("Inventory", inventory_grid_position(position, minimised));
    }
    engine::Vec2 at(engine::Vec2 offset) { return app.window_rect("Inventory").min + offset; }
};

// Follows one item along the whole path: double click, command event, client message, server
// reply, redrawn cells.
TEST(UiInventory, double_clicking_the_sword_wears_it_once_the_server_agrees) {
    InventoryApp t;
    ASSERT_GT(t.app.window_rect("Inventory").width(), 0.0f);
    EXPECT_TRUE(t.tooltip_at(t.grid(0))) << "the sword shows in the first cell";
    EXPECT_FALSE(t.tooltip_at(t.cell("Inventory", {18, 112}))) << "nothing is worn yet";
    (void)t.take_commands();
    t.double_click(t.grid(0));
    t.app.frame();
    // The command carries the source slot alone; the message also names EquipmentIndex::Weapon,
    // which is worked out between the two.
    EXPECT_EQ(t.take_commands(), (Events{Event{Event::EquipEquipment{sword_slot}}}));
    EXPECT_EQ(t.take_sent(), (std::vector<gc::ClientMessage>{
                                 gc::ClientMessage{cm::ChangeEquipment{EquipmentIndex::Weapon, sword_slot}}}));
    EXPECT_FALSE(t.tooltip_at(t.cell("Inventory", {18, 112}))) << "nothing changes before the answer";

    // The reply changes both ends of the move in one message: the weapon position gets the sword
    // and its page slot is emptied.
    t.server.reply(gc::ServerMessage{sm::UpdateInventory{
        {{worn(EquipmentIndex::Weapon), test::sword()}, {sword_slot, std::nullopt}}, std::nullopt}});
    t.app.frames(2);
    EXPECT_TRUE(t.tooltip_at(t.cell("Inventory", {18, 112}))) << "the weapon position shows the sword";
    EXPECT_FALSE(t.tooltip_at(t.grid(0)));
}

// Messages of one frame apply in the order the server sent them, pick-ups included: the cell and
// the money show what the last of them left.
TEST(UiInventory, a_pick_up_and_the_updates_around_it_in_one_frame_apply_in_order) {
    // This slot starts out empty and the player starts with 1234 money, as the cases that leave
    // one or the other untouched show.
    const gc::ItemSlot slot = page_slot(InventoryPageType::Consumables, 1);
    struct Case {
        const char* what;
        std::vector<gc::ServerMessage> messages;
        std::optional<gc::Item> item;
        std::int64_t money;
    };
    // The order shows in the result: 2000 and then 75 more gives 2075, while 75 and then a total
    // of 2000 gives 2000. Handling pick-ups always before, or always after, the other updates
    // would fail one of these two.
    const std::vector<Case> cases = {
        {"money picked up, then the new total",
         {gc::ServerMessage{sm::PickupDropMoney{{40}, {75}}}, gc::ServerMessage{sm::UpdateMoney{{2000}}}},
         std::nullopt,
         2000},
        {"the new total, then money picked up",
         {gc::ServerMessage{sm::UpdateMoney{{2000}}}, gc::ServerMessage{sm::PickupDropMoney{{40}, {75}}}},
         std::nullopt,
         2075},
        {"a stack picked up, then one of it drunk",
         {gc::ServerMessage{sm::PickupDropItem{{40}, slot, test::potion(8)}},
          gc::ServerMessage{sm::UseInventoryItem{{7}, {}, slot}}},
         test::potion(7),
         1234},
        {"a stack picked up, then the slot emptied",
         {gc::ServerMessage{sm::PickupDropItem{{40}, slot, test::potion(8)}},
          gc::ServerMessage{sm::UpdateInventory{{{slot, std::nullopt}}, std::nullopt}}},
         std::nullopt,
         1234},
        {"the slot filled, then a stack picked up into it",
         {gc::ServerMessage{sm::UpdateInventory{{{slot, test::potion(2)}}, std::nullopt}},
          gc::ServerMessage{sm::PickupDropItem{{40}, slot, test::potion(8)}}},
         test::potion(8),
         1234},
    };
    for (const Case& c : cases) {
        test::ItemWindowsApp t;
        for (const gc::ServerMessage& message : c.messages) {
            // The replies are queued with no frame in between, which is what brings them into the
            // same frame.
            t.server.reply(message);
        }
        t.app.frames(2);
        const auto& inventory = *t.app.world().get<gc::Inventory>(t.player);
        EXPECT_EQ(inventory.consumables.slots[1], c.item) << c.what;
        EXPECT_EQ(inventory.money.value, c.money) << c.what;
    }
}

// The server may change a slot while the player drags it (a stack used up, moved or replaced):
// the release then asks for nothing rather than acting on what came in.
TEST(UiInventory, a_drag_whose_slot_the_server_changes_meanwhile_asks_for_nothing) {
    constexpr engine::Vec2 view{300.0f, 400.0f}; // no window there
    const engine::Vec2 weapon_position{18.0f, 112.0f};
    // expected is the complete list of commands after the release, so an empty one claims that
    // nothing at all was asked for.
    struct Case {
        const char* what;
        std::optional<gc::Item> now;      // in the sword's slot
        std::optional<engine::Vec2> onto; // a cell of the window; none: the ground
        Events expected;
    };
    // A repeat of the same item leaves the drag valid. Plate mail could be dropped or worn too, so
    // checking that the slot is merely filled would not be enough.
    const std::vector<Case> cases = {
        {"sent again unchanged, to the ground", test::sword(), std::nullopt, {Event{Event::DropItem{sword_slot}}}},
        {"replaced, to the ground", test::plate_mail(), std::nullopt, {}},
        {"moved away, to the ground", std::nullopt, std::nullopt, {}},
        {"sent again unchanged, worn", test::sword(), weapon_position, {Event{Event::EquipEquipment{sword_slot}}}},
        {"replaced, worn", test::plate_mail(), weapon_position, {}},
    };
    for (const Case& c : cases) {
        InventoryApp t;
        (void)t.take_commands();
        // The callback runs during the drag, so the reply arrives while the sword is held. Without
        // a target cell the release goes to the free view, which means dropping the item on the
        // ground.
        t.drag(t.grid(0), c.onto ? t.cell("Inventory", *c.onto) : view, [&] {
            t.server.reply(gc::ServerMessage{sm::UpdateInventory{{{sword_slot, c.now}}, std::nullopt}});
        });
        t.app.frame();
        EXPECT_EQ(t.take_commands(), c.expected) << c.what;
    }
}

TEST(UiInventory, context_menu_entries_send_their_commands) {
    InventoryApp t;
    t.app.click(t.at({12 + 62 + 25, 254 + 2 + 10})); // the Consumables page tab
    t.app.frames(2);
    (void)t.take_commands();
    // grid(0) stands for potion_slot only because the Consumables page is now shown; on the
    // Equipment page the same point is the sword.
    t.right_click(t.grid(0));
    ASSERT_TRUE(t.menu_open());
    t.click_menu_entry(1, 2); // "Drop" while the bank is closed
    t.app.frame();
    EXPECT_EQ(t.take_commands(), (Events{Event{Event::DropItem{potion_slot}}}));

    // The menu goes by this flag, so setting it is enough to make Deposit appear. The same index 1
    // then sends a different command, out of three entries instead of two.
    t.app.world().resource_mut<UiStateWindows>()->bank_open = true;
    t.app.click(t.at({5, 5})); // closes the menu
    t.right_click(t.grid(0));
    t.click_menu_entry(1, 3); // "Deposit" while the bank is open
    t.app.frame();
    EXPECT_EQ(t.take_commands(), (Events{Event{Event::BankDepositItem{potion_slot}}}));
}

TEST(UiInventory, rearranging_a_page_sends_nothing_and_is_saved_when_the_window_closes) {
    // Config and ConfigSaver have to be in place before the window opens, so the base fixture is
    // used and open_inventory is called by hand.
    test::ItemWindowsApp t;
    std::vector<Config> saved;
    t.app.insert_resource(Config{});
    // Keeps a copy of the settings at each save, so both the number of saves and what they held
    // can be checked.
    t.app.insert_resource(ConfigSaver{[&saved](const Config& config) { saved.push_back(config); }});
    t.open_inventory();
    const auto grid = [&](std::size_t p) { return t.cell("Inventory", inventory_grid_position(p, false)); };
    (void)t.take_commands();
    t.drag(grid(1), grid(0)); // the plate mail onto the sword
    t.app.frame();
    EXPECT_TRUE(t.take_commands().empty());
    EXPECT_TRUE(t.take_sent().empty());
    // slots[0] is the Equipment page. The swap is in the Config resource right after the drag,
    // before anything has been saved.
    const auto& layout = t.app.world().resource<Config>()->character.at("Aria").slots[0];
    EXPECT_EQ(layout[0], (InventorySlotReference{InventoryPageType::Equipment, 1}));
    EXPECT_EQ(layout[1], (InventorySlotReference{InventoryPageType::Equipment, 0}));
    EXPECT_TRUE(saved.empty()) << "not at each move";

    t.app.click(t.app.window_rect("Inventory").min + engine::Vec2{216.0f, 14.0f}); // close
    t.app.frame();
    EXPECT_FALSE(t.app.world().resource<UiStateWindows>()->inventory_open);
    // A hard check, because saved[0] is read next.
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0].character.at("Aria").slots[0][0], (InventorySlotReference{InventoryPageType::Equipment, 1}));
    // Saving hangs on the change from open to closed, so further frames with the window closed
    // must not add a save.
    t.app.frames(2);
    EXPECT_EQ(saved.size(), 1u) << "once";
}

TEST(UiInventory, dropping_money_asks_for_the_amount_up_to_what_the_player_has) {
    InventoryApp t;
    const engine::Vec2 money_button = t.at({150 + 30, 533 + 10});
    t.app.click(money_button);
    t.app.frames(3);
    const engine::Rect input = t.app.window_rect("num_input_dlg");
    ASSERT_GT(input.width(), 0.0f) << "the number input opens";
    t.app.type("500");
    t.app.frame();
    t.app.click(input.min + engine::Vec2{60.0f, 212.0f}); // OK
    t.app.frames(3);
    // 500 is within the player's 1234, so it goes out as typed.
    EXPECT_EQ(t.take_sent(), (std::vector<gc::ClientMessage>{gc::ClientMessage{cm::DropMoney{500}}}));

    // More money than one drop request carries: the most it can drop is what the request holds.
    t.app.world().get_mut<gc::Inventory>(t.player)->money = gc::Money{std::int64_t{1} << 40};
    t.app.frames(2);
    t.app.click(money_button);
    t.app.frames(3);
    // The player now has 1 << 40, or 1,099,511,627,776. The number typed exceeds that and the
    // request's 32-bit amount too, so it is cut to 2^32 - 1 = 4,294,967,295 and does not wrap
    // round.
    t.app.type("9999999999999");
    t.app.frame();
    t.app.click(t.app.window_rect("num_input_dlg").min + engine::Vec2{60.0f, 212.0f}); // OK
    t.app.frames(3);
    EXPECT_EQ(t.take_sent(), (std::vector<gc::ClientMessage>{gc::ClientMessage{cm::DropMoney{4294967295u}}}));

    t.app.world().get_mut<gc::Inventory>(t.player)->money = gc::Money{0};
    t.app.frames(2);
    t.app.click(money_button);
    t.app.frames(3);
    // A dialog that is not open has width 0, so this shows that the button opened nothing.
    EXPECT_EQ(t.app.window_rect("num_input_dlg").width(), 0.0f) << "nothing to drop";
}

TEST(UiInventory, folding_moves_the_grid_up_and_hides_the_worn_items) {
    InventoryApp t;
    // The same point is tried in both states. Folded, the grid rows start at y 83 and cover this
    // height, so an item in the cell there would show a tooltip and spoil the check.
    const engine::Vec2 earring = t.cell("Inventory", {118, 204}); // over an empty cell once folded
    // Written straight into the component, since the test is about what is drawn and not about the
    // exchange with the server.
    t.app.world().get_mut<gc::Equipment>(t.player)->equipped_items[static_cast<std::size_t>(EquipmentIndex::Earring)] =
        gc::EquipmentItem{{vosk_data::ItemType::Jewellery, 1}};
    t.app.frames(2);
    EXPECT_TRUE(t.tooltip_at(earring));
    // The button stays at (198, 38) in both states, so the same click folds and unfolds.
    t.app.click(t.at({198, 38})); // fold
    t.app.frames(2);
    EXPECT_FALSE(t.tooltip_at(earring)) << "no worn cells while folded";
    EXPECT_TRUE(t.tooltip_at(t.grid(0, true))) << "the grid starts at y 83";
    t.app.click(t.at({198, 38})); // unfold
    t.app.frames(2);
    EXPECT_TRUE(t.tooltip_at(earring));
    EXPECT_TRUE(t.tooltip_at(t.grid(0)));
}

} // namespace
} // namespace vosk_client
