#pragma once

// The open flags of the in-game windows, in their fixed order. Only the selected-target frame is
// open from the start; nothing resets the flags.

namespace vosk_client {

struct UiStateWindows {
    bool character_info_open = false;
    bool clan_open = false;
    bool inventory_open = false;
    bool skill_list_open = false;
    bool skill_tree_open = false;
    bool quest_list_open = false;
    bool settings_open = false;
    bool game_menu_open = false;
    bool party_open = false;
    bool party_options_open = false;
    bool exit_open = false;
    bool community_open = false;
    bool help_open = false;
    bool game_info_open = false;
    bool bank_open = false;
    bool create_clan_open = false;
    bool selected_target_open = true;

    bool operator==(const UiStateWindows&) const = default;
};

} // namespace vosk_client
