#pragma once

// Builds the floating name tag of every named character, monster and NPC once its model height is
// known: a root above the model with the name's lines, two target marks and, for characters and
// monsters, a health bar. A name never seen before is laid out in one frame and gets its texture in
// the next; later entities with that name take the cached texture at once. A renamed entity loses
// its tag and gets a new one. A zone change, a party change or a request through the cache rebuilds
// every tag from the following frame on: each tag keeps showing as it was until its new one is
// ready (two frames later), which then takes over its entities in place (a new tag of other parts
// replaces it); a name laid out to the same glyphs as before takes its old texture again. Does
// nothing without exactly one primary window.

#include <optional>

#include "engine/app/events.hpp"
#include "engine/asset/assets.hpp"
#include "engine/ecs/commands.hpp"
#include "engine/ecs/query.hpp"
#include "engine/ecs/system.hpp"
#include "engine/ecs/system_param.hpp"
#include "engine/gui/gui_context.hpp"
#include "engine/render/cpu/image.hpp"
#include "engine/window/window.hpp"
#include "src/components/client_entity.hpp"
#include "src/components/model_support.hpp"
#include "src/components/name_tag.hpp"
#include "src/components/party.hpp"
#include "src/events/load_zone_event.hpp"
#include "src/events/party_event.hpp"
#include "src/resources/game_data.hpp"
#include "src/resources/name_tag_cache.hpp"
#include "src/resources/ui_resources.hpp"
#include "src/settings/config.hpp"
#include "vosk-game-common/src/character_state.hpp"

namespace vosk_client {

using NameTagObjectQuery =
    engine::Query<engine::Data<engine::Entity, const ClientEntity&, const ClientEntityName&, const ModelHeight&,
                               engine::Opt<const vosk_game_common::Npc&>, engine::Opt<const vosk_game_common::Level&>,
                               engine::Opt<const vosk_game_common::Team&>>,
                  engine::Without<NameTagEntity>>;
using NameTagRenamedQuery =
    engine::Query<engine::Data<engine::Entity, engine::Opt<const NameTagEntity&>>, engine::Changed<ClientEntityName>>;
using NameTagPlayerQuery =
    engine::Query<engine::Data<engine::Entity, engine::Opt<const vosk_game_common::Level&>,
                               engine::Opt<const vosk_game_common::Team&>, engine::Opt<const PartyInfo&>>,
                  engine::With<PlayerCharacter>>;
using NameTagOwnerQuery = engine::Query<engine::Data<engine::Entity, const NameTagEntity&>>;
using NameTagOutdatedQuery =
    engine::Query<engine::Data<const ClientEntity&, const ClientEntityName&, const ModelHeight&,
                               engine::Opt<const vosk_game_common::Npc&>, engine::Opt<const vosk_game_common::Level&>,
                               engine::Opt<const vosk_game_common::Team&>, const NameTagEntity&>>;
using NameTagWindowQuery = engine::Query<engine::Data<engine::Entity>, engine::With<engine::PrimaryWindow>>;

void name_tag_system(engine::Commands commands, engine::Write<NameTagCache> cache, NameTagObjectQuery objects,
                     NameTagRenamedQuery renamed, NameTagPlayerQuery players, NameTagOwnerQuery owners,
                     NameTagOutdatedQuery outdated_owners, NameTagWindowQuery windows,
                     engine::MaybeWrite<engine::GuiContext> gui, engine::Write<engine::Assets<engine::Image>> images,
                     engine::MaybeRead<GameData> game_data, engine::MaybeRead<UiResources> ui,
                     engine::EventIn<LoadZoneEvent> load_zone_events, engine::EventIn<PartyEvent> party_events,
                     engine::MaybeRead<Config> config);

} // namespace vosk_client

ENGINE_EXTERN_SYSTEM(vosk_client::name_tag_system)
