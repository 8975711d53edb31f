/*
 * Registers the resources, events and systems of the game's windows; nothing is drawn here. Most
 * windows join `UiSystemSets::Ui` and run only in `AppState::Game`, and the exceptions differ in
 * set, state or both. Where one system must precede another, a set or an explicit `before` or
 * `after` says so. The systems share state through resources such as `UiStateWindows` and
 * `UiModalKeys`, and through the events.
 */
#include "src/ui/shell/ui_windows_plugin.hpp"

#include "engine/app/condition.hpp"
#include "engine/app/system_config.hpp"
#include "src/core/app_state.hpp"
#include "src/events/bank_event.hpp"
#include "src/events/character_select_event.hpp"
#include "src/events/chatbox_event.hpp"
#include "src/events/clan_dialog_event.hpp"
#include "src/events/conversation_dialog_event.hpp"
#include "src/events/message_box_event.hpp"
#include "src/events/npc_store_event.hpp"
#include "src/events/number_input_dialog_event.hpp"
#include "src/events/party_event.hpp"
#include "src/events/personal_store_event.hpp"
#include "src/events/player_command_event.hpp"
#include "src/events/system_func_event.hpp"
#include "src/events/ui_sound_event.hpp"
#include "src/ui/character/ui_character_info_system.hpp"
#include "src/ui/character/ui_skill_list_system.hpp"
#include "src/ui/character/ui_skill_tree_system.hpp"
#include "src/ui/hud/ui_chatbox_system.hpp"
#include "src/ui/hud/ui_hotbar_system.hpp"
#include "src/ui/hud/ui_item_drop_name_system.hpp"
#include "src/ui/hud/ui_minimap_system.hpp"
#include "src/ui/hud/ui_player_info_system.hpp"
#include "src/ui/hud/ui_respawn_system.hpp"
#include "src/ui/hud/ui_selected_target_system.hpp"
#include "src/ui/hud/ui_status_effects_system.hpp"
#include "src/ui/items/ui_bank_system.hpp"
#include "src/ui/items/ui_inventory_system.hpp"
#include "src/ui/items/ui_npc_store_system.hpp"
#include "src/ui/items/ui_personal_store_system.hpp"
#include "src/ui/login/ui_character_create_system.hpp"
#include "src/ui/login/ui_character_select_system.hpp"
#include "src/ui/menus/ui_exit_system.hpp"
#include "src/ui/menus/ui_game_menu_system.hpp"
#include "src/ui/menus/ui_settings_system.hpp"
#include "src/ui/quests/conversation_dialog_system.hpp"
#include "src/ui/quests/ui_quest_list_system.hpp"
#include "src/ui/shell/ui_message_box_system.hpp"
#include "src/ui/shell/ui_modal_keys.hpp"
#include "src/ui/shell/ui_number_input_dialog_system.hpp"
#include "src/ui/shell/ui_state_windows.hpp"
#include "src/ui/shell/ui_window_system.hpp"
#include "src/ui/social/ui_clan_system.hpp"
#include "src/ui/social/ui_create_clan_system.hpp"
#include "src/ui/social/ui_party_option_system.hpp"
#include "src/ui/social/ui_party_system.hpp"

