#include "src/ui/hud/ui_hotbar_system.hpp"

#include <gtest/gtest.h>

#include "src/tests/ui/items/item_windows_test_app.hpp"
#include "src/ui/items/item_slot_rules.hpp"
#include "src/ui/items/ui_inventory_system.hpp"
#include "vosk-game-common/src/messages/client_message.hpp"

namespace vosk_client {
namespace {

namespace gc = vosk_game_common;
namespace cm = gc::client_message;
using gc::HotbarSlot;
using gc::InventoryPageType;
using gc::ItemSlot;
using Event = PlayerCommandEvent;
using Events = std::vector<PlayerCommandEvent>;

using test::potion_slot;
// A place on the body rather than in a bag, for checking that worn items can be put on the bar as
// well.
const ItemSlot weapon_position{ItemSlot::Equipment{vosk_data::EquipmentIndex::Weapon}};

// An entry stores where the item lies, not the item itself.
HotbarSlot item_entry(ItemSlot slot) {
    return HotbarSlot{HotbarSlot::Inventory{slot}};
}
HotbarSlot skill_entry(std::size_t page, std::size_t index) {
    return HotbarSlot{HotbarSlot::Skill{gc::SkillSlot{page, index}}};
}

TEST(HotbarCells, cell_positions_in_both_layouts) {
    // Cells are 41 apart within each group of four. The step between the groups is wider and
    // differs by layout: 162 to 212 across, but 162 to 213 down.
    const float xs[] = {39, 80, 121, 162, 212, 253, 294, 335};
    const float ys[] = {39, 80, 121, 162, 213, 254, 295, 336};
    for (std::size_t i = 0; i < 8; ++i) {
        EXPECT_EQ(hotbar_slot_position(i, false), (engine::Vec2{xs[i], 20.0f})) << i;
        EXPECT_EQ(hotbar_slot_position(i, true), (engine::Vec2{2.0f, ys[i]})) << i;
    }
}

TEST(HotbarCells, accepts_items_skills_and_hotbar_entries_only) {
    EXPECT_TRUE(hotbar_drag_accepts(DragAndDropId{DragAndDropId::Inventory{weapon_position}})) << "worn items too";
    EXPECT_TRUE(hotbar_drag_accepts(DragAndDropId{DragAndDropId::Skill{gc::SkillSlot{1, 3}}}));
    EXPECT_TRUE(hotbar_drag_accepts(DragAndDropId{DragAndDropId::Hotbar{2, 5}}));
    EXPECT_FALSE(hotbar_drag_accepts(DragAndDropId{DragAndDropId::Bank{0}}));
    EXPECT_FALSE(hotbar_drag_accepts(DragAndDropId{DragAndDropId::NpcStore{0, 1}}));
    // A default id, with nothing being dragged, is refused too.
    EXPECT_FALSE(hotbar_drag_accepts(DragAndDropId{}));
}

// hotbar_drop() takes the page and slot dropped on, then what was dragged, and returns the
// commands to send. A plain set leaves the hotbar alone, while an exchange also changes the hotbar
// passed in.
TEST(HotbarCells, drops_set_the_cell_and_an_exchange_empties_both_cells_at_once) {
    gc::Hotbar hotbar;
    hotbar.pages[0][1] = item_entry(potion_slot);
    hotbar.pages[0][6] = skill_entry(0, 4);
    const gc::Hotbar before = hotbar;

    EXPECT_EQ(hotbar_drop(hotbar, 1, 2, DragAndDropId{DragAndDropId::Inventory{weapon_position}}),
              (Events{Event{Event::SetHotbar{1, 2, item_entry(weapon_position)}}}))
        << "a worn weapon is stored by its position";
    EXPECT_EQ(hotbar_drop(hotbar, 3, 7, DragAndDropId{DragAndDropId::Skill{gc::SkillSlot{1, 3}}}),
              (Events{Event{Event::SetHotbar{3, 7, skill_entry(1, 3)}}}));
    EXPECT_EQ(hotbar_drop(hotbar, 0, 1, DragAndDropId{DragAndDropId::Hotbar{0, 1}}), (Events{})) << "onto itself";
    // Page 4 is past the last page, so the drop is ignored before an entry is looked up.
    EXPECT_EQ(hotbar_drop(hotbar, 0, 1, DragAndDropId{DragAndDropId::Hotbar{4, 0}}), (Events{})) << "no such page";
    EXPECT_EQ(hotbar, before) << "setting leaves the entries to the command handler";

    // Slot 1 is dragged onto slot 6. Both old entries are read before the cells are emptied, so
    // the skill goes to slot 1 and the potion to slot 6.
    EXPECT_EQ(hotbar_drop(hotbar, 0, 6, DragAndDropId{DragAndDropId::Hotbar{0, 1}}),
              (Events{Event{Event::SetHotbar{0, 1, skill_entry(0, 4)}},
                      Event{Event::SetHotbar{0, 6, item_entry(potion_slot)}}}))
        << "the dragged cell gets this cell's old entry first";
    EXPECT_EQ(hotbar, gc::Hotbar{}) << "both cells are empty until the handler stores them";
}

// The fixture with a few hotbar entries: the potion in page 0 slot 2, a skill-less skill entry in
// slot 5.
struct HotbarApp : test::ItemWindowsApp {
    HotbarApp() {
        // The entries are written straight into the component, so no command is issued for them.
        auto& pages = app.world().get_mut<gc::Hotbar>(player)->pages;
        pages[0][2] = item_entry(potion_slot);
        pages[3][0] = item_entry(potion_slot);
        // Lets the windows appear, then throws away whatever the start produced, so that a test's
        // first check sees its own input alone.
        app.frames(2);
        (void)take_commands();
        (void)take_sent();
    }
    // `vertical` must match the layout the bar has at that moment; it changes the computed
    // position, not the bar.
    engine::Vec2 slot(std::size_t index, bool vertical = false) {
        return cell("Hot Bar", hotbar_slot_position(index, vertical));
    }
    engine::Vec2 at(engine::Vec2 offset) { return app.window_rect("Hot Bar").min + offset; }
};

TEST(UiHotbar, stands_centred_on_the_bottom_of_the_screen) {
    HotbarApp t;
    // That is x = 302 and y = 704 on the 1024 × 768 screen.
    EXPECT_EQ(t.app.window_rect("Hot Bar"),
              engine::Rect::from_min_size(engine::Vec2{(1024.0f - 420.0f) * 0.5f, 768.0f - 64.0f},
                                          engine::Vec2{420.0f, 64.0f}));
}

TEST(UiHotbar, a_hotkey_uses_its_slot_once_unless_a_text_field_has_the_keyboard) {
    HotbarApp t;
    // F1 stands for slot 0, so F3 uses slot 2, where the fixture keeps the potion.
    t.app.key(engine::KeyCode::F3);
    t.app.frames(2);
    EXPECT_EQ(t.take_commands(), (Events{Event{Event::UseHotbar{0, 2}}}));
    EXPECT_EQ(t.take_sent(),
              (std::vector<gc::ClientMessage>{gc::ClientMessage{cm::UseItem{potion_slot, std::nullopt}}}))
        << "the potion is drunk";

    // Both down in one frame.
    auto& next = t.app.world().resource_mut<test::ScriptedGuiInput>()->next;
    // Both presses are queued before both releases, and F7 comes ahead of F5. Slot 4 therefore
    // wins by being lower, not by arriving first.
    for (const bool down : {true, false}) {
        for (const engine::KeyCode key : {engine::KeyCode::F7, engine::KeyCode::F5}) {
            next.emplace_back(engine::GuiKeyEvent{key, engine::gui_key_of(key), down, false, {}});
        }
    }
    t.app.frames(3);
    EXPECT_EQ(t.take_commands(), (Events{Event{Event::UseHotbar{0, 4}}}))
        << "an empty slot still activates; two keys at once: the lower one";

    // The number input takes the keyboard.
    t.app.world().resource_mut<engine::Events<NumberInputDialogEvent>>()->send(NumberInputDialogEvent{});
    t.app.frames(4);
    // Without this check the test could pass merely because the dialog never took the keyboard.
    ASSERT_TRUE(t.app.gui().wants_keyboard_input());
    t.app.key(engine::KeyCode::F3);
    t.app.frames(2);
    EXPECT_TRUE(t.take_commands().empty());
}

TEST(UiHotbar, dragging_the_potion_from_the_inventory_fills_a_slot_and_its_hotkey_uses_it) {
    HotbarApp t;
    // The fixture's potion entry is removed, so the later use can only come from the slot filled
    // by the drag.
    t.app.world().get_mut<gc::Hotbar>(t.player)->pages[0][2].reset();
    t.open_inventory();
    const engine::Vec2 page_tab = t.app.window_rect("Inventory").min + engine::Vec2{12.0f + 52.0f + 25.0f, 266.0f};
    t.app.click(page_tab); // the Consumables page
    t.app.frames(2);
    t.drag(t.cell("Inventory", inventory_grid_position(0, false)), t.slot(6));
    t.app.frame();
    EXPECT_EQ(t.take_commands(), (Events{Event{Event::SetHotbar{0, 6, item_entry(potion_slot)}}}));
    // The command handler both tells the server and stores the entry; the next check reads the
    // stored one.
    EXPECT_EQ(t.take_sent(),
              (std::vector<gc::ClientMessage>{gc::ClientMessage{cm::SetHotbarSlot{6, item_entry(potion_slot)}}}));
    EXPECT_EQ(t.app.world().get<gc::Hotbar>(t.player)->pages[0][6], item_entry(potion_slot));
    EXPECT_TRUE(t.tooltip_at(t.slot(6)));

    // Uses the slot just filled, which shows that the stored entry works as well as one set up in
    // advance.
    t.app.key(engine::KeyCode::F7);
    t.app.frames(2);
    EXPECT_EQ(t.take_sent(),
              (std::vector<gc::ClientMessage>{gc::ClientMessage{cm::UseItem{potion_slot, std::nullopt}}}));
}

TEST(UiHotbar, potions_used_up_while_dragged_from_the_inventory_fill_no_slot) {
    HotbarApp t;
    t.open_inventory();
    t.show_consumables();
    // The callback runs during the drag, so the server empties the potion's slot after it was
    // picked up and before it is dropped.
    t.drag(t.cell("Inventory", inventory_grid_position(0, false)), t.slot(6), [&] {
        t.server.reply(
            gc::ServerMessage{gc::server_message::UpdateInventory{{{potion_slot, std::nullopt}}, std::nullopt}});
    });
    t.app.frame();
    EXPECT_TRUE(t.take_commands().empty());
    // The cell must stay empty as well: a missing command alone wouldn't show that the drop left
    // the hotbar untouched.
    EXPECT_FALSE(t.app.world().get<gc::Hotbar>(t.player)->pages[0][6]);
}

TEST(UiHotbar, exchanging_two_slots_by_dragging_and_double_clicking_one) {
    HotbarApp t;
    t.drag(t.slot(2), t.slot(5));
    t.app.frame();
    // The dragged slot 2 comes first and receives slot 5's old entry, which is none; then slot 5
    // receives the potion.
    EXPECT_EQ(t.take_commands(), (Events{Event{Event::SetHotbar{0, 2, std::nullopt}},
                                         Event{Event::SetHotbar{0, 5, item_entry(potion_slot)}}}));
    EXPECT_EQ(t.app.world().get<gc::Hotbar>(t.player)->pages[0][5], item_entry(potion_slot));
    EXPECT_FALSE(t.app.world().get<gc::Hotbar>(t.player)->pages[0][2]);
    (void)t.take_sent();
    // A double click does the same as the slot's hotkey, now on the slot the potion moved to.
    t.double_click(t.slot(5));
    EXPECT_EQ(t.take_commands(), (Events{Event{Event::UseHotbar{0, 5}}}));
}

TEST(UiHotbar, page_buttons_wrap_and_the_layout_button_turns_the_strip) {
    HotbarApp t;
    t.app.click(t.at({10, 12})); // previous (horizontal): page 0 → 3
    t.app.frames(2);
    // The page isn't read directly. Using its first slot puts the page number into the command.
    t.app.key(engine::KeyCode::F1);
    t.app.frames(2);
    EXPECT_EQ(t.take_commands(), (Events{Event{Event::UseHotbar{3, 0}}}));
    EXPECT_TRUE(t.tooltip_at(t.slot(0))) << "page 3 holds the potion in its first slot";
    t.app.click(t.at({10, 52})); // next: page 3 → 0
    t.app.frames(2);
    // Slot 0 of page 0 is empty, yet the command is still issued, so it can show that the page
    // wrapped back.
    t.app.key(engine::KeyCode::F1);
    t.app.frames(2);
    EXPECT_EQ(t.take_commands(), (Events{Event{Event::UseHotbar{0, 0}}}));

    t.app.click(t.at({385, 35})); // to vertical
    t.app.frames(2);
    // The first cell is now at (2, 39) instead of (39, 20), so a hit there shows that the layout
    // turned. The page stays 0 through the change.
    t.double_click(t.slot(0, true));
    EXPECT_EQ(t.take_commands(), (Events{Event{Event::UseHotbar{0, 0}}})) << "the cells stand in a column";
}

} // namespace
} // namespace vosk_client
