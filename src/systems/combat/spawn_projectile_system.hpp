#pragma once

// Launches requested projectiles: a `Projectile` entity at the source's dummy bone, else at its
// weapon model, else at the source itself, with the flying effect of its effect row.

#include "engine/app/events.hpp"
#include "engine/ecs/commands.hpp"
#include "engine/ecs/query.hpp"
#include "engine/ecs/system.hpp"
#include "engine/ecs/system_param.hpp"
#include "engine/render/components.hpp"
#include "engine/transform/transform.hpp"
#include "engine/transform/visibility.hpp"
#include "src/components/character_model.hpp"
#include "src/components/model_support.hpp"
#include "src/events/spawn_effect_event.hpp"
#include "src/events/spawn_projectile_event.hpp"
#include "src/resources/game_data.hpp"

namespace vosk_client {

using ProjectileSourceQuery =
    engine::Query<engine::Data<engine::Opt<const engine::SkinnedMesh&>, engine::Opt<const DummyBoneOffset&>,
                               engine::Opt<const CharacterModel&>>>;

void spawn_projectile_system(engine::Commands commands, engine::EventIn<SpawnProjectileEvent> requests,
                             engine::EventOut<SpawnEffectEvent> effects, engine::MaybeRead<GameData> game_data,
                             ProjectileSourceQuery sources,
                             engine::Query<engine::Data<const engine::GlobalTransform&>> transforms);

} // namespace vosk_client

ENGINE_EXTERN_SYSTEM(vosk_client::spawn_projectile_system)
