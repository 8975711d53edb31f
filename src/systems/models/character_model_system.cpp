/*
 * Answers a change of character info, equipment or personal store in one of three ways: patch the
 * parts of the present model, tear the model down, or spawn a whole new one. A present model of
 * the right gender is patched and the work ends there, even with a store open. One of the wrong
 * gender is torn down, and the spawn follows unless a store is open. Nothing happens until the
 * model loader exists.
 */
#include "src/systems/models/character_model_system.hpp"

#include <optional>
#include <utility>

#include "src/components/remove_attachment_commands.hpp"

namespace vosk_client {

namespace {

namespace vgc = vosk_game_common;

// The collider goes first: it hangs on the root bone, so despawning the joints first would leave
// the link naming an entity that is already gone.
void despawn_model(engine::Commands& commands, engine::Entity entity, CharacterModel& model,
                   engine::SkinnedMesh& skin) {
    auto owner = commands.entity(entity);
    remove_and_despawn_collider(owner);
    for (auto& [index, part_entities] : model.model_parts) {
        // The exchange empties each list as it is walked, so the model component, which outlives
        // this call, names no despawned part.
        for (const engine::Entity part : std::exchange(part_entities, {})) {
            commands.entity(part).despawn_recursive();
        }
    }
    for (const engine::Entity joint : std::exchange(skin.joints, {})) {
        commands.entity(joint).despawn_recursive();
    }
}

} // namespace

void character_model_update_system(engine::Commands commands, CharacterModelQuery characters,
                                   SeatedSkeletonQuery seated, ModelSpawnParams models) {
    if (!models.model_loader) {
        return;
    }
    const ModelLoader& loader = *models.model_loader;
    std::optional<ModelSpawnContext> context;
    // Made on first use and then shared by the rest of the run, because making a context marks the
    // asset stores changed.
    const auto spawn_context = [&]() -> ModelSpawnContext& {
        if (!context) {
            context.emplace(models.context(commands));
        }
        return *context;
    };
    characters.for_each([&](engine::Entity entity, const vgc::CharacterInfo& info, const vgc::Equipment& equipment,
                            engine::Tracked<CharacterModel> model, engine::Tracked<DummyBoneOffset> offset,
                            engine::Tracked<engine::SkinnedMesh> skin, const PersonalStore* store_open,
                            const Vehicle* vehicle) {
        if (model && model.get().gender == info.gender) {
            if (!offset || !skin) {
                return; // a model without its skeleton has nothing to hang new parts on
            }
            // Offset and skin are only read on this path, so change detection would not notice the
            // new parts without these two calls.
            offset.mark_changed();
            skin.mark_changed();
            const engine::SkinnedMesh* own_skin = &skin.get();
            const DummyBoneOffset* own_offset = &offset.get();
            // If the driver entity is not found in the seated query, the character's own skin and
            // offset stay in use.
            if (vehicle != nullptr) {
                if (const auto found = seated.get(vehicle->driver_model_entity)) {
                    own_skin = &std::get<0>(*found);
                    own_offset = &std::get<1>(*found);
                }
            }
            loader.update_character_equipment(spawn_context(), entity, info, equipment, *model, *own_offset, *own_skin);
            auto owner = commands.entity(entity);
            remove_and_despawn_collider(owner);
            owner.remove<ModelHeight>();
            return;
        }
        if (model) {
            // Stands in for a missing skin component: with no joints listed, just the collider and
            // the parts are despawned.
            engine::SkinnedMesh no_skin;
            despawn_model(commands, entity, *model, skin ? *skin : no_skin);
            if (store_open != nullptr) {
                // With these gone the entity counts as having no model, so a later change without
                // an open store takes the spawn path.
                commands.entity(entity)
                    .remove<CharacterBlinkTimer, CharacterModel, engine::SkinnedMesh, DummyBoneOffset>();
                return;
            }
        } else if (store_open != nullptr) {
            return;
        }
        SpawnedCharacterModel spawned = loader.spawn_character_model(spawn_context(), entity, info, equipment);
        auto owner = commands.entity(entity);
        owner.insert(CharacterBlinkTimer(models.random.write_silently().engine));
        remove_and_despawn_collider(owner);
        store_or_insert(commands, entity, model, std::move(spawned.model));
        store_or_insert(commands, entity, skin, std::move(spawned.skinned_mesh));
        store_or_insert(commands, entity, offset, spawned.dummy_bone_offset);
    });
}

} // namespace vosk_client

ENGINE_INSTANTIATE_SYSTEM(vosk_client::character_model_update_system)
