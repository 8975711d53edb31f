/*
 * Ranks the GUI's wish, a grabbed cursor and the game's request, in that order, to get one icon.
 * The choice depends on its arguments alone; the system gathers them, with the default kind
 * standing in for an absent request, and stores the result on the primary window.
 */
#include "src/ui/shell/ui_requested_cursor_apply_system.hpp"

namespace vosk_client {

namespace {

// The arrow also covers the time before the UI resources exist.
engine::CursorIcon settled_or_arrow(const UiResources* ui, UiCursorType type) {
    if (ui != nullptr && ui->cursor(type).cursor) {
        return *ui->cursor(type).cursor;
    }
    return engine::SystemCursorIcon::Arrow;
}

} // namespace

engine::CursorIcon choose_ui_cursor(const UiResources* ui, UiCursorType requested, bool gui_has_pointer,
                                    engine::GuiCursor gui_cursor, engine::CursorGrabMode grab_mode) {
    // Tested before the grab, so a grabbed cursor still shows the GUI's icon while the GUI wants
    // the pointer.
    if (gui_has_pointer) {
        if (gui_cursor == engine::GuiCursor::TextInput) {
            return engine::SystemCursorIcon::IBeam;
        }
        return settled_or_arrow(ui, UiCursorType::Default);
    }
    if (grab_mode != engine::CursorGrabMode::None) {
        return settled_or_arrow(ui, UiCursorType::CameraRotate);
    }
    return settled_or_arrow(ui, requested);
}

void ui_requested_cursor_apply_system(
    engine::Query<engine::Data<engine::Window&>, engine::With<engine::PrimaryWindow>> window,
    engine::MaybeRead<UiRequestedCursor> requested, engine::MaybeRead<UiResources> ui_resources,
    engine::Read<engine::GuiContext> gui) {
    auto primary = window.single();
    if (!primary) {
        return;
    }
    auto& tracked = *primary;
    // Reading goes through a const reference; the writing access through `tracked->` is reached
    // only when the icon differs, so an unchanged cursor does not count as a write.
    const engine::Window& current = tracked.get();
    const UiCursorType kind = requested ? requested->cursor : UiCursorType::Default;
    engine::CursorIcon choice =
        choose_ui_cursor(ui_resources ? &*ui_resources : nullptr, kind, gui->wants_pointer_input(),
                         gui->requested_cursor(), current.cursor.grab_mode);
    if (!(choice == current.cursor.icon)) {
        tracked->cursor.icon = std::move(choice);
    }
}

} // namespace vosk_client

ENGINE_INSTANTIATE_SYSTEM(vosk_client::ui_requested_cursor_apply_system)
