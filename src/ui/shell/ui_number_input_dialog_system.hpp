#pragma once

// The number input dialog ("DLGNINPUT.XML"): asks for a whole number with an edit box and a keypad
// (digits, remove-last, "maximum" shown only with a cap), then runs the request's OK action with the
// number (capped at the maximum) when it is above 0, or its cancel action on Cancel, on OK with 0
// or text that is no number, and when a new request replaces the open one. One dialog at a time,
// centred and focused when it opens, draggable, dimming the screen when modal. Enter and Escape
// do nothing (and while it is modal they reach no window behind it either). A dialog belongs to
// the screen that asked for it: when the application leaves that state (the game is left, or its
// connection lost) it is cancelled. Until the layout has loaded no request is taken. Update,
// `UiSystemSets::UiLast`, every state.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/app/events.hpp"
#include "engine/app/state.hpp"
#include "engine/asset/assets.hpp"
#include "engine/ecs/commands.hpp"
#include "engine/ecs/system.hpp"
#include "engine/ecs/system_param.hpp"
#include "engine/gui/gui_context.hpp"
#include "src/core/app_state.hpp"
#include "src/events/number_input_dialog_event.hpp"
#include "src/events/ui_sound_event.hpp"
#include "src/resources/ui_resources.hpp"
#include "src/ui/shell/ui_modal_keys.hpp"

namespace vosk_client {

namespace ui_number_input_dialog {

struct ActiveNumberInputDialog {
    std::optional<std::uint64_t> max_value;
    std::string text;
    std::optional<NumberInputOkAction> ok_action;
    std::optional<NumberInputCancelAction> cancel_action;
    bool positioned = false;
    bool modal = false;
    bool focus_edit = true;         // ask for the edit box's focus in the next drawing (once)
    bool cursor_to_end = false;     // the keypad changed the text: the cursor goes after it
    std::optional<AppState> screen; // the state it was asked for in
};

struct UiStateMessageBox {
    std::optional<ActiveNumberInputDialog> dialog;
};

} // namespace ui_number_input_dialog

inline constexpr std::int32_t number_input_edit_id = 2;
inline constexpr std::int32_t number_input_cancel_id = 3;
inline constexpr std::int32_t number_input_backspace_id = 4;
inline constexpr std::int32_t number_input_ok_id = 5;
inline constexpr std::int32_t number_input_max_id = 6;
inline constexpr std::int32_t number_input_digit_0_id = 10; // 10 + d enters the digit d

// The text as an unsigned decimal number: one leading "+" allowed; anything else that is not a
// digit, no digits, or a value beyond 64 bits gives 0.
[[nodiscard]] std::uint64_t parse_number_input(std::string_view text) noexcept;

// Removes the last UTF-8 character (all its bytes); nothing on an empty text.
void remove_last_character(std::string& text);

void ui_number_input_dialog_system(engine::Commands commands,
                                   engine::Persistent<ui_number_input_dialog::UiStateMessageBox> state,
                                   engine::EventOut<UiSoundEvent> sounds, engine::Write<engine::GuiContext> gui,
                                   engine::Write<engine::Events<NumberInputDialogEvent>> events,
                                   engine::Read<engine::Assets<Dialog>> dialogs, engine::MaybeRead<UiResources> ui,
                                   engine::MaybeRead<engine::Current<AppState>> app_state,
                                   engine::Write<UiModalKeys> modal_keys);

} // namespace vosk_client

ENGINE_EXTERN_SYSTEM(vosk_client::ui_number_input_dialog_system)
