/*
 * Checks the NPC store and its transaction window, first through pure functions for positions,
 * distance and drop rules, then through a running app. An event naming a server id opens the
 * store; goods and inventory stacks gather in a buy list and a sell list. A click on the
 * transaction button compares the net price with the player's money and either sends both lists as
 * one message or shows a message box. Tests read the lists back through that message or through
 * tooltips on their cells. Trying net - 1 and then net pins the client's total to the exact unit.
 */
#include "src/ui/items/ui_npc_store_system.hpp"

#include <gtest/gtest.h>

#include "src/tests/ui/items/item_windows_test_app.hpp"
#include "src/ui/items/ui_inventory_system.hpp"
#include "vosk-game-common/src/messages/client_message.hpp"

namespace vosk_client {
namespace {

namespace gc = vosk_game_common;
namespace cm = gc::client_message;
using gc::InventoryPageType;
using gc::ItemSlot;
using vosk_data::ItemReference;
using vosk_data::ItemType;
using Sent = std::vector<gc::ClientMessage>;

// The server's id for the merchant, used in the Open event and in the sent transaction; the entity
// itself is a separate, local handle.
constexpr std::size_t merchant_server_id = 11;
// The world and town rates differ from the fallbacks used without this resource, 100 for buying
// and 0 for selling, so the two situations can be told apart.
constexpr WorldRates rates{.craft_rate = 0, .world_price_rate = 90, .item_price_rate = 100, .town_price_rate = 80};
// The merchant sells these: sword and plate mail in cells 0 and 1 of the first tab, the potion in
// cell 0 of the second.
const ItemReference sword_ref{ItemType::Weapon, 1};
const ItemReference plate_ref{ItemType::Body, 1};
const ItemReference potion_ref{ItemType::Consumable, 2};
using test::potion_slot;
using test::sword_slot;

TEST(NpcStoreCells, tabs_cells_distance_goods_and_what_a_list_cell_takes) {
    // 31 to 34 give tabs 0 to 3; the numbers tried on either side of that range give the first
    // tab.
    for (const auto& [tab, index] : std::vector<std::pair<std::int32_t, std::size_t>>{
             {31, 0}, {32, 1}, {33, 2}, {34, 3}, {35, 0}, {30, 0}, {0, 0}}) {
        EXPECT_EQ(npc_store_tab_index(tab), index) << tab;
    }
    // Goods lie in eight columns, 41 apart. Cell 47 is column 7, row 5, so x is 11 + 7 * 41 = 298
    // and y is 51 + 5 * 41 = 256.
    EXPECT_EQ(npc_store_cell_position(0), (engine::Vec2{11.0f, 51.0f}));
    EXPECT_EQ(npc_store_cell_position(47), (engine::Vec2{298.0f, 256.0f}));
    // Both transaction lists have five columns. Cell 4 ends the first row at x 10 + 4 * 41 = 174,
    // and cell 5 starts the next one at y 52 + 41 = 93.
    EXPECT_EQ(npc_store_sell_cell_position(4), (engine::Vec2{174.0f, 52.0f}));
    EXPECT_EQ(npc_store_sell_cell_position(5), (engine::Vec2{10.0f, 93.0f}));
    EXPECT_EQ(npc_store_buy_cell_position(0), (engine::Vec2{10.0f, 183.0f}));
    EXPECT_EQ(npc_store_buy_cell_position(9), (engine::Vec2{174.0f, 224.0f}));

    // Too far means more than 600 on the ground plane. 360 and 480 give exactly 600, since 129,600
    // + 230,400 = 360,000, and the height of 9000 changes nothing.
    EXPECT_FALSE(npc_store_too_far({600.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f})) << "exactly 600 keeps it";
    EXPECT_TRUE(npc_store_too_far({600.001f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}));
    EXPECT_FALSE(npc_store_too_far({360.0f, 480.0f, 9000.0f}, {0.0f, 0.0f, 0.0f})) << "height does not count";

    const GameData data = test::ItemWindowsApp::game_data();
    // A cell shows an item made up for display: a stackable good with quantity 999, equipment with
    // life 1000 and no extras. A reference the database lacks gives no item.
    EXPECT_EQ(npc_store_display_item(*data.item_database, potion_ref),
              std::optional(gc::Item{gc::StackableItem{potion_ref, 999}}));
    const auto sword = npc_store_display_item(*data.item_database, sword_ref);
    ASSERT_TRUE(sword);
    const auto& equipment = std::get<gc::EquipmentItem>(sword->value);
    EXPECT_EQ(equipment.life, 1000);
    EXPECT_FALSE(equipment.has_socket || equipment.is_appraised || equipment.is_crafted);
    EXPECT_EQ(npc_store_display_item(*data.item_database, ItemReference{ItemType::Weapon, 77}), std::nullopt);

    // The lists take opposite sources: goods of the store to buy, page slots to sell. A worn slot
    // comes in the same payload type as a page slot, so the sell rule has to look inside it.
    EXPECT_TRUE(buy_slot_drag_accepts(DragAndDropId{DragAndDropId::NpcStore{1, 5}}));
    EXPECT_FALSE(buy_slot_drag_accepts(DragAndDropId{DragAndDropId::Inventory{potion_slot}}));
    EXPECT_TRUE(sell_slot_drag_accepts(DragAndDropId{DragAndDropId::Inventory{potion_slot}}));
    EXPECT_FALSE(sell_slot_drag_accepts(DragAndDropId{DragAndDropId::Inventory{ItemSlot{ItemSlot::Equipment{}}}}))
        << "a worn item";
    EXPECT_FALSE(sell_slot_drag_accepts(DragAndDropId{DragAndDropId::NpcStore{0, 0}}));
    EXPECT_FALSE(sell_slot_drag_accepts(DragAndDropId{DragAndDropId::Bank{0}}));
}

// A player with a merchant in reach whose store stays closed until open is called. The cell
// helpers give points to click, and the price helpers work out what the client is expected to
// charge.
struct StoreApp : test::ItemWindowsApp {
    engine::Entity merchant;

