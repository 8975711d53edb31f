#pragma once

// The row of the player's active status effects near the top-left corner, one icon each in the
// order of the effect types, with the effect's name and the whole seconds it has left on hover.
// Effects without a record or without a usable icon are left out and the row closes up. An effect
// stays until it is removed from `StatusEffects`, reading 0 seconds after its expiry. Update,
// `UiSystemSets::Ui`, in the game.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/app/time.hpp"
#include "engine/ecs/query.hpp"
#include "engine/ecs/system.hpp"
#include "engine/ecs/system_param.hpp"
#include "engine/gui/gui_context.hpp"
#include "src/components/client_entity.hpp"
#include "src/resources/game_data.hpp"
#include "src/resources/ui_resources.hpp"
#include "vosk-game-common/src/status_effects.hpp"

namespace vosk_client {

struct StatusEffectIcon {
    vosk_data::StatusEffectType type{};
    std::string_view name;
    std::uint32_t icon = 0;                // index into the status-icon sheet
    std::optional<std::int64_t> remaining; // whole seconds; none: the effect does not expire

    bool operator==(const StatusEffectIcon&) const = default;
};

// The active effects that have a record, in the declaration order of the types.
[[nodiscard]] std::vector<StatusEffectIcon> status_effect_icons(const vosk_game_common::StatusEffects& effects,
                                                                const vosk_data::StatusEffectDatabase& database,
                                                                vosk_game_common::StatusEffects::Instant now);

// The hover text: the name, and the time left for an effect that expires.
[[nodiscard]] std::string status_effect_tooltip(const StatusEffectIcon& icon);

using StatusEffectsPlayerQuery =
    engine::Query<engine::Data<const vosk_game_common::StatusEffects&>, engine::With<PlayerCharacter>>;

void ui_status_effects_system(engine::Write<engine::GuiContext> gui, engine::Read<engine::Time> time,
                              engine::MaybeRead<GameData> game_data, engine::MaybeRead<UiResources> ui,
                              StatusEffectsPlayerQuery players);

} // namespace vosk_client

ENGINE_EXTERN_SYSTEM(vosk_client::ui_status_effects_system)
