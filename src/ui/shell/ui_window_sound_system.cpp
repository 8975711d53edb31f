/*
 * Compares a fixed table of window flags with the copy kept from the last run and turns a
 * difference into at most one sound event. Each row pairs a flag with the handle of the dialog
 * that carries its two sound ids, so the loop needs no code per window. A flag without a row is
 * not looked at by this system.
 */
#include "src/ui/shell/ui_window_sound_system.hpp"

#include <array>

#include "src/ui/widgets/dialog.hpp"

namespace vosk_client {

namespace {

// Pointers to members, so that one constant table serves the current flags, the remembered flags
// and the dialog handles.
struct WatchedFlag {
    bool UiStateWindows::*flag;
    engine::Handle<Dialog> UiResources::*dialog;
};

// In the order sounds are sent.
constexpr std::array<WatchedFlag, 12> watched_flags = {{
    {&UiStateWindows::character_info_open, &UiResources::dialog_character_info},
    {&UiStateWindows::clan_open, &UiResources::dialog_clan},
    {&UiStateWindows::inventory_open, &UiResources::dialog_inventory},
    {&UiStateWindows::skill_list_open, &UiResources::dialog_skill_list},
    {&UiStateWindows::skill_tree_open, &UiResources::dialog_skill_tree},
    {&UiStateWindows::quest_list_open, &UiResources::dialog_quest_list},
    {&UiStateWindows::game_menu_open, &UiResources::dialog_game_menu},
    {&UiStateWindows::party_open, &UiResources::dialog_party},
    {&UiStateWindows::party_options_open, &UiResources::dialog_party_options},
    {&UiStateWindows::bank_open, &UiResources::dialog_bank},
    {&UiStateWindows::create_clan_open, &UiResources::dialog_create_clan},
    {&UiStateWindows::exit_open, &UiResources::dialog_system},
}};

} // namespace

void ui_window_sound_system(engine::Persistent<UiStateWindowSound> state, engine::EventOut<UiSoundEvent> sounds,
                            engine::Read<UiStateWindows> windows, engine::MaybeRead<UiResources> ui_resources,
                            engine::Read<engine::Assets<Dialog>> dialogs) {
    for (const WatchedFlag& watched : watched_flags) {
        const bool now = (*windows).*watched.flag;
        bool& before = state->previous.*watched.flag;
        if (now == before) {
            continue;
        }
        // Stored before the dialog lookup, so that the skip below still uses the change up instead
        // of sounding late.
        before = now;
        const Dialog* dialog = ui_resources ? dialogs->get((*ui_resources).*watched.dialog) : nullptr;
        if (dialog == nullptr) {
            continue;
        }
        // With a `show_sid` of 5 and a `hide_sid` of 0, opening sends sound 5 and closing sends
        // nothing.
        const std::uint16_t id = now ? dialog->show_sid : dialog->hide_sid;
        if (id != 0) {
            sounds.send(UiSoundEvent{id});
        }
    }
}

} // namespace vosk_client

ENGINE_INSTANTIATE_SYSTEM(vosk_client::ui_window_sound_system)
