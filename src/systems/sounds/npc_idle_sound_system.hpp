#pragma once

// Standing NPCs and monsters now and then say something: one chance in five when they start to
// stand, and again each time their standing motion completes a loop.

#include "engine/ecs/query.hpp"
#include "engine/ecs/system.hpp"
#include "engine/ecs/system_param.hpp"
#include "engine/transform/transform.hpp"
#include "src/animation/animation_state.hpp"
#include "src/components/command.hpp"
#include "src/components/npc_idle_sound_state.hpp"
#include "src/core/random_source.hpp"
#include "src/systems/sounds/sound_spawn.hpp"
#include "vosk-game-common/src/character_state.hpp"

namespace vosk_client {

using NpcIdleSoundQuery =
    engine::Query<engine::Data<engine::Entity, const vosk_game_common::Npc&, const SkeletalAnimation&, const Command&,
                               const engine::GlobalTransform&, engine::Opt<NpcIdleSoundState&>>>;

// The chance of an idle sound per roll, in percent.
inline constexpr int npc_idle_sound_percent = 20;

void npc_idle_sound_system(engine::Commands commands, EntitySoundResources resources, NpcIdleSoundQuery npcs,
                           engine::Write<RandomSource> random);

} // namespace vosk_client

ENGINE_EXTERN_SYSTEM(vosk_client::npc_idle_sound_system)
