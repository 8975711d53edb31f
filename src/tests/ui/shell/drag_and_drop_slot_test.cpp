// Item and skill cells in headless frames: scripted drags between windows, onto the 3D view and
// cancelled, and what a cell paints (icon, tint, socket, sweep, quantity, highlight).

#include <cmath>

#include <gtest/gtest.h>
#include <imgui.h>

#include "engine/gui/gui_plugin.hpp"
#include "engine/input/input_injector.hpp"
#include "engine/window/window_plugin.hpp"
#include "src/tests/systems/systems_test_support.hpp"
#include "src/tests/ui/widgets/dialog_test_support.hpp"
#include "src/ui/shell/drag_and_drop_slot.hpp"
#include "src/ui/shell/ui_drag_and_drop_system.hpp"
#include "testing/app/test_app.hpp"
#include "testing/game/synthetic_game_data.hpp"
#include "vosk-data-zarn/src/data_decoder.hpp"

namespace vosk_client {
namespace {

using engine::GuiPointerButton;
using engine::GuiPointerMoved;
using engine::MouseButton;
using engine::Rect;
using engine::Vec2;
using test::v;
using vosk_game_common::ItemSlot;

constexpr Vec2 slot_size{40.0f, 40.0f};
// Bag and hotbar icons use different textures, so the quads of one can be counted without the
// other.
constexpr engine::TextureId bag_icon{10};
constexpr engine::TextureId bar_icon{12};

// The slot number 3 and the hotbar pair 0, 2 come back in the requests the tests expect, which
// ties a request to the cell it started from.
const DragAndDropId bag_id{DragAndDropId::Inventory{ItemSlot{ItemSlot::Inventory{{}, 3}}}};
const DragAndDropId bar_id{DragAndDropId::Hotbar{0, 2}};

// Two windows and the drag system: a bag at (100, 50) with a full cell A at (110, 60) and an
// empty cell B at (160, 60), both taking inventory ids; a hotbar at (100, 300) with one full cell
// C at (110, 310) that takes only hotbar ids. The 3D view is everywhere else.
struct SlotFrames {
    // Everything that must survive from one frame to the next lives here: the GUI, the drag state,
    // the event queues and how far they have been read. The cells themselves are built anew in
    // each frame.
    test::DialogFrames f;
    UiStateDragAndDrop state;
    engine::Events<PlayerCommandEvent> commands;
    engine::Events<NpcStoreEvent> store_events;
    // The reading positions are kept between calls, so a second read returns just the events sent
    // since the first. The tests use this to show that a request is sent once.
    std::uint64_t commands_read = 0;
    std::uint64_t store_read = 0;
    // Indexed like the cells: 0 is A, 1 is B and 2 is C. The same index serves responses, full and
    // items.
    std::array<std::optional<DragAndDropId>, 3> dropped{};
    std::array<engine::Response, 3> responses{};
    std::array<bool, 3> full{true, false, true};
    std::array<std::optional<vosk_game_common::Item>, 3> items{}; // what a full cell holds
    std::optional<Vec2> dialog_at; // a dialog in front of every window, as the number input is

    static bool takes_inventory(const DragAndDropId& id) {
        return std::holds_alternative<DragAndDropId::Inventory>(id.value);
    }
    static bool takes_hotbar(const DragAndDropId& id) {
        return std::holds_alternative<DragAndDropId::Hotbar>(id.value);
    }

    // The cell writes to the shared drag state and to its own entry in dropped. An empty cell
    // keeps its id and still accepts drops; it merely has no icon and no item, which is what stops
    // a drag from starting on it.
    DragAndDropSlot cell(std::size_t i, DragAndDropId id, engine::TextureId icon, DragAndDropSlot::Accepts accepts) {
        DragAndDropSlot slot{std::move(id), {}, {}, {}, {}, false, std::move(accepts), slot_size, state, dropped[i]};
        if (full[i]) {
            slot.icon = SlotImage{icon, engine::UvRect{}};
            slot.item = items[i];
        }
        return slot;
    }

    void window(std::string_view id, Vec2 at, const std::function<void()>& cells) {
        engine::AreaOptions area;
        area.id = std::string(id);
        area.fixed_pos = at;
        area.fixed_size = v(200.0f, 60.0f);
        area.frame = true;
        engine::begin_area(f.gui, area);
        cells();
        engine::end_area(f.gui);
    }

    // Places the cell at an absolute screen position, so the pointer coordinates in the tests do
    // not depend on window padding or layout.
    void add_at(std::size_t i, Vec2 at, DragAndDropSlot slot) {
        ImGui::SetCursorScreenPos(ImVec2(at.x, at.y));
        responses[i] = slot.add(f.gui);
    }

