#pragma once

// Ends effects: an effect whose parts have all played out (mesh animations completed, particle
// emitters done emitting with no particle left, or their transform animation completed) is
// despawned with everything under it. Effects spawned for manual removal, and effects with no part
// at all, stay.

#include "engine/ecs/commands.hpp"
#include "engine/ecs/hierarchy.hpp"
#include "engine/ecs/query.hpp"
#include "engine/ecs/system.hpp"
#include "src/animation/animation_state.hpp"
#include "src/components/effect.hpp"
#include "src/components/particle_sequence.hpp"

namespace vosk_client {

using EffectRootQuery = engine::Query<engine::Data<engine::Entity, const engine::Children&, const Effect&>>;
using EffectParticleLeafQuery =
    engine::Query<engine::Data<const ParticleSequence&, engine::Opt<const TransformAnimation&>>,
                  engine::With<EffectParticle>>;
using EffectMeshLeafQuery = engine::Query<engine::Data<engine::Opt<const MeshAnimation&>>, engine::With<EffectMesh>>;

void effect_system(engine::Commands commands, EffectRootQuery roots,
                   engine::Query<engine::Data<const engine::Children&>> children, EffectParticleLeafQuery particles,
                   EffectMeshLeafQuery meshes);

} // namespace vosk_client

ENGINE_EXTERN_SYSTEM(vosk_client::effect_system)
