#pragma once

// Turns the effect flags of motion frames into effect requests, projectile requests and hits, by
// what the entity is doing (its command), what it holds and what it is.

#include "engine/app/events.hpp"
#include "engine/ecs/query.hpp"
#include "engine/ecs/system.hpp"
#include "engine/ecs/system_param.hpp"
#include "src/animation/animation_frame_event.hpp"
#include "src/components/client_entity.hpp"
#include "src/components/command.hpp"
#include "src/events/hit_event.hpp"
#include "src/events/spawn_effect_event.hpp"
#include "src/events/spawn_projectile_event.hpp"
#include "src/resources/game_data.hpp"
#include "vosk-game-common/src/character_state.hpp"
#include "vosk-game-common/src/equipment.hpp"

namespace vosk_client {

using AnimationEffectQuery =
    engine::Query<engine::Data<const Command&, engine::Opt<const vosk_game_common::MoveMode&>,
                               engine::Opt<const vosk_game_common::Equipment&>,
                               engine::Opt<const vosk_game_common::Npc&>, engine::Opt<const PlayerCharacter&>>>;

// The fixed dummy bones: a vehicle's arms fire from 8, its legs show their move effect at 1 and 2.
inline constexpr std::size_t vehicle_arms_dummy_bone = 8;

void animation_effect_system(engine::EventIn<AnimationFrameEvent> frames, engine::EventOut<SpawnEffectEvent> effects,
                             engine::EventOut<SpawnProjectileEvent> projectiles, engine::EventOut<HitEvent> hits,
                             engine::MaybeRead<GameData> game_data, AnimationEffectQuery entities);

} // namespace vosk_client

ENGINE_EXTERN_SYSTEM(vosk_client::animation_effect_system)
