#pragma once

// The model builder's data: the shared databases, the trail and specular textures, and the fixed
// skeletons, model lists and NPC model table, read whole at creation. Stand-in: it holds the data
// the spawn operations will use; the spawn operations come with model building. Created once at
// start-up and read-only afterwards, so any thread may read it.

#include <memory>

#include "engine/asset/handle.hpp"
#include "engine/render/cpu/image.hpp"
#include "vosk-core/src/expected.hpp"
#include "vosk-data/src/character_motion_database.hpp"
#include "vosk-data/src/effect_database.hpp"
#include "vosk-data/src/item_database.hpp"
#include "vosk-data/src/npc_database.hpp"
#include "vosk-file-readers/src/chr.hpp"
#include "vosk-file-readers/src/vfs.hpp"
#include "vosk-file-readers/src/zmd.hpp"
#include "vosk-file-readers/src/zsc.hpp"

namespace vosk_client {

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
    // with its read error ("Failed to read {path}: …"), and later files are not read.
    [[nodiscard]] static vosk_core::Result<ModelLoader>
    create(std::shared_ptr<const vosk_file_readers::VirtualFilesystem> vfs,
           std::shared_ptr<const vosk_data::CharacterMotionDatabase> character_motion_database,
           std::shared_ptr<const vosk_data::EffectDatabase> effect_database,
           std::shared_ptr<const vosk_data::ItemDatabase> item_database,
           std::shared_ptr<const vosk_data::NpcDatabase> npc_database, engine::Handle<engine::Image> trail_texture,
           engine::Handle<engine::Image> specular_texture);
};

} // namespace vosk_client
