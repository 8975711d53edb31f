#pragma once

// The model builder: the shared databases, the trail and specular textures, and the fixed
// skeletons, model lists and NPC model table, read whole at creation; its spawn operations build
// the entity trees of character, NPC, vehicle, item-drop and personal-store models through deferred
// commands. Created once at start-up and read-only afterwards (the set of files already warned about
// is internally locked), so any thread may use it.

#include <cstddef>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/asset/asset_server.hpp"
#include "engine/asset/assets.hpp"
#include "engine/asset/handle.hpp"
#include "engine/ecs/commands.hpp"
#include "engine/render/components.hpp"
#include "engine/render/cpu/image.hpp"
#include "engine/transform/transform.hpp"
#include "src/components/character_model.hpp"
#include "src/components/item_drop_model.hpp"
#include "src/components/model_support.hpp"
#include "src/components/npc_model.hpp"
#include "src/components/personal_store.hpp"
#include "src/components/vehicle_model.hpp"
#include "src/render/effect_mesh_material.hpp"
#include "src/render/object_material.hpp"
#include "src/render/particle_material.hpp"
#include "vosk-core/src/expected.hpp"
#include "vosk-data/src/character_motion_database.hpp"
#include "vosk-data/src/effect_database.hpp"
#include "vosk-data/src/item_database.hpp"
#include "vosk-data/src/npc_database.hpp"
#include "vosk-file-readers/src/chr.hpp"
#include "vosk-file-readers/src/vfs.hpp"
#include "vosk-file-readers/src/zmd.hpp"
#include "vosk-file-readers/src/zsc.hpp"
#include "vosk-game-common/src/character_info.hpp"
#include "vosk-game-common/src/dropped_item.hpp"
#include "vosk-game-common/src/equipment.hpp"

namespace vosk_client {

// What the spawn operations write to: the calling system's commands and the asset stores they add
// materials and inverse bind poses to.
struct ModelSpawnContext {
    engine::Commands& commands;
    const engine::AssetServer& asset_server;
    engine::Assets<ObjectMaterial>& object_materials;
    engine::Assets<ParticleMaterial>& particle_materials;
    engine::Assets<EffectMeshMaterial>& effect_mesh_materials;
    engine::Assets<engine::SkinnedMeshInverseBindposes>& inverse_bindposes;
    std::mt19937& rng; // the effects' particle keyframes draw their start times from it
};

struct SpawnedCharacterModel {
    CharacterModel model;
    engine::SkinnedMesh skinned_mesh;
    DummyBoneOffset dummy_bone_offset;
};

struct SpawnedNpcModel {
    NpcModel model;
    engine::SkinnedMesh skinned_mesh;
    DummyBoneOffset dummy_bone_offset;
};

struct SpawnedVehicleModel {
    VehicleModel model;
    engine::SkinnedMesh skinned_mesh;
    DummyBoneOffset dummy_bone_offset;
};

struct SpawnedItemDropModel {
    ItemDropModel model;
    engine::Handle<ZmoAsset> motion;
};

// Bind poses: turns the local transforms of the bones reachable from `bone_index` into model-space
// transforms (parent × child), walking iteratively and visiting each bone once, so parent cycles
// end the walk instead of looping.
void transform_children(const vosk_file_readers::ZmdFile& skeleton, std::vector<engine::Transform>& transforms,
                        std::size_t bone_index);

// Why a skeleton cannot be built as written (a parent cycle, a parent outside the lists), or none.
[[nodiscard]] std::optional<std::string> skeleton_fault(const vosk_file_readers::ZmdFile& skeleton);

// Spawns one joint per bone and dummy bone under `model_entity` and adds their inverse bind poses.
// A joint on a parent cycle or with a parent outside the lists hangs directly under the model.
[[nodiscard]] engine::SkinnedMesh
spawn_skeleton(engine::Commands& commands, engine::Entity model_entity, const vosk_file_readers::ZmdFile& skeleton,
               engine::Assets<engine::SkinnedMeshInverseBindposes>& inverse_bindposes);

// Spawns the parts of object `model_number` of `model_list` with one new object material each and
// returns them in part order (none for a number outside the list). Parts are attached to their
// bone, else dummy bone, else `default_bone_index`, when that joint exists; else to the model. Parts
// whose mesh or material id is invalid are skipped.
[[nodiscard]] std::vector<engine::Entity>
spawn_model(engine::Commands& commands, const engine::AssetServer& asset_server,
            engine::Assets<ObjectMaterial>& object_materials, engine::Entity model_entity,
            const vosk_file_readers::ZscFile& model_list, std::size_t model_number,
            const engine::SkinnedMesh* skinned_mesh, std::optional<std::size_t> default_bone_index,
            std::size_t dummy_bone_offset, bool load_clip_faces, const engine::Handle<engine::Image>& specular_texture);

// The model a character part shows, or none (an empty slot of a part that may be bare).
[[nodiscard]] std::optional<CharacterModelPartIndex> get_model_part_index(const vosk_data::ItemDatabase& item_database,
                                                                          const vosk_game_common::CharacterInfo& info,
                                                                          const vosk_game_common::Equipment& equipment,
                                                                          CharacterModelPart part);

struct ModelLoader {
    std::shared_ptr<const vosk_file_readers::VirtualFilesystem> vfs;
    std::shared_ptr<const vosk_data::CharacterMotionDatabase> character_motion_database;
    std::shared_ptr<const vosk_data::EffectDatabase> effect_database;
    std::shared_ptr<const vosk_data::ItemDatabase> item_database;
    std::shared_ptr<const vosk_data::NpcDatabase> npc_database;
    engine::Handle<engine::Image> trail_texture;
    engine::Handle<engine::Image> specular_texture;

