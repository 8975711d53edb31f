#pragma once

// The player's own frame in the top-left corner ("DLGINFO.XML"): name, level, the health, mana and
// experience gauges, the equipped weapon (or the ammunition it fires) and the button that opens and
// closes the game menu. A click on the frame makes the player the selected target; a click anywhere
// else closes the game menu, so this runs after the game menu has read its own buttons. Update,
// `UiSystemSets::Ui`, in the game.

#include <optional>
#include <string>

#include "engine/asset/assets.hpp"
#include "engine/ecs/query.hpp"
#include "engine/ecs/system.hpp"
#include "engine/ecs/system_param.hpp"
#include "engine/gui/gui_context.hpp"
#include "src/components/client_entity.hpp"
#include "src/events/ui_sound_event.hpp"
#include "src/resources/game_data.hpp"
#include "src/resources/selected_target.hpp"
#include "src/resources/ui_resources.hpp"
#include "src/ui/shell/ui_state_windows.hpp"
#include "src/ui/shell/ui_window.hpp"
#include "src/ui/tooltips/player_tooltip_query.hpp"
#include "vosk-game-common/src/ability_values.hpp"
#include "vosk-game-common/src/character_info.hpp"
#include "vosk-game-common/src/character_state.hpp"
#include "vosk-game-common/src/equipment.hpp"
#include "vosk-game-common/src/item.hpp"

namespace vosk_client {

// The three gauges of the frame: filled parts (guarded, 0 … 1) and texts.
struct PlayerInfoGauges {
    float health = 0.0f;
    float mana = 0.0f;
    float experience = 0.0f;
    std::string health_text;
    std::string mana_text;
    std::string experience_text;
};

// `required_xp` is what the current level needs for the next; the texts show the true numbers and
// the guarded experience ratio.
[[nodiscard]] PlayerInfoGauges player_info_gauges(const vosk_game_common::AbilityValues& values,
                                                  const vosk_game_common::HealthPoints& hp,
                                                  const vosk_game_common::ManaPoints& mp, std::uint64_t xp,
                                                  std::uint64_t required_xp);

// What the weapon slot shows: nothing without a weapon; the ammunition stack when the weapon's
// class fires ammunition and that slot is filled; the weapon otherwise.
[[nodiscard]] std::optional<vosk_game_common::Item>
equipped_weapon_slot_item(const vosk_game_common::Equipment& equipment, const vosk_data::ItemDatabase* items);

struct UiStatePlayerInfo {
    DialogWindow window = player_info_window();

    [[nodiscard]] static DialogWindow player_info_window();
};

using PlayerInfoQuery =
    engine::Query<engine::Data<engine::Entity, const vosk_game_common::AbilityValues&,
                               const vosk_game_common::CharacterInfo&, const vosk_game_common::Level&,
                               const vosk_game_common::HealthPoints&, const vosk_game_common::ManaPoints&,
                               const vosk_game_common::ExperiencePoints&, const vosk_game_common::Equipment&>,
                  engine::With<PlayerCharacter>>;

void ui_player_info_system(engine::Write<engine::GuiContext> gui, engine::Persistent<UiStatePlayerInfo> state,
                           engine::Write<UiStateWindows> windows, engine::EventOut<UiSoundEvent> sounds,
                           engine::MaybeRead<GameData> game_data, engine::MaybeRead<UiResources> ui,
                           engine::Read<engine::Assets<Dialog>> dialogs, engine::Write<SelectedTarget> selected_target,
                           PlayerInfoQuery players, PlayerTooltipQuery tooltip_players);

} // namespace vosk_client

ENGINE_EXTERN_SYSTEM(vosk_client::ui_player_info_system)
