/*
 * Keeps at most one keypad dialog alive across frames in the system's persistent state. The system
 * first cancels a dialog whose screen has changed, then lets queued requests replace it, and draws
 * what remains. Drawing only collects widget responses; the text is edited from them afterwards,
 * and OK parses the text as those edits left it. Both buttons move the dialog out of the state
 * before an action runs.
 */
#include "src/ui/shell/ui_number_input_dialog_system.hpp"

#include <algorithm>
#include <array>
#include <limits>

#include <fmt/format.h>
#include <imgui.h>

#include "engine/gui/gui_area.hpp"
#include "src/ui/shell/ui_window.hpp"
#include "src/ui/widgets/dialog.hpp"

namespace vosk_client {

namespace {

using ui_number_input_dialog::ActiveNumberInputDialog;

constexpr std::size_t digit_count = 10;

// One frame's widget results. `draw_dialog` hands out pointers to these slots, so the object must
// outlive that call; a new one is made each frame, so a click is never applied twice.
struct Responses {
    std::optional<engine::Response> edit, cancel, backspace, ok, max;
    std::array<std::optional<engine::Response>, digit_count> digits;
};

// Draws the dialog and reports the responses of its widgets; whether its area was clicked.
bool draw_dialog(engine::GuiContext& gui, const Dialog& shared, ActiveNumberInputDialog& dialog, Responses& r,
                 const engine::EventOut<UiSoundEvent>& sounds) {
    const engine::Vec2 size{shared.width, shared.height};
    const engine::Vec2 centred = (gui.screen_size() - size) * 0.5f;
    engine::AreaOptions area;
    area.id = "num_input_dlg";
    area.layer = engine::GuiLayer::Foreground;
    area.movable = true;
    area.fixed_size = size;
    area.default_pos = centred;
    if (!dialog.positioned) {
        area.fixed_pos = centred; // a new request opens centred wherever the last one was dragged
        // Later frames leave `fixed_pos` unset, so a drag is kept.
        dialog.positioned = true;
    }
    (void)engine::begin_area(gui, area);
    DataBindings bindings;
    bindings.sound = sounds;
    bindings.visible = {{number_input_max_id, dialog.max_value.has_value()}};
    bindings.text = {{number_input_edit_id, &dialog.text}};
    // Both flags were set by the previous frame, or by `focus_edit`'s initial value on a new
    // request.
    bindings.edit = {{number_input_edit_id, EditRequest{dialog.focus_edit, dialog.cursor_to_end}}};
    bindings.response = {{number_input_edit_id, &r.edit},
                         {number_input_cancel_id, &r.cancel},
                         {number_input_backspace_id, &r.backspace},
                         {number_input_ok_id, &r.ok},
                         {number_input_max_id, &r.max}};
    for (std::size_t d = 0; d < digit_count; ++d) {
        // The id carries the digit: id 17 fills `digits[7]`.
        bindings.response.emplace_back(number_input_digit_0_id + static_cast<std::int32_t>(d), &r.digits[d]);
    }
    shared.draw(gui, bindings, [](engine::GuiContext&, DataBindings&) {});
    // Needs the area still open, as it reads and moves the current ImGui window.
    drag_area_by_free_points(gui, size);
    // Without the flag ImGui reports the window as not hovered while a widget is active, and a
    // release over a held widget would be missed.
    const bool area_clicked =
        ImGui::IsWindowHovered(ImGuiHoveredFlags_AllowWhenBlockedByActiveItem) && ImGui::IsMouseReleased(0);
    engine::end_area(gui);
    return area_clicked;
}

// The keypad's edits, in their fixed order.
void apply_keypad(ActiveNumberInputDialog& dialog, const Responses& r) {
    // The cursor is moved only on a real change: backspace on an empty text, or Max when the
    // maximum already stands there, leaves it alone.
    const std::string before = dialog.text;
    for (std::size_t d = 0; d < digit_count; ++d) {
        if (clicked(r.digits[d])) {
            dialog.text.push_back(static_cast<char>('0' + d));
        }
    }
    if (clicked(r.backspace)) {
        remove_last_character(dialog.text);
    }
    // Comes last and replaces the whole text: with a maximum of 250, "12" becomes "250" whatever
    // the digits did in this frame.
    if (clicked(r.max) && dialog.max_value) {
        dialog.text = fmt::format("{}", *dialog.max_value);
    }
    if (dialog.text != before) {
        dialog.cursor_to_end = true;
    }
}

// Runs the cancel action if the request brought one. The dialog itself is left in place, so the
// caller has to remove or replace it.
void cancel(ActiveNumberInputDialog& dialog, engine::CommandBuffer& commands) {
    if (dialog.cancel_action) {
        (*dialog.cancel_action)(commands);
    }
}

} // namespace

void remove_last_character(std::string& text) {
    // Bytes of the form 10xxxxxx continue a UTF-8 character. For "é" (C3 A9) this loop drops A9,
    // and the step below drops the lead byte C3.
    while (!text.empty() && (static_cast<unsigned char>(text.back()) & 0xC0u) == 0x80u) {
        text.pop_back();
    }
    if (!text.empty()) {
        text.pop_back();
    }
}

std::uint64_t parse_number_input(std::string_view text) noexcept {
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
    }
    // Checked after the sign is stripped, so a lone "+" also ends here.
    if (text.empty()) {
        return 0;
    }
    std::uint64_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') {
            return 0;
        }
        const auto digit = static_cast<std::uint64_t>(c - '0');
        // Tests before multiplying, since unsigned arithmetic would wrap silently. With value
        // 1844674407370955161 a digit 5 still passes and gives the 64-bit maximum; a digit 6
        // lowers the bound to 1844674407370955160 and the result is 0.
        if (value > (std::numeric_limits<std::uint64_t>::max() - digit) / 10) {
            return 0;
        }
        value = value * 10 + digit;
    }
    return value;
}

