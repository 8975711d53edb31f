/*
 * Merges the bounds of three body parts into one box, moves it into the space of the skeleton's
 * first joint and spawns the collider there. Inserting `ColliderEntity` takes the character out of
 * the query, so each early return simply means another try next frame, and the work is done once
 * per character.
 */
#include "src/systems/models/character_model_add_collider_system.hpp"

#include "src/components/model_support.hpp"

namespace vosk_client {

void character_model_add_collider_system(
    engine::Commands commands, CharacterColliderQuery characters, SeatedSkinQuery seated, MeshBoundsQuery bounds,
    engine::Read<engine::Assets<engine::SkinnedMeshInverseBindposes>> inverse_bindposes) {
    characters.for_each([&](engine::Entity entity, const CharacterModel& model, const engine::SkinnedMesh& worn_skin,
                            const PlayerCharacter* player, const Vehicle* vehicle) {
        const engine::SkinnedMesh* own_skin = &worn_skin;
        // A driver's own skeleton is looked up on the vehicle's driver model entity; if that finds
        // nothing, the skin on the character itself is used.
        if (vehicle != nullptr) {
            if (const auto found = seated.get(vehicle->driver_model_entity)) {
                own_skin = &found->get();
            }
        }
        const engine::SkinnedMesh& skin = *own_skin;
        if (skin.joints.empty()) {
            return;
        }
        PartBounds parts;
        for (const CharacterModelPart part :
             {CharacterModelPart::Body, CharacterModelPart::Hands, CharacterModelPart::Feet}) {
            // A box from only some of the parts would stay, because the character is not visited
            // again once it has a collider.
            if (!parts.add(bounds, model.part_entities(part))) {
                return;
            }
        }
        const auto box = parts.box();
        if (!box) {
            return;
        }
        // Gives nothing when the transform cannot be worked out, for instance while the bind poses
        // are not available.
        const auto transform = skinned_collider_transform(inverse_bindposes->get(skin.inverse_bindposes), box->center);
        if (!transform) {
            return;
        }
        const engine::Entity collider =
            spawn_model_collider(commands, entity, skin.joints.front(), box->half_extents,
                                 player != nullptr ? local_player_collider : character_collider, *transform);
        // The half extent is doubled to a full height: 0.9 gives 1.8 plus the margin.
        commands.entity(entity).insert(ColliderEntity{collider},
                                       ModelHeight{2.0f * box->half_extents.y + character_model_height_margin});
    });
}

} // namespace vosk_client

ENGINE_INSTANTIATE_SYSTEM(vosk_client::character_model_add_collider_system)
