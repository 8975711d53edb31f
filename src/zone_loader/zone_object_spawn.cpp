/*
 * Builds one model object from a ZSC model list. `spawn_object` checks the model id, spawns the
 * object entity, then runs each part through `valid_part` and `spawn_part` and attaches it as a
 * child. Effect points come last, because they may hang on a part spawned earlier. Mesh and
 * material handles are shared between the parts of one object through `ObjectCaches`, while the
 * spawner carries the handle list and the warning record across objects. Invalid data costs only
 * the part, effect or object concerned, and the rest is still spawned.
 */
#include <cstdint>
#include <string>

#include <fmt/format.h>

#include "engine/physics/components.hpp"
#include "engine/render/components.hpp"
#include "engine/transform/visibility.hpp"
#include "src/animation/animation_state.hpp"
#include "src/components/collider.hpp"
#include "src/components/effect.hpp"
#include "src/effect_loader/effect_loader.hpp"
#include "src/model_loader/zsc_object_material.hpp"
#include "src/zone_loader/zone_objects.hpp"
#include "vosk-core/src/log.hpp"

namespace vosk_client {

namespace {

namespace vfr = vosk_file_readers;

// The per-object caches: one slot per mesh and per material of the model list.
struct ObjectCaches {
    // Slots are addressed directly by mesh or material id, so only ids accepted by `valid_part`
    // may be used. An empty slot means nothing has been requested for that id yet. The caches last
    // for one `spawn_object` call.
    std::vector<std::optional<engine::Handle<engine::Mesh>>> meshes;
    std::vector<std::optional<engine::Handle<ObjectMaterial>>> materials;
};

// A default `lightmap` leaves the light-map texture unset, with offset 0 and scale 1. The specular
// texture is optional too, and null is passed when the resource is absent.
ObjectMaterial object_material(const vfr::ZscMaterial& material, ZoneObjectSpawner& spawner,
                               const ZoneObjectLightmap& lightmap, std::string_view lightmap_path) {
    const engine::AssetServer& server = *spawner.params.asset_server;
    ObjectMaterial out =
        zsc_object_material(material, server.load<engine::Image>(material.path.text()),
                            spawner.params.specular_texture ? &spawner.params.specular_texture->texture : nullptr);
    if (lightmap.file_name) {
        // Joined without a separator, so `lightmap_path` has to end in a slash.
        out.lightmap_texture = server.load<engine::Image>(fmt::format("{}{}", lightmap_path, *lightmap.file_name));
    }
    out.lightmap_uv_offset = lightmap.uv_offset;
    out.lightmap_uv_scale = lightmap.uv_scale;
    // Any blend mode other than `Lighten` is treated as `Normal`.
    out.blend =
        material.blend == vfr::ZscMaterialBlend::Lighten ? ObjectMaterialBlend::Lighten : ObjectMaterialBlend::Normal;
    if (material.glow) {
        // The kind is converted by its number, so both enums must keep matching values.
        out.glow =
            ObjectMaterialGlow{static_cast<ObjectMaterialGlow::Kind>(material.glow->kind),
                               engine::Vec3(material.glow->color.x, material.glow->color.y, material.glow->color.z)};
    }
    return out;
}

// Falls back to the default light map when there is no LIT object, no entry for the part, or no
// valid cell. Only the last case is reported, since the first two are ordinary for unlit objects.
// The warning is keyed by the LIT object, so two objects with bad cells each get one.
ZoneObjectLightmap part_lightmap(ZoneObjectSpawner& spawner, const vfr::LitObject* lit_object,
                                 std::size_t part_number) {
    const vfr::LitObjectPart* part = lit_object != nullptr ? lit_object_part(*lit_object, part_number) : nullptr;
    if (part == nullptr) {
        return {};
    }
    auto cell = lightmap_cell(*part);
    if (!cell) {
        spawner.warn_once(lit_object, fmt::format("light map {} has no cell {} in {} cells per row",
                                                  part->lightmap_filename, part->atlas_cell, part->atlas_columns));
        return {};
    }
    return *cell;
}

// Indexes the mesh list without a check and relies on `valid_part` having run first.
ZoneObjectPart part_component(const vfr::ZscFile& model_list, const vfr::ZscObjectPart& part, std::size_t ifo_object_id,
                              std::size_t zsc_object_id, std::size_t part_number) {
    const vfr::ZscCollisionFlags flags = part.collision_flags;
    // The shape number is shifted by one to leave room for `None`: file value 0 becomes component
    // value 1. The order of both enums must therefore stay aligned. The flags are stored as read,
    // apart from the filter that `spawn_part` computes; the camera flag is kept only here and
    // plays no role in that filter.
    return ZoneObjectPart{
        .ifo_object_id = ifo_object_id,
        .zsc_object_id = zsc_object_id,
        .zsc_part_id = part_number,
        .mesh_path = std::string(model_list.meshes[static_cast<std::size_t>(part.mesh_id)].text()),
        .collision_shape = part.collision_shape
                               ? static_cast<ZoneObjectPartCollisionShape>(static_cast<int>(*part.collision_shape) + 1)
                               : ZoneObjectPartCollisionShape::None,
        .collision_not_moveable = flags.contains(vfr::ZscCollisionFlags::NOT_MOVEABLE),
        .collision_not_pickable = flags.contains(vfr::ZscCollisionFlags::NOT_PICKABLE),
        .collision_height_only = flags.contains(vfr::ZscCollisionFlags::HEIGHT_ONLY),
        .collision_no_camera = flags.contains(vfr::ZscCollisionFlags::NOT_CAMERA_COLLISION),
    };
}

// Holds what stays the same for all parts of one object. It consists largely of references and
// views, so it must not outlive the `spawn_object` call that fills it.
struct PartSpawn {
    const vfr::ZscFile& model_list;
    std::string_view lightmap_path;
    const vfr::LitObject* lit_object;
    std::size_t ifo_object_id;
    std::size_t zsc_object_id;
    const ZoneObjectKind& kind;
    engine::Entity object_entity;
};

// Expects a part that `valid_part` accepted, because both ids index the caches and the model list
// unchecked. The transform is relative to the object entity, and the caller must add the returned
// entity as its child for the part to appear in the right place.
engine::Entity spawn_part(ZoneObjectSpawner& spawner, ObjectCaches& caches, const PartSpawn& spawn,
                          const vfr::ZscObjectPart& part, std::size_t part_number) {
    const auto mesh_id = static_cast<std::size_t>(part.mesh_id);
    const auto material_id = static_cast<std::size_t>(part.material_id);
    auto& mesh = caches.meshes[mesh_id];
    if (!mesh) {
        mesh = spawner.params.asset_server->load<engine::Mesh>(spawn.model_list.meshes[mesh_id].text());
    }
    // Pushed for each part, even when the mesh came from the cache, so the list can hold the same
    // handle several times. The zone loader waits on these handles before it announces the zone.
    spawner.mesh_handles.push_back(mesh->untyped());
    auto& material = caches.materials[material_id];
    if (!material) {
        material = spawner.params.object_materials->add(
            object_material(spawn.model_list.materials[material_id], spawner,
                            part_lightmap(spawner, spawn.lit_object, part_number), spawn.lightmap_path));
    }
    // The kind's group serves both as the part's membership and as an input to its filter.
    const std::uint32_t filter =
        zone_object_part_collision_filter(spawn.kind.collision_group, part.collision_shape, part.collision_flags);
    auto entity = spawner.params.commands.spawn(
        spawn.kind.part(part_component(spawn.model_list, part, spawn.ifo_object_id, spawn.zsc_object_id, part_number)),
        *mesh, *material, zsc_local_transform(part.position, part.rotation, part.scale), engine::GlobalTransform(),
        engine::Visibility::Inherited, engine::ComputedVisibility{}, engine::NoShadowCast{},
        ColliderParent{spawn.object_entity}, engine::ColliderFromMesh{*mesh},
        engine::CollisionGroups{spawn.kind.collision_group, filter});
    // This animation moves the part entity's transform, so each animated part moves on its own
    // within the object.
    if (part.animation_path) {
        entity.insert(TransformAnimation::repeat(
            spawner.params.asset_server->load<ZmoAsset>(part.animation_path->text()), std::nullopt));
    }
    return entity.id();
}

// Must run after the part loop, because `parts` supplies the possible parents. Points with a bad
// effect id or a failed spawn are skipped without affecting the others.
void spawn_effect_points(ZoneObjectSpawner& spawner, const vfr::ZscFile& model_list, const vfr::ZscObject& object,
                         const std::vector<std::optional<engine::Entity>>& parts, engine::Entity object_entity) {
    SpawnZoneParams& params = spawner.params;
    for (const vfr::ZscObjectEffect& point : object.effects) {
        if (point.effect_id < 0 || static_cast<std::size_t>(point.effect_id) >= model_list.effects.size()) {
            spawner.warn_once(&model_list, fmt::format("invalid effect id {}", point.effect_id));
            continue;
        }
        const auto effect =
            spawn_effect(*params.vfs->vfs, params.commands, *params.asset_server, *params.particle_materials,
                         *params.effect_mesh_materials, params.random.write_silently().engine,
                         model_list.effects[static_cast<std::size_t>(point.effect_id)].text(), false, std::nullopt);
        if (!effect) {
            continue;
        }
        // The object itself is the fallback parent when the point names no part, names one past
        // the end, or names one that was skipped. With three parts of which part 1 was rejected, a
        // point on part 2 hangs on that part, while points on parts 1 and 7 hang on the object.
        engine::Entity parent = object_entity;
        if (point.parent && *point.parent < parts.size() && parts[*point.parent]) {
            parent = *parts[*point.parent];
        }
        params.commands.entity(parent).add_child(*effect);
        auto effect_entity = params.commands.entity(*effect);
        // `spawn_effect` is not given a position, so the place relative to the chosen parent is
        // set afterwards.
        effect_entity.insert(zsc_local_transform(point.position, point.rotation, point.scale));
        if (point.effect_type.kind == vfr::ZscEffectType::Kind::Type1) {
            effect_entity.insert(NightTimeEffect{});
        }
    }
}

// Guards both the unchecked indexing in `spawn_part` and the size of `parts` in `spawn_object`:
// part numbers 0 to 255 pass, 256 and up do not. Warnings are keyed by the model list, so after
// the first one, later problems in the same list stay silent, whatever their kind.
bool valid_part(ZoneObjectSpawner& spawner, const vfr::ZscFile& model_list, const vfr::ZscObjectPart& part,
                std::size_t part_number, std::string_view kind) {
    if (part_number >= zone_object_max_parts) {
        spawner.warn_once(&model_list, fmt::format("{} model with more than {} parts", kind, zone_object_max_parts));
        return false;
    }
    if (part.mesh_id < 0 || static_cast<std::size_t>(part.mesh_id) >= model_list.meshes.size() ||
        part.material_id < 0 || static_cast<std::size_t>(part.material_id) >= model_list.materials.size()) {
        spawner.warn_once(&model_list, fmt::format("{} model part with invalid mesh id {} or material id {}", kind,
                                                   part.mesh_id, part.material_id));
        return false;
    }
    return true;
}

} // namespace

// The address serves only as a key and is not read through. The record belongs to the spawner, so
// a new spawner reports the same file again.
void ZoneObjectSpawner::warn_once(const void* file, std::string_view message) {
    if (warned_files.insert(file).second) {
        vosk_core::logger("vosk_offline_client::zone_loader").warn("Invalid zone object data: {}", message);
    }
}

// Returns nothing only if the model id is out of range, before any entity is created. A model
// whose parts were all rejected still yields its object entity, with its effects.
std::optional<engine::Entity> spawn_object(ZoneObjectSpawner& spawner, const vfr::ZscFile& model_list,
                                           std::string_view lightmap_path, const vfr::LitObject* lit_object,
                                           const vfr::IfoObject& object, std::size_t ifo_object_id,
                                           std::size_t zsc_object_id, const ZoneObjectKind& kind) {
    if (zsc_object_id >= model_list.objects.size()) {
        const std::string id = zsc_object_id == SIZE_MAX ? std::string("below 0") : std::to_string(zsc_object_id);
        spawner.warn_once(&model_list, fmt::format("{} model id {} is not in its model list", kind.name, id));
        return std::nullopt;
    }
    const vfr::ZscObject& zsc_object = model_list.objects[zsc_object_id];
    ObjectCaches caches{std::vector<std::optional<engine::Handle<engine::Mesh>>>(model_list.meshes.size()),
                        std::vector<std::optional<engine::Handle<ObjectMaterial>>>(model_list.materials.size())};
    const engine::Transform transform = ifo_object_transform(object);
    // Spawned ahead of its parts because each of them stores this id as its collider parent. The
    // fixed rigid body sits on the object, the colliders on the parts.
    const engine::Entity object_entity =
        spawner.params.commands
            .spawn(kind.object(ZoneObjectId{ifo_object_id, zsc_object_id}), transform, engine::GlobalTransform(),
                   engine::Visibility::Inherited, engine::ComputedVisibility{}, engine::RigidBody::Fixed)
            .id();
    const PartSpawn spawn{model_list, lightmap_path, lit_object, ifo_object_id, zsc_object_id, kind, object_entity};
    // Slots follow part numbers and stay empty for skipped parts, so effect points can look up
    // parents by number.
    std::vector<std::optional<engine::Entity>> parts(std::min(zsc_object.parts.size(), zone_object_max_parts));
    // Runs over the full part count rather than the capped one, so that `valid_part` can report a
    // model that is too large. With 300 parts, numbers 256 to 299 are turned away before
    // `parts[n]` is touched.
    for (std::size_t n = 0; n < zsc_object.parts.size(); ++n) {
        if (!valid_part(spawner, model_list, zsc_object.parts[n], n, kind.name)) {
            continue;
        }
        parts[n] = spawn_part(spawner, caches, spawn, zsc_object.parts[n], n);
        spawner.params.commands.entity(object_entity).add_child(*parts[n]);
    }
    spawn_effect_points(spawner, model_list, zsc_object, parts, object_entity);
    return object_entity;
}

} // namespace vosk_client
