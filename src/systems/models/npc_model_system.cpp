/*
 * Rebuilds an NPC's model when its number differs from the one the model was built for. The old
 * collider, parts and joints go first, then the loader spawns the new set, and the NPC record
 * supplies name and scale. The number kept in the model component is what later runs compare with,
 * so it has to be stored even when the loader has nothing to show.
 */
#include "src/systems/models/npc_model_system.hpp"

#include <optional>
#include <utility>

#include <fmt/format.h>

#include "src/components/client_entity.hpp"
#include "src/components/remove_attachment_commands.hpp"

namespace vosk_client {

void npc_model_update_system(engine::Commands commands, NpcModelQuery npcs, ModelSpawnParams models,
                             engine::Read<GameData> game_data) {
    if (!models.model_loader) {
        return;
    }
    const ModelLoader& loader = *models.model_loader;
    std::optional<ModelSpawnContext> context;
    npcs.for_each([&](engine::Entity entity, const vosk_game_common::Npc& npc, const engine::Transform& transform,
                      engine::Tracked<NpcModel> model, engine::Tracked<engine::SkinnedMesh> skin,
                      engine::Tracked<DummyBoneOffset> offset) {
        if (model && model.get().npc_id == npc.id) {
            return; // only the quest index changed
        }
        if (model) {
            // The collider hangs on the root bone: unlink it before the joints go.
            auto owner = commands.entity(entity);
            remove_and_despawn_collider(owner);
            // The height belongs to the old model; the collider system sets a new one together
            // with the next collider.
            owner.remove<ModelHeight>();
            // Emptying the lists while despawning keeps the surviving components from naming dead
            // entities until they are overwritten below.
            for (const engine::Entity part : std::exchange(model->model_parts, {})) {
                commands.entity(part).despawn_recursive();
            }
            if (skin) {
                for (const engine::Entity joint : std::exchange(skin->joints, {})) {
                    commands.entity(joint).despawn_recursive();
                }
            }
        }
        if (!context) {
            context.emplace(models.context(commands));
        }
        // The fallback still carries the NPC number, so the check at the top holds next time and
        // the failed spawn is not repeated at each change.
        SpawnedNpcModel spawned = loader.spawn_npc_model(*context, entity, npc.id)
                                      .value_or(SpawnedNpcModel{NpcModel{npc.id, {}, {}, engine::Vec3(0.0f)}, {}, {}});
        const vosk_data::NpcData* record = game_data->npc_database ? game_data->npc_database->get_npc(npc.id) : nullptr;
        auto owner = commands.entity(entity);
        if (record != nullptr) {
            // Works on a copy so that position and rotation are kept; the record's single scale
            // value is set on all three axes.
            engine::Transform scaled = transform;
            scaled.scale = engine::Vec3(record->scale);
            owner.insert(scaled);
        }
        owner.insert(
            ClientEntityName{record != nullptr ? std::string(record->name) : fmt::format("??? [{}]", npc.id.get())});
        store_or_insert(commands, entity, model, std::move(spawned.model));
        store_or_insert(commands, entity, skin, std::move(spawned.skinned_mesh));
        store_or_insert(commands, entity, offset, spawned.dummy_bone_offset);
    });
}

} // namespace vosk_client

ENGINE_INSTANTIATE_SYSTEM(vosk_client::npc_model_update_system)
