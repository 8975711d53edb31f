#pragma once

// The "Effect List" window: the effect files, narrowed by a path filter, each with a button that
// previews it where the selected target (else the player) stands. Only the last preview is kept:
// the next one, or "Despawn", removes it, whether or not its effect could be loaded.
// UiSystemSets::UiDebug, every state.

#include <optional>
#include <string>
#include <vector>

#include "engine/app/events.hpp"
#include "engine/ecs/commands.hpp"
#include "engine/ecs/query.hpp"
#include "engine/ecs/system.hpp"
#include "engine/ecs/system_param.hpp"
#include "engine/gui/gui_context.hpp"
#include "engine/transform/transform.hpp"
#include "src/components/client_entity.hpp"
#include "src/events/spawn_effect_event.hpp"
#include "src/resources/game_data.hpp"
#include "src/resources/selected_target.hpp"
#include "src/ui/debug/ui_state_debug_windows.hpp"

namespace vosk_client {

struct UiStateDebugEffectList {
    std::string path_filter;
    std::vector<vosk_data::EffectFileId> effect_file_ids;
    std::optional<engine::Entity> preview_effect;
};

using DebugLiveEntityQuery = engine::Query<engine::Data<engine::Entity>>;
using DebugGlobalTransformQuery = engine::Query<engine::Data<const engine::GlobalTransform&>>;
using DebugPlayerQuery = engine::Query<engine::Data<engine::Entity>, engine::With<PlayerCharacter>>;

// The ids of the effect files whose path the filter accepts, in ascending id.
[[nodiscard]] std::vector<vosk_data::EffectFileId> debug_effect_file_ids(const vosk_data::EffectDatabase& effects,
                                                                         std::string_view filter);

void ui_debug_effect_list_system(engine::Commands commands, engine::Write<engine::GuiContext> gui,
                                 engine::Persistent<UiStateDebugEffectList> state,
                                 engine::Write<UiStateDebugWindows> windows, engine::Read<GameData> game_data,
                                 engine::EventOut<SpawnEffectEvent> spawn_effects, DebugLiveEntityQuery live,
                                 DebugGlobalTransformQuery global_transforms, DebugPlayerQuery players,
                                 engine::Read<SelectedTarget> selected_target);

} // namespace vosk_client

ENGINE_EXTERN_SYSTEM(vosk_client::ui_debug_effect_list_system)
