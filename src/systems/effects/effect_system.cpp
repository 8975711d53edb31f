/*
 * Decides per frame whether an effect is over by walking two levels below its root, parts and then
 * leaves, and classing each leaf.
 */
#include "src/systems/effects/effect_system.hpp"

namespace vosk_client {

namespace {

// `Uncounted` marks a leaf that is neither particle nor mesh; it can neither end an effect nor
// keep it alive.
enum class LeafState { Uncounted, Running, Finished };

LeafState leaf_state(engine::Entity leaf, EffectParticleLeafQuery& particles, EffectMeshLeafQuery& meshes) {
    if (auto particle = particles.get(leaf)) {
        const auto& [sequence, animation] = *particle;
        // A completed transform animation ends the leaf even with particles left. Without one, an
        // emitter with no loop limit never sets `finished` and so keeps running.
        const bool done =
            (animation != nullptr && animation->state.completed) || (sequence.finished && sequence.particles.empty());
        return done ? LeafState::Finished : LeafState::Running;
    }
    if (auto mesh = meshes.get(leaf)) {
        const MeshAnimation* animation = *mesh;
        // A mesh without an animation counts as finished, so it never holds an effect open.
        return animation == nullptr || animation->state.completed ? LeafState::Finished : LeafState::Running;
    }
    return LeafState::Uncounted;
}

} // namespace

void effect_system(engine::Commands commands, EffectRootQuery roots,
                   engine::Query<engine::Data<const engine::Children&>> children, EffectParticleLeafQuery particles,
                   EffectMeshLeafQuery meshes) {
    roots.for_each([&](engine::Entity root, const engine::Children& parts, const Effect& effect) {
        if (effect.manual_despawn) {
            return;
        }
        bool any_finished = false;
        bool any_running = false;
        for (const engine::Entity part : parts) {
            auto leaves = children.get(part);
            if (!leaves) {
                continue;
            }
            for (const engine::Entity leaf : leaves->get()) {
                const LeafState state = leaf_state(leaf, particles, meshes);
                any_finished = any_finished || state == LeafState::Finished;
                any_running = any_running || state == LeafState::Running;
            }
        }
        // Requiring one finished leaf keeps effects that have no counted leaf.
        if (any_finished && !any_running) {
            commands.entity(root).despawn_recursive();
        }
    });
}

} // namespace vosk_client

ENGINE_INSTANTIATE_SYSTEM(vosk_client::effect_system)
