#pragma once

// The game menu and the window shortcuts; the reference window of the shell (ui_window.hpp).
// - The menu ("DLGMENU.XML") stands at the layout's ADJUST_X, ADJUST_Y while `game_menu_open` is
//   set; its buttons 10 to 19 toggle the character, inventory, skill list, quest list, community,
//   clan, help, game info, settings and exit flags.
// - The help windows "Community", "Help & Controls" and "Game Info", each while its flag is set,
//   centred when first shown, closed by their "Close" button or their title bar.
// - Ten shortcuts, tested in a fixed order, each consuming its key press: the configured
//   character, inventory, clan, skills and quests keys, the fixed Alt + C, Alt + H and Alt + W, then
//   the configured settings and exit keys. None while a text field has the keyboard.
// Nothing at all, shortcuts included, until the menu's layout has loaded. Update,
// `UiSystemSets::Ui`, in the game, after the character window.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/asset/assets.hpp"
#include "engine/ecs/query.hpp"
#include "engine/ecs/system.hpp"
#include "engine/ecs/system_param.hpp"
#include "engine/gui/gui_context.hpp"
#include "src/components/client_entity.hpp"
#include "src/components/position.hpp"
#include "src/events/ui_sound_event.hpp"
#include "src/resources/game_data.hpp"
#include "src/resources/ui_resources.hpp"
#include "src/resources/world_rates.hpp"
#include "src/settings/config.hpp"
#include "src/ui/shell/ui_state_windows.hpp"
#include "src/ui/shell/ui_window.hpp"
#include "src/zone_loader/current_zone.hpp"
#include "vosk-game-common/src/character_info.hpp"
#include "vosk-game-common/src/character_state.hpp"

namespace vosk_client {

// The web addresses of the server community shown in the help windows.
inline constexpr std::string_view community_rankings_address = "https://example.invalid/rankings";
inline constexpr std::string_view community_portal_address = "https://example.invalid/portal";

// The menu's buttons and the flags they toggle.
inline constexpr std::array<std::pair<std::int32_t, bool UiStateWindows::*>, 10> game_menu_buttons = {{
    {10, &UiStateWindows::character_info_open},
    {11, &UiStateWindows::inventory_open},
    {12, &UiStateWindows::skill_list_open},
    {13, &UiStateWindows::quest_list_open},
    {14, &UiStateWindows::community_open},
    {15, &UiStateWindows::clan_open},
    {16, &UiStateWindows::help_open},
    {17, &UiStateWindows::game_info_open},
    {18, &UiStateWindows::settings_open},
    {19, &UiStateWindows::exit_open},
}};

struct WindowShortcut {
    engine::KeyboardShortcut shortcut;
    bool UiStateWindows::*flag;
};

// The ten shortcuts in the order they are tested.
[[nodiscard]] std::array<WindowShortcut, 10> window_shortcuts(const HotkeysConfig& hotkeys);

// The player as "Game Info" shows it.
struct GameInfoPlayer {
    std::string_view name;
    std::uint32_t level = 0;
    std::string_view job_name;
    engine::Vec3 position{0.0f}; // game units
};

// The lines of "Game Info" between its first separator and its portal line: the fixed rates, the
// server's rates when known, then (after a separator, written as an empty string) the player's name,
// level and job and the location, "Unknown Zone" when the zone is not in the zone list.
[[nodiscard]] std::vector<std::string>
game_info_lines(const WorldRates* rates, const std::optional<GameInfoPlayer>& player, std::string_view zone_name);

struct UiStateGameMenu {
    DialogWindow window = game_menu_window();

    [[nodiscard]] static DialogWindow game_menu_window();
};

using GameMenuPlayerQuery =
    engine::Query<engine::Data<const vosk_game_common::CharacterInfo&, const vosk_game_common::Level&, const Position&>,
                  engine::With<PlayerCharacter>>;

void ui_game_menu_system(engine::Write<engine::GuiContext> gui, engine::Write<UiStateWindows> windows,
                         engine::Persistent<UiStateGameMenu> state, engine::MaybeRead<UiResources> ui,
                         engine::Read<engine::Assets<Dialog>> dialogs, engine::EventOut<UiSoundEvent> sounds,
                         engine::MaybeRead<Config> config, engine::MaybeRead<GameData> game_data,
                         engine::MaybeRead<CurrentZone> current_zone, engine::MaybeRead<WorldRates> world_rates,
                         GameMenuPlayerQuery players);

} // namespace vosk_client

ENGINE_EXTERN_SYSTEM(vosk_client::ui_game_menu_system)
