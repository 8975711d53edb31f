/*
 * Turns the parsed IFO lists of one zone block into entities under the zone root.
 * `spawn_block_objects` bundles the spawner, the block's light-map directory and the root in a
 * `BlockSpawn`, sends the four model lists through `spawn_object`, and builds the animated, effect
 * and sound entities itself. Each entity then passes through `adopt`, which makes it a child of
 * the root. Part meshes of model objects land in the spawner's handle list, while the meshes of
 * animated objects are not added to it. The free functions at the end convert coordinates,
 * collision flags and light-map data, mostly for the code that spawns model parts.
 */
#include <cstdint>
#include <string>

#include <fmt/format.h>

#include "engine/physics/components.hpp"
#include "engine/render/components.hpp"
#include "engine/transform/visibility.hpp"
#include "src/animation/animation_state.hpp"
#include "src/audio/sound_radius.hpp"
#include "src/audio/spatial_sound.hpp"
#include "src/components/zone_interactive_object.hpp"
#include "src/effect_loader/effect_loader.hpp"
#include "src/motion_asset/zmo_asset_loader.hpp"
#include "src/zone_loader/zone_objects.hpp"

namespace vosk_client {

namespace {

namespace vfr = vosk_file_readers;

// Event and warp objects have collision groups of their own, while construction and decoration
// objects share `object_group`. `zone_object_part_collision_filter` branches on that group, so
// changing it here also changes what the parts collide with.
constexpr ZoneObjectKind event_object_kind{&ZoneObject::event_object, &ZoneObject::event_object_part,
                                           zone_collision::event_object_group, "event object"};
constexpr ZoneObjectKind warp_object_kind{&ZoneObject::warp_object, &ZoneObject::warp_object_part,
                                          zone_collision::warp_object_group, "warp object"};
constexpr ZoneObjectKind cnst_object_kind{&ZoneObject::cnst_object, &ZoneObject::cnst_object_part,
                                          zone_collision::object_group, "construction object"};
constexpr ZoneObjectKind deco_object_kind{&ZoneObject::deco_object, &ZoneObject::deco_object_part,
                                          zone_collision::object_group, "decoration object"};

// Warp gates always use this model of the special decoration list.
constexpr std::size_t warp_gate_model = 1;

// A model id from an IFO header; negative ids become one past any list, so they are reported.
std::size_t model_id(const vfr::IfoObject& object) {
    // A plain cast would turn -1 into `SIZE_MAX` but -2 into `SIZE_MAX - 1`. Mapping each negative
    // id to the same value lets `spawn_object` recognise it and print "below 0" instead of a huge
    // number.
    return object.object_id >= 0 ? static_cast<std::size_t>(object.object_id) : SIZE_MAX;
}

// Finds the light-map data of the IFO object at `index`. LIT ids count from 1 and list positions
// from 0, so index 4 matches object id 5. The `>= 1` test comes before the cast, which keeps zero
// and negative ids from matching. The first match wins, and null means the object is drawn without
// a light map.
const vfr::LitObject* find_lit_object(const std::optional<vfr::LitFile>& lit, std::size_t index) {
    if (!lit) {
        return nullptr;
    }
    for (const vfr::LitObject& object : lit->objects) {
        if (object.object_id >= 1 && static_cast<std::size_t>(object.object_id) == index + 1) {
            return &object;
        }
    }
    return nullptr;
}

// Lives only during one `spawn_block_objects` call, since it refers to that call's spawner. It
// owns the light-map directory because `spawn_object` receives just a view of the string.
struct BlockSpawn {
    ZoneObjectSpawner& spawner;
    const std::string lightmap_path;
    engine::Entity root;