    // The order matters. The drops of the previous frame are cleared, the cells are drawn and may
    // take a released drag, and only then is what remains resolved. Resolving earlier would act on
    // a drag that a cell drawn later still had a claim to.
    void frame(std::vector<engine::GuiEvent> events = {}) {
        dropped = {};
        f.gui.begin_frame(engine::GuiFrameInput{v(800.0f, 600.0f), 1.0f / 60.0f, std::move(events)});
        window("bag", v(100.0f, 50.0f), [&] {
            add_at(0, v(110.0f, 60.0f), cell(0, bag_id, bag_icon, takes_inventory));
            add_at(1, v(160.0f, 60.0f),
                   cell(1, DragAndDropId{DragAndDropId::Inventory{ItemSlot{ItemSlot::Inventory{{}, 4}}}}, bag_icon,
                        takes_inventory));
        });
        window("bar", v(100.0f, 300.0f),
               [&] { add_at(2, v(110.0f, 310.0f), cell(2, bar_id, bar_icon, takes_hotbar)); });
        // Drawn after the other windows and in the foreground layer, so it covers whatever cell
        // lies beneath it.
        if (dialog_at) {
            engine::AreaOptions area;
            area.id = "dialog_in_front";
            area.layer = engine::GuiLayer::Foreground;
            area.fixed_pos = *dialog_at;
            area.fixed_size = v(100.0f, 60.0f);
            area.frame = true;
            engine::begin_area(f.gui, area);
            engine::end_area(f.gui);
        }
        engine::EventOut<PlayerCommandEvent> command_out(&commands);
        engine::EventOut<NpcStoreEvent> store_out(&store_events);
        resolve_released_drag(f.gui, state, command_out, store_out);
        f.gui.end_frame();
    }
    void move(Vec2 p) { frame({GuiPointerMoved{p}}); }
    void press() { frame({GuiPointerButton{MouseButton::Left, true}}); }
    void release() { frame({GuiPointerButton{MouseButton::Left, false}}); }
    // Presses on `from`, moves to `to` and releases there, one frame each.
    void drag(Vec2 from, Vec2 to) {
        move(from);
        press();
        move(to);
        release();
    }

