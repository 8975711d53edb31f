/*
 * Registers the UI systems with the app, along with the two resources they use, the window flags
 * and the conversation dialog state. Each system is assigned to the UiFirst, Ui or UiLast set of
 * the Update schedule, and most carry a condition on the app state. Those without one run in every
 * state.
 */
#include "src/ui/ui_windows_plugin.hpp"

#include "engine/app/condition.hpp"
#include "engine/app/system_config.hpp"
#include "src/core/app_state.hpp"
#include "src/ui/conversation_dialog_system.hpp"
#include "src/ui/ui_character_create_system.hpp"
#include "src/ui/ui_character_select_system.hpp"
#include "src/ui/ui_chatbox_system.hpp"
#include "src/ui/ui_game_menu_system.hpp"
#include "src/ui/ui_item_drop_name_system.hpp"
#include "src/ui/ui_message_box_system.hpp"
#include "src/ui/ui_minimap_system.hpp"
#include "src/ui/ui_number_input_dialog_system.hpp"
#include "src/ui/ui_player_info_system.hpp"
#include "src/ui/ui_respawn_system.hpp"
#include "src/ui/ui_selected_target_system.hpp"
#include "src/ui/ui_state_windows.hpp"
#include "src/ui/ui_status_effects_system.hpp"

namespace vosk_client {

// Only sets up the schedule; the systems themselves run later, on each update. A new window needs
// a set and, unless it belongs on every screen, a state condition.
void UiWindowsPlugin::build(engine::App& app) {
    using engine::system;
    app.init_resource<UiStateWindows>();
    // One condition shared by the in-game windows, so they start and stop together when the state
    // changes.
    const engine::Condition in_game = engine::in_state(AppState::Game);
    app.add_systems(engine::Update, system<&ui_chatbox_system>().in_set(UiSystemSets::Ui).run_if(in_game));
    app.add_systems(engine::Update, system<&ui_game_menu_system>().in_set(UiSystemSets::Ui).run_if(in_game));
    app.add_systems(engine::Update, system<&ui_selected_target_system>().in_set(UiSystemSets::Ui).run_if(in_game));
    app.add_systems(engine::Update, system<&ui_minimap_system>().in_set(UiSystemSets::Ui).run_if(in_game));
    app.add_systems(engine::Update, system<&ui_respawn_system>().in_set(UiSystemSets::Ui).run_if(in_game));
    app.add_systems(engine::Update, system<&ui_status_effects_system>().in_set(UiSystemSets::Ui).run_if(in_game));
    // Both systems are in the same set, which alone does not say which goes first. The explicit
    // constraint makes the player info run after the game menu.
    app.add_systems(
        engine::Update,
        system<&ui_player_info_system>().in_set(UiSystemSets::Ui).after(&ui_game_menu_system).run_if(in_game));
    // Has no state condition, so it also runs outside the game.
    app.add_systems(engine::Update, system<&ui_item_drop_name_system>().in_set(UiSystemSets::UiFirst));
    app.init_resource<UiConversationDialogState>();
    app.add_systems(engine::Update, system<&conversation_dialog_system>().in_set(UiSystemSets::Ui).run_if(in_game));
    const engine::Condition on_character_select = engine::in_state(AppState::GameCharacterSelect);
    app.add_systems(engine::Update,
                    system<&ui_character_select_system>().in_set(UiSystemSets::Ui).run_if(on_character_select));
    // In every state: leaving the screen while the creation window is open must take its preview
    // model along, and off the screen the window has nothing else to do.
    app.add_systems(engine::Update, system<&ui_character_create_system>().in_set(UiSystemSets::Ui));
    // Shares the character selection condition, so the name tags stop together with the screen
    // they belong to.
    app.add_systems(
        engine::Update,
        system<&ui_character_select_name_tag_system>().in_set(UiSystemSets::Ui).run_if(on_character_select));
    // Message boxes are not tied to a state, so they can appear on any screen.
    app.add_systems(engine::Update, system<&ui_message_box_system>().in_set(UiSystemSets::UiLast));
    // Also runs in every state, and within UiLast it follows the message boxes.
    app.add_systems(
        engine::Update,
        system<&ui_number_input_dialog_system>().in_set(UiSystemSets::UiLast).after(&ui_message_box_system));
}

} // namespace vosk_client
