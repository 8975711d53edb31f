#pragma once

// Keeps spawned name tags current. The colour system recolours the name lines when the player's
// level or team changes (monster names by the level difference, other players' names by team; NPC
// names keep theirs). The health-bar system sizes every bar's fill to its owner's health each
// frame; the fill shrinks from the right.

#include "engine/ecs/hierarchy.hpp"
#include "engine/ecs/query.hpp"
#include "engine/ecs/system.hpp"
#include "engine/ecs/system_param.hpp"
#include "src/components/client_entity.hpp"
#include "src/components/name_tag.hpp"
#include "src/render/world_ui.hpp"
#include "vosk-game-common/src/ability_values.hpp"
#include "vosk-game-common/src/character_state.hpp"

namespace vosk_client {

using NameTagChangedPlayerQuery =
    engine::Query<engine::Data<engine::Opt<const vosk_game_common::Level&>, engine::Opt<const vosk_game_common::Team&>>,
                  engine::With<PlayerCharacter>,
                  engine::Or<engine::Changed<vosk_game_common::Level>, engine::Changed<vosk_game_common::Team>>>;
using NameTagRootQuery = engine::Query<engine::Data<const engine::Parent&, const NameTag&, const engine::Children&>>;
using NameTagLevelTeamQuery = engine::Query<
    engine::Data<engine::Opt<const vosk_game_common::Level&>, engine::Opt<const vosk_game_common::Team&>>>;
using NameTagNameRectQuery = engine::Query<engine::Data<WorldUiRect&>, engine::With<NameTagName>>;

void name_tag_update_color_system(NameTagChangedPlayerQuery player, NameTagRootQuery roots,
                                  NameTagLevelTeamQuery owners, NameTagNameRectQuery names);

using NameTagBarQuery =
    engine::Query<engine::Data<const engine::Parent&, const NameTagHealthbarForeground&, WorldUiRect&>>;
using NameTagParentQuery = engine::Query<engine::Data<const engine::Parent&>>;
using NameTagHealthQuery =
    engine::Query<engine::Data<const vosk_game_common::HealthPoints&, const vosk_game_common::AbilityValues&>>;

void name_tag_update_healthbar_system(NameTagBarQuery bars, NameTagParentQuery parents, NameTagHealthQuery health);

} // namespace vosk_client

ENGINE_EXTERN_SYSTEM(vosk_client::name_tag_update_color_system)
ENGINE_EXTERN_SYSTEM(vosk_client::name_tag_update_healthbar_system)