    // Copies the unread events out and moves commands_read past them, so calling this also
    // discards them for later checks.
    std::vector<PlayerCommandEvent> read_commands() {
        std::vector<PlayerCommandEvent> out;
        for (const PlayerCommandEvent& e : engine::EventIn<PlayerCommandEvent>(&commands, &commands_read).read()) {
            out.push_back(e);
        }
        return out;
    }
    std::vector<NpcStoreEvent> read_store_events() {
        std::vector<NpcStoreEvent> out;
        for (const NpcStoreEvent& e : engine::EventIn<NpcStoreEvent>(&store_events, &store_read).read()) {
            out.push_back(e);
        }
        return out;
    }
    // The bounds of every vertex of a colour in the last frame; none when nothing has it.
    std::optional<Rect> painted_in(engine::Color32 colour) const {
        // The bounds start as a single point at the first matching vertex and grow from there.
        // Starting from an empty optional instead of a zero rectangle keeps the origin from being
        // counted as painted.
        std::optional<Rect> bounds;
        const ImDrawData* draw = f.gui.draw_data();
        for (int l = 0; l < draw->CmdListsCount; ++l) {
            for (const ImDrawVert& vert : draw->CmdLists[l]->VtxBuffer) {
                if (vert.col != colour.packed()) {
                    continue;
                }
                const Vec2 p{vert.pos.x, vert.pos.y};
                bounds = bounds ? Rect{glm::min(bounds->min, p), glm::max(bounds->max, p)} : Rect{p, p};
            }
        }
        return bounds;
    }
};

// Cell corner plus half the 40-pixel side: A is at (110 + 20, 60 + 20), B at (160 + 20, 60 + 20)
// and C at (110 + 20, 310 + 20).
constexpr Vec2 a_centre{130.0f, 80.0f};
constexpr Vec2 b_centre{180.0f, 80.0f};
constexpr Vec2 c_centre{130.0f, 330.0f};
constexpr Vec2 view_point{600.0f, 450.0f}; // no window there

// Follows one drag through its stages: pressing leaves the state empty, moving sets dragged_item,
// and releasing hands the id to the target and empties the state again.
TEST(DragAndDropSlot, drag_from_one_cell_to_another_drops_the_source_id_on_the_target) {
    SlotFrames s;
    s.frame();
    s.move(a_centre);
    s.press();
    EXPECT_FALSE(s.state.dragged_item) << "a press alone starts no drag";
    s.move(b_centre);
    ASSERT_EQ(s.state.dragged_item, bag_id);
    EXPECT_TRUE(s.responses[0].dragged);
    // The icon follows the pointer, centred on it, above every window.
    const auto images = s.f.quads(bag_icon);
    ASSERT_EQ(images.size(), 2u) << "the cell itself and the drag image";
    // The image is centred on the pointer, so its corner is (180 - 20, 80 - 20) = (160, 60),
    // exactly over cell B.
    EXPECT_EQ(images[1].rect, Rect::from_min_size(b_centre - slot_size * 0.5f, slot_size));
    EXPECT_TRUE(s.f.window_drew("dnd_tooltip"));
    // Both bag cells take inventory ids, but only the one under the pointer lights up.
    const auto highlight = s.painted_in(slot_accept_colour);
    ASSERT_TRUE(highlight);
    // B covers x from 160 to 200, with one pixel allowed on both sides for the outline. A
    // highlight on A as well would pull the minimum down to about 110.
    EXPECT_GT(highlight->min.x, 159.0f);
    EXPECT_LT(highlight->max.x, 201.0f);

    s.release();
    EXPECT_EQ(s.dropped[1], bag_id);
    EXPECT_TRUE(s.responses[1].changed);
    EXPECT_FALSE(s.dropped[0]);
    EXPECT_FALSE(s.state.dragged_item) << "the target took the drag";
    // One more frame, because a release over the 3D view turns into a request a frame late. A drag
    // that was both taken and kept would show up here.
    s.frame();
    EXPECT_TRUE(s.read_commands().empty());
}

TEST(DragAndDropSlot, a_drop_on_a_cell_drawn_before_the_source_is_taken_once) {
    SlotFrames s;
    s.full[1] = true; // B is the source now, drawn after its target A
    // In the release frame A is drawn first and takes the drag, and B is drawn after it with the
    // button just let go. B must not put its id back into the state at that point.
    s.drag(b_centre, a_centre);
    EXPECT_TRUE(s.dropped[0]);
    EXPECT_FALSE(s.state.dragged_item) << "the source does not take the drag back in the release frame";
    EXPECT_FALSE(s.state.released);
    s.move(view_point);
    EXPECT_TRUE(s.read_commands().empty()) << "nor is it dropped on the 3D view as well";
}

TEST(DragAndDropSlot, the_drag_image_is_hidden_while_the_pointer_is_inside_the_source) {
    SlotFrames s;
    s.move(a_centre);
    s.press();
    // The pointer is now at (138, 88), and A reaches to (150, 100). The drag is under way, yet the
    // single quad counted below is the cell's own icon.
    s.move(a_centre + v(8.0f, 8.0f)); // past the drag threshold, still inside A
    ASSERT_EQ(s.state.dragged_item, bag_id);
    EXPECT_EQ(s.f.quads(bag_icon).size(), 1u);
    // Released on itself: A accepts inventory ids, so it reports a drop of its own id.
    s.release();
    EXPECT_EQ(s.dropped[0], bag_id);
}

TEST(DragAndDropSlot, empty_and_not_draggable_cells_sense_clicks_only) {
    SlotFrames s;
    // B has no icon, so pressing and moving there starts nothing, and the release over the view
    // leaves nothing to resolve.
    s.drag(b_centre, view_point);
    EXPECT_FALSE(s.state.dragged_item);
    EXPECT_FALSE(s.state.released);
    EXPECT_EQ(s.responses[1].sense, engine::Sense::Click);
    EXPECT_EQ(s.responses[0].sense, engine::Sense::ClickAndDrag);

    SlotFrames locked;
    locked.frame();
    // This cell is full, so its click-only sense must come from the id: a default DragAndDropId
    // holds NotDraggable.
    DragAndDropSlot slot = locked.cell(0, DragAndDropId{}, bag_icon, {});
    EXPECT_TRUE(std::holds_alternative<DragAndDropId::NotDraggable>(slot.dnd_id.value));
    // Runs a frame by hand, since the scripted one draws the usual windows and would overwrite the
    // response at index 0.
    locked.f.gui.begin_frame(engine::GuiFrameInput{v(800.0f, 600.0f), 1.0f / 60.0f, {}});
    locked.window("locked", v(100.0f, 450.0f), [&] { locked.add_at(0, v(110.0f, 460.0f), std::move(slot)); });
    locked.f.gui.end_frame();
    EXPECT_EQ(locked.responses[0].sense, engine::Sense::Click);
}

TEST(DragAndDropSlot, a_drag_released_over_the_3d_view_becomes_a_request_one_frame_later) {
    SlotFrames s;
    // In the release frame the id moves from dragged_item to released; the next frame turns it
    // into a request. The frame in between gives the source cell a chance to cancel when its
    // contents have changed.
    s.drag(a_centre, view_point);
    EXPECT_FALSE(s.state.dragged_item);
    EXPECT_EQ(s.state.released, bag_id) << "held back for one frame";
    EXPECT_TRUE(s.read_commands().empty());
    s.frame();
    const PlayerCommandEvent drop{PlayerCommandEvent::DropItem{ItemSlot{ItemSlot::Inventory{{}, 3}}}};
    EXPECT_EQ(s.read_commands(), std::vector<PlayerCommandEvent>{drop});
    s.frame();
    EXPECT_TRUE(s.read_commands().empty()) << "once";

    // A hotbar entry dropped on the view clears its slot.
    s.drag(c_centre, view_point);
    s.frame();
    // The empty last member is what clears the entry; 0 and 2 are the values in bar_id.
    const PlayerCommandEvent clear{PlayerCommandEvent::SetHotbar{0, 2, {}}};
    EXPECT_EQ(s.read_commands(), std::vector<PlayerCommandEvent>{clear});
}

TEST(DragAndDropSlot, a_drag_released_over_a_window_that_refuses_it_is_cancelled) {
    SlotFrames s;
    // The hotbar cell refuses inventory ids: no drop, no highlight, and the drag is discarded.
    s.move(a_centre);
    s.press();
    // Cell C accepts hotbar ids alone, so an inventory id over it gets neither a highlight nor a
    // drop.
    s.move(c_centre);
    EXPECT_FALSE(s.painted_in(slot_accept_colour));
    s.release();
    EXPECT_FALSE(s.dropped[2]);
    s.frame();
    EXPECT_TRUE(s.read_commands().empty());
    EXPECT_FALSE(s.state.released);
    EXPECT_FALSE(s.state.dragged_item);

    // A hotbar entry released on an empty part of a window does nothing either.
    s.drag(c_centre, v(250.0f, 330.0f));
    s.frame();
    EXPECT_TRUE(s.read_commands().empty());
    EXPECT_FALSE(s.state.dragged_item);
}

// The server may change a cell while it is dragged. The drag then ends without acting on what
// came in, wherever it is let go of, unless the cell still holds the stack it picked up.
TEST(DragAndDropSlot, a_drag_whose_cell_changes_under_it_is_cancelled) {
    using vosk_game_common::Item;
    // The first two differ in quantity alone. A drag survives that change, because the cell still
    // holds the same kind of item; turning into a sword ends it.
    const Item potions{vosk_game_common::StackableItem{{vosk_data::ItemType::Consumable, 2}, 5}};
    const Item fewer{vosk_game_common::StackableItem{{vosk_data::ItemType::Consumable, 2}, 4}};
    const Item sword{vosk_game_common::EquipmentItem{{vosk_data::ItemType::Weapon, 1}}};
    const PlayerCommandEvent drop{PlayerCommandEvent::DropItem{ItemSlot{ItemSlot::Inventory{{}, 3}}}};
    // The field to is where the button is let go of, and acted tells whether the drag should still
    // have an effect there. An empty now means the cell has become empty.
    struct Case {
        const char* what;
        std::optional<Item> now;
        bool after_release; // in the frame between the release and its resolution
        Vec2 to;
        bool acted; // dropped on the ground or on cell B
    };
    const std::vector<Case> cases = {
        {"replaced", sword, false, view_point, false},
        {"used up", std::nullopt, false, view_point, false},
        {"replaced after the release", sword, true, view_point, false},
        {"replaced, onto another cell", sword, false, b_centre, false},
        {"one drunk from the stack", fewer, false, view_point, true},
        {"one drunk from the stack, onto another cell", fewer, false, b_centre, true},
    };
    for (const Case& c : cases) {
        SlotFrames s;
        s.items[0] = potions;
        // Sets the item and the full flag together; without an item the cell must also lose its
        // icon, as a used-up stack would.
        const auto change = [&] {
            s.items[0] = c.now;
            s.full[0] = c.now.has_value();
        };
        s.move(a_centre);
        s.press();
        s.move(c.to);
        ASSERT_EQ(s.state.dragged_item, bag_id) << c.what;
        if (!c.after_release) {
            change();
            // Still held: the cell's drag does not start again with what it holds now.
            s.move(c.to + v(2.0f, 2.0f));
            s.move(c.to);
            EXPECT_EQ(s.state.dragged_item.has_value(), c.acted) << c.what;
            // Two quads are the cell and the drag image, one is the cell alone with its new item,
            // and none means the cell is empty and the drag has ended.
            EXPECT_EQ(s.f.quads(bag_icon).size(), c.acted ? 2u : (c.now ? 1u : 0u)) << c.what << ": the drag image";
        }
        s.release();
        // Must be read before the next frame, which clears dropped at its start.
        const bool dropped_on_b = s.dropped[1].has_value();
        if (c.after_release) {
            change();
        }
        // This frame resolves a release held back over the view. In the case changed after the
        // release, it is also the first frame in which the cell is drawn with its new item.
        s.frame();
        const bool to_view = c.to == view_point;
        // A request is expected only for a drag that is still valid and ends over the view. A drop
        // on cell B is reported through dropped and sends no command.
        EXPECT_EQ(s.read_commands(),
                  to_view && c.acted ? std::vector<PlayerCommandEvent>{drop} : std::vector<PlayerCommandEvent>{})
            << c.what;
        EXPECT_EQ(dropped_on_b, !to_view && c.acted) << c.what;
    }
}

TEST(DragAndDropSlot, a_cell_hidden_behind_another_window_neither_lights_up_nor_takes_the_drop) {
    SlotFrames s;
    // The dialog covers (150, 40) to (250, 100), which includes all of B and leaves the centre of
    // A free, so the drag can still start there.
    s.dialog_at = v(150.0f, 40.0f); // over cell B
    s.move(a_centre);
    s.press();
    s.move(b_centre);
    ASSERT_EQ(s.state.dragged_item, bag_id);
    EXPECT_FALSE(s.painted_in(slot_accept_colour));
    s.release();
    EXPECT_FALSE(s.dropped[1]) << "released on the dialog in front of it";
    s.frame();
    EXPECT_FALSE(s.state.dragged_item);
    EXPECT_TRUE(s.read_commands().empty()) << "a drag released over a window is discarded";

    // Where the dialog leaves the bag uncovered, its cells take drops as before.
    s.dialog_at = v(300.0f, 150.0f);
    s.frame();
    s.drag(a_centre, b_centre);
    EXPECT_EQ(s.dropped[1], bag_id);
}

// One full bag cell at (110, 60) in a window at (100, 50), drawn through the app's GUI.
void bag_cell_system(engine::Write<engine::GuiContext> gui, engine::Write<UiStateDragAndDrop> state) {
    engine::AreaOptions area;
    area.id = "bag";
    area.fixed_pos = v(100.0f, 50.0f);
    area.fixed_size = v(200.0f, 60.0f);
    area.frame = true;
    engine::begin_area(*gui, area);
    // Lives for one call and is not read afterwards: this system supplies a source for drags, and
    // the tests look at the drag state and the commands instead.
    std::optional<DragAndDropId> dropped;
    // Accepts any id, so a drag that ends without a drop cannot be put down to this cell refusing
    // it.
    DragAndDropSlot slot{bag_id,    {},     {},     {}, {}, false, [](const DragAndDropId&) { return true; },
                         slot_size, *state, dropped};
    slot.icon = SlotImage{bag_icon, engine::UvRect{}};
    ImGui::SetCursorScreenPos(ImVec2(110.0f, 60.0f));
    (void)slot.add(*gui);
    engine::end_area(*gui);
}

// Losing the focus lets go of every button (the window never sees the real release). A stack
// dragged over the 3D view then must not land on the ground as if the player had let go of it.
TEST(UiDragAndDropSystem, a_drag_under_way_when_the_window_loses_the_focus_is_cancelled) {
    engine::TestApp app;
    engine::Window w;
    // The same size as in the scripted frames, so a_centre and view_point keep their meaning: on
    // the cell, and clear of the window.
    w.resolution.set(800.0f, 600.0f);
    app.add_plugin(engine::WindowPlugin{{.primary_window = w, .headless = true}});
    app.add_plugin(engine::GuiPlugin{});
    app.init_resource<UiStateDragAndDrop>();
    testing::add_collector<PlayerCommandEvent>(app);
    // The drag system also writes store events, so their queue has to exist even though this test
    // sends none.
    app.add_event<NpcStoreEvent>();
    app.add_systems(engine::Update, engine::system<&bag_cell_system>());
    // The cell is drawn in Update, so by PostUpdate it has had its chance to react to a release.
    // Running before ProcessOutput keeps the resolution ahead of the step that handles the GUI's
    // output for the frame.
    app.add_systems(engine::PostUpdate,
                    engine::system<&ui_drag_and_drop_system>().before(engine::GuiSet::ProcessOutput));
    engine::InputInjector in(app.world(), *engine::primary_window(app.world()));
    const auto frames = [&](int n) {
        for (int i = 0; i < n; ++i) {
            ASSERT_TRUE(app.step(1.0 / 60.0));
        }
    };
    // Leaves the app with the button held and the stack over the view. Each input gets two frames
    // to pass through before the next one, and the final check makes sure a drag really is under
    // way.
    const auto drag_to_view = [&] {
        in.move_cursor(a_centre);
        frames(2);
        in.press_button(MouseButton::Left);
        frames(2);
        in.move_cursor(view_point);
        frames(2);
        ASSERT_EQ(app.world().resource<UiStateDragAndDrop>()->dragged_item, bag_id);
    };
    // The collected list grows over the whole test. The comparison at the end therefore also shows
    // that the cancelled drag added nothing.
    auto& commands = app.world().resource_mut<testing::Collected<PlayerCommandEvent>>()->events;

    in.focus(true);
    drag_to_view();
    in.focus(false);
    // More frames than a held-back release needs to become a request, so an empty list here means
    // the drag was dropped and is not merely late.
    frames(3);
    EXPECT_TRUE(commands.empty());
    EXPECT_FALSE(app.world().resource<UiStateDragAndDrop>()->dragged_item);

    // Back in focus, a drag the player lets go of over the view drops the stack as before.
    in.focus(true);
    drag_to_view();
    in.release_button(MouseButton::Left);
    frames(3);
    const PlayerCommandEvent drop{PlayerCommandEvent::DropItem{ItemSlot{ItemSlot::Inventory{{}, 3}}}};
    // Exactly one request over both drags, the one from the real button release.
    EXPECT_EQ(commands, std::vector<PlayerCommandEvent>{drop});
}

// Every id the system may find released over the 3D view, and what it asks for.
TEST(UiDragAndDropSystem, turns_each_released_id_into_its_request) {
    using vosk_data::AmmoIndex;
    using vosk_data::EquipmentIndex;
    using vosk_data::VehiclePartIndex;
    struct Case {
        DragAndDropId id;
        std::vector<PlayerCommandEvent> commands;
        std::vector<NpcStoreEvent> store_events;
    };
    // The first seven ids produce one request each, as a player command or as a store event. For
    // the last five, a release over the view ends the drag without asking for anything.
    const std::vector<Case> cases = {
        {DragAndDropId{DragAndDropId::Inventory{ItemSlot{ItemSlot::Inventory{{}, 7}}}},
         {PlayerCommandEvent{PlayerCommandEvent::DropItem{ItemSlot{ItemSlot::Inventory{{}, 7}}}}},
         {}},
        {DragAndDropId{DragAndDropId::Inventory{ItemSlot{ItemSlot::Equipment{EquipmentIndex::Body}}}},
         {PlayerCommandEvent{PlayerCommandEvent::UnequipEquipment{EquipmentIndex::Body}}},
         {}},
        {DragAndDropId{DragAndDropId::Inventory{ItemSlot{ItemSlot::Ammo{AmmoIndex::Bullet}}}},
         {PlayerCommandEvent{PlayerCommandEvent::UnequipAmmo{AmmoIndex::Bullet}}},
         {}},
        {DragAndDropId{DragAndDropId::Inventory{ItemSlot{ItemSlot::Vehicle{VehiclePartIndex::Engine}}}},
         {PlayerCommandEvent{PlayerCommandEvent::UnequipVehicle{VehiclePartIndex::Engine}}},
         {}},
        {DragAndDropId{DragAndDropId::Hotbar{3, 5}}, {PlayerCommandEvent{PlayerCommandEvent::SetHotbar{3, 5, {}}}}, {}},
        {DragAndDropId{DragAndDropId::NpcStoreBuyList{4}}, {}, {NpcStoreEvent{NpcStoreEvent::RemoveFromBuyList{4}}}},
        {DragAndDropId{DragAndDropId::NpcStoreSellList{6}}, {}, {NpcStoreEvent{NpcStoreEvent::RemoveFromSellList{6}}}},
        {DragAndDropId{DragAndDropId::NotDraggable{}}, {}, {}},
        {DragAndDropId{DragAndDropId::Skill{{1, 2}}}, {}, {}},
        {DragAndDropId{DragAndDropId::NpcStore{1, 2}}, {}, {}},
        {DragAndDropId{DragAndDropId::PersonalStore{9}}, {}, {}},
        {DragAndDropId{DragAndDropId::Bank{11}}, {}, {}},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SlotFrames s;
        s.move(view_point);
        // The id is put into the state by hand, since the cells of these frames offer just two
        // ids. The press and release over the view then supply the button events that end the
        // drag.
        s.state.dragged_item = cases[i].id;
        s.press();
        s.release();
        EXPECT_FALSE(s.state.dragged_item);
        // The release was held back for a frame, so the request appears after this one.
        s.frame();
        EXPECT_EQ(s.read_commands(), cases[i].commands) << "case " << i;
        EXPECT_EQ(s.read_store_events(), cases[i].store_events) << "case " << i;
    }
}

// The share of the rectangle the fan covers.
float covered(const CooldownSweep& s) {
    // Adds up the triangles between the centre and neighbouring rim points, each as half of a
    // cross product. Testing i + 1 against the count makes an empty rim give 0 without an unsigned
    // subtraction wrapping around.
    float area = 0.0f;
    for (std::size_t i = 0; i + 1 < s.rim_count; ++i) {
        const Vec2 a = s.centre;
        const Vec2 b = s.rim[i];
        const Vec2 c = s.rim[i + 1];
        area += std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5f;
    }
    return area / (40.0f * 40.0f);
}

TEST(CooldownSweep, covers_the_share_of_the_cell_and_clamps_values_outside_the_range) {
    const Rect r = Rect::from_min_size(v(10.0f, 20.0f), slot_size);
    struct Case {
        float p;
        std::size_t triangles;
        float share;
    };
    // A full step is an eighth of the cell: half a side (20) times the distance to the centre
    // (20), halved, is 200 of 1600. The triangles are the eighths rounded up, so 0.3 gives 2.4 and
    // needs 3, and 0.01 still needs 1. Values beyond 1 fill the cell, while negative values and
    // NaN leave it empty.
    const std::vector<Case> cases = {
        {0.0f, 0, 0.0f},  {0.5f, 4, 0.5f}, {1.0f, 8, 1.0f},     {0.3f, 3, 0.3f},     {1.5f, 8, 1.0f},
        {-0.5f, 0, 0.0f}, {NAN, 0, 0.0f},  {INFINITY, 8, 1.0f}, {0.125f, 1, 0.125f}, {0.01f, 1, 0.01f},
    };
    for (const Case& c : cases) {
        const CooldownSweep s = cooldown_sweep(r, c.p);
        // A fan of n triangles has n + 1 rim points. No fan at all is stored as 0 points, hence
        // the special case; the next check rules out a lone point, which would span no triangle.
        EXPECT_EQ(s.rim_count == 0 ? 0 : s.rim_count - 1, c.triangles) << c.p;
        EXPECT_NE(s.rim_count, 1u) << c.p;
        EXPECT_NEAR(covered(s), c.share, 1e-5f) << c.p;
        EXPECT_EQ(s.centre, v(30.0f, 40.0f)) << c.p;
    }
    // 0.3: two whole steps from twelve o'clock to the left middle, then 40 % of the way down to the
    // bottom-left corner.
    const CooldownSweep s = cooldown_sweep(r, 0.3f);
    // Starts at the top middle and goes first to the top-left corner, so the sweep runs
    // anticlockwise. The last point sits at y = 40 + 0.4 × 20 = 48.
    EXPECT_EQ(s.rim[0], v(30.0f, 20.0f));
    EXPECT_EQ(s.rim[1], v(10.0f, 20.0f));
    EXPECT_EQ(s.rim[2], v(10.0f, 40.0f));
    EXPECT_NEAR(s.rim[3].x, 10.0f, 1e-5f);
    EXPECT_NEAR(s.rim[3].y, 40.0f + 0.4f * 20.0f, 1e-4f);
}

// Cells built from the databases and the sheets: an icon sheet of 64 × 64 with two 32 × 32 icons,
// a 20 × 12 socket image and a gem sheet.
struct SlotData {
    UiResources ui;
    GameData data;
    Cooldowns cooldowns;
    // The cells built below are given drag and dropped to work with, so this object has to outlive
    // them.
    UiStateDragAndDrop drag;
    std::optional<DragAndDropId> dropped;

