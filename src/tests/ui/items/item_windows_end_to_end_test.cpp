// The item windows over a real game connection: the network thread, the protocol client and a
// scripted game server on 127.0.0.1. Equipping by double click sends the change-equipment packet,
// and the window shows the sword worn only once the server's inventory update has come back; the
// last potion on the hotbar is drunk by its key and leaves its cell when the server says so; the
// bank opens at the server's answer, takes a potion dropped on it and gives the sword back, asked
// for from its menu, each once the server agrees; a skill dragged from the skill list onto the
// hotbar is stored there and sent to the server.

#include <chrono>
#include <optional>
#include <thread>

#include <gtest/gtest.h>

#include "src/events/bank_event.hpp"
#include "src/events/network_event.hpp"
#include "src/resources/network_thread.hpp"
#include "src/resources/network_thread_codec_keys.hpp"
#include "src/systems/network_thread/network_thread_system.hpp"
#include "src/tests/protocol/network_test_support.hpp"
#include "src/tests/ui/items/item_windows_test_app.hpp"
#include "src/ui/hud/ui_hotbar_system.hpp"
#include "src/ui/items/ui_bank_system.hpp"
#include "src/ui/items/ui_inventory_system.hpp"
#include "testing/game/synthetic_game_data.hpp"
#include "testing/servers/fake_server.hpp"
#include "vosk-network-zarn/src/packets/game_client_packets.hpp"
#include "vosk-network-zarn/src/packets/game_server_packets.hpp"

namespace vosk_client {
namespace {

namespace gc = vosk_game_common;
namespace zarn = vosk_network_zarn;
using vosk_data::EquipmentIndex;

using test::potion_slot;
using test::sword_slot;

// The item windows' fixture joined to a scripted game server through the network thread.
struct ConnectedItemWindows {
    ConnectedItemWindows()
        : keys(testing::make_test_keys()), t([this](engine::TestApp& a) {
              a.add_event<NetworkEvent>();
              a.insert_resource(NetworkThread{*thread.sender});
              a.insert_resource(PacketCodecKeysResource{keys});
              a.add_systems(engine::PostUpdate, engine::system<&network_thread_system>());
          }),
          server(keys, seed) {
        t.app.world().resource_mut<engine::Events<NetworkEvent>>()->send(
            NetworkEvent{NetworkEvent::ConnectGame{"127.0.0.1", server.port(), seed, 7, "password"}});
        t.app.frame();
        auto accepted = server.accept();
        EXPECT_TRUE(accepted) << accepted.error();
        if (accepted) {
            session.emplace(std::move(*accepted));
            EXPECT_TRUE(session->receive()) << "the connection request";
        }
    }

    // The next packet the client sends, of this kind.
    template <class P>
    std::optional<P> expect() {
        auto packet = session->receive();
        EXPECT_TRUE(packet) << packet.error();
        if (!packet) {
            return std::nullopt;
        }
        EXPECT_EQ(packet->command, P::command);
        auto read = P::read(*packet);
        EXPECT_TRUE(read);
        return read ? std::optional<P>(std::move(*read)) : std::nullopt;
    }

    template <class P>
    void answer(const P& packet) {
        auto written = packet.write();
        ASSERT_TRUE(written);
        ASSERT_TRUE(session->send(*written));
    }

