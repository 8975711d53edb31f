/*
 * Builds a ModelLoader by reading a fixed set of skeletons, model lists and the NPC table from the
 * virtual filesystem. create reads each file straight into its member through read_into, and only
 * after the last read does it take over the databases and texture handles. A failed read returns
 * at once and drops the partly filled loader, so the caller gets either a complete loader or an
 * error.
 */
#include "src/model_loader.hpp"

#include <utility>

namespace vosk_client {

namespace {

// The type of out selects the parser: skeleton_male is a ZmdFile, so File is deduced as ZmdFile.
// The extension in path plays no part here, so each call must pair a path with a member of the
// matching type.
template <class File>
vosk_core::Result<void> read_into(const vosk_file_readers::VirtualFilesystem& vfs, const char* path, File& out) {
    VOSK_TRY(out, vfs.read_file<File>(vosk_file_readers::VfsPath(path)));
    return {};
}

} // namespace

vosk_core::Result<ModelLoader>
ModelLoader::create(std::shared_ptr<const vosk_file_readers::VirtualFilesystem> vfs,
                    std::shared_ptr<const vosk_data::CharacterMotionDatabase> character_motion_database,
                    std::shared_ptr<const vosk_data::EffectDatabase> effect_database,
                    std::shared_ptr<const vosk_data::ItemDatabase> item_database,
                    std::shared_ptr<const vosk_data::NpcDatabase> npc_database,
                    engine::Handle<engine::Image> trail_texture, engine::Handle<engine::Image> specular_texture) {
    ModelLoader loader;
    // Dereferenced without a check, so vfs must not be null. The reads finish before the pointer
    // is moved into loader.
    const auto& fs = *vfs;
    VOSK_CHECK(read_into(fs, "3DDATA/AVATAR/MALE.ZMD", loader.skeleton_male));
    VOSK_CHECK(read_into(fs, "3DDATA/AVATAR/LIST_MFACE.ZSC", loader.face_male));
    VOSK_CHECK(read_into(fs, "3DDATA/AVATAR/LIST_MHAIR.ZSC", loader.hair_male));
    VOSK_CHECK(read_into(fs, "3DDATA/AVATAR/LIST_MCAP.ZSC", loader.head_male));
    VOSK_CHECK(read_into(fs, "3DDATA/AVATAR/LIST_MBODY.ZSC", loader.body_male));
    VOSK_CHECK(read_into(fs, "3DDATA/AVATAR/LIST_MARMS.ZSC", loader.hands_male));
    VOSK_CHECK(read_into(fs, "3DDATA/AVATAR/LIST_MFOOT.ZSC", loader.feet_male));
    VOSK_CHECK(read_into(fs, "3DDATA/AVATAR/FEMALE.ZMD", loader.skeleton_female));
    VOSK_CHECK(read_into(fs, "3DDATA/AVATAR/LIST_WFACE.ZSC", loader.face_female));
    VOSK_CHECK(read_into(fs, "3DDATA/AVATAR/LIST_WHAIR.ZSC", loader.hair_female));
    VOSK_CHECK(read_into(fs, "3DDATA/AVATAR/LIST_WCAP.ZSC", loader.head_female));
    VOSK_CHECK(read_into(fs, "3DDATA/AVATAR/LIST_WBODY.ZSC", loader.body_female));
    VOSK_CHECK(read_into(fs, "3DDATA/AVATAR/LIST_WARMS.ZSC", loader.hands_female));
    VOSK_CHECK(read_into(fs, "3DDATA/AVATAR/LIST_WFOOT.ZSC", loader.feet_female));
    // Face items, back items and both weapon lists are read once and serve both genders, unlike
    // the pairs above; character_model_list returns them whatever the gender.
    VOSK_CHECK(read_into(fs, "3DDATA/AVATAR/LIST_FACEIEM.ZSC", loader.face_item));
    VOSK_CHECK(read_into(fs, "3DDATA/AVATAR/LIST_BACK.ZSC", loader.back));
    VOSK_CHECK(read_into(fs, "3DDATA/WEAPON/LIST_WEAPON.ZSC", loader.weapon));
    VOSK_CHECK(read_into(fs, "3DDATA/WEAPON/LIST_SUBWPN.ZSC", loader.sub_weapon));
    VOSK_CHECK(read_into(fs, "3DDATA/PAT/CART/CART01.ZMD", loader.skeleton_cart));
    VOSK_CHECK(read_into(fs, "3DDATA/PAT/CASTLEGEAR/CASTLEGEAR02/CASTLEGEAR02.ZMD", loader.skeleton_castle_gear));
    VOSK_CHECK(read_into(fs, "3DDATA/PAT/LIST_PAT.ZSC", loader.vehicle));
    VOSK_CHECK(read_into(fs, "3DDATA/NPC/LIST_NPC.CHR", loader.npc_chr));
    VOSK_CHECK(read_into(fs, "3DDATA/NPC/PART_NPC.ZSC", loader.npc_parts));
    VOSK_CHECK(read_into(fs, "3DDATA/ITEM/LIST_FIELDITEM.ZSC", loader.field_item));
    // The parameters are taken by value, so these moves pass on the shares that create already
    // holds.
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