void ui_number_input_dialog_system(engine::Commands commands,
                                   engine::Persistent<ui_number_input_dialog::UiStateMessageBox> state,
                                   engine::EventOut<UiSoundEvent> sounds, engine::Write<engine::GuiContext> gui,
                                   engine::Write<engine::Events<NumberInputDialogEvent>> events,
                                   engine::Read<engine::Assets<Dialog>> dialogs, engine::MaybeRead<UiResources> ui,
                                   engine::MaybeRead<engine::Current<AppState>> app_state,
                                   engine::Write<UiModalKeys> modal_keys) {
    // The early return comes before the events are drained and before the open dialog is touched,
    // so both wait for a later frame.
    const Dialog* shared = ui ? dialogs->get(ui->dialog_number_input) : nullptr;
    if (shared == nullptr || !shared->loaded || !gui->in_frame()) {
        return;
    }
    std::optional<ActiveNumberInputDialog>& open = state->dialog;
    const std::optional<AppState> screen = app_state ? std::optional(app_state->get()) : std::nullopt;
    // The quantity of a store or an inventory that is no longer on screen: its answer would act on
    // the next session's character.
    if (open && open->screen != screen) {
        cancel(*open, commands.buffer());
        open.reset();
    }
    // Several requests in one frame are taken in order: each one cancels its predecessor, and only
    // the last is drawn.
    for (NumberInputDialogEvent& event : events->drain()) {
        if (open) {
            cancel(*open, commands.buffer());
        }
        // Starts from the default flags, so the new dialog is centred, focused and empty, with
        // nothing left of the replaced one.
        open.emplace();
        open->screen = screen;
        open->max_value = event.max_value;
        open->ok_action = std::move(event.ok_action);
        open->cancel_action = std::move(event.cancel_action);
        open->modal = event.modal;
    }
    if (!open) {
        return;
    }
    if (open->modal) {
        show_modal_layer(*gui, *modal_keys, "modal_ninput");
    }
    Responses r;
    const bool area_clicked = draw_dialog(*gui, *shared, *open, r, sounds);
    open->focus_edit = area_clicked; // a request, taken up in the next frame
    // The cursor request is repeated until the edit box reports focus. It is cleared before
    // `apply_keypad`, which may raise it again for this frame's click.
    if (r.edit && r.edit->has_focus) {
        open->cursor_to_end = false;
    }
    apply_keypad(*open, r);
    if (clicked(r.ok)) {
        // Moved out first, so the state is already empty when the action runs.
        ActiveNumberInputDialog closed = std::move(*open);
        open.reset();
        std::uint64_t number = parse_number_input(closed.text);
        // The cap comes before the test for 0: 80 with a maximum of 50 gives 50, while a maximum
        // of 0 turns every answer into a cancel.
        if (closed.max_value) {
            number = std::min(number, *closed.max_value);
        }
        if (number > 0 && closed.ok_action) {
            (*closed.ok_action)(commands.buffer(), number);
        } else if (number == 0) {
            cancel(closed, commands.buffer());
        }
    } else if (clicked(r.cancel)) {
        ActiveNumberInputDialog closed = std::move(*open);
        open.reset();
        cancel(closed, commands.buffer());
    }
}

} // namespace vosk_client

ENGINE_INSTANTIATE_SYSTEM(vosk_client::ui_number_input_dialog_system)
