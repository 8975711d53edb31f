/*
 * Spawns the parts of one model from a model list as mesh entities and hangs each on a joint or on
 * the model entity. Each part picks its mesh and material by index, and the material decides
 * whether the part also receives the skinned mesh component. Parenting runs for skinned and rigid
 * parts alike; a rigid part follows its joint only through that parent link. The joints must
 * therefore have been spawned before, with the dummy bones starting at dummy_bone_offset.
 */
#include "engine/render/cpu/mesh.hpp"
#include "engine/transform/visibility.hpp"
#include "src/mesh_asset/zms_material_num_faces.hpp"
#include "src/model_loader/model_loader.hpp"
#include "src/model_loader/zsc_object_material.hpp"

namespace vosk_client {

namespace {

namespace vfr = vosk_file_readers;

// The joint a part hangs on: its bone, else its dummy bone, else the default; none when that joint
// does not exist.
std::optional<engine::Entity> attachment_joint(const vfr::ZscObjectPart& part, const engine::SkinnedMesh& skin,
                                               std::optional<std::size_t> default_bone_index,
                                               std::size_t dummy_bone_offset) {
    // A bone index wins over a dummy index, and the default serves only parts that name neither.
    // With an offset of 21, dummy index 2 gives joint 23. An index that is out of range does not
    // fall back to the default.
    std::optional<std::size_t> joint = default_bone_index;
    if (part.bone_index) {
        joint = *part.bone_index;
    } else if (part.dummy_index) {
        joint = dummy_bone_offset + *part.dummy_index;
    }
    if (!joint || *joint >= skin.joints.size()) {
        return std::nullopt;
    }
    return skin.joints[*joint];
}

} // namespace

// Returns the spawned entities in list order, with no placeholder for a skipped part. An unknown
// model number gives an empty result and spawns nothing. A null skinned_mesh means a model without
// joints, whose parts all go directly under model_entity.
std::vector<engine::Entity> spawn_model(engine::Commands& commands, const engine::AssetServer& asset_server,
                                        engine::Assets<ObjectMaterial>& object_materials, engine::Entity model_entity,
                                        const vfr::ZscFile& model_list, std::size_t model_number,
                                        const engine::SkinnedMesh* skinned_mesh,
                                        std::optional<std::size_t> default_bone_index, std::size_t dummy_bone_offset,
                                        bool load_clip_faces, const engine::Handle<engine::Image>& specular_texture) {
    std::vector<engine::Entity> parts;
    if (model_number >= model_list.objects.size()) {
        return parts;
    }
    for (const vfr::ZscObjectPart& part : model_list.objects[model_number].parts) {
        if (part.mesh_id < 0 || static_cast<std::size_t>(part.mesh_id) >= model_list.meshes.size() ||
            part.material_id < 0 || static_cast<std::size_t>(part.material_id) >= model_list.materials.size()) {
            continue; // warned about when the list was read
        }
        const std::string_view mesh_path = model_list.meshes[static_cast<std::size_t>(part.mesh_id)].text();
        const vfr::ZscMaterial& material = model_list.materials[static_cast<std::size_t>(part.material_id)];
        auto mesh = asset_server.load<engine::Mesh>(mesh_path);
        auto texture = asset_server.load<engine::Image>(material.path.text());
        // The list's blend mode and glow are not used on models.
        auto entity = commands.spawn(
            std::move(mesh), object_materials.add(zsc_object_material(material, std::move(texture), &specular_texture)),
            engine::Transform(), engine::GlobalTransform(), engine::Visibility::Inherited,
            engine::ComputedVisibility{});
        // The face counts are loaded under the mesh's own path with a label after '#'. The path is
        // made a std::string first because a string_view cannot be joined with +.
        if (load_clip_faces) {
            entity.insert(asset_server.load<ZmsMaterialNumFaces>(std::string(mesh_path) + "#material_num_faces"));
        }
        std::optional<engine::Entity> parent;
        if (skinned_mesh != nullptr) {
            if (material.is_skin) {
                entity.insert(*skinned_mesh);
            }
            parent = attachment_joint(part, *skinned_mesh, default_bone_index, dummy_bone_offset);
        }
        // The model entity takes the part when there is no skeleton, when the part names no joint
        // and no default was given, or when the joint does not exist.
        commands.entity(parent.value_or(model_entity)).add_child(entity.id());
        parts.push_back(entity.id());
    }
    return parts;
}

} // namespace vosk_client