    // Frames until `done`, within the network tests' bound.
    template <class F>
    bool frames_until(F done) {
        const auto deadline = std::chrono::steady_clock::now() + testing::receive_bound;
        while (!done() && std::chrono::steady_clock::now() < deadline) {
            t.app.frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return done();
    }

    static constexpr std::uint32_t seed = 0x1A64;
    testing::NetworkThreadRunner thread;
    zarn::PacketCodecKeys keys;
    test::ItemWindowsApp t;
    vosk_testing_servers::FakeServer server;
    std::optional<vosk_testing_servers::FakeSession> session;
};

TEST(UiItemWindowsEndToEnd, the_sword_is_worn_after_the_servers_answer_and_the_potion_is_drunk_by_its_hotkey) {
    ConnectedItemWindows c;
    ASSERT_TRUE(c.session);
    auto& t = c.t;
    t.open_inventory();
    const engine::Vec2 weapon_cell = t.cell("Inventory", {18, 112});
    t.double_click(t.cell("Inventory", inventory_grid_position(0, false)));
    t.app.frame();
    const auto change = c.expect<zarn::PacketClientChangeEquipment>();
    ASSERT_TRUE(change);
    EXPECT_EQ(change->equipment_index, EquipmentIndex::Weapon);
    EXPECT_EQ(change->item_slot, std::optional<gc::ItemSlot>(sword_slot));
    EXPECT_FALSE(t.tooltip_at(weapon_cell)) << "nothing is worn before the answer";

    const gc::ItemSlot weapon_slot{gc::ItemSlot::Equipment{EquipmentIndex::Weapon}};
    c.answer(
        zarn::PacketServerUpdateInventory{{{weapon_slot, test::sword()}, {sword_slot, std::nullopt}}, std::nullopt});
    ASSERT_TRUE(c.frames_until([&] {
        return t.app.world()
            .get<gc::Equipment>(t.player)
            ->equipped_items[static_cast<std::size_t>(EquipmentIndex::Weapon)]
            .has_value();
    }));
    t.app.frames(2);
    EXPECT_TRUE(t.tooltip_at(weapon_cell)) << "the weapon position shows the sword";
    EXPECT_FALSE(t.tooltip_at(t.cell("Inventory", inventory_grid_position(0, false))));

    // The last potion on the hotbar's third cell, used by its key: the cell empties when the server
    // says it is gone.
    *t.app.world().get_mut<gc::Inventory>(t.player)->slot_at(potion_slot) = test::potion(1);
    t.app.world().get_mut<gc::Hotbar>(t.player)->pages[0][2] = gc::HotbarSlot{gc::HotbarSlot::Inventory{potion_slot}};
    t.app.frames(2);
    const engine::Vec2 hotbar_cell = t.cell("Hot Bar", hotbar_slot_position(2, false));
    t.app.key(engine::KeyCode::F3);
    t.app.frames(2);
    const auto used = c.expect<zarn::PacketClientUseItem>();
    ASSERT_TRUE(used);
    EXPECT_EQ(used->item_slot, potion_slot);
    EXPECT_TRUE(t.tooltip_at(hotbar_cell)) << "the potion stays until the server answers";
    c.answer(zarn::PacketServerUpdateInventory{{{potion_slot, std::nullopt}}, std::nullopt});
    EXPECT_TRUE(c.frames_until([&] { return !t.tooltip_at(hotbar_cell); }));
}

TEST(UiItemWindowsEndToEnd, the_bank_opens_takes_a_dropped_potion_and_returns_the_sword_as_the_server_answers) {
    ConnectedItemWindows c;
    ASSERT_TRUE(c.session);
    auto& t = c.t;
    // A banker's conversation asks for the bank (the banker has server id 9).
    t.app.world().resource_mut<engine::Events<BankEvent>>()->send(
        BankEvent{BankEvent::OpenBankFromClientEntity{gc::ClientEntityId{9}}});
    t.app.frames(2);
    ASSERT_TRUE(c.expect<zarn::PacketClientBankOpen>());
    c.answer(zarn::PacketServerBankOpen{zarn::PacketServerBankOpen::SetItems{{{0, test::sword()}}}});
    ASSERT_TRUE(c.frames_until([&] { return t.app.world().resource<UiStateWindows>()->bank_open; }));
    t.open_inventory();
    const auto bank_cell = [&](std::size_t cell) { return t.cell("Bank", bank_cell_position(cell)); };
    t.app.frames(2);

    // Deposit: the potion dropped on the bank moves once the server's transaction comes back.
    t.show_consumables();
    const engine::Vec2 potion = t.cell("Inventory", inventory_grid_position(0, false));
    t.drag(potion, bank_cell(7));
    t.app.frame();
    const auto deposit = c.expect<zarn::PacketClientBankMoveItem>();
    ASSERT_TRUE(deposit);
    const auto* put = std::get_if<zarn::PacketClientBankMoveItem::Deposit>(&deposit->value);
    ASSERT_NE(put, nullptr);
    EXPECT_EQ(put->item_slot, potion_slot);
    EXPECT_EQ(put->item, test::potion(5));
    EXPECT_TRUE(t.tooltip_at(potion)) << "the potion stays until the server answers";
    c.answer(zarn::PacketServerBankTransaction{potion_slot, std::nullopt, std::nullopt, 2, test::potion(5)});
    ASSERT_TRUE(c.frames_until([&] { return t.tooltip_at(bank_cell(2)); }));
    EXPECT_FALSE(t.tooltip_at(potion));

    // Withdraw: the sword asked back from its cell's menu.
    t.right_click(bank_cell(0));
    t.click_menu_entry(0, 1);
    t.app.frame();
    const auto withdraw = c.expect<zarn::PacketClientBankMoveItem>();
    ASSERT_TRUE(withdraw);
    const auto* take = std::get_if<zarn::PacketClientBankMoveItem::Withdraw>(&withdraw->value);
    ASSERT_NE(take, nullptr);
    EXPECT_EQ(take->bank_slot, 0u);
    EXPECT_EQ(take->item, test::sword());
    EXPECT_TRUE(t.tooltip_at(bank_cell(0))) << "the sword stays in the bank until the server answers";
    const gc::ItemSlot free_slot{gc::ItemSlot::Inventory{gc::InventoryPageType::Equipment, 2}};
    c.answer(zarn::PacketServerBankTransaction{free_slot, test::sword(), std::nullopt, 0, std::nullopt});
    ASSERT_TRUE(c.frames_until([&] { return !t.tooltip_at(bank_cell(0)); }));
    t.app.click(t.app.window_rect("Inventory").min + engine::Vec2{12.0f + 25.0f, 266.0f}); // Equipment
    t.app.frames(2);
    EXPECT_TRUE(t.tooltip_at(t.cell("Inventory", inventory_grid_position(2, false)))) << "where the server put it";
}

TEST(UiItemWindowsEndToEnd, a_skill_dragged_from_the_skill_list_onto_the_hotbar_is_sent_and_shown_there) {
    ConnectedItemWindows c;
    ASSERT_TRUE(c.session);
    auto& t = c.t;
    auto& world = t.app.world();
    gc::SkillList skills;
    skills.pages.emplace_back(0, 30);
    const vosk_data::SkillData* skill = world.resource<GameData>()->skill_database->get_skill(
        vosk_data::SkillId(vosk_testing_game::own_cooldown_skill));
    ASSERT_NE(skill, nullptr);
    ASSERT_TRUE(skills.add_skill(*skill));
    world.insert(t.player, std::move(skills), gc::SkillPoints{0});
    world.resource_mut<UiStateWindows>()->skill_list_open = true;
    t.app.frames(2);
    // The first row's cell of the skill list, and the hotbar's seventh cell.
    const engine::Vec2 skill_cell = t.app.window_rect("Skills").min + engine::Vec2{36.0f, 88.0f};
    const engine::Vec2 hotbar_cell = t.cell("Hot Bar", hotbar_slot_position(6, false));
    EXPECT_FALSE(t.tooltip_at(hotbar_cell));

    t.drag(skill_cell, hotbar_cell);
    t.app.frame();
    const auto set = c.expect<zarn::PacketClientSetHotbarSlot>();
    ASSERT_TRUE(set);
    EXPECT_EQ(set->slot_index, 6u);
    const gc::HotbarSlot entry{gc::HotbarSlot::Skill{gc::SkillSlot{0, 0}}};
    EXPECT_EQ(set->slot, std::optional<gc::HotbarSlot>(entry));
    EXPECT_EQ(world.get<gc::Hotbar>(t.player)->pages[0][6], std::optional<gc::HotbarSlot>(entry));
    EXPECT_TRUE(t.tooltip_at(hotbar_cell)) << "the hotbar shows the skill";
}

} // namespace
} // namespace vosk_client
