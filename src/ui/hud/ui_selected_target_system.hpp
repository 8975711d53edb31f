#pragma once

// The selected target's frame at the top centre of the screen: name, level and a health gauge with
// the health as numbers, painted from five sprites of the UI sheet (no dialog layout). A selection
// that has lost its meaning (the entity is gone or lacks what the frame shows, or is a dead NPC or
// monster) is dropped here, so that every later user sees no target. A dead player stays selected.
// Update, `UiSystemSets::Ui`, in the game.

#include <optional>

#include "engine/ecs/query.hpp"
#include "engine/ecs/system.hpp"
#include "engine/ecs/system_param.hpp"
#include "engine/gui/gui_context.hpp"
#include "src/components/client_entity.hpp"
#include "src/resources/selected_target.hpp"
#include "src/resources/ui_resources.hpp"
#include "src/ui/shell/ui_state_windows.hpp"
#include "vosk-game-common/src/ability_values.hpp"
#include "vosk-game-common/src/character_state.hpp"

namespace vosk_client {

// The sprites, looked up every frame until the top one is found, then kept.
struct UiStateSelectedTarget {
    std::optional<UiSprite> sprite_top;
    std::optional<UiSprite> sprite_middle;
    std::optional<UiSprite> sprite_bottom;
    std::optional<UiSprite> sprite_gauge_background;
    std::optional<UiSprite> sprite_gauge_red;
};

using SelectedTargetQuery = engine::Query<
    engine::Data<const vosk_game_common::AbilityValues&, const ClientEntityName&, const vosk_game_common::HealthPoints&,
                 engine::Opt<const Dead&>, engine::Opt<const vosk_game_common::Npc&>>>;

void ui_selected_target_system(engine::Write<engine::GuiContext> gui, engine::Persistent<UiStateSelectedTarget> state,
                               engine::Read<UiStateWindows> windows, engine::MaybeRead<UiResources> ui,
                               engine::Write<SelectedTarget> selected_target, SelectedTargetQuery targets);

} // namespace vosk_client

ENGINE_EXTERN_SYSTEM(vosk_client::ui_selected_target_system)
