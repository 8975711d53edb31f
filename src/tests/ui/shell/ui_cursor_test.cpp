/*
 * Checks which cursor is chosen from the GUI state, the grab mode and the requested kind, first by
 * calling the choice directly, then through the system that applies it to the primary window. Both
 * tests use a catalogue in which an image's hotspot equals its kind's index, so a wrong pick shows
 * as an unequal cursor.
 */
#include <gtest/gtest.h>

#include "src/ui/shell/ui_requested_cursor_apply_system.hpp"
#include "testing/app/test_app.hpp"

namespace vosk_client {
namespace {

using engine::CursorGrabMode;
using engine::CursorIcon;
using engine::GuiCursor;
using engine::SystemCursorIcon;

engine::CustomCursor image_cursor(std::uint32_t hotspot) {
    // Four RGBA pixels, 16 bytes, in a new buffer on each call, so two such cursors are equal only
    // if their contents are compared, not their pointers.
    return {std::make_shared<const std::vector<std::uint8_t>>(16u, std::uint8_t{7}), 2, 2, hotspot, hotspot};
}

// Every cursor settled to an image whose hotspot is its kind, except kind 1, still loading.
UiResources settled_catalogue() {
    UiResources ui;
    for (std::uint32_t i = 0; i < ui_cursor_count; ++i) {
        ui.cursors[i].cursor = CursorIcon(image_cursor(i));
    }
    // Kind 1 is the one requested as `Attack` below; with its cursor empty the choice falls back
    // to the system arrow.
    ui.cursors[1].cursor.reset();
    return ui;
}

TEST(UiCursor, the_choice_follows_gui_then_grab_then_request) {
    const UiResources ui = settled_catalogue();
    struct Case {
        const char* what;
        const UiResources* ui;
        UiCursorType requested;
        bool gui;
        GuiCursor gui_cursor;
        CursorGrabMode grab;
        CursorIcon expected;
    };
    // The rows overlap on purpose. "other GUI cursor" is also grabbed yet yields image 0, so the
    // GUI outranks the grab; "grabbed" requests image 6 yet yields 8. A text field gets the system
    // I-beam even without a catalogue.
    const std::vector<Case> cases = {
        {"request", &ui, UiCursorType::Npc, false, GuiCursor::Arrow, CursorGrabMode::None, image_cursor(6)},
        {"text field", &ui, UiCursorType::Npc, true, GuiCursor::TextInput, CursorGrabMode::None,
         SystemCursorIcon::IBeam},
        {"other GUI cursor", &ui, UiCursorType::Npc, true, GuiCursor::Hand, CursorGrabMode::Confined, image_cursor(0)},
        {"grabbed", &ui, UiCursorType::Npc, false, GuiCursor::Arrow, CursorGrabMode::Confined, image_cursor(8)},
        {"not settled", &ui, UiCursorType::Attack, false, GuiCursor::Arrow, CursorGrabMode::None,
         SystemCursorIcon::Arrow},
        {"no catalogue", nullptr, UiCursorType::Npc, false, GuiCursor::Arrow, CursorGrabMode::None,
         SystemCursorIcon::Arrow},
        {"no catalogue, text", nullptr, UiCursorType::Npc, true, GuiCursor::TextInput, CursorGrabMode::None,
         SystemCursorIcon::IBeam},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(choose_ui_cursor(c.ui, c.requested, c.gui, c.gui_cursor, c.grab), c.expected) << c.what;
    }
}

// Kept as a resource so that the total carries over from frame to frame.
struct ChangeCount {
    int changes = 0;
};

void count_window_changes(engine::Query<engine::Data<engine::Entity>, engine::Changed<engine::Window>> changed,
                          engine::Write<ChangeCount> count) {
    changed.for_each([&](engine::Entity) { ++count->changes; });
}

TEST(UiCursor, the_window_is_written_only_when_the_choice_changes) {
    engine::TestApp app;
    app.insert_resource(settled_catalogue());
    app.insert_resource(UiRequestedCursor{UiCursorType::Character});
    app.init_resource<engine::GuiContext>();
    app.init_resource<ChangeCount>();
    const engine::Entity window = app.world().spawn(engine::Window{}, engine::PrimaryWindow{});
    app.add_systems(engine::PostUpdate, engine::system<&ui_requested_cursor_apply_system>());
    // Counting in `Last` comes after the system's write in `PostUpdate`, so the spawn and the
    // first choice fall into one count; counted earlier, they would show as two.
    app.add_systems(engine::Last, engine::system<&count_window_changes>());

    ASSERT_TRUE(app.step(0.016));
    EXPECT_EQ(app.world().get<engine::Window>(window)->cursor.icon, CursorIcon(image_cursor(7)));
    // A system that wrote on every frame would bring the count to 4 here.
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(app.step(0.016));
    }
    EXPECT_EQ(app.world().resource<ChangeCount>()->changes, 1) << "the spawn and the first choice, in one frame";

    // An equal image in another buffer is no change either.
    app.world().get_mut<engine::Window>(window)->cursor.icon = CursorIcon(image_cursor(7));
    // The first step counts the write above, from 1 to 2; the second must leave it there.
    ASSERT_TRUE(app.step(0.016));
    ASSERT_TRUE(app.step(0.016));
    EXPECT_EQ(app.world().resource<ChangeCount>()->changes, 2) << "only the test's own write";

    // `Attack` has no settled image, so the icon changes from image 7 to the system arrow, which
    // is the third change.
    app.world().resource_mut<UiRequestedCursor>()->cursor = UiCursorType::Attack;
    ASSERT_TRUE(app.step(0.016));
    EXPECT_EQ(app.world().get<engine::Window>(window)->cursor.icon, CursorIcon(SystemCursorIcon::Arrow));
    EXPECT_EQ(app.world().resource<ChangeCount>()->changes, 3);
}

} // namespace
} // namespace vosk_client
