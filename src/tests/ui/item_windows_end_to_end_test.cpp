// The item windows over a real game connection: the network thread, the protocol client and a
// scripted game server on 127.0.0.1. Equipping by double click sends the change-equipment packet,
// and the window shows the sword worn only once the server's inventory update has come back; the
// potion on the hotbar is drunk by its key.

#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "src/events/network_event.hpp"
#include "src/resources/network_thread.hpp"
#include "src/resources/network_thread_codec_keys.hpp"
#include "src/systems/network_thread_system.hpp"
#include "src/tests/protocol/network_test_support.hpp"
#include "src/tests/ui/item_windows_test_app.hpp"
#include "src/ui/ui_inventory_system.hpp"
#include "testing/servers/fake_server.hpp"
#include "vosk-network-zarn/src/packets/game_client_packets.hpp"
#include "vosk-network-zarn/src/packets/game_server_packets.hpp"

namespace vosk_client {
namespace {

namespace gc = vosk_game_common;
namespace zarn = vosk_network_zarn;
using vosk_data::EquipmentIndex;

TEST(UiInventoryEndToEnd, the_sword_is_worn_after_the_servers_answer_and_the_potion_is_drunk_by_its_hotkey) {
    // Declared before the app that holds its sender, so it is destroyed after the app.
    testing::NetworkThreadRunner thread;
    const auto keys = testing::make_test_keys();
    auto sender = *thread.sender;
    test::ItemWindowsApp t([&](engine::TestApp& a) {
        a.add_event<NetworkEvent>();
        a.insert_resource(NetworkThread{sender});
        a.insert_resource(PacketCodecKeysResource{keys});
        a.add_systems(engine::PostUpdate, engine::system<&network_thread_system>());
    });
    t.open_inventory();

    // The client and the server have to agree on both the keys and this seed: the server takes
    // them here, the client through PacketCodecKeysResource and the ConnectGame event.
    constexpr std::uint32_t seed = 0x1A64;
    vosk_testing_servers::FakeServer server(keys, seed);
    t.app.world().resource_mut<engine::Events<NetworkEvent>>()->send(
        NetworkEvent{NetworkEvent::ConnectGame{"127.0.0.1", server.port(), seed, 7, "password"}});
    t.app.frame();
    auto session = server.accept();
    ASSERT_TRUE(session) << session.error();
    // The connection request has to be taken off the session here, or the next receive() would
    // return it in place of the equipment change.
    ASSERT_TRUE(session->receive()) << "the connection request";

    const gc::ItemSlot sword_slot{gc::ItemSlot::Inventory{gc::InventoryPageType::Equipment, 0}};
    const gc::ItemSlot weapon_slot{gc::ItemSlot::Equipment{EquipmentIndex::Weapon}};
    // The weapon position's top left corner in the window; cell() adds 20 points each way, so the
    // pointer goes to (38, 132) from the window's corner.
    const engine::Vec2 weapon_cell = t.cell("Inventory", {18, 112});
    t.double_click(t.cell("Inventory", inventory_grid_position(0, false)));
    t.app.frame();
    auto request = session->receive();
    ASSERT_TRUE(request) << request.error();
    ASSERT_EQ(request->command, zarn::PacketClientChangeEquipment::command);
    const auto change = zarn::PacketClientChangeEquipment::read(*request);
    ASSERT_TRUE(change);
    EXPECT_EQ(change->equipment_index, EquipmentIndex::Weapon);
    EXPECT_EQ(change->item_slot, std::optional<gc::ItemSlot>(sword_slot));
    EXPECT_FALSE(t.tooltip_at(weapon_cell)) << "nothing is worn before the answer";

    // One update changes both slots: the sword goes into the weapon slot, and the empty optional
    // clears the bag slot it came from.
    const auto answer =
        zarn::PacketServerUpdateInventory{{{weapon_slot, test::sword()}, {sword_slot, std::nullopt}}, std::nullopt}
            .write();
    ASSERT_TRUE(answer);
    ASSERT_TRUE(session->send(*answer));
    // Looks the component up again on each call, so no pointer into the world is kept while frames
    // run.
    const auto worn = [&] {
        return t.app.world()
            .get<gc::Equipment>(t.player)
            ->equipped_items[static_cast<std::size_t>(EquipmentIndex::Weapon)]
            .has_value();
    };
    // The answer comes in through another thread, so no fixed number of frames is sure to be
    // enough. Frames run with short sleeps until the sword is worn or the bound has passed, and
    // the assertion after the loop tells the two apart.
    const auto deadline = std::chrono::steady_clock::now() + testing::receive_bound;
    while (!worn() && std::chrono::steady_clock::now() < deadline) {
        t.app.frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_TRUE(worn());
    t.app.frames(2);
    EXPECT_TRUE(t.tooltip_at(weapon_cell)) << "the weapon position shows the sword";
    EXPECT_FALSE(t.tooltip_at(t.cell("Inventory", inventory_grid_position(0, false))));

    // The potion on the hotbar's third cell, used by its key.
    const gc::ItemSlot potion_slot{gc::ItemSlot::Inventory{gc::InventoryPageType::Consumables, 0}};
    // Index 2 is the third cell, which F3 uses. The entry points at the first consumables slot,
    // where the fixture put its potions.
    t.app.world().get_mut<gc::Hotbar>(t.player)->pages[0][2] = gc::HotbarSlot{gc::HotbarSlot::Inventory{potion_slot}};
    t.app.frames(2);
    t.app.key(engine::KeyCode::F3);
    t.app.frames(2);
    auto use = session->receive();
    ASSERT_TRUE(use) << use.error();
    ASSERT_EQ(use->command, zarn::PacketClientUseItem::command);
    const auto used = zarn::PacketClientUseItem::read(*use);
    ASSERT_TRUE(used);
    // The request names the inventory slot the hotbar entry points at, not the hotbar cell.
    EXPECT_EQ(used->item_slot, potion_slot);
}

} // namespace
} // namespace vosk_client
