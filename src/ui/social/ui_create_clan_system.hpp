#pragma once

// The window that founds a clan ("DLGORGANIZECLAN.XML"), opened by `ClanDialogEvent` (a clan
// master's conversation) and placed by the GUI. The player types the name (edit box 20) and the
// description (21), picks the mark's foreground and background from the two clan-mark sheets
// (tables 30 and 40, each scrolled by its own bar) and sees the mark at (186, 162). Button 10 asks
// the game server to found the clan, or shows the first missing input in a modal message box; the
// window stays open with what was typed. Buttons 11 and 12 close it. Update, `UiSystemSets::Ui`,
// in the game.

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/asset/assets.hpp"
#include "engine/ecs/system.hpp"
#include "engine/ecs/system_param.hpp"
#include "engine/gui/gui_context.hpp"
#include "src/events/clan_dialog_event.hpp"
#include "src/events/message_box_event.hpp"
#include "src/events/ui_sound_event.hpp"
#include "src/resources/game_data.hpp"
#include "src/resources/server_connection.hpp"
#include "src/resources/ui_resources.hpp"
#include "src/ui/shell/ui_state_windows.hpp"
#include "src/ui/shell/ui_window.hpp"

namespace vosk_client {

struct UiStateCreateClan {
    DialogWindow window = create_clan_window();
    std::string name;
    std::string description;
    std::int32_t mark_foreground = 1; // picture of the clan-centre sheet; 0: none chosen
    std::int32_t mark_background = 1; // picture of the clan-back sheet; 0: none chosen
    std::int32_t mark_foreground_scroll = 0;
    std::int32_t mark_background_scroll = 0;

    [[nodiscard]] static DialogWindow create_clan_window();
};

// A picker's grid as the layout gives it: the TABLE's COLUMNCOUNT and EXTENT, 7 columns and 2 rows
// without one. A column count below 1 takes the 7 as well, so that no picture index divides by 0.
struct ClanMarkPicker {
    std::int32_t columns = 7;
    std::int32_t page_rows = 2;
    std::size_t pictures = 0; // sprites in the picker's sheet, 0 when it is not loaded

    // One past the last scroll row: ⌊(pictures − 1 + columns) ÷ columns⌋ + 1.
    [[nodiscard]] std::int32_t scroll_end() const noexcept;
};
[[nodiscard]] ClanMarkPicker clan_mark_picker(const Dialog& dialog, std::int32_t table_id, const UiResources& ui,
                                              UiSpriteSheetType sheet);

void ui_create_clan_system(engine::Persistent<UiStateCreateClan> state, engine::Write<UiStateWindows> windows,
                           engine::EventOut<UiSoundEvent> sounds, engine::Write<engine::GuiContext> gui,
                           engine::MaybeRead<UiResources> ui, engine::Read<engine::Assets<Dialog>> dialogs,
                           engine::EventIn<ClanDialogEvent> clan_dialog_events,
                           engine::EventOut<MessageBoxEvent> message_boxes,
                           engine::MaybeRead<GameConnection> game_connection, engine::MaybeRead<GameData> game_data);

} // namespace vosk_client

ENGINE_EXTERN_SYSTEM(vosk_client::ui_create_clan_system)
