/*
 * Turns each launch request into a projectile entity and, where its effect row names a bullet
 * effect, requests that effect on the new entity. start_point picks the launch position through a
 * chain of fallbacks, and a request for which none has a transform is dropped. Movement is not
 * handled here; the spawned Projectile carries the target, speed and move type for it.
 */
#include "src/systems/combat/spawn_projectile_system.hpp"

#include "src/systems/effects/effect_requests.hpp"
#include "src/systems/effects/effect_row_files.hpp"

namespace vosk_client {

namespace {

using TransformQuery = engine::Query<engine::Data<const engine::GlobalTransform&>>;

std::optional<engine::Vec3> translation_of(TransformQuery& transforms, engine::Entity e) {
    auto found = transforms.get(e);
    return found ? std::optional(found->get().translation()) : std::nullopt;
}

// Each stage falls through to the next when its component, joint or transform is missing, so a
// half-loaded model still launches from somewhere.
std::optional<engine::Vec3> start_point(const SpawnProjectileEvent& request, ProjectileSourceQuery& sources,
                                        TransformQuery& transforms) {
    auto source = sources.get(request.source);
    if (source) {
        const auto& [skin, offset, character] = *source;
        if (request.source_dummy_bone_id && skin != nullptr && offset != nullptr) {
            // Dummy bones are addressed from `offset->index` within the joint list: index 40 and
            // bone id 3 give joint 43. The bound check sends an id past the end to the next
            // fallback.
            const std::size_t joint = offset->index + *request.source_dummy_bone_id;
            if (joint < skin->joints.size()) {
                if (auto point = translation_of(transforms, skin->joints[joint])) {
                    return point;
                }
            }
        }
        if (character != nullptr) {
            const auto& weapon = character->part_entities(CharacterModelPart::Weapon);
            // Only the first entity of the weapon part is tried.
            if (!weapon.empty()) {
                if (auto point = translation_of(transforms, weapon.front())) {
                    return point;
                }
            }
        }
    }
    return translation_of(transforms, request.source);
}

} // namespace

void spawn_projectile_system(engine::Commands commands, engine::EventIn<SpawnProjectileEvent> requests,
                             engine::EventOut<SpawnEffectEvent> effects, engine::MaybeRead<GameData> game_data,
                             ProjectileSourceQuery sources, TransformQuery transforms) {
    for (const SpawnProjectileEvent& request : requests.read()) {
        const std::optional<engine::Vec3> start = start_point(request, sources, transforms);
        if (!start) {
            continue;
        }
        const engine::Entity projectile =
            commands
                .spawn(Projectile{request.target, std::nullopt, request.source, request.move_speed, request.effect_id,
                                  request.skill_id, request.hit_sound_id, request.apply_damage, request.move_type},
                       engine::Transform::from_translation(*start), engine::GlobalTransform(),
                       engine::Visibility::Inherited, engine::ComputedVisibility{})
                .id();
        // Null when the request has no effect id, the game data or its database is absent, or the
        // id is unknown. The projectile has been spawned by then and flies without an effect.
        const vosk_data::EffectData* row = request.effect_id && game_data && game_data->effect_database
                                               ? game_data->effect_database->get_effect(*request.effect_id)
                                               : nullptr;
        if (row != nullptr) {
            if (const auto file = bullet_effect_file(*row)) {
                effects.send(effect_on(projectile, effect_file(*file)));
            }
        }
    }
}

} // namespace vosk_client

ENGINE_INSTANTIATE_SYSTEM(vosk_client::spawn_projectile_system)