    // Model objects that `spawn_object` rejected arrive as an empty optional and are passed over.
    // The other spawners return a plain entity, which converts to a filled optional.
    void adopt(std::optional<engine::Entity> entity) const {
        if (entity) {
            spawner.params.commands.entity(root).add_child(*entity);
        }
    }
};

// Event and warp models come from lists in the shared game data, and either list of objects is
// skipped as a whole when its models are absent. Construction and decoration models come from the
// zone's own asset. The position `i` is handed on as the IFO object id, so it must stay the index
// in the file's list even when earlier entries were rejected.
void spawn_model_objects(BlockSpawn& block, const vfr::IfoFile& ifo, const ZoneLoaderAsset& zone,
                         const ZoneLoaderBlock& zone_block) {
    ZoneObjectSpawner& spawner = block.spawner;
    const GameData& data = *spawner.params.game_data;
    // Event and warp objects pass a null LIT object, so their parts get the default light map with
    // no file name.
    if (data.event_object_models) {
        for (std::size_t i = 0; i < ifo.event_objects.size(); ++i) {
            const vfr::IfoEventObject& event = ifo.event_objects[i];
            const auto entity = spawn_object(spawner, *data.event_object_models, block.lightmap_path, nullptr,
                                             event.object, i, model_id(event.object), event_object_kind);
            // The trigger names go on the object entity, not on its parts, and only when a model
            // was actually spawned.
            if (entity) {
                spawner.params.commands.entity(*entity).insert(
                    EventObject{event.quest_trigger_name, event.script_function_name, 0.0});
            }
            block.adopt(entity);
        }
    }
    if (data.special_decoration_models) {
        for (std::size_t i = 0; i < ifo.warp_objects.size(); ++i) {
            const vfr::IfoObject& warp = ifo.warp_objects[i];
            // The entry's own object id is not consulted here; the fixed model index is used for
            // each gate.
            const auto entity = spawn_object(spawner, *data.special_decoration_models, block.lightmap_path, nullptr,
                                             warp, i, warp_gate_model, warp_object_kind);
            if (entity) {
                spawner.params.commands.entity(*entity).insert(
                    WarpObject{vosk_data::WarpGateId(static_cast<std::uint16_t>(warp.warp_id)), 0.0});
            }
            block.adopt(entity);
        }
    }
    // `i` does double duty: it identifies the object in its component and selects its LIT entry.
    for (std::size_t i = 0; i < ifo.cnst_objects.size(); ++i) {
        block.adopt(spawn_object(spawner, zone.zsc_cnst, block.lightmap_path, find_lit_object(zone_block.lit_cnst, i),
                                 ifo.cnst_objects[i], i, model_id(ifo.cnst_objects[i]), cnst_object_kind));
    }
    for (std::size_t i = 0; i < ifo.deco_objects.size(); ++i) {
        block.adopt(spawn_object(spawner, zone.zsc_deco, block.lightmap_path, find_lit_object(zone_block.lit_deco, i),
                                 ifo.deco_objects[i], i, model_id(ifo.deco_objects[i]), deco_object_kind));
    }
}

// Empty paths (a row the table lacks) request nothing: one empty path asked for as a mesh and as
// an image would name one asset of two types.
template <class T>
std::optional<engine::Handle<T>> load_named(const engine::AssetServer& server, const std::string& path) {
    return path.empty() ? std::nullopt : std::optional(server.load<T>(path));
}

// Reads the render state from the same table row that supplied `paths`. Without a table each code
// reads as 0, so all five flags are false and the blend converters receive 0.
EffectMeshMaterial animated_object_material(const engine::AssetServer& server, const vfr::StbFile* table,
                                            std::size_t row, const ZoneObjectAnimatedObject& paths) {
    const auto code = [&](std::size_t column) { return table != nullptr ? table->get_int(row, column) : 0; };
    EffectMeshMaterial material;
    material.base_texture = load_named<engine::Image>(server, paths.texture_path);
    if (!paths.motion_path.empty()) {
        // The motion file is requested in two forms, each with its own path conversion: as an
        // image for the material here, and as a `ZmoAsset` in `spawn_animated_object`.
        material.animation_texture =
            server.load<engine::Image>(ZmoTextureAssetLoader::convert_path_texture(paths.motion_path));
    }
    material.alpha_enabled = code(4) != 0;
    material.two_sided = code(5) != 0;
    material.alpha_test = code(6) != 0;
    material.depth_test = code(7) != 0;
    material.depth_write = code(8) != 0;
    material.src_blend_factor = blend_factor_from_code(code(9));
    material.dst_blend_factor = blend_factor_from_code(code(10));
    material.blend_op = blend_operation_from_code(code(11));
    return material;
}

// The object id selects a row of the table rather than a model in a list. An absent table leaves
// all three paths empty; the entity is still spawned, but without mesh, collider or animation.
engine::Entity spawn_animated_object(ZoneObjectSpawner& spawner, const vfr::IfoObject& object) {
    SpawnZoneParams& params = spawner.params;
    const vfr::StbFile* table = params.game_data->morph_object_table.get();
    const std::size_t row = model_id(object);
    const auto text = [&](std::size_t column) {
        return table != nullptr ? std::string(table->get(row, column)) : std::string();
    };
    ZoneObjectAnimatedObject paths{text(1), text(2), text(3)};
    const engine::AssetServer& server = *params.asset_server;
    // Material, mesh and animation all read `paths`, so they are prepared before the spawn below
    // moves it into the component.
    auto material = params.effect_mesh_materials->add(animated_object_material(server, table, row, paths));
    const auto mesh = load_named<engine::Mesh>(server, paths.mesh_path);
    std::optional<MeshAnimation> animation;
    if (!paths.motion_path.empty()) {
        animation = MeshAnimation::repeat(server.load<ZmoAsset>(ZmoTextureAssetLoader::convert_path(paths.motion_path)),
                                          std::nullopt);
    }
    auto entity = params.commands.spawn(
        ZoneObject::animated_object(std::move(paths)), std::move(material), EffectMeshAnimationRenderState{},
        ifo_object_transform(object), engine::SkipFrustumCulling{}, engine::NoShadowCast{}, engine::GlobalTransform(),
        engine::Visibility::Inherited, engine::ComputedVisibility{},
        engine::CollisionGroups{zone_collision::object_group, zone_collision::every_zone_collider});
    // The collider is built from the drawn mesh, so both are added together or not at all.
    if (mesh) {
        entity.insert(*mesh, engine::ColliderFromMesh{*mesh});
    }
    if (animation) {
        entity.insert(std::move(*animation));
    }
    return entity.id();
}

// The entity is created first and its id given to `spawn_effect`, so that the effect is attached
// to an entity already placed in the world. The result is ignored: the object entity is returned
// and adopted even if the effect could not be spawned.
engine::Entity spawn_effect_object(ZoneObjectSpawner& spawner, const vfr::IfoEffectObject& effect, std::size_t index) {
    SpawnZoneParams& params = spawner.params;
    const engine::Transform transform = ifo_object_transform(effect.object);
    const engine::Entity entity =
        params.commands
            .spawn(ZoneObject::effect_object(ZoneObjectEffectObject{index, effect.effect_path}), transform,
                   engine::GlobalTransform(transform), engine::Visibility::Inherited, engine::ComputedVisibility{})
            .id();
    (void)spawn_effect(*params.vfs->vfs, params.commands, *params.asset_server, *params.particle_materials,
                       *params.effect_mesh_materials, params.random.write_silently().engine, effect.effect_path, false,
                       entity);
    return entity;
}

engine::Entity spawn_sound_object(ZoneObjectSpawner& spawner, const vfr::IfoSoundObject& sound, std::size_t index) {
    SpawnZoneParams& params = spawner.params;
    const engine::Transform transform = ifo_object_transform(sound.object);
    // The cast comes before the division to keep the fraction: a range of 25 gives a radius of
    // 2.5.
    return params.commands
        .spawn(ZoneObject::sound_object(ZoneObjectSoundObject{index, sound.sound_path}),
               SpatialSound::make(params.asset_server->load<AudioSource>(sound.sound_path), true),
               SoundRadius{static_cast<float>(sound.range) / 10.0f}, transform, engine::GlobalTransform(transform),
               engine::Visibility::Inherited, engine::ComputedVisibility{})
        .id();
}

} // namespace

void spawn_block_objects(ZoneObjectSpawner& spawner, const ZoneLoaderAsset& zone, const ZoneLoaderBlock& block,
                         engine::Entity root) {
    // A block without an IFO file has no objects, which is not an error.
    if (!block.ifo) {
        return;
    }
    const vfr::IfoFile& ifo = *block.ifo;
    BlockSpawn spawn{spawner, block_lightmap_directory(zone.zone_path, block.block_x, block.block_y), root};
    spawn_model_objects(spawn, ifo, zone, block);
    for (const vfr::IfoObject& object : ifo.animated_objects) {
        spawn.adopt(spawn_animated_object(spawner, object));
    }
    for (std::size_t i = 0; i < ifo.effect_objects.size(); ++i) {
        spawn.adopt(spawn_effect_object(spawner, ifo.effect_objects[i], i));
    }
    for (std::size_t i = 0; i < ifo.sound_objects.size(); ++i) {
        spawn.adopt(spawn_sound_object(spawner, ifo.sound_objects[i], i));
    }
}

// Divides by 100 and maps (x, y, z) to (x, z, -y), with 5200 added to both ground axes before the
// sign change. Position (1000, 2000, 300) becomes (5210, 3, -5220). The axis change is a pure
// rotation, so the quaternion's vector part follows the same mapping and `w` stays. Scale has no
// direction, so its axes swap without a sign.
engine::Transform ifo_object_transform(const vfr::IfoObject& object) noexcept {
    const auto& p = object.position;
    const auto& r = object.rotation;
    const auto& s = object.scale;
    return engine::Transform{engine::Vec3(p.x / 100.0f + 5200.0f, p.z / 100.0f, -(p.y / 100.0f + 5200.0f)),
                             engine::quat_from_xyzw(r.x, r.z, -r.y, r.w), engine::Vec3(s.x, s.z, s.y)};
}

// Uses the same axis mapping as `ifo_object_transform` but without the 5200 offset, which the
// parent object already carries. Position (100, 200, 50) becomes (1, 0.5, -2).
engine::Transform zsc_local_transform(const vfr::Vec3<float>& position, const vfr::Quat4<float>& rotation,
                                      const vfr::Vec3<float>& scale) noexcept {
    return engine::Transform{engine::Vec3(position.x / 100.0f, position.z / 100.0f, -position.y / 100.0f),
                             engine::quat_from_xyzw(rotation.x, rotation.z, -rotation.y, rotation.w),
                             engine::Vec3(scale.x, scale.z, scale.y)};
}

// Starts from the bit that each part gets and adds others by shape, group and flags. An ordinary
// object's part with a shape and no flags gets 0xF0020; with `HEIGHT_ONLY`, or in the event group,
// it loses the blocking bits and gets 0xD0000. A part without a shape gets 0x10000 whatever its
// flags.
std::uint32_t zone_object_part_collision_filter(std::uint32_t group, const std::optional<vfr::ZscCollisionShape>& shape,
                                                vfr::ZscCollisionFlags flags) noexcept {
    using Flags = vfr::ZscCollisionFlags;
    if (!shape) {
        return zone_collision::every_zone_collider;
    }
    const bool special = group == zone_collision::event_object_group || group == zone_collision::warp_object_group;
    std::uint32_t filter = special || flags.contains(Flags::HEIGHT_ONLY)
                               ? zone_collision::every_zone_collider
                               : zone_collision::every_zone_collider | zone_collision::blocking;
    // Warp parts stop here, so they are neither pickable nor moveable even when their flags would
    // allow it.
    if (group == zone_collision::warp_object_group) {
        return filter;
    }
    if (!flags.contains(Flags::NOT_PICKABLE)) {
        filter |= zone_collision::pickable;
    }
    if (!flags.contains(Flags::NOT_MOVEABLE)) {
        filter |= zone_collision::moveable;
    }
    return filter;
}

// The whole list is searched for a matching index before position counts, so an explicit index
// wins: with part indices 1 and 0, part 0 gets the second entry. Negative indices are passed over
// before the cast.
const vfr::LitObjectPart* lit_object_part(const vfr::LitObject& lit_object, std::size_t part_number) noexcept {
    for (const vfr::LitObjectPart& part : lit_object.parts) {
        if (part.part_index >= 0 && static_cast<std::size_t>(part.part_index) == part_number) {
            return &part;
        }
    }
    return part_number < lit_object.parts.size() ? &lit_object.parts[part_number] : nullptr;
}

// The offset stays in whole cells and the scale is one cell's share of the width: column 2, row 1
// with 4 cells per row gives offset (2, 1) and scale 0.25. The early return also covers zero cells
// per row, so the division below has a nonzero divisor.
std::optional<ZoneObjectLightmap> lightmap_cell(const vfr::LitObjectPart& part) {
    const auto cell = part.atlas_cell_position();
    if (!cell) {
        return std::nullopt;
    }
    return ZoneObjectLightmap{part.lightmap_filename,
                              engine::Vec2(static_cast<float>(cell->column), static_cast<float>(cell->row)),
                              1.0f / static_cast<float>(part.atlas_columns)};
}

// Block 31, 30 gives `31_30/LIGHTMAP/` below the zone's directory. The slash at the end is
// required, because `object_material` appends the file name directly.
std::string block_lightmap_directory(std::string_view zone_path, std::size_t block_x, std::size_t block_y) {
    return zone_file_path(zone_path, fmt::format("{}_{}/LIGHTMAP/", block_x, block_y));
}

} // namespace vosk_client
