/*
 * Reads the fixed skeletons and model lists into a new ModelLoader, checks them for faults, and
 * keeps the log from repeating warnings about the same file. Creation pairs paths with loader
 * fields in two tables, reads through them in a set order, then walks the same tables again to
 * report faults, and takes over the shared databases and textures last. A failed read ends
 * creation, whereas a faulty skeleton or list is only logged.
 */
#include "src/model_loader/model_loader.hpp"

#include <utility>

#include <fmt/format.h>

#include "vosk-core/src/log.hpp"

namespace vosk_client {

namespace {

namespace vfr = vosk_file_readers;

// The type of `out` selects the file format to parse, so one helper serves the skeletons, the
// model lists and the NPC table. A read error becomes this function's own result, which lets the
// caller stop at that file.
template <class File>
vosk_core::Result<void> read_into(const vfr::VirtualFilesystem& vfs, const char* path, File& out) {
    VOSK_TRY(out, vfs.read_file<File>(vfr::VfsPath(path)));
    return {};
}

// The first part of a model list whose mesh or material id is invalid.
std::optional<std::string> model_list_fault(const vfr::ZscFile& list) {
    for (std::size_t o = 0; o < list.objects.size(); ++o) {
        const auto& parts = list.objects[o].parts;
        for (std::size_t p = 0; p < parts.size(); ++p) {
            const auto& part = parts[p];
            // Valid ids run from 0 to size - 1: with 3 meshes, id 2 passes, while 3 and -1 are
            // reported. The search ends at the first bad part, so one message can stand for
            // several faults in the same list.
            const bool mesh_ok = part.mesh_id >= 0 && static_cast<std::size_t>(part.mesh_id) < list.meshes.size();
            const bool material_ok =
                part.material_id >= 0 && static_cast<std::size_t>(part.material_id) < list.materials.size();
            if (!mesh_ok || !material_ok) {
                return fmt::format("part {} of object {} names mesh {} and material {}; such parts are skipped", p, o,
                                   part.mesh_id, part.material_id);
            }
        }
    }
    return std::nullopt;
}

} // namespace

void ModelLoader::warn_once(std::string_view file, std::string_view message) const {
    {
        // The lock covers only the insertion. Since emplace reports whether the name was new, just
        // one of two threads naming the same file goes on to log, and it does so after the mutex
        // is released.
        const std::scoped_lock lock(warned_files_->mutex);
        if (!warned_files_->files.emplace(file).second) {
            return;
        }
    }
    vosk_core::logger("vosk_offline_client::model_loader").warn("{}: {}", file, message);
}

vosk_core::Result<ModelLoader>
ModelLoader::create(std::shared_ptr<const vfr::VirtualFilesystem> vfs,
                    std::shared_ptr<const vosk_data::CharacterMotionDatabase> character_motion_database,
                    std::shared_ptr<const vosk_data::EffectDatabase> effect_database,
                    std::shared_ptr<const vosk_data::ItemDatabase> item_database,
                    std::shared_ptr<const vosk_data::NpcDatabase> npc_database,
                    engine::Handle<engine::Image> trail_texture, engine::Handle<engine::Image> specular_texture) {
    ModelLoader loader;
    const auto& fs = *vfs;
    // The tables point at fields of the local `loader`, so they may be used only while it stays in
    // place, before the return.
    const std::pair<const char*, vfr::ZmdFile*> skeletons[] = {
        {"3DDATA/AVATAR/MALE.ZMD", &loader.skeleton_male},
        {"3DDATA/AVATAR/FEMALE.ZMD", &loader.skeleton_female},
        {"3DDATA/PAT/CART/CART01.ZMD", &loader.skeleton_cart},
        {"3DDATA/PAT/CASTLEGEAR/CASTLEGEAR02/CASTLEGEAR02.ZMD", &loader.skeleton_castle_gear},
    };
    // The reads below address this table by position: 0 to 5 are the male lists, 6 to 11 the
    // female ones, 12 to 15 the face item, back and weapon lists, then 16 vehicles, 17 NPC parts
    // and 18 field items. Adding or moving an entry means adjusting those indices, or some list is
    // read into too late, twice or not at all.
    const std::pair<const char*, vfr::ZscFile*> lists[] = {
        {"3DDATA/AVATAR/LIST_MFACE.ZSC", &loader.face_male},    {"3DDATA/AVATAR/LIST_MHAIR.ZSC", &loader.hair_male},
        {"3DDATA/AVATAR/LIST_MCAP.ZSC", &loader.head_male},     {"3DDATA/AVATAR/LIST_MBODY.ZSC", &loader.body_male},
        {"3DDATA/AVATAR/LIST_MARMS.ZSC", &loader.hands_male},   {"3DDATA/AVATAR/LIST_MFOOT.ZSC", &loader.feet_male},
        {"3DDATA/AVATAR/LIST_WFACE.ZSC", &loader.face_female},  {"3DDATA/AVATAR/LIST_WHAIR.ZSC", &loader.hair_female},
        {"3DDATA/AVATAR/LIST_WCAP.ZSC", &loader.head_female},   {"3DDATA/AVATAR/LIST_WBODY.ZSC", &loader.body_female},
        {"3DDATA/AVATAR/LIST_WARMS.ZSC", &loader.hands_female}, {"3DDATA/AVATAR/LIST_WFOOT.ZSC", &loader.feet_female},
        {"3DDATA/AVATAR/LIST_FACEIEM.ZSC", &loader.face_item},  {"3DDATA/AVATAR/LIST_BACK.ZSC", &loader.back},
        {"3DDATA/WEAPON/LIST_WEAPON.ZSC", &loader.weapon},      {"3DDATA/WEAPON/LIST_SUBWPN.ZSC", &loader.sub_weapon},
        {"3DDATA/PAT/LIST_PAT.ZSC", &loader.vehicle},           {"3DDATA/NPC/PART_NPC.ZSC", &loader.npc_parts},
        {"3DDATA/ITEM/LIST_FIELDITEM.ZSC", &loader.field_item},
    };
    // The reads switch between the two tables to keep the field order of the header, which decides
    // whose error is returned when several files are missing.
    VOSK_CHECK(read_into(fs, skeletons[0].first, *skeletons[0].second));
    for (std::size_t i = 0; i < 6; ++i) {
        VOSK_CHECK(read_into(fs, lists[i].first, *lists[i].second));
    }
    VOSK_CHECK(read_into(fs, skeletons[1].first, *skeletons[1].second));
    for (std::size_t i = 6; i < 16; ++i) {
        VOSK_CHECK(read_into(fs, lists[i].first, *lists[i].second));
    }
    VOSK_CHECK(read_into(fs, skeletons[2].first, *skeletons[2].second));
    VOSK_CHECK(read_into(fs, skeletons[3].first, *skeletons[3].second));
    VOSK_CHECK(read_into(fs, lists[16].first, *lists[16].second));
    VOSK_CHECK(read_into(fs, "3DDATA/NPC/LIST_NPC.CHR", loader.npc_chr));
    VOSK_CHECK(read_into(fs, lists[17].first, *lists[17].second));
    VOSK_CHECK(read_into(fs, lists[18].first, *lists[18].second));
    // Faults are checked only after all reads have succeeded, so a failed creation logs none of
    // them.
    for (const auto& [path, skeleton] : skeletons) {
        if (const auto fault = skeleton_fault(*skeleton)) {
            loader.warn_once(path, *fault);
        }
    }
    for (const auto& [path, list] : lists) {
        if (const auto fault = model_list_fault(*list)) {
            loader.warn_once(path, *fault);
        }
    }
    // `fs` refers to the object, not to the parameter, and is no longer needed here, so the
    // pointers can be moved into the loader.
    loader.vfs = std::move(vfs);
    loader.character_motion_database = std::move(character_motion_database);
    loader.effect_database = std::move(effect_database);
    loader.item_database = std::move(item_database);
    loader.npc_database = std::move(npc_database);
    loader.trail_texture = std::move(trail_texture);
    loader.specular_texture = std::move(specular_texture);
    return loader;
}

} // namespace vosk_client
