// The store windows over a real game connection: the network thread, the protocol client and a
// scripted game server on 127.0.0.1. In an NPC store the player buys a sword and three potions and
// sells a stack of potions, and the transaction packet carries exactly those lists; at a stall the
// player buys the sword after confirming, and the server's answer puts it in the inventory.

#include <atomic>
#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "src/events/network_event.hpp"
#include "src/resources/network_thread.hpp"
#include "src/resources/network_thread_codec_keys.hpp"
#include "src/systems/network_thread/network_thread_system.hpp"
#include "src/tests/protocol/network_test_support.hpp"
#include "src/tests/ui/items/item_windows_test_app.hpp"
#include "src/ui/items/ui_inventory_system.hpp"
#include "src/ui/items/ui_npc_store_system.hpp"
#include "src/ui/items/ui_personal_store_system.hpp"
#include "testing/servers/fake_server.hpp"
#include "vosk-network-zarn/src/packets/game_client_packets.hpp"
#include "vosk-network-zarn/src/packets/game_server_packets.hpp"

namespace vosk_client {
namespace {

namespace gc = vosk_game_common;
namespace zarn = vosk_network_zarn;
namespace fake = vosk_testing_servers;
using gc::InventoryPageType;
using gc::ItemSlot;

// The same seed goes into the fake server and into the ConnectGame request, so both ends of the
// connection start from one value.
constexpr std::uint32_t seed = 0x5709;
const gc::ClientEntityId merchant_id{11};
const gc::ClientEntityId seller_client_id{13};
using test::potion_slot;

// The item windows' app on a game connection to a fake server.
struct ConnectedStores {
    // Member order matters here. The setup lambda of `t` reads `thread.sender` and `keys` while
    // `t` is being constructed, so both must be declared above it. Members are destroyed in
    // reverse order, so the app is gone before the thread runner is.
    testing::NetworkThreadRunner thread;
    vosk_network_zarn::PacketCodecKeys keys = testing::make_test_keys();
    test::ItemWindowsApp t{[this](engine::TestApp& a) {
        a.add_event<NetworkEvent>();
        a.insert_resource(NetworkThread{*thread.sender});
        a.insert_resource(PacketCodecKeysResource{keys});
        a.add_systems(engine::PostUpdate, engine::system<&network_thread_system>());
    }};
    // Built from the same `keys` that the setup lambda gave the client as a resource, so both ends
    // code packets alike.
    fake::FakeServer server{keys, seed};
    // Empty until connect() has accepted the client. play() dereferences it without a check, so
    // connect() has to succeed first.
    std::optional<fake::FakeSession> session;

