#pragma once

// The clan window while `clan_open` is set. A player with a clan sees "DLGCLAN.XML", centred when
// first shown: the clan information page (name, level, points, description, money, member count
// against the level's limit, the player's position and contribution), the member list with each
// member's position, and the notice page; button 10 closes it. A player without a clan sees a small
// titled window that says where a clan is founded, closed by "Close" or its close box. Shows only;
// sends nothing. Update, `UiSystemSets::Ui`, in the game.

#include <cstdint>
#include <string>

#include "engine/asset/assets.hpp"
#include "engine/ecs/query.hpp"
#include "engine/ecs/system.hpp"
#include "engine/ecs/system_param.hpp"
#include "engine/gui/gui_context.hpp"
#include "src/components/clan.hpp"
#include "src/components/client_entity.hpp"
#include "src/events/ui_sound_event.hpp"
#include "src/resources/game_data.hpp"
#include "src/resources/ui_resources.hpp"
#include "src/ui/shell/ui_state_windows.hpp"
#include "src/ui/shell/ui_window.hpp"

namespace vosk_client {

struct UiStateClan {
    DialogWindow window = clan_window();
    std::int32_t current_tab = 21;
    std::int32_t member_list_scroll = 0;
    std::int32_t member_list_selected = 0;

    [[nodiscard]] static DialogWindow clan_window();
};

// The member list's rows shown at once: the EXTENT of the layout's z-list 36, else 1.
[[nodiscard]] std::int32_t clan_member_page_size(const Dialog& dialog);

using ClanPlayerQuery = engine::Query<engine::Data<engine::Opt<const Clan&>, engine::Opt<const ClanMembership&>>,
                                      engine::With<PlayerCharacter>>;

void ui_clan_system(engine::Write<engine::GuiContext> gui, ClanPlayerQuery players,
                    engine::Persistent<UiStateClan> state, engine::Write<UiStateWindows> windows,
                    engine::EventOut<UiSoundEvent> sounds, engine::MaybeRead<UiResources> ui,
                    engine::Read<engine::Assets<Dialog>> dialogs, engine::MaybeRead<GameData> game_data);

} // namespace vosk_client

ENGINE_EXTERN_SYSTEM(vosk_client::ui_clan_system)