    // The files, in the order they are read.
    vosk_file_readers::ZmdFile skeleton_male;
    vosk_file_readers::ZscFile face_male;
    vosk_file_readers::ZscFile hair_male;
    vosk_file_readers::ZscFile head_male;
    vosk_file_readers::ZscFile body_male;
    vosk_file_readers::ZscFile hands_male;
    vosk_file_readers::ZscFile feet_male;
    vosk_file_readers::ZmdFile skeleton_female;
    vosk_file_readers::ZscFile face_female;
    vosk_file_readers::ZscFile hair_female;
    vosk_file_readers::ZscFile head_female;
    vosk_file_readers::ZscFile body_female;
    vosk_file_readers::ZscFile hands_female;
    vosk_file_readers::ZscFile feet_female;
    vosk_file_readers::ZscFile face_item;
    vosk_file_readers::ZscFile back;
    vosk_file_readers::ZscFile weapon;
    vosk_file_readers::ZscFile sub_weapon;
    vosk_file_readers::ZmdFile skeleton_cart;
    vosk_file_readers::ZmdFile skeleton_castle_gear;
    vosk_file_readers::ZscFile vehicle;
    vosk_file_readers::ChrFile npc_chr;
    vosk_file_readers::ZscFile npc_parts;
    vosk_file_readers::ZscFile field_item;

    // The motion of item drops, loaded through the asset server when a drop is spawned.
    static constexpr const char* item_drop_motion_path = "3DDATA/MOTION/ITEM_ANI.ZMO";

    // Reads the 24 files in order; the first one that is missing or unreadable ends the creation
    // with its read error ("Failed to read {path}: …"), and later files are not read. Skeletons and
    // model lists with faults are warned about here, once each.
    [[nodiscard]] static vosk_core::Result<ModelLoader>
    create(std::shared_ptr<const vosk_file_readers::VirtualFilesystem> vfs,
           std::shared_ptr<const vosk_data::CharacterMotionDatabase> character_motion_database,
           std::shared_ptr<const vosk_data::EffectDatabase> effect_database,
           std::shared_ptr<const vosk_data::ItemDatabase> item_database,
           std::shared_ptr<const vosk_data::NpcDatabase> npc_database, engine::Handle<engine::Image> trail_texture,
           engine::Handle<engine::Image> specular_texture);