    // Returns void because the ASSERT macros need that, and a failed one leaves just this
    // function. Callers therefore wrap the call in ASSERT_NO_FATAL_FAILURE to stop the test as
    // well.
    void connect() {
        // Sending only queues the event. The frame below lets the client's systems read it before
        // accept() waits for the connection.
        t.app.world().resource_mut<engine::Events<NetworkEvent>>()->send(
            NetworkEvent{NetworkEvent::ConnectGame{"127.0.0.1", server.port(), seed, 7, "password"}});
        t.app.frame();
        auto accepted = server.accept();
        ASSERT_TRUE(accepted) << accepted.error();
        session.emplace(std::move(*accepted));
        // Takes the client's first packet off the session, so that the scripts given to play()
        // start with whatever follows it.
        ASSERT_TRUE(session->receive()) << "the connection request";
    }
    // Runs frames while the script plays on the server's side, until it ends.
    void play(const std::vector<fake::ScriptStep>& steps) {
        // The outer optional tells "no result stored" apart from success, which a default
        // std::expected<void> would already claim. The inner value carries the script's error
        // text.
        std::optional<std::expected<void, std::string>> result; // read once the server side is joined
        std::atomic<bool> finished{false};
        // The script waits for packets that the client produces while its frames run, so it needs
        // a thread of its own. On the test's thread it would block the very frames it is waiting
        // for.
        std::thread server_side([&] {
            result = fake::run_script(*session, steps);
            finished.store(true, std::memory_order_release);
        });
        // The deadline bounds the frames, not the script: once it has passed, join() still waits
        // for run_script to return.
        const auto deadline = std::chrono::steady_clock::now() + testing::receive_bound;
        while (!finished.load(std::memory_order_acquire) && std::chrono::steady_clock::now() < deadline) {
            t.app.frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        server_side.join();
        ASSERT_TRUE(result);
        ASSERT_TRUE(*result) << result->error();
    }
    // Frames until `done` holds (or the bound passes).
    template <class Done>
    bool frames_until(Done done) {
        // The condition is tested before the first frame, so one that already holds costs no
        // frame. It is evaluated again for the return value, so a change made by the last frame
        // before the deadline still counts.
        const auto deadline = std::chrono::steady_clock::now() + testing::receive_bound;
        while (!done() && std::chrono::steady_clock::now() < deadline) {
            t.app.frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return done();
    }
};

// Turns a written packet into a script step. The result is unwrapped without a check, so the
// packet must have been written successfully.
fake::Reply reply(vosk_core::Result<vosk_network_common::Packet> packet) {
    return fake::Reply{std::move(packet).value()};
}

TEST(StoreWindowsEndToEnd, an_npc_store_transaction_carries_the_two_bought_goods_and_the_sold_stack) {
    ConnectedStores c;
    // These are the rates passed to the price formulas below (0, 100, 100 and 100). If the two
    // differed, the money worked out there would no longer match the window's totals.
    c.t.app.insert_resource(WorldRates{0, 100, 100, 100});
    const engine::Vec3 near = c.t.app.world().get<Position>(c.t.player)->position + engine::Vec3{200.0f, 0.0f, 0.0f};
    const engine::Entity merchant =
        c.t.app.world().spawn(gc::Npc{vosk_data::NpcId(test::merchant_npc), 0}, Position{near});
    // The open event and the transaction packet name the merchant by client id, and this entry
    // links that id to the spawned entity.
    c.t.app.world().resource_mut<ClientEntityList>()->add(merchant_id, merchant);
    c.t.open_inventory(engine::Vec2{40.0f, 100.0f}); // clear of both store windows
    ASSERT_NO_FATAL_FAILURE(c.connect());

    c.t.app.world().resource_mut<engine::Events<NpcStoreEvent>>()->send(
        NpcStoreEvent{NpcStoreEvent::Open{merchant_id}});
    c.t.app.frames(2);
    // Cell numbers count within the tab on show, so good(0) is the sword on the first tab and the
    // potions on the second.
    const auto good = [&](std::size_t n) { return c.t.cell("NPC Store", npc_store_cell_position(n)); };
    const engine::Rect store = c.t.app.window_rect("NPC Store");
    c.t.double_click(good(0));                                             // the sword
    c.t.app.click(store.min + engine::Vec2{10.0f + 82.0f + 40.0f, 34.0f}); // the second tab
    c.t.app.frames(2);
    // A good that stacks opens a number dialog, unlike the sword. The frames between the steps let
    // the dialog appear before the digit is typed, and take in the digit before its button is
    // clicked.
    c.t.double_click(good(0)); // potions: how many?
    c.t.app.frame();
    c.t.app.type("3");
    c.t.app.frames(2);
    c.t.app.click(c.t.app.window_rect("num_input_dlg").min + engine::Vec2{60.0f, 212.0f});
    c.t.app.frames(3);
    c.t.show_consumables();
    // Dropping the stack offers all of it without asking for a number, which is why the expected
    // packet sells 5.
    c.t.drag(c.t.cell("Inventory", inventory_grid_position(0, false)),
             c.t.cell("NPC Transaction", npc_store_sell_cell_position(0)));

    // Money for exactly the net total of the price formulas.
    const GameData& data = *c.t.app.world().resource<GameData>();
    const auto& rules = *data.ability_value_calculator;
    // Prices are per unit: one sword plus three potions bought, less five potions sold. This
    // amount is enough only if the sale is credited against the purchase.
    const std::int64_t net =
        *rules.calculate_npc_store_item_buy_price(*data.item_database, test::sword().item_reference(), 0, 100, 100) +
        3 * *rules.calculate_npc_store_item_buy_price(*data.item_database, test::potion(1).item_reference(), 0, 100,
                                                      100) -
        5 * *rules.calculate_npc_store_item_sell_price(*data.item_database, test::potion(5), 0, 100, 100, 100);
    c.t.app.world().get_mut<gc::Inventory>(c.t.player)->money = gc::Money{net};
    c.t.app.frame();
    c.t.app.click(c.t.app.window_rect("NPC Transaction").min + engine::Vec2{110.0f, 311.0f});

    // Bought goods are listed as tab, slot and quantity, with tabs counted from 0: {1, 0, 3} is
    // three of slot 0 on the second tab. Sold goods are named by inventory slot and quantity.
    const zarn::PacketClientNpcStoreTransaction expected{merchant_id, {{0, 0, 1}, {1, 0, 3}}, {{potion_slot, 5}}};
    // Equipment slots 0 and 1 already hold the sword and the plate mail, so slot 2 is the first
    // free one.
    const ItemSlot new_sword{ItemSlot::Inventory{InventoryPageType::Equipment, 2}};
    // The answer is what an exact payment leaves: no money, and three potions in the slot that the
    // five sold ones vacated.
    ASSERT_NO_FATAL_FAILURE(c.play({
        fake::expect_record(expected),
        reply(zarn::PacketServerUpdateInventory{{{new_sword, test::sword()}, {potion_slot, test::potion(3)}},
                                                gc::Money{0}}
                  .write()),
    }));
    // The script ends once the reply is sent, which can be before the client has applied it, so
    // further frames are run until the sword appears.
    EXPECT_TRUE(c.frames_until([&] {
        return c.t.app.world().get<gc::Inventory>(c.t.player)->equipment.slots[2] == std::optional(test::sword());
    })) << "the server's answer moves the goods";
}

TEST(StoreWindowsEndToEnd, a_stall_sells_its_sword_after_the_confirmation) {
    ConnectedStores c;
    const engine::Vec3 near = c.t.app.world().get<Position>(c.t.player)->position + engine::Vec3{0.0f, 700.0f, 0.0f};
    const engine::Entity seller =
        c.t.app.world().spawn(ClientEntity{seller_client_id, ClientEntityType::Character}, Position{near});
    c.t.app.world().resource_mut<ClientEntityList>()->add(seller_client_id, seller);
    ASSERT_NO_FATAL_FAILURE(c.connect());
    // The seller opens his stall.
    ASSERT_NO_FATAL_FAILURE(
        c.play({reply(zarn::PacketServerOpenPersonalStore{seller_client_id, 1, "Fine Blades"}.write())}));
    // The store component comes from the server's packet, not from the spawn above. It must be
    // there before the event below asks to open this seller's store.
    ASSERT_TRUE(c.frames_until([&] { return c.t.app.world().get<PersonalStore>(seller) != nullptr; }));

    // The player reaches it: the window asks for the lists.
    c.t.app.world().resource_mut<engine::Events<PersonalStoreEvent>>()->send(
        PersonalStoreEvent{PersonalStoreEvent::OpenEntityStore{seller}});
    const zarn::PacketServerPersonalStoreItemList list{{{0, test::sword(), gc::Money{500}}}, {}};
    ASSERT_NO_FATAL_FAILURE(
        c.play({fake::expect_record(zarn::PacketClientPersonalStoreListItems{seller_client_id}), reply(list.write())}));
    const engine::Vec2 sword = c.t.cell("Personal Store", personal_store_cell_position(0));
    // A tooltip on the cell is the sign that the item list has been received and shown.
    ASSERT_TRUE(c.frames_until([&] { return c.t.tooltip_at(sword); })) << "the list arrived";

    c.t.double_click(sword);
    const engine::Rect box = c.t.app.window_rect("msgbox_0");
    ASSERT_GT(box.width(), 0.0f) << "a confirmation shows";
    // Aims at a quarter of the box's width and 29.5 above its bottom edge, which is the confirming
    // button on the left.
    c.t.app.click(engine::Vec2{box.min.x + box.width() * 0.25f, box.max.y - 59.0f * 0.5f});
    const ItemSlot bought{ItemSlot::Inventory{InventoryPageType::Equipment, 2}};
    // The request repeats the sword along with its stall slot. The first answer empties stall slot
    // 0, and the second sets the player's money to 1234 - 500 = 734 and delivers the sword.
    ASSERT_NO_FATAL_FAILURE(c.play({
        fake::expect_record(zarn::PacketClientPersonalStoreBuyItem{seller_client_id, 0, test::sword()}),
        reply(zarn::PacketServerPersonalStoreTransactionResult{
            gc::PersonalStoreTransactionStatus::BoughtFromStore, seller_client_id, {{0, std::nullopt}}}
                  .write()),
        reply(
            zarn::PacketServerPersonalStoreTransactionUpdateMoneyAndInventory{gc::Money{734}, {{bought, test::sword()}}}
                .write()),
    }));
    EXPECT_TRUE(c.frames_until([&] {
        const auto& inventory = *c.t.app.world().get<gc::Inventory>(c.t.player);
        return inventory.money.value == 734 && inventory.equipment.slots[2] == std::optional(test::sword());
    }));
    // The emptied stall slot was sent ahead of the money update awaited above, so it has arrived
    // by now.
    EXPECT_FALSE(c.t.tooltip_at(sword)) << "sold out at the stall";
}

} // namespace
} // namespace vosk_client