    SlotData() {
        // Every sheet gets a single 64 × 64 texture, the size that pixel positions are divided by
        // to get texture coordinates. Sprite corners are inclusive: 0 to 31 is 32 pixels wide.
        auto sheet = [](engine::TextureId texture, std::vector<vosk_file_readers::TsiSprite> sprites) {
            UiSpriteSheet s;
            s.sprites = std::move(sprites);
            s.loaded_textures.push_back(UiTexture{{}, texture, std::pair{64.0f, 64.0f}});
            return s;
        };
        ui.sprite_sheets[static_cast<std::size_t>(UiSpriteSheetType::Item)] =
            sheet(engine::TextureId{20}, {{"", 0, 0, 31, 31, 0}, {"", 32, 0, 63, 31, 0}});
        ui.sprite_sheets[static_cast<std::size_t>(UiSpriteSheetType::SkillIcon)] =
            sheet(engine::TextureId{21}, {{"", 0, 0, 31, 31, 0}, {"", 0, 32, 31, 63, 0}});
        ui.sprite_sheets[static_cast<std::size_t>(UiSpriteSheetType::SocketGem)] =
            sheet(engine::TextureId{22}, {{"", 0, 0, 15, 7, 0}});
        UiSpriteSheet socket = sheet(engine::TextureId{23}, {{}});
        // Overrides the 64 × 64 given by the helper, so the overlay's size in the test can be
        // traced to the texture itself.
        socket.loaded_textures[0].size = std::pair{20.0f, 12.0f};
        ui.sprite_sheets[static_cast<std::size_t>(UiSpriteSheetType::Socket)] = socket;

        auto tables = vosk_testing_game::sample_tables();
        auto& weapons = std::get<static_cast<std::size_t>(vosk_data::ItemType::Weapon)>(tables.items);
        // Icon 1 is the right-hand one on the item sheet, starting at x 32. Index 0 could not be
        // told apart from a value that was not set.
        weapons[vosk_testing_game::named_weapon_number]->item_data.icon_index = 1;
        auto& gems = std::get<static_cast<std::size_t>(vosk_data::ItemType::Gem)>(tables.items);
        // Makes 301 the last valid gem number, so 302 is out of range, which a test uses for a gem
        // without an item.
        gems.resize(302);
        gems[301].emplace().item_data.id = vosk_data::ItemReference{vosk_data::ItemType::Gem, 301};
        gems[301]->value_20 = 0;
        tables.skills[vosk_testing_game::own_cooldown_skill]->icon_number = 1;
        // The edits to the tables come before the build and the two members below after it, as
        // assigning the result replaces the whole of data.
        data = tables.build();
        data.data_decoder = std::make_shared<vosk_data_zarn::ZarnDataDecoder>();
        data.status_effect_database = std::make_shared<vosk_data::StatusEffectDatabase>(
            std::unordered_map<std::uint16_t, vosk_data::StatusEffectData>{}, vosk_data::StatusEffectId(1), nullptr);
        using namespace std::chrono_literals;
        // The fraction shown is the first duration over the second. The three entries differ on
        // purpose: 1 s of 4 s is 0.25, 3 s of 4 s is 0.75 and 1 s of 2 s is 0.5, so a result tells
        // which entry it came from.
        cooldowns.consumable_cooldowns.fill(std::pair{1s, std::chrono::nanoseconds(4s)});
        cooldowns.skill_cooldowns[vosk_data::SkillId(vosk_testing_game::own_cooldown_skill)] =
            std::pair{3s, std::chrono::nanoseconds(4s)};
        cooldowns.skill_group_cooldowns[vosk_testing_game::group_cooldown_group] =
            std::pair{1s, std::chrono::nanoseconds(2s)};
    }
    // An empty optional becomes a null pointer, which stands for an empty cell. Without cooldowns
    // the pointer c stays null and the cell shows no sweep.
    DragAndDropSlot item(const std::optional<vosk_game_common::Item>& item, const Cooldowns* c = nullptr) {
        return DragAndDropSlot::with_item(DragAndDropId{}, item ? &*item : nullptr, c, data, ui, {}, drag, dropped,
                                          slot_size);
    }
    DragAndDropSlot skill(std::optional<vosk_data::SkillId> id, const Cooldowns* c = nullptr) {
        return DragAndDropSlot::with_skill(DragAndDropId{}, id, c, data, ui, {}, drag, dropped, slot_size);
    }
};

// A life of 0 makes the item count as broken, and a gem number of 0 leaves the socket empty. The
// gem matters only when there is a socket.
vosk_game_common::Item weapon(std::uint16_t life, bool socket, std::uint16_t gem) {
    vosk_game_common::EquipmentItem e;
    e.item = vosk_data::ItemReference{vosk_data::ItemType::Weapon, vosk_testing_game::named_weapon_number};
    e.life = life;
    e.has_socket = socket;
    e.gem = gem;
    return vosk_game_common::Item{e};
}

vosk_game_common::Item potions(std::uint32_t quantity) {
    return vosk_game_common::Item{vosk_game_common::StackableItem{
        vosk_data::ItemReference{vosk_data::ItemType::Consumable, vosk_testing_game::named_potion_number}, quantity}};
}

TEST(DragAndDropSlot, an_item_cell_takes_its_icon_socket_tint_quantity_and_cooldown_from_the_data) {
    SlotData d;
    // Texture coordinates start in the middle of a texel: the icon at x 32 begins at 32.5 / 64 =
    // 0.5078125.
    const auto half_texel = [](float px) { return (px + 0.5f) / 64.0f; };

    const DragAndDropSlot worn = d.item(weapon(0, true, 0));
    ASSERT_TRUE(worn.icon);
    EXPECT_EQ(worn.icon->texture_id, engine::TextureId{20});
    EXPECT_FLOAT_EQ(worn.icon->uv.min.x, half_texel(32.0f)) << "icon number 1";
    EXPECT_TRUE(worn.broken);
    EXPECT_FALSE(worn.quantity);
    EXPECT_EQ(worn.overlay, (SlotOverlay{engine::TextureId{23}, engine::UvRect{}, v(20.0f, 12.0f)}))
        << "an empty socket shows the whole socket image";
    EXPECT_FALSE(worn.cooldown_percent) << "only consumables have cooldowns";

    // With a gem in the socket, the overlay comes from the gem sheet. Its sprite runs from (0, 0)
    // to (15, 7) inclusive, which makes it 16 × 8.
    const DragAndDropSlot jewelled = d.item(weapon(1, true, 301));
    EXPECT_FALSE(jewelled.broken);
    ASSERT_TRUE(jewelled.overlay);
    EXPECT_EQ(jewelled.overlay->texture_id, engine::TextureId{22});
    EXPECT_EQ(jewelled.overlay->size, v(16.0f, 8.0f));
    EXPECT_FALSE(d.item(weapon(1, true, 302)).overlay) << "a gem number without a gem item";
    EXPECT_FALSE(d.item(weapon(1, false, 301)).overlay) << "no socket";

    const DragAndDropSlot stack = d.item(potions(1), &d.cooldowns);
    EXPECT_EQ(stack.quantity, 1u) << "a stack of one still shows its quantity";
    EXPECT_EQ(stack.cooldown_percent, 0.25f);
    EXPECT_FALSE(stack.overlay);
    EXPECT_FALSE(d.item(potions(5)).cooldown_percent) << "no cooldowns given";

    const DragAndDropSlot empty = d.item(std::nullopt, &d.cooldowns);
    EXPECT_FALSE(empty.icon || empty.quantity || empty.overlay || empty.cooldown_percent || empty.broken);
    // An item the database lacks, or an icon past the sheet, has no picture and does not fail.
    auto unknown = weapon(5, false, 0);
    // No entry exists for this item number, so the lookup finds nothing and the cell is left
    // without an icon.
    std::get<vosk_game_common::EquipmentItem>(unknown.value).item.item_number = 77;
    EXPECT_FALSE(d.item(unknown).icon);
    // From here on the sheets are damaged step by step, so these checks have to stay at the end.
    // With one sprite left, the weapon's icon 1 is out of range.
    d.ui.sprite_sheets[static_cast<std::size_t>(UiSpriteSheetType::Item)]->sprites.resize(1);
    EXPECT_FALSE(d.item(weapon(5, false, 0)).icon);
    d.ui.sprite_sheets[static_cast<std::size_t>(UiSpriteSheetType::Socket)].reset();
    EXPECT_FALSE(d.item(weapon(5, true, 0)).overlay);
}

TEST(DragAndDropSlot, a_skill_cell_takes_its_icon_and_its_own_or_its_groups_cooldown) {
    SlotData d;
    const DragAndDropSlot own = d.skill(vosk_data::SkillId(vosk_testing_game::own_cooldown_skill), &d.cooldowns);
    ASSERT_TRUE(own.icon);
    EXPECT_EQ(own.icon->texture_id, engine::TextureId{21});
    // Skill icon 1 lies below icon 0 and starts at y 32, so here it is the vertical coordinate
    // that shows the right one was picked.
    EXPECT_FLOAT_EQ(own.icon->uv.min.y, 32.5f / 64.0f);
    EXPECT_EQ(own.cooldown_percent, 0.75f);
    EXPECT_FALSE(own.quantity || own.overlay || own.broken);
    // This skill has no entry of its own in skill_cooldowns, so the 0.5 comes from its group's 1 s
    // of 2 s.
    EXPECT_EQ(d.skill(vosk_data::SkillId(vosk_testing_game::group_cooldown_skill), &d.cooldowns).cooldown_percent,
              0.5f);
    EXPECT_FALSE(d.skill(vosk_data::SkillId(vosk_testing_game::own_cooldown_skill)).cooldown_percent);
    // An id the database lacks gives neither picture nor sweep, even with cooldowns supplied.
    const DragAndDropSlot unknown = d.skill(vosk_data::SkillId(900), &d.cooldowns);
    EXPECT_FALSE(unknown.icon || unknown.cooldown_percent);
    EXPECT_FALSE(d.skill(std::nullopt).icon);
}

TEST(DragAndDropSlot, paints_the_tint_the_socket_the_sweep_and_the_quantity_box) {
    SlotFrames s;
    std::optional<DragAndDropId> dropped;
    // Sets all the visible parts at once, bypassing the databases, so that painting is tested
    // apart from looking things up.
    DragAndDropSlot slot{DragAndDropId{},
                         SlotImage{bag_icon, {}},
                         SlotOverlay{engine::TextureId{11}, {}, v(20.0f, 12.0f)},
                         7u,
                         0.5f,
                         true,
                         {},
                         slot_size,
                         s.state,
                         dropped};
    s.f.gui.begin_frame(engine::GuiFrameInput{v(800.0f, 600.0f), 1.0f / 60.0f, {}});
    s.window("cell", v(100.0f, 50.0f), [&] { s.add_at(0, v(110.0f, 60.0f), slot); });
    s.f.gui.end_frame();
    const Rect r = Rect::from_min_size(v(110.0f, 60.0f), slot_size);

    const auto icon = s.f.quads(bag_icon);
    ASSERT_EQ(icon.size(), 1u);
    EXPECT_EQ(icon[0].rect, r);
    EXPECT_EQ(icon[0].colour, slot_broken_tint.packed());
    const auto socket = s.f.quads(engine::TextureId{11});
    ASSERT_EQ(socket.size(), 1u);
    EXPECT_EQ(socket[0].rect, Rect::from_min_size(r.min, v(20.0f, 12.0f)));

    // The sweep's triangles and the quantity box in the draw list of the cell's window.
    std::size_t sweep_corners = 0; // three a triangle
    std::optional<Rect> box;
    const ImDrawData* draw = s.f.gui.draw_data();
    for (int l = 0; l < draw->CmdListsCount; ++l) {
        const ImDrawList& list = *draw->CmdLists[l];
        for (const ImDrawIdx i : list.IdxBuffer) {
            sweep_corners += list.VtxBuffer[i].col == slot_cooldown_colour.packed();
        }
    }
    const auto sweep = s.painted_in(slot_cooldown_colour);
    ASSERT_TRUE(sweep);
    // The sweep runs anticlockwise from the top middle, so at 0.5 it has covered x 110 to 130 over
    // the full height, y 60 to 100.
    EXPECT_EQ(*sweep, (Rect{r.min, v(r.center().x, r.max.y)})) << "half a cell: its left half";
    // Plain filled shapes are drawn with the font atlas texture, as ImGui keeps a white pixel
    // there, so the box is found among those quads by its colour.
    for (const test::Quad& q : s.f.quads(engine::TextureId::font_atlas())) {
        if (q.colour == slot_quantity_background.packed()) {
            box = q.rect;
        }
    }
    EXPECT_EQ(sweep_corners, 4u * 3u) << "half a cell: four triangles";
    ASSERT_TRUE(box);
    EXPECT_FLOAT_EQ(box->max.x, r.max.x);
    EXPECT_FLOAT_EQ(box->min.y, r.min.y);
    // The box must be wider than its two margins of 2 pixels, which shows there is room for the
    // digit between them.
    EXPECT_GT(box->width(), 2.0f * 2.0f);
    EXPECT_LT(box->width(), 20.0f) << "one digit with its margins";
}

} // namespace
} // namespace vosk_client