    // Character models.
    [[nodiscard]] SpawnedCharacterModel spawn_character_model(ModelSpawnContext& context, engine::Entity model_entity,
                                                              const vosk_game_common::CharacterInfo& info,
                                                              const vosk_game_common::Equipment& equipment) const;
    void update_character_equipment(ModelSpawnContext& context, engine::Entity model_entity,
                                    const vosk_game_common::CharacterInfo& info,
                                    const vosk_game_common::Equipment& equipment, CharacterModel& character_model,
                                    const DummyBoneOffset& dummy_bone_offset,
                                    const engine::SkinnedMesh& skinned_mesh) const;
    [[nodiscard]] std::vector<engine::Entity>
    spawn_character_model_part(ModelSpawnContext& context, vosk_game_common::CharacterGender gender,
                               CharacterModelPart part, engine::Entity model_entity, std::size_t model_number,
                               const engine::SkinnedMesh& skinned_mesh, const DummyBoneOffset& dummy_bone_offset,
                               const vosk_game_common::Equipment& equipment) const;
    [[nodiscard]] std::array<MotionHandle, vosk_data::character_motion_action_count>
    load_character_action_motions(const engine::AssetServer& asset_server, const vosk_game_common::CharacterInfo& info,
                                  const vosk_game_common::Equipment& equipment) const;
    [[nodiscard]] const vosk_file_readers::ZscFile& character_model_list(vosk_game_common::CharacterGender gender,
                                                                         CharacterModelPart part) const noexcept;

    // Weapon extras.
    [[nodiscard]] std::vector<engine::Entity> spawn_character_weapon_trail(engine::Commands& commands,
                                                                           const vosk_game_common::Equipment& equipment,
                                                                           engine::Entity first_joint,
                                                                           engine::Entity second_joint) const;
    [[nodiscard]] std::optional<engine::Entity> spawn_weapon_trail(engine::Commands& commands,
                                                                   const vosk_file_readers::ZscFile& model_list,
                                                                   std::size_t model_number, std::size_t effect_point,
                                                                   engine::Vec4 colour, float duration) const;
    [[nodiscard]] std::optional<engine::Entity>
    spawn_character_gem_effect(ModelSpawnContext& context, const vosk_file_readers::ZscFile& model_list,
                               const std::vector<engine::Entity>& part_entities, std::size_t model_number,
                               std::size_t gem_item_number, std::size_t gem_position) const;

    // Other models.
    [[nodiscard]] std::optional<SpawnedNpcModel>
    spawn_npc_model(ModelSpawnContext& context, engine::Entity model_entity, vosk_data::NpcId npc_id) const;
    [[nodiscard]] std::optional<SpawnedVehicleModel>
    spawn_vehicle_model(ModelSpawnContext& context, engine::Entity vehicle_model_entity,
                        engine::Entity driver_model_entity, const vosk_game_common::Equipment& equipment) const;
    [[nodiscard]] SpawnedItemDropModel
    spawn_item_drop_model(ModelSpawnContext& context, engine::Entity drop_entity,
                          const std::optional<vosk_game_common::DroppedItem>& dropped_item) const;
    [[nodiscard]] PersonalStoreModel spawn_personal_store_model(ModelSpawnContext& context, engine::Entity owner,
                                                                std::size_t skin) const;

    // Logs `message` at warning level the first time `file` is named; later calls do nothing.
    void warn_once(std::string_view file, std::string_view message) const;

private:
    struct WarnedFiles {
        std::mutex mutex;
        std::set<std::string, std::less<>> files;
    };
    std::shared_ptr<WarnedFiles> warned_files_ = std::make_shared<WarnedFiles>();

    [[nodiscard]] std::optional<engine::Entity> spawn_effect_file(ModelSpawnContext& context,
                                                                  std::string_view path) const;
};

} // namespace vosk_client