namespace vosk_client {

// A new window that should sound also needs a row in the table of ui_window_sound_system.cpp.
// Nothing ties that row to the registration here, so forgetting it only leaves the window silent.
void UiWindowsPlugin::build(engine::App& app) {
    using engine::system;
    // Systems such as `ui_clan_system` take these flags as a required parameter, unlike
    // `UiResources`, which they accept as missing, so the resource has to be in place before they
    // run.
    app.init_resource<UiStateWindows>();
    // Events have to be registered before a system that sends or reads them runs. `UiSoundEvent`,
    // for one, is sent by `ui_window_sound_system` and handed by `ui_clan_system` to its dialog's
    // bindings.
    app.add_event<MessageBoxEvent>();
    app.add_event<NumberInputDialogEvent>();
    app.add_event<ChatboxEvent>();
    app.add_event<UiSoundEvent>();
    app.add_event<ConversationDialogEvent>();
    app.add_event<BankEvent>();
    app.add_event<NpcStoreEvent>();
    app.add_event<ClanDialogEvent>();
    app.add_event<SystemFuncEvent>();
    app.add_event<PartyEvent>();
    app.add_event<PersonalStoreEvent>();
    app.add_event<CharacterSelectEvent>();
    app.add_event<PlayerCommandEvent>();
    // A resource and not one system's persistent state, so that several window systems can work on
    // the same drag.
    app.init_resource<UiStateDragAndDrop>();
    // `run_if` holds back the whole system, so outside the game state a window neither draws nor
    // clears its flag; the flag keeps its value unless something else changes it.
    const engine::Condition in_game = engine::in_state(AppState::Game);
    app.add_systems(engine::Update, system<&ui_chatbox_system>().in_set(UiSystemSets::Ui).run_if(in_game));
    app.add_systems(engine::Update, system<&ui_character_info_system>().in_set(UiSystemSets::Ui).run_if(in_game));
    // Second link of a chain: character info, then the game menu, then `ui_player_info_system`,
    // which is registered further down with its own `after`. Removing one link loosens the order
    // of the others.
    app.add_systems(
        engine::Update,
        system<&ui_game_menu_system>().in_set(UiSystemSets::Ui).after(&ui_character_info_system).run_if(in_game));
    app.add_systems(engine::Update, system<&ui_settings_system>().in_set(UiSystemSets::Ui).run_if(in_game));
    // The same system a second time, for the model viewer and without a set. The app state has one
    // value at a time, so the two conditions never hold together and the settings are not drawn
    // twice in a frame.
    app.add_systems(engine::Update, system<&ui_settings_system>().run_if(engine::in_state(AppState::ModelViewer)));
    // Runs in every state, and after the whole `UiLast` set, so it sees in the same frame what the
    // systems of that set changed.
    app.add_systems(engine::Update, system<&ui_exit_system>().after(UiSystemSets::UiLast));
    // The monitor's sizes are collected once, at start-up, while the system on the next line runs
    // in each update and so picks up a changed screen mode at any time.
    app.add_systems(engine::Startup, system<&init_window_system>());
    app.add_systems(engine::Update, system<&ui_window_system>());
    app.add_systems(engine::Update, system<&ui_selected_target_system>().in_set(UiSystemSets::Ui).run_if(in_game));
    app.add_systems(engine::Update, system<&ui_minimap_system>().in_set(UiSystemSets::Ui).run_if(in_game));
    app.add_systems(engine::Update, system<&ui_respawn_system>().in_set(UiSystemSets::Ui).run_if(in_game));
    app.add_systems(engine::Update, system<&ui_status_effects_system>().in_set(UiSystemSets::Ui).run_if(in_game));
    app.add_systems(engine::Update, system<&ui_skill_list_system>().in_set(UiSystemSets::Ui).run_if(in_game));
    app.add_systems(engine::Update, system<&ui_skill_tree_system>().in_set(UiSystemSets::Ui).run_if(in_game));
    app.add_systems(engine::Update, system<&ui_quest_list_system>().in_set(UiSystemSets::Ui).run_if(in_game));
    app.add_systems(
        engine::Update,
        system<&ui_player_info_system>().in_set(UiSystemSets::Ui).after(&ui_game_menu_system).run_if(in_game));
    app.add_systems(engine::Update, system<&ui_party_system>().in_set(UiSystemSets::Ui).run_if(in_game));
    app.add_systems(engine::Update, system<&ui_party_option_system>().in_set(UiSystemSets::Ui).run_if(in_game));
    app.add_systems(engine::Update, system<&ui_clan_system>().in_set(UiSystemSets::Ui).run_if(in_game));
    app.add_systems(engine::Update, system<&ui_create_clan_system>().in_set(UiSystemSets::Ui).run_if(in_game));
    app.add_systems(engine::Update, system<&ui_inventory_system>().in_set(UiSystemSets::Ui).run_if(in_game));
    app.add_systems(engine::Update, system<&ui_hotbar_system>().in_set(UiSystemSets::Ui).run_if(in_game));
    app.add_systems(engine::Update, system<&ui_bank_system>().in_set(UiSystemSets::Ui).run_if(in_game));
    app.add_systems(engine::Update, system<&ui_npc_store_system>().in_set(UiSystemSets::Ui).run_if(in_game));
    app.add_systems(engine::Update, system<&ui_personal_store_system>().in_set(UiSystemSets::Ui).run_if(in_game));
    // Stands in `UiFirst`, not in `Ui`, and has no state condition, so it is also called outside
    // `AppState::Game`.
    app.add_systems(engine::Update, system<&ui_item_drop_name_system>().in_set(UiSystemSets::UiFirst));
    // Kept as a resource, where `UiStateClan` is persistent state of its own system; other systems
    // can therefore reach the conversation.
    app.init_resource<UiStateConversationDialog>();
    app.add_systems(engine::Update, system<&conversation_dialog_system>().in_set(UiSystemSets::Ui).run_if(in_game));
    const engine::Condition on_character_select = engine::in_state(AppState::GameCharacterSelect);
    app.add_systems(engine::Update,
                    system<&ui_character_select_system>().in_set(UiSystemSets::Ui).run_if(on_character_select));
    // In every state: leaving the screen while the creation window is open must take its preview
    // model along, and off the screen the window has nothing else to do.
    app.add_systems(engine::Update, system<&ui_character_create_system>().in_set(UiSystemSets::Ui));
    app.add_systems(
        engine::Update,
        system<&ui_character_select_name_tag_system>().in_set(UiSystemSets::Ui).run_if(on_character_select));
    // The three systems registered here in `UiLast` form a chain through the `before` and `after`
    // below: settings notice, message box, number input.
    app.add_systems(engine::Update, system<&ui_message_box_system>().in_set(UiSystemSets::UiLast));
    // Ahead of every window, so that a modal dialog's keys reach none of them.
    app.init_resource<UiModalKeys>();
    // Ordered against a set and not a single system, so it precedes the windows only as long as
    // `UiDebugMenu` comes ahead of their sets.
    app.add_systems(engine::Update, system<&ui_modal_keys_system>().before(UiSystemSets::UiDebugMenu));
    // Ahead of the message box, so that whatever it hands to that system is there in the same
    // frame and not one later.
    app.add_systems(engine::Update,
                    system<&settings_notice_system>().in_set(UiSystemSets::UiLast).before(&ui_message_box_system));
    // The explicit order keeps the two dialogs from changing places between frames when both are
    // up.
    app.add_systems(
        engine::Update,
        system<&ui_number_input_dialog_system>().in_set(UiSystemSets::UiLast).after(&ui_message_box_system));
}

} // namespace vosk_client