    // The rates go in through the base fixture's setup callback. std::nullopt leaves the resource
    // out, the state before the server has sent any.
    explicit StoreApp(std::optional<WorldRates> world_rates = rates)
        : test::ItemWindowsApp([world_rates](engine::TestApp& a) {
              if (world_rates) {
                  a.insert_resource(*world_rates);
              }
          }) {
        engine::World& world = app.world();
        // An offset of (300, 400) is 500 on the ground, inside the limit of 600, so distance does
        // not close the store.
        const engine::Vec3 at = world.get<Position>(player)->position + engine::Vec3{300.0f, 400.0f, 0.0f};
        merchant = world.spawn(gc::Npc{vosk_data::NpcId(test::merchant_npc), 0}, Position{at});
        // The Open event names a server id, and this list is what leads from it to the entity;
        // spawning the NPC alone would not make it reachable.
        world.resource_mut<ClientEntityList>()->add(gc::ClientEntityId{merchant_server_id}, merchant);
    }
    void open(std::size_t server_id = merchant_server_id) {
        app.world().resource_mut<engine::Events<NpcStoreEvent>>()->send(
            NpcStoreEvent{NpcStoreEvent::Open{gc::ClientEntityId{server_id}}});
        app.frames(2);
    }
    // A window that is not drawn has width 0. That does not tell a closed store from an open one
    // whose NPC is gone, where nothing is drawn either.
    [[nodiscard]] bool store_shown() { return app.window_rect("NPC Store").width() > 0.0f; }
    [[nodiscard]] bool deal_shown() { return app.window_rect("NPC Transaction").width() > 0.0f; }
    engine::Vec2 good(std::size_t n) { return cell("NPC Store", npc_store_cell_position(n)); }
    engine::Vec2 buy_cell(std::size_t i) { return cell("NPC Transaction", npc_store_buy_cell_position(i)); }
    engine::Vec2 sell_cell(std::size_t i) { return cell("NPC Transaction", npc_store_sell_cell_position(i)); }
    // n counts from 0 and the tabs lie 82 apart, so tab 1 is clicked at x 10 + 82 + 40 = 132.
    void click_tab(int n) {
        app.click(app.window_rect("NPC Store").min + engine::Vec2{10.0f + 82.0f * n + 40.0f, 34.0f});
    }
    void click_transaction() { app.click(app.window_rect("NPC Transaction").min + engine::Vec2{110.0f, 311.0f}); }
    // Types a quantity into the number input that a stack's double click opened, and confirms it.
    void enter_quantity(std::string digits) {
        app.frame();
        app.type(std::move(digits));
        app.frames(2);
        app.click(app.window_rect("num_input_dlg").min + engine::Vec2{60.0f, 212.0f});
        app.frames(3); // the action's command, then the event
    }
    // Writes the component directly, then runs a frame so the new amount is in place before the
    // next click.
    void set_money(std::int64_t money) {
        app.world().get_mut<gc::Inventory>(player)->money = gc::Money{money};
        app.frame();
    }
    [[nodiscard]] std::vector<std::string> message_boxes() { return take_store_message_boxes(); }
    // The formulas with the player's rates and the world's (100 for buying and 0 for selling
    // before the server has given any).
    [[nodiscard]] std::int64_t unit_buy_price(const ItemReference& good) {
        // The price comes back as an optional and is dereferenced unchecked, so ask only for goods
        // that the item data holds.
        const GameData& data = *app.world().resource<GameData>();
        const WorldRates* world = app.world().resource<WorldRates>();
        return *data.ability_value_calculator->calculate_npc_store_item_buy_price(
            *data.item_database, good, app.world().get<gc::AbilityValues>(player)->npc_store_buy_rate,
            world ? world->item_price_rate : 100, world ? world->town_price_rate : 100);
    }
    // Gives the price of a single piece even when item is a stack; callers multiply by the number
    // sold. Without WorldRates the three world rates count as 0.
    [[nodiscard]] std::int64_t unit_sell_price(const gc::Item& item) {
        const GameData& data = *app.world().resource<GameData>();
        const WorldRates* world = app.world().resource<WorldRates>();
        return *data.ability_value_calculator->calculate_npc_store_item_sell_price(
            *data.item_database, item, app.world().get<gc::AbilityValues>(player)->npc_store_sell_rate,
            world ? world->world_price_rate : 0, world ? world->item_price_rate : 0,
            world ? world->town_price_rate : 0);
    }
    // The price helpers read the same component, so the expected prices follow a change made here.
    void set_player_rates(std::int32_t buy_rate, std::int32_t sell_rate) {
        auto& values = *app.world().get_mut<gc::AbilityValues>(player);
        values.npc_store_buy_rate = buy_rate;
        values.npc_store_sell_rate = sell_rate;
        app.frame();
    }
};

TEST(UiNpcStore, opens_for_a_live_npc_beside_the_middle_and_shows_the_tabs_goods) {
    StoreApp t;
    t.open(12); // names no entity
    EXPECT_FALSE(t.store_shown());
    t.open();
    ASSERT_TRUE(t.store_shown());
    ASSERT_TRUE(t.deal_shown());
    const engine::Rect store = t.app.window_rect("NPC Store");
    const engine::Rect deal = t.app.window_rect("NPC Transaction");
    // On the 1024 by 768 screen the store starts at (517, 219) and the transaction window at (287,
    // 219). That one is 220 wide and ends at 507, which leaves a gap of 10 around the middle at
    // 512.
    EXPECT_EQ(store.min, (engine::Vec2{1024.0f * 0.5f + 5.0f, (768.0f - 330.0f) * 0.5f}));
    EXPECT_EQ(deal.min, (engine::Vec2{1024.0f * 0.5f - 5.0f - 220.0f, store.min.y})) << "sharing the top edge";
    EXPECT_TRUE(t.tooltip_at(t.good(0)));
    EXPECT_TRUE(t.tooltip_at(t.good(1)));
    EXPECT_FALSE(t.tooltip_at(t.good(2))) << "a good the item data lacks";
    t.click_tab(1);
    t.app.frames(2);
    // Goods keep their own cell within a tab and gaps stay open: cell 5 is filled while cell 1 is
    // empty.
    EXPECT_TRUE(t.tooltip_at(t.good(5))) << "the arrows of the second tab";
    EXPECT_FALSE(t.tooltip_at(t.good(1)));
    t.click_tab(3);
    t.app.frames(2);
    EXPECT_FALSE(t.tooltip_at(t.good(0))) << "a tab the data lacks shows nothing";

    // The store is still open on the fourth tab at this point, so the event also has to reset the
    // tab of an open store.
    t.open();
    EXPECT_TRUE(t.tooltip_at(t.good(0))) << "opening again starts on the first tab";

    // A despawned NPC: nothing drawn, still open; it cannot be opened again.
    t.app.world().despawn(t.merchant);
    t.app.frames(2);
    EXPECT_FALSE(t.store_shown());
    t.open();
    EXPECT_FALSE(t.store_shown());
}

TEST(UiNpcStore, buys_two_goods_and_sells_a_stack_for_the_totals_of_the_price_formulas) {
    StoreApp t;
    // Buying and selling get different rates, so taking one for the other would feed the formulas
    // a wrong number.
    t.set_player_rates(10, 20);
    t.open();
    t.open_inventory(engine::Vec2{40.0f, 100.0f}); // clear of both store windows
    (void)t.take_sent();
    // The sword by a double click, then three potions through the quantity dialog.
    t.double_click(t.good(0));
    EXPECT_TRUE(t.tooltip_at(t.buy_cell(0)));
    t.click_tab(1);
    t.app.frames(2);
    // A stackable good asks for a quantity first, while the sword above went onto the list at once
    // as a single piece.
    t.double_click(t.good(0));
    t.enter_quantity("3");
    EXPECT_TRUE(t.tooltip_at(t.buy_cell(1)));
    // The stack of five potions from the inventory's consumables page onto the sell list.
    t.show_consumables();
    // A dropped stack is entered whole without a question, so five potions are sold below.
    t.drag(t.cell("Inventory", inventory_grid_position(0, false)), t.sell_cell(0));
    EXPECT_TRUE(t.tooltip_at(t.sell_cell(0)));
    // A worn item does not go on the sell list.
    t.app.world().get_mut<gc::Equipment>(t.player)->equipped_items[0] = gc::EquipmentItem{{ItemType::Face, 1}};
    t.app.click(t.app.window_rect("Inventory").min + engine::Vec2{40.0f, 40.0f});
    t.drag(t.cell("Inventory", {18, 66}), t.sell_cell(1));
    EXPECT_FALSE(t.tooltip_at(t.sell_cell(1)));

    // What is sold pays towards what is bought, so the limit is the difference and not the buying
    // total.
    const std::int64_t net =
        t.unit_buy_price(sword_ref) + 3 * t.unit_buy_price(potion_ref) - 5 * t.unit_sell_price(test::potion(5));
    EXPECT_GT(net, 0);
    // One short of the total is refused. The refusal has to keep both lists, since the next click
    // sends them without anything being added again.
    t.set_money(net - 1);
    t.click_transaction();
    EXPECT_EQ(t.message_boxes(), std::vector<std::string>{"You do not have enough Dada for this transaction."});
    EXPECT_TRUE(t.take_sent().empty());
    const engine::Rect box = t.app.window_rect("msgbox_0");
    ASSERT_GT(box.width(), 0.0f) << "the modal box shows";
    // The box is modal, so it has to be closed before the transaction button can take another
    // click.
    t.app.click(engine::Vec2{box.min.x + box.width() * 0.5f, box.max.y - 59.0f * 0.5f}); // its OK
    t.app.frames(2);

    t.set_money(net);
    t.click_transaction();
    EXPECT_TRUE(t.message_boxes().empty()) << "the money test passes at the net total";
    // A bought good is named by tab, cell and quantity: {1, 0, 3} is three of the first good on
    // the second tab. A sold item is named by slot and quantity, and no price goes with either.
    const cm::NpcStoreTransaction expected{
        gc::ClientEntityId{merchant_server_id}, {{0, 0, 1}, {1, 0, 3}}, {{potion_slot, 5}}};
    EXPECT_EQ(t.take_sent(), (Sent{gc::ClientMessage{expected}}));
    EXPECT_FALSE(t.tooltip_at(t.buy_cell(0))) << "the lists are emptied";
    EXPECT_FALSE(t.tooltip_at(t.sell_cell(0)));
    EXPECT_TRUE(t.store_shown()) << "the store stays open";

    t.click_transaction();
    EXPECT_EQ(t.take_sent(),
              (Sent{gc::ClientMessage{cm::NpcStoreTransaction{gc::ClientEntityId{merchant_server_id}, {}, {}}}}))
        << "empty lists are sent too";
}

TEST(UiNpcStore, before_the_server_gives_world_rates_buying_counts_100_and_selling_0) {
    StoreApp t(std::nullopt);
    t.open();
    t.open_inventory(engine::Vec2{40.0f, 100.0f});
    t.double_click(t.good(1)); // the plate mail
    t.click_tab(1);
    t.app.frames(2);
    t.double_click(t.good(0)); // two potions, priced by the town rate
    t.enter_quantity("2");
    t.show_consumables();
    t.drag(t.cell("Inventory", inventory_grid_position(0, false)), t.sell_cell(0));
    const std::int64_t net =
        t.unit_buy_price(plate_ref) + 2 * t.unit_buy_price(potion_ref) - 5 * t.unit_sell_price(test::potion(5));
    // A fixed number beside the computed ones: it pins the fallback itself, which a comparison of
    // client and helper alone would miss if both were wrong in the same way.
    EXPECT_EQ(t.unit_buy_price(potion_ref), 75) << "a town rate of 100";
    // The same two steps as with world rates. A different fallback in the client would move its
    // limit away from the one the helpers give.
    t.set_money(net - 1);
    t.click_transaction();
    EXPECT_EQ(t.message_boxes(), std::vector<std::string>{"You do not have enough Dada for this transaction."});
    const engine::Rect box = t.app.window_rect("msgbox_0");
    t.app.click(engine::Vec2{box.min.x + box.width() * 0.5f, box.max.y - 59.0f * 0.5f});
    t.app.frames(2);
    t.set_money(net);
    (void)t.take_sent();
    t.click_transaction();
    EXPECT_TRUE(t.message_boxes().empty());
    EXPECT_EQ(t.take_sent().size(), 1u);
}

TEST(UiNpcStore, list_entries_come_and_go_by_double_click_drop_and_events) {
    StoreApp t;
    t.open();
    // Equipment fills the list one at a time; an eleventh is dropped.
    for (int i = 0; i < 11; ++i) {
        t.double_click(t.good(1));
        t.app.frames(20); // so that the next two clicks count as a double click of their own
    }
    EXPECT_TRUE(t.tooltip_at(t.buy_cell(9)));
    // Taking an entry off leaves a hole at 3; the later entries do not move up, which the
    // additions below rely on.
    t.double_click(t.buy_cell(3));
    EXPECT_FALSE(t.tooltip_at(t.buy_cell(3))) << "a double click takes it off";
    // A drop fills the very entry under the mouse and replaces what is there, whereas an added
    // good goes to the first free entry.
    t.drag(t.good(0), t.buy_cell(4));
    auto& events = *t.app.world().resource_mut<engine::Events<NpcStoreEvent>>();
    // These events are handled in the order sent: 9 is freed, 10 lies outside the ten entries and
    // changes nothing, and the additions then find 3 and 9 free.
    events.send(NpcStoreEvent{NpcStoreEvent::RemoveFromBuyList{9}});
    events.send(NpcStoreEvent{NpcStoreEvent::RemoveFromBuyList{10}});
    events.send(NpcStoreEvent{NpcStoreEvent::AddToBuyList{1, 5, 20, t.merchant}}); // into the free entry 3
    events.send(NpcStoreEvent{NpcStoreEvent::AddToBuyList{1, 5, 20, t.merchant}}); // into 9
    events.send(NpcStoreEvent{NpcStoreEvent::AddToBuyList{1, 5, 20, t.merchant}}); // full: dropped
    t.app.frames(2);
    t.set_money(1'000'000);
    (void)t.take_sent();
    t.click_transaction();
    const Sent sent = t.take_sent();
    ASSERT_EQ(sent.size(), 1u);
    const auto& buy = std::get<cm::NpcStoreTransaction>(sent[0].value).buy_items;
    // The message keeps the order of the entries, so an index here is also a cell of the list. The
    // untouched ones hold one plate mail each, tab 0, cell 1.
    std::vector<gc::NpcStoreBuyItem> expected(10, gc::NpcStoreBuyItem{0, 1, 1});
    expected[3] = {1, 5, 20};
    expected[4] = {0, 0, 1}; // the dropped sword replaced the plate mail, with quantity 1
    expected[9] = {1, 5, 20};
    EXPECT_EQ(buy, expected);
}

TEST(UiNpcStore, a_sell_entry_follows_its_slot_and_sells_at_most_what_it_recorded) {
    StoreApp t;
    t.open();
    t.open_inventory(engine::Vec2{40.0f, 100.0f}); // clear of both store windows
    t.show_consumables();
    t.drag(t.cell("Inventory", inventory_grid_position(0, false)), t.sell_cell(2));
    // Two potions drunk: the entry sells the three left.
    t.app.world().get_mut<gc::Inventory>(t.player)->consumables.slots[0] = test::potion(3);
    // With no money a purchase would be refused; a sale alone has no net price to cover.
    t.set_money(0);
    (void)t.take_sent();
    t.click_transaction();
    EXPECT_TRUE(t.message_boxes().empty()) << "selling alone always passes";
    // The entry recorded 5 and the slot now holds 3, so the smaller number is sold: min(5, 3) = 3.
    EXPECT_EQ(t.take_sent(), (Sent{gc::ClientMessage{cm::NpcStoreTransaction{
                                 gc::ClientEntityId{merchant_server_id}, {}, {{potion_slot, 3}}}}}));

    // An entry whose slot was emptied shows nothing and a double click clears it.
    t.drag(t.cell("Inventory", inventory_grid_position(0, false)), t.sell_cell(2));
    // No reply came to the sale above, so the client still held the three potions and could list
    // them again; now the slot is emptied under that entry.
    t.app.world().get_mut<gc::Inventory>(t.player)->consumables.slots[0].reset();
    t.app.frames(2);
    EXPECT_FALSE(t.tooltip_at(t.sell_cell(2)));
    t.double_click(t.sell_cell(2));
    t.click_transaction();
    EXPECT_EQ(t.take_sent(),
              (Sent{gc::ClientMessage{cm::NpcStoreTransaction{gc::ClientEntityId{merchant_server_id}, {}, {}}}}));

    // The server empties the slot of an entry still on the list (the stack was sold or dropped
    // meanwhile): the empty cell is not offered, and the rest of the transaction still goes.
    t.server.reply(gc::ServerMessage{gc::server_message::UpdateInventory{{{potion_slot, test::potion(4)}}, {}}});
    t.app.frames(2);
    t.drag(t.cell("Inventory", inventory_grid_position(0, false)), t.sell_cell(1));
    t.double_click(t.good(0));
    // Nobody clears the entry this time, so the stale slot has to be left out when the message is
    // put together.
    t.server.reply(gc::ServerMessage{gc::server_message::UpdateInventory{{{potion_slot, std::nullopt}}, {}}});
    t.app.frames(2);
    t.set_money(1'000'000);
    (void)t.take_sent();
    t.click_transaction();
    EXPECT_EQ(
        t.take_sent(),
        (Sent{gc::ClientMessage{cm::NpcStoreTransaction{gc::ClientEntityId{merchant_server_id}, {{0, 0, 1}}, {}}}}));
}

// One sell request carries a 16-bit quantity: a larger stack offers as many as one request takes (a
// larger number could not be sent, and the whole transaction was lost).
TEST(UiNpcStore, a_stack_replaced_while_dragged_to_the_sell_list_stays_off_it) {
    StoreApp t;
    t.open();
    t.open_inventory(engine::Vec2{40.0f, 100.0f});
    t.show_consumables();
    // The reply puts twenty arrows into the potions' slot during the drag. The slot is filled at
    // the release, so looking for just something to sell is not enough: it must still be the stack
    // that was picked up.
    t.drag(t.cell("Inventory", inventory_grid_position(0, false)), t.sell_cell(0), [&] {
        t.server.reply(
            gc::ServerMessage{gc::server_message::UpdateInventory{{{potion_slot, test::arrows(20)}}, std::nullopt}});
    });
    EXPECT_FALSE(t.tooltip_at(t.sell_cell(0)));
}

TEST(UiNpcStore, a_stack_larger_than_one_sell_request_carries_offers_as_many_as_it_takes) {
    // 65,535 just fits and 65,536 is one too many. Cut to their low 16 bits, 65,536 would become 0
    // and 4,000,000,000 would become 10,240; instead the sell quantity stops at 65,535.
    for (const std::uint32_t stack : {65'535u, 65'536u, 4'000'000'000u}) {
        SCOPED_TRACE(stack);
        StoreApp t;
        t.app.world().get_mut<gc::Inventory>(t.player)->consumables.slots[0] = test::potion(stack);
        t.open();
        t.open_inventory(engine::Vec2{40.0f, 100.0f}); // clear of both store windows
        t.show_consumables();
        t.drag(t.cell("Inventory", inventory_grid_position(0, false)), t.sell_cell(0));
        (void)t.take_sent();
        t.click_transaction();
        EXPECT_EQ(t.take_sent(), (Sent{gc::ClientMessage{cm::NpcStoreTransaction{
                                     gc::ClientEntityId{merchant_server_id}, {}, {{potion_slot, 65'535}}}}}));
    }
}

TEST(UiNpcStore, a_stack_dropped_on_the_sell_list_again_moves_there_and_counts_once) {
    StoreApp t;
    t.open();
    t.open_inventory(engine::Vec2{40.0f, 100.0f}); // clear of both store windows
    t.show_consumables();
    t.drag(t.cell("Inventory", inventory_grid_position(0, false)), t.sell_cell(0));
    // The second drop of the same slot clears entry 0 as it fills entry 3, so the stack is never
    // listed twice.
    t.drag(t.cell("Inventory", inventory_grid_position(0, false)), t.sell_cell(3));
    EXPECT_FALSE(t.tooltip_at(t.sell_cell(0)));
    EXPECT_TRUE(t.tooltip_at(t.sell_cell(3)));
    // The five potions sell once, so they pay for one plate mail only if five potions do.
    t.double_click(t.good(1));
    // Counted twice, ten potions would pay and the total would come out lower, so the refusal at
    // net - 1 shows that five are counted.
    const std::int64_t net = t.unit_buy_price(plate_ref) - 5 * t.unit_sell_price(test::potion(5));
    ASSERT_GT(net, 0);
    t.set_money(net - 1);
    (void)t.take_sent();
    t.click_transaction();
    EXPECT_EQ(t.message_boxes(), std::vector<std::string>{"You do not have enough Dada for this transaction."});
    const engine::Rect box = t.app.window_rect("msgbox_0");
    t.app.click(engine::Vec2{box.min.x + box.width() * 0.5f, box.max.y - 59.0f * 0.5f});
    t.app.frames(2);
    t.set_money(net);
    t.click_transaction();
    EXPECT_EQ(t.take_sent(), (Sent{gc::ClientMessage{cm::NpcStoreTransaction{
                                 gc::ClientEntityId{merchant_server_id}, {{0, 1, 1}}, {{potion_slot, 5}}}}}));
}

TEST(UiNpcStore, a_quantity_answered_after_another_npcs_store_opened_stays_off_its_list) {
    StoreApp t;
    // The same kind of NPC in the same place: both are in reach with the same goods, so only the
    // entity tells the two stores apart.
    const engine::Entity other =
        t.app.world().spawn(gc::Npc{vosk_data::NpcId(test::merchant_npc), 0}, *t.app.world().get<Position>(t.merchant));
    t.app.world().resource_mut<ClientEntityList>()->add(gc::ClientEntityId{12}, other);
    // Ends with the quantity dialog open and its question unanswered.
    const auto ask_potions = [&] {
        t.open();
        t.click_tab(1);
        t.app.frames(2);
        t.double_click(t.good(0));
    };
    // Reads the buy list by sending the transaction, which also empties it. {99, 99, 99} stands
    // for anything but exactly one message, so a failed send cannot pass for an empty list.
    const auto bought = [&] {
        t.set_money(1'000'000);
        (void)t.take_sent();
        t.click_transaction();
        const Sent sent = t.take_sent();
        return sent.size() == 1 ? std::get<cm::NpcStoreTransaction>(sent[0].value).buy_items
                                : std::vector<gc::NpcStoreBuyItem>{{99, 99, 99}};
    };

    // Asked at the first merchant, answered while the second one's store is open.
    ask_potions();
    // The dialog outlives the change of store. Its late answer counts for the NPC it was asked at
    // and is dropped while another one's store is open.
    t.open(12);
    t.enter_quantity("4");
    EXPECT_EQ(bought(), std::vector<gc::NpcStoreBuyItem>{});

    // Answered after the same merchant's store opened again: its list, emptied by the opening, takes it.
    ask_potions();
    t.open();
    t.enter_quantity("2");
    EXPECT_EQ(bought(), (std::vector<gc::NpcStoreBuyItem>{{1, 0, 2}}));
}

TEST(UiNpcStore, walking_away_or_a_close_button_closes_it_and_the_next_opening_starts_empty) {
    StoreApp t;
    t.open();
    // Puts a good on the list, so that the later opening has something to empty.
    t.double_click(t.good(0));
    const engine::Vec3 npc = t.app.world().get<Position>(t.merchant)->position;
    const auto walk_to = [&](float dx, float dy) {
        // The player moves and the NPC stays. The 3000 of height must not count, so dx and dy
        // alone decide.
        t.app.world().get_mut<Position>(t.player)->position = npc + engine::Vec3{dx, dy, 3000.0f};
        t.app.frames(2);
    };
    // 590 is inside the limit of 600 and 610 is outside it, tried along different axes and with a
    // negative offset.
    walk_to(590.0f, 0.0f);
    EXPECT_TRUE(t.store_shown());
    walk_to(0.0f, -610.0f);
    EXPECT_FALSE(t.store_shown());
    // Walking off ends the visit instead of hiding the windows, so coming back needs a new Open
    // event.
    walk_to(0.0f, 0.0f);
    EXPECT_FALSE(t.store_shown()) << "closed stays closed";

    t.open();
    EXPECT_FALSE(t.tooltip_at(t.buy_cell(0))) << "a new opening starts with empty lists";
    // The two windows share one open state, so the close button of either one ends the store; this
    // is the transaction window's button, and the store's own follows.
    t.app.click(t.app.window_rect("NPC Transaction").min + engine::Vec2{206.0f, 13.0f});
    t.app.frame();
    EXPECT_FALSE(t.store_shown());
    t.open();
    t.app.click(t.app.window_rect("NPC Store").min + engine::Vec2{336.0f, 11.0f});
    t.app.frame();
    EXPECT_FALSE(t.store_shown());
    EXPECT_FALSE(t.deal_shown());
}

} // namespace
} // namespace vosk_client
