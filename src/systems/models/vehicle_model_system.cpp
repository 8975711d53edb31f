/*
 * Reacts to a changed move mode by queueing the entity edits that put a character on its vehicle
 * or take it off again. The `Vehicle` component records the mounted state: mounting writes the
 * root bone and the vehicle entity into it, and dismounting reads both back. Spawning and
 * hierarchy edits are plain commands, while the skin swap is a queued closure, since it needs the
 * world itself to move components between entities. While mounted, the driver's animation, offset
 * and skin are kept on the root bone.
 */
#include "src/systems/models/vehicle_model_system.hpp"

#include <optional>
#include <utility>

#include "engine/transform/transform.hpp"
#include "engine/transform/visibility.hpp"
#include "src/animation/animation_state.hpp"
#include "src/components/character_model.hpp"
#include "src/components/model_support.hpp"

namespace vosk_client {

namespace {

using vosk_game_common::MoveMode;

// Does nothing for a character without a model, and skips part entities that carry no visibility.
void set_carried_items_visibility(engine::World& world, engine::Entity character, engine::Visibility visibility) {
    const auto* model = world.get<CharacterModel>(character);
    if (model == nullptr) {
        return;
    }
    for (const CharacterModelPart part :
         {CharacterModelPart::Weapon, CharacterModelPart::SubWeapon, CharacterModelPart::Back}) {
        for (const engine::Entity e : model->part_entities(part)) {
            if (auto* v = world.get_mut<engine::Visibility>(e)) {
                *v = visibility;
            }
        }
    }
}

// Moves the animation, dummy-bone offset and skin that are present from `from` to `to`.
void move_skin(engine::World& world, engine::Entity from, engine::Entity to) {
    // A component that `from` lacks is skipped, so `to` keeps whatever it already has of that
    // kind.
    auto animation = world.take<SkeletalAnimation>(from);
    auto offset = world.take<DummyBoneOffset>(from);
    auto skin = world.take<engine::SkinnedMesh>(from);
    if (animation) {
        world.insert(to, std::move(*animation));
    }
    if (offset) {
        world.insert(to, *offset);
    }
    if (skin) {
        world.insert(to, std::move(*skin));
    }
}

void mount(engine::Commands& commands, ModelSpawnParams& models, engine::Entity character,
           const vosk_game_common::Equipment& equipment, const engine::SkinnedMesh& skin) {
    if (skin.joints.empty()) {
        return;
    }
    // The first joint stands for the whole skeleton: moving this one entity to the seat carries
    // the bones below it along.
    const engine::Entity root = skin.joints.front();
    const engine::Entity vehicle = commands
                                       .spawn(engine::Transform(), engine::GlobalTransform(),
                                              engine::Visibility::Inherited, engine::ComputedVisibility{})
                                       .id();
    ModelSpawnContext context = models.context(commands);
    std::optional<SpawnedVehicleModel> spawned =
        models.model_loader->spawn_vehicle_model(context, vehicle, root, equipment);
    // The vehicle entity was already queued for spawning, so it has to be despawned here or an
    // empty one would remain. The character has not been touched yet.
    if (!spawned) {
        commands.entity(vehicle).despawn();
        return;
    }
    // Read before `spawned` is moved into the closure below.
    const engine::Entity seat = spawned->model.driver_dummy_entity;
    commands.entity(character).add_child(vehicle);
    commands.entity(character).insert(Vehicle{spawned->model.character_action_motions, root, vehicle});
    commands.entity(character).remove_children({root});
    commands.entity(seat).add_child(root);
    // The driver's components must leave the character first, because inserting the vehicle's skin
    // and offset would overwrite them. The lambda is mutable so that it can move the model and
    // skin out of its capture.
    commands.add([character, root, vehicle, spawned = std::move(*spawned)](engine::World& world) mutable {
        move_skin(world, character, root);
        set_carried_items_visibility(world, character, engine::Visibility::Hidden);
        world.insert(vehicle, std::move(spawned.model));
        world.insert(character, std::move(spawned.skinned_mesh), spawned.dummy_bone_offset);
    });
}

// The root comes from `Vehicle` and not from the character's skin, which is the vehicle's while
// mounted.
void dismount(engine::Commands& commands, engine::Query<engine::Data<const VehicleModel&>>& vehicle_models,
              engine::Entity character, const Vehicle& vehicle) {
    const engine::Entity root = vehicle.driver_model_entity;
    if (const auto model = vehicle_models.get(vehicle.vehicle_model_entity)) {
        commands.entity(model->get().driver_dummy_entity).remove_children({root});
    }
    // The skeleton comes back to the character before the vehicle (which it hangs in) goes.
    commands.entity(character).add_child(root);
    commands.add([character, root](engine::World& world) {
        // The skeleton may be gone by the time the command runs, and then there is nothing to move
        // back.
        if (!world.contains(root)) {
            return;
        }
        move_skin(world, root, character);
        // Inherited rather than forced visible, so the items follow their parents again.
        set_carried_items_visibility(world, character, engine::Visibility::Inherited);
    });
    commands.entity(vehicle.vehicle_model_entity).despawn_recursive();
    commands.entity(character).remove<Vehicle>();
}

} // namespace

void vehicle_model_system(engine::Commands commands, VehicleDriverQuery drivers,
                          engine::Query<engine::Data<const VehicleModel&>> vehicle_models, ModelSpawnParams models) {
    if (!models.model_loader) {
        return;
    }
    drivers.for_each([&](engine::Entity character, const vosk_game_common::Equipment& equipment,
                         const MoveMode& move_mode, const engine::SkinnedMesh& skin, const Vehicle* vehicle) {
        // Acts only when the mode and the component disagree. Drive written again on a mounted
        // character, or a change between two modes on foot, does nothing, so a vehicle is not
        // built twice.
        if (vehicle != nullptr) {
            if (move_mode != MoveMode::Drive) {
                dismount(commands, vehicle_models, character, *vehicle);
            }
        } else if (move_mode == MoveMode::Drive) {
            mount(commands, models, character, equipment, skin);
        }
    });
}

} // namespace vosk_client

ENGINE_INSTANTIATE_SYSTEM(vosk_client::vehicle_model_system)
