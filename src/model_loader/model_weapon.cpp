/*
 * Creates the effects that hang on equipment: weapon trails and gem effects, plus the effect file
 * helper that vehicles use too. Item data leads to an effect entry, which supplies the trail's
 * colour and duration or the file to spawn. The place comes from the effect points of the item's
 * model in the model list, converted to the world's axes. Missing data at any step gives an empty
 * result. The trail and effect file helpers return a root entity that their callers attach to a
 * joint or part.
 */
#include "engine/transform/visibility.hpp"
#include "src/effect_loader/effect_loader.hpp"
#include "src/model_loader/model_loader.hpp"
#include "src/render/trail_effect.hpp"

namespace vosk_client {

namespace {

namespace vfr = vosk_file_readers;

// Trail colours by the effect's trail colour number (sRGB); 9 and above are white.
engine::Vec4 trail_colour(std::uint64_t number) {
    // Numbers 0 and 4 have no case either and come out white.
    switch (number) {
    case 1:
        return {0, 1, 0, 1};
    case 2:
        return {0, 0, 1, 1};
    case 3:
        return {0, 0, 0, 1};
    case 5:
        return {1, 1, 0, 1};
    case 6:
        return {0.6f, 0.6f, 0.6f, 1};
    case 7:
        return {1, 0, 1, 1};
    case 8:
        return {1, 0.5f, 0, 1};
    default:
        return {1, 1, 1, 1};
    }
}

// The same scale and axis change as for the joints: (50, 20, 150) becomes (0.5, 1.5, -0.2).
engine::Vec3 world_position(const vfr::Vec3<float>& p) {
    return engine::Vec3(p.x / 100.0f, p.z / 100.0f, -p.y / 100.0f);
}

} // namespace

// Spawns one trail, or two for the item classes tested below, and returns those that were made.
// The result is empty when the slot holds no weapon, the weapon names no effect, or the effect has
// no trail colour.
std::vector<engine::Entity> ModelLoader::spawn_character_weapon_trail(engine::Commands& commands,
                                                                      const vosk_game_common::Equipment& equipment,
                                                                      engine::Entity first_joint,
                                                                      engine::Entity second_joint) const {
    std::vector<engine::Entity> trails;
    const auto& slot = equipment.equipped_items[static_cast<std::size_t>(vosk_data::EquipmentIndex::Weapon)];
    const auto* data = slot ? item_database->get_weapon_item(slot->item.item_number) : nullptr;
    if (data == nullptr || !data->effect_id_38) {
        return trails;
    }
    const vosk_data::EffectData* effect = effect_database->get_effect(*data->effect_id_38);
    if (effect == nullptr || !effect->value_6) {
        return trails;
    }
    const engine::Vec4 colour = trail_colour(*effect->value_6);
    // A duration in floats without a ratio counts seconds, so 1500 ms would become 1.5.
    const float duration = std::chrono::duration<float>(effect->duration_8).count();
    // The item number doubles as the model number in the weapon list.
    const std::size_t number = slot->item.item_number;
    if (const auto trail = spawn_weapon_trail(commands, weapon, number, 0, colour, duration)) {
        commands.entity(first_joint).add_child(*trail);
        trails.push_back(*trail);
    }
    const auto item_class = data->item_data.class_;
    // These classes have a second trail, taken from effect points 2 and 3 and hung on the second
    // joint. The first uses points 0 and 1. Either can be missing without affecting the other.
    if (item_class == vosk_data::ItemClass::Class251 || item_class == vosk_data::ItemClass::Class252) {
        if (const auto trail = spawn_weapon_trail(commands, weapon, number, 2, colour, duration)) {
            commands.entity(second_joint).add_child(*trail);
            trails.push_back(*trail);
        }
    }
    return trails;
}

// Spawns a trail stretched between effect_point and the point after it. The positions are relative
// to the parent, so the trail sits correctly only once the caller has attached it to the weapon's
// joint.
std::optional<engine::Entity> ModelLoader::spawn_weapon_trail(engine::Commands& commands,
                                                              const vfr::ZscFile& model_list, std::size_t model_number,
                                                              std::size_t effect_point, engine::Vec4 colour,
                                                              float duration) const {
    if (model_number >= model_list.objects.size()) {
        return std::nullopt;
    }
    const auto& points = model_list.objects[model_number].effects;
    // Both points must exist: with 3 points, effect_point 2 is refused because point 3 is missing.
    // Adding 1 on the left avoids subtracting from a size that may be 0.
    if (effect_point + 1 >= points.size()) {
        return std::nullopt;
    }
    TrailEffect trail{colour,
                      duration,
                      world_position(points[effect_point].position),
                      world_position(points[effect_point + 1].position),
                      0.1f,
                      trail_texture.weak()};
    return commands
        .spawn(std::move(trail), engine::Transform(), engine::GlobalTransform(), engine::Visibility::Inherited,
               engine::ComputedVisibility{})
        .id();
}

// Unpacks the spawn context for spawn_effect. The result can be none, which callers must test
// before attaching it.
std::optional<engine::Entity> ModelLoader::spawn_effect_file(ModelSpawnContext& context, std::string_view path) const {
    return spawn_effect(*vfs, context.commands, context.asset_server, context.particle_materials,
                        context.effect_mesh_materials, context.rng, path, false, std::nullopt);
}

// Spawns a gem's effect at the effect point numbered gem_position and hangs it on the part that
// the point names. The return value is the effect's root entity, or none when any lookup fails.
std::optional<engine::Entity>
ModelLoader::spawn_character_gem_effect(ModelSpawnContext& context, const vfr::ZscFile& model_list,
                                        const std::vector<engine::Entity>& part_entities, std::size_t model_number,
                                        std::size_t gem_item_number, std::size_t gem_position) const {
    const auto* gem = item_database->get_gem_item(gem_item_number);
    const auto* effect =
        gem != nullptr && gem->gem_effect_id ? effect_database->get_effect(*gem->gem_effect_id) : nullptr;
    // The test for an empty list guards the [0] below; only the first effect file is used.
    if (effect == nullptr || effect->effect_file_ids.empty() || model_number >= model_list.objects.size()) {
        return std::nullopt;
    }
    const vfr::VfsPathBuf* file = effect_database->get_effect_file(effect->effect_file_ids[0]);
    const auto& points = model_list.objects[model_number].effects;
    if (file == nullptr || gem_position >= points.size()) {
        return std::nullopt;
    }
    const vfr::ZscObjectEffect& point = points[gem_position];
    // A point that names no parent belongs to part 0. The bound is checked before spawning, so a
    // failure here leaves no stray effect.
    const std::size_t parent_part = point.parent.value_or(0);
    if (parent_part >= part_entities.size()) {
        return std::nullopt;
    }
    const auto root = spawn_effect_file(context, file->text());
    if (!root) {
        return std::nullopt;
    }
    const auto& r = point.rotation;
    // The rotation takes the same axis swap as the position; changing only one of them would turn
    // the effect away from its point.
    context.commands.entity(*root).insert(engine::Transform{
        world_position(point.position), engine::quat_from_xyzw(r.x, r.z, -r.y, r.w), engine::Vec3(1.0f)});
    context.commands.entity(part_entities[parent_part]).add_child(*root);
    return root;
}

} // namespace vosk_client
