/*
 * Serves spawn requests in two steps: the request's data is reduced to the path of an effect file,
 * then a visitor picks the placement from the kind of request. The effect's root entity is spawned
 * first, because the placement is queued on the entity that the spawn returns; when it returns
 * none, the placement is skipped. Both go through the same `Commands`, which `EffectSpawner`
 * carries with the file system, the assets and the random generator. A request without a usable
 * path is passed over and the next one is served.
 */
#include "src/systems/effects/spawn_effect_system.hpp"

#include <optional>
#include <string>
#include <variant>

#include "src/effect_loader/effect_loader.hpp"
#include "vosk-core/src/overloaded.hpp"

namespace vosk_client {

namespace {

// What every request spawns with.
struct EffectSpawner {
    // References to the system's parameters, so a spawner must not outlive the run of the system
    // that built it. They also let `spawn` be const while it queues commands and adds materials.
    engine::Commands& commands;
    const vosk_file_readers::VirtualFilesystem& vfs;
    const engine::AssetServer& asset_server;
    engine::Assets<ParticleMaterial>& particle_materials;
    engine::Assets<EffectMeshMaterial>& effect_mesh_materials;
    std::mt19937& rng;

    // `root` is given for a request inside an entity. The other placements leave it empty and use
    // the returned entity to position or parent the effect.
    std::optional<engine::Entity> spawn(const std::string& path, bool manual_despawn,
                                        std::optional<engine::Entity> root = std::nullopt) const {
        return spawn_effect(vfs, commands, asset_server, particle_materials, effect_mesh_materials, rng, path,
                            manual_despawn, root);
    }
};

// The effect file's path; none for an effect-file id outside the table or on an empty row.
std::optional<std::string> effect_path(const SpawnEffectData& data, const GameData* game_data) {
    // A path in the request needs no table, so such a request is served even without game data.
    if (const auto* path = std::get_if<vosk_file_readers::VfsPathBuf>(&data.value)) {
        return std::string(path->text());
    }
    // Anything but a path is taken to be an id. `std::get` throws for another alternative, so a
    // new one in the variant needs its own branch before this line.
    const auto id = std::get<vosk_data::EffectFileId>(data.value);
    const vosk_data::EffectDatabase* table = game_data != nullptr ? game_data->effect_database.get() : nullptr;
    // Null is passed along the chain: missing game data, a missing database and an unknown id all
    // end in the check below.
    const vosk_file_readers::VfsPathBuf* path = table != nullptr ? table->get_effect_file(id) : nullptr;
    if (path == nullptr || path->text().empty()) {
        return std::nullopt;
    }
    return std::string(path->text());
}

// The joint of the entity's skeleton that a dummy bone names, or the entity itself.
engine::Entity dummy_bone_target(EffectSkeletonQuery& skeletons, engine::Entity entity,
                                 std::optional<std::size_t> dummy_bone) {
    if (!dummy_bone) {
        return entity;
    }
    // The query matches entities that have both a skinned mesh and a dummy bone offset; without
    // either, the effect is attached to the entity itself.
    auto skeleton = skeletons.get(entity);
    if (!skeleton) {
        return entity;
    }
    const auto& [skinned_mesh, offset] = *skeleton;
    const std::size_t joint = offset.index + *dummy_bone;
    // Dummy bones follow the ordinary ones in the joint list. With an offset of 40, dummy bone 3
    // is joint 43, which needs a list of at least 44 joints. The first comparison rejects a sum
    // that wrapped past the largest value, the second an index beyond the list; both fall back to
    // the entity.
    return joint >= offset.index && joint < skinned_mesh.joints.size() ? skinned_mesh.joints[joint] : entity;
}

void serve(const EffectSpawner& spawner, const std::string& path, const SpawnEffectEvent& request,
           engine::Query<engine::Data<const engine::GlobalTransform&>>& transforms, EffectSkeletonQuery& skeletons) {
    using E = SpawnEffectEvent;
    std::visit(vosk_core::Overloaded{
                   [&](const E::AtEntity& r) {
                       auto global = transforms.get(r.entity);
                       // Tested before the spawn, so that an entity without a global transform
                       // does not leave an effect with no position behind.
                       if (!global) {
                           return;
                       }
                       // The position is copied once, without rotation or scale, so the effect
                       // stays where it is when the entity moves on.
                       const engine::Vec3 at = global->get().translation();
                       if (const auto root = spawner.spawn(path, r.manual_despawn)) {
                           spawner.commands.entity(*root).insert(engine::Transform::from_translation(at));
                       }
                   },
                   [&](const E::InEntity& r) { (void)spawner.spawn(path, r.manual_despawn, r.entity); },
                   [&](const E::OnDummyBone& r) {
                       // The root becomes a child of the joint, which makes the effect move with
                       // the animated skeleton and not just with the entity.
                       const engine::Entity target = dummy_bone_target(skeletons, r.entity, r.dummy_bone);
                       if (const auto root = spawner.spawn(path, r.manual_despawn)) {
                           spawner.commands.entity(target).add_child(*root);
                       }
                   },
                   [&](const E::WithTransform& r) {
                       if (const auto root = spawner.spawn(path, r.manual_despawn)) {
                           spawner.commands.entity(*root).insert(r.transform);
                       }
                   },
               },
               request.value);
}

const SpawnEffectData& data_of(const SpawnEffectEvent& request) {
    // The explicit return type matters: with a deduced one the lambda would return a copy, and the
    // reference handed to the caller would dangle. Each alternative of the request must have a
    // `data` member for this to compile.
    return std::visit([](const auto& r) -> const SpawnEffectData& { return r.data; }, request.value);
}

} // namespace

void spawn_effect_system(engine::Commands commands, engine::EventIn<SpawnEffectEvent> requests,
                         engine::Query<engine::Data<const engine::GlobalTransform&>> transforms,
                         EffectSkeletonQuery skeletons, engine::MaybeRead<GameData> game_data,
                         engine::MaybeRead<engine::AssetServer> asset_server, engine::MaybeRead<VfsResource> vfs,
                         engine::MaybeWrite<engine::Assets<EffectMeshMaterial>> effect_mesh_materials,
                         engine::MaybeWrite<engine::Assets<ParticleMaterial>> particle_materials,
                         engine::Write<RandomSource> random) {
    // Read ahead of the resource check, so that requests sent while a resource is missing are used
    // up and do not all appear later at once.
    const auto pending = requests.read();
    if (!asset_server || !vfs || !vfs->vfs || !effect_mesh_materials || !particle_materials) {
        return; // nothing can be drawn in this app: the requests are dropped
    }
    // The generator advances without marking `RandomSource` as changed.
    const EffectSpawner spawner{commands,
                                *vfs->vfs,
                                *asset_server,
                                *particle_materials,
                                *effect_mesh_materials,
                                random.write_silently().engine};
    for (const SpawnEffectEvent& request : pending) {
        if (const auto path = effect_path(data_of(request), game_data ? &*game_data : nullptr)) {
            serve(spawner, *path, request, transforms, skeletons);
        }
    }
}

} // namespace vosk_client

ENGINE_INSTANTIATE_SYSTEM(vosk_client::spawn_effect_system)
