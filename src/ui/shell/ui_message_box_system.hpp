#pragma once

// Message boxes: every `MessageBoxEvent` opens a box of the "MSGBOX.XML" layout, stretched to fit
// its text (top piece, middle piece repeated once per text row, bottom piece with the buttons).
// Boxes cascade 20 points right and down from the screen centre, may be dragged, and close when
// OK or Cancel is clicked, running that button's action once and dropping the other. While a modal
// box is open the screen is dimmed, clicks outside the boxes are taken, and Enter and Escape reach
// no window behind it: the newest modal box takes them, Enter as its OK and Escape as its Cancel
// (on a box that shows one button, either key presses that one). A box opened in the game closes, neither
// action run, when the application leaves the game; those raised on the way out (a lost
// connection's) are taken after the state changed and stay. Until the layout has loaded no event
// is taken (events expire after two frames). Update, `UiSystemSets::UiLast`, every state.

#include <optional>
#include <string>
#include <vector>

#include "engine/app/events.hpp"
#include "engine/app/state.hpp"
#include "engine/asset/assets.hpp"
#include "engine/ecs/commands.hpp"
#include "engine/ecs/system.hpp"
#include "engine/ecs/system_param.hpp"
#include "engine/gui/gui_context.hpp"
#include "src/core/app_state.hpp"
#include "src/events/message_box_event.hpp"
#include "src/events/ui_sound_event.hpp"
#include "src/resources/ui_resources.hpp"
#include "src/settings/config_saver.hpp"
#include "src/ui/shell/dialog_instance.hpp"
#include "src/ui/shell/ui_modal_keys.hpp"

namespace vosk_client {

namespace ui_message_box {

struct ActiveMessageBox {
    DialogInstance dialog{"MSGBOX.XML"};
    std::string message;
    std::size_t area = 0; // index into the id pool
    std::optional<MessageBoxAction> ok_action;
    std::optional<MessageBoxAction> cancel_action;
    bool positioned = false;
    bool modal = false;
    bool of_game = false; // opened in the game, and closed with it
};

struct PooledAreaId {
    bool in_use = false;
    std::string id; // "msgbox_{index}"
};

struct UiStateMessageBox {
    std::vector<ActiveMessageBox> message_boxes; // oldest first
    std::vector<PooledAreaId> id_pool;
};

} // namespace ui_message_box

// Widget ids of the layout and the piece heights used when a piece is missing or not an image.
inline constexpr std::int32_t message_box_top_id = 5;
inline constexpr std::int32_t message_box_middle_id = 6;
inline constexpr std::int32_t message_box_bottom_id = 7;
inline constexpr std::int32_t message_box_ok_id = 255;
inline constexpr std::int32_t message_box_cancel_id = 256;

void ui_message_box_system(engine::Commands commands, engine::Persistent<ui_message_box::UiStateMessageBox> state,
                           engine::EventOut<UiSoundEvent> sounds, engine::Write<engine::GuiContext> gui,
                           engine::Write<engine::Events<MessageBoxEvent>> events,
                           engine::Read<engine::Assets<Dialog>> dialogs, engine::MaybeRead<UiResources> ui,
                           engine::MaybeRead<engine::Current<AppState>> app_state,
                           engine::Write<UiModalKeys> modal_keys);

// A notice of the settings storage (`ConfigSaver::take_notice`) opens a plain message box with its
// text. Update, `UiSystemSets::UiLast` before `ui_message_box_system`, every state.
void settings_notice_system(engine::MaybeRead<ConfigSaver> saver, engine::EventOut<MessageBoxEvent> message_boxes);

} // namespace vosk_client

ENGINE_EXTERN_SYSTEM(vosk_client::ui_message_box_system)
ENGINE_EXTERN_SYSTEM(vosk_client::settings_notice_system)
