/*
 * Keeps a dropped item's model and collider in step with what the drop holds, in two systems that
 * meet through components. The first replaces the model when the item differs and removes the
 * collider link; the second picks up drops without that link, measures the loaded meshes and sets
 * it again. The collider is a child of the model's root, so it goes along with the drop animation
 * played on that root.
 */
#include "src/systems/models/item_drop_model_system.hpp"

#include <optional>

#include "src/animation/animation_state.hpp"
#include "src/components/remove_attachment_commands.hpp"

namespace vosk_client {

void item_drop_model_system(engine::Commands commands, ItemDropModelQuery drops, ModelSpawnParams models) {
    if (!models.model_loader) {
        return;
    }
    std::optional<ModelSpawnContext> context;
    drops.for_each([&](engine::Entity entity, const ItemDrop& drop, engine::Tracked<ItemDropModel> model) {
        if (model && model.get().dropped_item == drop.item) {
            return; // keeps the model and its running animation
        }
        if (model) {
            // The whole old model goes, root and animation included, and with it the collider that
            // hangs on the root; the link is dropped first so that the collider system builds anew.
            auto owner = commands.entity(entity);
            remove_and_despawn_collider(owner);
            commands.entity(model.get().root_entity).despawn_recursive();
        }
        // One context serves all drops of the run, and a run without a new model makes none.
        if (!context) {
            context.emplace(models.context(commands));
        }
        SpawnedItemDropModel spawned = models.model_loader->spawn_item_drop_model(*context, entity, drop.item);
        // The motion goes on the model's root, not on the drop entity, whose own transform is left
        // alone.
        commands.entity(spawned.model.root_entity).insert(TransformAnimation::once(std::move(spawned.motion)));
        commands.entity(entity).insert(std::move(spawned.model));
    });
}

void item_drop_model_add_collider_system(
    engine::Commands commands,
    engine::Query<engine::Data<engine::Entity, const ItemDropModel&>, engine::Without<ColliderEntity>> drops,
    MeshBoundsQuery bounds) {
    drops.for_each([&](engine::Entity entity, const ItemDropModel& model) {
        PartBounds parts;
        // A mesh is still loading or a part is gone: the drop keeps matching the query and is
        // tried again on the next run.
        if (!parts.add(bounds, model.model_parts)) {
            return;
        }
        const auto box = parts.box();
        // Reached with no box when no part carries a mesh handle.
        if (!box) {
            return;
        }
        const engine::Entity collider =
            spawn_model_collider(commands, entity, model.root_entity, box->half_extents, item_drop_collider,
                                 engine::Transform::from_translation(box->center));
        commands.entity(entity).insert(ColliderEntity{collider});
    });
}

} // namespace vosk_client

ENGINE_INSTANTIATE_SYSTEM(vosk_client::item_drop_model_system)
ENGINE_INSTANTIATE_SYSTEM(vosk_client::item_drop_model_add_collider_system)
