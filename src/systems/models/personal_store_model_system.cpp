/*
 * Swaps stall models in and out for characters with a personal store. Closed stalls are cleared
 * first, then new or reskinned ones are built, and a second system gives each loaded stall its
 * collider and height. The systems share the ColliderEntity link on the owner: removing it is what
 * makes the owner eligible for measuring again. Closing a stall also wakes the character model
 * system, which had skipped a character without a model while the store was open.
 */
#include "src/systems/models/personal_store_model_system.hpp"

#include <optional>

#include "src/components/character_model.hpp"
#include "src/components/model_support.hpp"
#include "src/components/remove_attachment_commands.hpp"
#include "vosk-game-common/src/character_info.hpp"

namespace vosk_client {

namespace {

// The collider hangs on the stall: its link goes before the stall does.
void despawn_stall(engine::Commands& commands, engine::Entity owner, const PersonalStoreModel& model) {
    auto owner_commands = commands.entity(owner);
    remove_and_despawn_collider(owner_commands);
    commands.entity(model.model).despawn_recursive();
}

} // namespace

void personal_store_model_system(engine::Commands commands, PersonalStoreModelQuery stores,
                                 ClosedPersonalStoreQuery closed, ModelSpawnParams models) {
    // Comes before the loader check because taking a stall down needs no loader.
    closed.for_each([&](engine::Entity owner, const PersonalStoreModel& model) {
        despawn_stall(commands, owner, model);
        // The closure sees the entity when the queued commands are applied, after the removals
        // before it. The mutable access changes no data; it marks CharacterInfo as changed, which
        // is what the character model query filters on.
        commands.entity(owner).remove<PersonalStoreModel, ModelHeight>().add([](engine::EntityWorld& world) {
            // A character shown only by its stall gets its own model now.
            if (!world.has<CharacterModel>() && world.has<vosk_game_common::CharacterInfo>()) {
                (void)world.get_mut<vosk_game_common::CharacterInfo>();
            }
        });
    });
    if (!models.model_loader) {
        return;
    }
    std::optional<ModelSpawnContext> context;
    stores.for_each([&](engine::Entity owner, const PersonalStore& store, engine::Tracked<PersonalStoreModel> model) {
        // Other changes to the store leave the stall standing, since its look depends on the skin
        // alone.
        if (model && model.get().skin == store.skin) {
            return;
        }
        if (model) {
            despawn_stall(commands, owner, model.get());
        }
        if (!context) {
            context.emplace(models.context(commands));
        }
        PersonalStoreModel built = models.model_loader->spawn_personal_store_model(*context, owner, store.skin);
        store_or_insert(commands, owner, model, std::move(built));
        auto owner_commands = commands.entity(owner);
        // Also needed for a first stall, where the owner may still have the collider of its
        // character model, and that link would keep the stall from being measured.
        remove_and_despawn_collider(owner_commands);
    });
}

void personal_store_model_add_collider_system(
    engine::Commands commands,
    engine::Query<engine::Data<engine::Entity, const PersonalStoreModel&, engine::Opt<const PlayerCharacter&>>,
                  engine::Without<ColliderEntity>>
        stores,
    MeshBoundsQuery bounds) {
    stores.for_each([&](engine::Entity owner, const PersonalStoreModel& model, const PlayerCharacter* player) {
        PartBounds parts;
        // Meshes are not all loaded yet; without a ColliderEntity the stall is looked at again on
        // the next run.
        if (!parts.add(bounds, model.model_parts)) {
            return;
        }
        const auto box = parts.box();
        if (!box) {
            return;
        }
        // On the stall's vertical axis, however its meshes are offset sideways, at the height of the
        // box's centre.
        const engine::Transform transform = engine::Transform::from_xyz(0.0f, box->center.y, 0.0f);
        // The stall's model entity is the parent, so despawning it recursively takes the collider
        // along.
        const engine::Entity collider =
            spawn_model_collider(commands, owner, model.model, box->half_extents,
                                 player != nullptr ? local_player_collider : character_collider, transform);
        // A half extent of 1.0 gives 2.0 plus the margin of 0.65, so 2.65.
        commands.entity(owner).insert(ColliderEntity{collider},
                                      ModelHeight{2.0f * box->half_extents.y + character_model_height_margin});
    });
}

} // namespace vosk_client

ENGINE_INSTANTIATE_SYSTEM(vosk_client::personal_store_model_system)
ENGINE_INSTANTIATE_SYSTEM(vosk_client::personal_store_model_add_collider_system)
