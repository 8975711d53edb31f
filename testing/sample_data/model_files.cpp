#include "testing/sample_data/model_files.hpp"

#include "testing/files/zmd_writer.hpp"
#include "testing/files/zsc_writer.hpp"
#include "testing/sample_data/image_files.hpp"

namespace vosk_testing_sample_data {

namespace {

constexpr const char* skeleton_paths[] = {
    "3DDATA/AVATAR/MALE.ZMD",         "3DDATA/AVATAR/FEMALE.ZMD",
    "3DDATA/PAT/CART/CART01.ZMD",     "3DDATA/PAT/CASTLEGEAR/CASTLEGEAR02/CASTLEGEAR02.ZMD",
    "3DDATA/NPC/SAMPLE/SKELETON.ZMD",
};

constexpr const char* model_list_paths[] = {
    "3DDATA/AVATAR/LIST_MFACE.ZSC",   "3DDATA/AVATAR/LIST_MHAIR.ZSC", "3DDATA/AVATAR/LIST_MCAP.ZSC",
    "3DDATA/AVATAR/LIST_MBODY.ZSC",   "3DDATA/AVATAR/LIST_MARMS.ZSC", "3DDATA/AVATAR/LIST_MFOOT.ZSC",
    "3DDATA/AVATAR/LIST_WFACE.ZSC",   "3DDATA/AVATAR/LIST_WHAIR.ZSC", "3DDATA/AVATAR/LIST_WCAP.ZSC",
    "3DDATA/AVATAR/LIST_WBODY.ZSC",   "3DDATA/AVATAR/LIST_WARMS.ZSC", "3DDATA/AVATAR/LIST_WFOOT.ZSC",
    "3DDATA/AVATAR/LIST_FACEIEM.ZSC", "3DDATA/AVATAR/LIST_BACK.ZSC",  "3DDATA/WEAPON/LIST_WEAPON.ZSC",
    "3DDATA/WEAPON/LIST_SUBWPN.ZSC",  "3DDATA/PAT/LIST_PAT.ZSC",      "3DDATA/NPC/PART_NPC.ZSC",
    "3DDATA/ITEM/LIST_FIELDITEM.ZSC",
};

// A root bone (its own parent) with one dummy bone above it.
vosk_file_readers::ZmdFile one_bone_skeleton() {
    vosk_file_readers::ZmdFile skeleton;
    skeleton.bones.push_back(vosk_file_readers::ZmdBone{});
    vosk_file_readers::ZmdBone dummy;
    dummy.position = {0.0f, 0.0f, 100.0f};
    skeleton.dummy_bones.push_back(dummy);
    return skeleton;
}

} // namespace

vosk_testing_files::Bytes grey_dds() {
    return sample_dds(4, {132, 130, 132, 255});
}

void add_model_files(SampleDataTree& tree) {
    const auto skeleton = vosk_testing_files::write_zmd(one_bone_skeleton());
    for (const char* path : skeleton_paths) {
        tree.files[path] = skeleton;
    }
    const auto empty_list = vosk_testing_files::write_zsc({});
    for (const char* path : model_list_paths) {
        tree.files[path] = empty_list;
    }
}

} // namespace vosk_testing_sample_data
