#pragma once

// Shows name tags on demand: the tag of the entity under the cursor shows its name, the selected
// target's tag shows in full (name, target marks and, where allowed, the health bar), and both go
// back to their defaults when the cursor or the selection moves on. A dead monster or NPC is
// dropped from the selection and the hover rather than shown.

#include <optional>

#include "engine/ecs/entity.hpp"
#include "engine/ecs/hierarchy.hpp"
#include "engine/ecs/query.hpp"
#include "engine/ecs/system.hpp"
#include "engine/ecs/system_param.hpp"
#include "engine/transform/visibility.hpp"
#include "src/components/client_entity.hpp"
#include "src/components/name_tag.hpp"
#include "src/components/party.hpp"
#include "src/resources/selected_target.hpp"
#include "src/settings/config.hpp"
#include "vosk-game-common/src/character_state.hpp"

namespace vosk_client {

// What was last shown for the hover and the selection, so that only changes reset a tag.
struct NameTagVisibility {
    std::optional<engine::Entity> last_hover;
    std::optional<engine::Entity> last_hover_name_tag;
    std::optional<engine::Entity> last_selected;
    std::optional<engine::Entity> last_selected_name_tag;
};

using NameTagVisibilityQuery = engine::Query<engine::Data<engine::Visibility&>>;
using NameTagRootChildrenQuery =
    engine::Query<engine::Data<const engine::Parent&, const NameTag&, engine::Opt<const engine::Children&>>>;
using NameTagEntityQuery = engine::Query<engine::Data<const NameTagEntity&>>;
using NameTagTargetMarkQuery = engine::Query<engine::Data<engine::Entity>, engine::With<NameTagTargetMark>>;
using NameTagBarBackgroundQuery = engine::Query<engine::Data<engine::Entity>, engine::With<NameTagHealthbarBackground>>;
using NameTagBarForegroundQuery = engine::Query<engine::Data<engine::Entity>, engine::With<NameTagHealthbarForeground>>;
using NameTagDeadNpcQuery =
    engine::Query<engine::Data<engine::Entity>, engine::With<Dead>, engine::With<vosk_game_common::Npc>>;
using NameTagVisibilityPlayerQuery =
    engine::Query<engine::Data<engine::Entity, engine::Opt<const PartyInfo&>>, engine::With<PlayerCharacter>>;
using NameTagClientEntityQuery = engine::Query<engine::Data<const ClientEntity&>>;

void name_tag_visibility_system(engine::Persistent<NameTagVisibility> state, engine::Write<SelectedTarget> target,
                                NameTagVisibilityQuery visibility, NameTagRootChildrenQuery roots,
                                NameTagEntityQuery tags, NameTagTargetMarkQuery marks,
                                NameTagBarBackgroundQuery backgrounds, NameTagBarForegroundQuery foregrounds,
                                NameTagDeadNpcQuery dead_npcs, NameTagVisibilityPlayerQuery player,
                                NameTagClientEntityQuery client_entities, engine::MaybeRead<Config> config);

} // namespace vosk_client

ENGINE_EXTERN_SYSTEM(vosk_client::name_tag_visibility_system)
