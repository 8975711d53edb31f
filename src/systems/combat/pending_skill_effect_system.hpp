#pragma once

// When a caster's motion reaches the frame that applies its skill, the skill effects parked on each
// of its targets are released: a hit for each (showing nothing when no damage waits), then the
// skill's status effects that landed and its immediate health or mana gain. Effects that no frame
// claims land without a hit: at once when their caster is unknown or dead, after five seconds
// otherwise (a despawned caster included).

#include "engine/app/events.hpp"
#include "engine/app/time.hpp"
#include "engine/ecs/query.hpp"
#include "engine/ecs/system.hpp"
#include "engine/ecs/system_param.hpp"
#include "src/animation/animation_frame_event.hpp"
#include "src/components/client_entity.hpp"
#include "src/components/pending_combat.hpp"
#include "src/events/hit_event.hpp"
#include "src/resources/game_data.hpp"
#include "vosk-game-common/src/ability_values.hpp"
#include "vosk-game-common/src/character_state.hpp"
#include "vosk-game-common/src/status_effects.hpp"

namespace vosk_client {

inline constexpr float pending_skill_effect_max_age = 5.0f;

using SkillEffectTargetQuery =
    engine::Query<engine::Data<vosk_game_common::HealthPoints&, engine::Opt<vosk_game_common::ManaPoints&>,
                               const vosk_game_common::MoveSpeed&, const vosk_game_common::AbilityValues&,
                               vosk_game_common::StatusEffects&, PendingSkillEffectList&>>;

void pending_skill_effect_system(engine::EventIn<AnimationFrameEvent> frames, engine::EventOut<HitEvent> hits,
                                 engine::Read<engine::Time> time, engine::MaybeRead<GameData> game_data,
                                 engine::Query<engine::Data<PendingSkillTargetList&>> casters,
                                 SkillEffectTargetQuery targets,
                                 engine::Query<engine::Data<engine::Entity>, engine::With<Dead>> dead);

} // namespace vosk_client

ENGINE_EXTERN_SYSTEM(vosk_client::pending_skill_effect_system)
