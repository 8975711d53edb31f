// The NPC store with goods on both lists, and a stall's store, drawn from the generated interface
// data on the GPU (EGL surfaceless, Mesa) and written to "<temp>/npc_store.png" and
// "<temp>/personal_store.png" for a look. Runs in the GL entry with leak checking off (Mesa leaves
// allocations behind).

#include <gtest/gtest.h>

#include "src/startup/load_common_game_data.hpp"
#include "src/tests/render/gpu_device_or_skip.hpp"
#include "src/tests/ui/items/item_windows_test_app.hpp"
#include "src/ui/items/ui_npc_store_system.hpp"
#include "src/ui/items/ui_personal_store_system.hpp"
#include "vosk-game-common/src/messages/server_message.hpp"

namespace vosk_client {
namespace {

namespace gc = vosk_game_common;

// Three quarters of a 36 by 36 square: 1296 * 3 / 4 = 972 pixels. Single items must exceed this,
// while stacks are held to half of it, 486.
constexpr int full_icon = 36 * 36 * 3 / 4;

TEST(StoreWindowPixels, npc_store_with_goods_to_buy_and_a_stack_to_sell) {
    // The fonts are set in the setup function, before the first frame, because the checks at the
    // end count the bright pixels of drawn text.
    test::ItemWindowsApp t(
        [](engine::TestApp& a) { a.world().resource_mut<engine::GuiContext>()->set_fonts(gui_fonts()); });
    engine::World& world = t.app.world();
    const engine::Vec3 near = world.get<Position>(t.player)->position + engine::Vec3{100.0f, 0.0f, 0.0f};
    const engine::Entity merchant = world.spawn(gc::Npc{vosk_data::NpcId(test::merchant_npc), 0}, Position{near});
    world.resource_mut<ClientEntityList>()->add(gc::ClientEntityId{11}, merchant);
    // Events stand in for the clicks and the number dialog. Open goes first because the goods are
    // added to the store it opens. The additions give tab, slot, quantity and the merchant's
    // entity, whereas Open takes the client id.
    auto& events = *world.resource_mut<engine::Events<NpcStoreEvent>>();
    events.send(NpcStoreEvent{NpcStoreEvent::Open{gc::ClientEntityId{11}}});
    events.send(NpcStoreEvent{NpcStoreEvent::AddToBuyList{0, 0, 1, merchant}});
    events.send(NpcStoreEvent{NpcStoreEvent::AddToBuyList{1, 0, 3, merchant}});
    t.app.frames(2);
    const engine::Rect store = t.app.window_rect("NPC Store");
    const engine::Rect deal = t.app.window_rect("NPC Transaction");
    // The pointer is left resting here so that the tooltip is part of the picture. The icon under
    // it is not among those counted below.
    t.app.move(t.cell("NPC Store", npc_store_cell_position(1))); // the plate mail's price
    t.app.frames(3);

    auto pixels = t.app.draw_png("npc_store");
    // A failed draw skips the test only where GPU tests may be skipped; elsewhere the assertion
    // below reports the error.
    if (!pixels && vosk_client::testing::gpu_tests_may_skip()) {
        GTEST_SKIP() << pixels.error().message();
    }
    ASSERT_TRUE(pixels) << pixels.error().message();
    // Cell positions are relative to the window, so adding the window's corner gives the place in
    // the picture.
    EXPECT_GT(test::item_icon_pixels(*pixels, store.min + npc_store_cell_position(0)), full_icon)
        << "the sword on sale";
    // An empty cell may still hold a few pixels of the icon colour, so the bound is 10 and not
    // zero.
    EXPECT_LT(test::item_icon_pixels(*pixels, store.min + npc_store_cell_position(2)), 10) << "a good the data lacks";
    EXPECT_GT(test::item_icon_pixels(*pixels, deal.min + npc_store_buy_cell_position(0)), full_icon)
        << "the sword to buy";
    EXPECT_GT(test::item_icon_pixels(*pixels, deal.min + npc_store_buy_cell_position(1)), full_icon / 2)
        << "three potions";
    // Two goods were added, so the third cell of the buy list has to stay empty.
    EXPECT_LT(test::item_icon_pixels(*pixels, deal.min + npc_store_buy_cell_position(2)), 10);
    EXPECT_GT(pixels->bright(engine::Rect::from_min_size(deal.min + engine::Vec2{39.0f, 272.0f}, {60.0f, 16.0f})), 10)
        << "the buy total";
    EXPECT_GT(pixels->bright(engine::Rect::from_min_size(deal.min + engine::Vec2{39.0f, 139.0f}, {60.0f, 16.0f})), 5)
        << "the sell total";
}

TEST(StoreWindowPixels, a_stalls_store_with_its_title_and_goods) {
    test::ItemWindowsApp t(
        [](engine::TestApp& a) { a.world().resource_mut<engine::GuiContext>()->set_fonts(gui_fonts()); });
    engine::World& world = t.app.world();
    const engine::Vec3 near = world.get<Position>(t.player)->position + engine::Vec3{0.0f, 300.0f, 0.0f};
    const gc::ClientEntityId seller_id{13};
    // The seller is spawned with his store already open, so no server message has to announce it.
    const engine::Entity seller = world.spawn(ClientEntity{seller_id, ClientEntityType::Character},
                                              PersonalStore{"Fine Blades", 0}, Position{near});
    world.resource_mut<ClientEntityList>()->add(seller_id, seller);
    world.resource_mut<engine::Events<PersonalStoreEvent>>()->send(
        PersonalStoreEvent{PersonalStoreEvent::OpenEntityStore{seller}});
    // These frames let the window open and ask for its lists before the answer is sent.
    t.app.frames(2);
    // Entries give the stall slot, the item and its price. The slots 0 and 6 leave a gap on
    // purpose: goods must be drawn at their slot number, not packed in list order, so the second
    // entry belongs in cell 6 and cell 1 stays bare.
    t.server.reply(gc::ServerMessage{gc::server_message::PersonalStoreItemList{
        {{0, test::sword(), gc::Money{500}}, {6, test::potion(4), gc::Money{40}}}, {}}});
    t.app.frames(3);
    const engine::Rect window = t.app.window_rect("Personal Store");
    t.app.move(t.cell("Personal Store", personal_store_cell_position(6)));
    t.app.frames(3);

    auto pixels = t.app.draw_png("personal_store");
    if (!pixels && vosk_client::testing::gpu_tests_may_skip()) {
        GTEST_SKIP() << pixels.error().message();
    }
    ASSERT_TRUE(pixels) << pixels.error().message();
    EXPECT_GT(test::item_icon_pixels(*pixels, window.min + personal_store_cell_position(0)), full_icon);
    EXPECT_GT(test::item_icon_pixels(*pixels, window.min + personal_store_cell_position(6)), full_icon / 2);
    EXPECT_LT(test::item_icon_pixels(*pixels, window.min + personal_store_cell_position(1)), 10)
        << "no frame for an empty entry";
    // A strip of 100 by 16 near the window's top edge, where more than 10 bright pixels show that
    // text was drawn.
    EXPECT_GT(pixels->bright(engine::Rect::from_min_size(window.min + engine::Vec2{35.0f, 6.0f}, {100.0f, 16.0f})), 10)
        << "the title";
}

} // namespace
} // namespace vosk_client
