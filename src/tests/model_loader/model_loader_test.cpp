/*
 * Creates a ModelLoader from a generated file tree held in memory and checks which faults in the
 * files stop it and which only cause a warning. Tree builds the virtual filesystem and keeps a
 * pointer to its device, through which a test removes or replaces files before it calls create. A
 * missing or unreadable file must give an error that names it. Files that can be read but hold bad
 * references must still load, with one warning for each file.
 */
#include "src/model_loader/model_loader.hpp"

#include <gtest/gtest.h>

#include "testing/files/memory_device.hpp"
#include "testing/files/zmd_writer.hpp"
#include "testing/files/zsc_writer.hpp"
#include "testing/sample_data/sample_data.hpp"
#include "vosk-core/src/log.hpp"

namespace vosk_client {
namespace {

// Each path here is removed and damaged in turn by the test below. A file that create reads but
// this list lacks would go unchecked, so the two have to be kept in step.
constexpr const char* model_files[] = {
    "3DDATA/AVATAR/MALE.ZMD",         "3DDATA/AVATAR/LIST_MFACE.ZSC",
    "3DDATA/AVATAR/LIST_MHAIR.ZSC",   "3DDATA/AVATAR/LIST_MCAP.ZSC",
    "3DDATA/AVATAR/LIST_MBODY.ZSC",   "3DDATA/AVATAR/LIST_MARMS.ZSC",
    "3DDATA/AVATAR/LIST_MFOOT.ZSC",   "3DDATA/AVATAR/FEMALE.ZMD",
    "3DDATA/AVATAR/LIST_WFACE.ZSC",   "3DDATA/AVATAR/LIST_WHAIR.ZSC",
    "3DDATA/AVATAR/LIST_WCAP.ZSC",    "3DDATA/AVATAR/LIST_WBODY.ZSC",
    "3DDATA/AVATAR/LIST_WARMS.ZSC",   "3DDATA/AVATAR/LIST_WFOOT.ZSC",
    "3DDATA/AVATAR/LIST_FACEIEM.ZSC", "3DDATA/AVATAR/LIST_BACK.ZSC",
    "3DDATA/WEAPON/LIST_WEAPON.ZSC",  "3DDATA/WEAPON/LIST_SUBWPN.ZSC",
    "3DDATA/PAT/CART/CART01.ZMD",     "3DDATA/PAT/CASTLEGEAR/CASTLEGEAR02/CASTLEGEAR02.ZMD",
    "3DDATA/PAT/LIST_PAT.ZSC",        "3DDATA/NPC/LIST_NPC.CHR",
    "3DDATA/NPC/PART_NPC.ZSC",        "3DDATA/ITEM/LIST_FIELDITEM.ZSC",
};

// A fresh copy of the sample files behind a virtual filesystem. The filesystem owns the device, so
// the device pointer is valid only while the filesystem lives.
struct Tree {
    Tree() {
        auto owned = std::make_unique<vosk_testing_files::MemoryDevice>();
        // Generated once: every case starts from the same files.
        static const vosk_testing_sample_data::SampleDataTree generated =
            vosk_testing_sample_data::build_sample_data(vosk_testing_sample_data::SampleSize::Small);
        vosk_testing_sample_data::add_to_device(generated, *owned);
        // Taken before the move, which leaves owned empty. The device itself stays where it is, so
        // the pointer remains good.
        device = owned.get();
        std::vector<std::unique_ptr<vosk_file_readers::VirtualFilesystemDevice>> devices;
        devices.push_back(std::move(owned));
        vfs = std::make_shared<const vosk_file_readers::VirtualFilesystem>(std::move(devices));
    }
    // The six other arguments are left empty, as reading the model files succeeds without them.
    vosk_core::Result<ModelLoader> create() const { return ModelLoader::create(vfs, {}, {}, {}, {}, {}, {}); }

    vosk_testing_files::MemoryDevice* device = nullptr;
    std::shared_ptr<const vosk_file_readers::VirtualFilesystem> vfs;
};

TEST(ModelLoader, reads_every_file_of_the_generated_tree) {
    const Tree tree;
    const auto loader = tree.create();
    ASSERT_TRUE(loader) << loader.error().full_text();
    EXPECT_EQ(loader->vfs, tree.vfs);
    EXPECT_FALSE(loader->npc_chr.npcs.empty());
}

TEST(ModelLoader, a_missing_or_damaged_file_fails_naming_it) {
    for (const char* path : model_files) {
        for (const bool damaged : {false, true}) {
            // A new tree for each round, so exactly one file is faulty at a time and the error can
            // only be about that one.
            Tree tree;
            if (damaged) {
                // Replaces the file with a single byte, which is too short to be read as any of
                // these formats.
                tree.device->add(path, std::string_view("\x01"));
            } else {
                tree.device->remove(path);
            }
            const auto loader = tree.create();
            ASSERT_FALSE(loader) << path;
            EXPECT_NE(loader.error().full_text().find(path), std::string::npos) << loader.error().full_text();
        }
    }
}

TEST(ModelLoader, the_first_unreadable_file_in_order_decides_the_error) {
    Tree tree;
    // The later file is removed first, so the order of removal cannot be what picks FEMALE.ZMD for
    // the error.
    tree.device->remove("3DDATA/ITEM/LIST_FIELDITEM.ZSC");
    tree.device->remove("3DDATA/AVATAR/FEMALE.ZMD");
    const auto loader = tree.create();
    ASSERT_FALSE(loader);
    EXPECT_NE(loader.error().full_text().find("FEMALE.ZMD"), std::string::npos) << loader.error().full_text();
    EXPECT_EQ(loader.error().full_text().find("LIST_FIELDITEM"), std::string::npos);
}

TEST(ModelLoader, warns_once_per_faulty_skeleton_or_model_list) {
    Tree tree;
    vosk_file_readers::ZmdFile cyclic;
    // Bones 0 and 1 name each other as parent, and the dummy bone below names bone 5 of only two.
    // The skeleton thus has two faults but may cause just one warning.
    cyclic.bones = {vosk_file_readers::ZmdBone{1, {}, {}}, vosk_file_readers::ZmdBone{0, {}, {}}};
    cyclic.dummy_bones = {vosk_file_readers::ZmdBone{5, {}, {}}};
    tree.device->add("3DDATA/AVATAR/MALE.ZMD", vosk_testing_files::write_zmd(cyclic));
    vosk_file_readers::ZscFile list;
    list.meshes.emplace_back("A.ZMS");
    list.materials.emplace_back();
    vosk_file_readers::ZscObjectPart bad;
    // The list has one mesh, so 0 is the only valid id. The bad part is used twice to show that
    // warnings are counted by file and not by part.
    bad.mesh_id = 1;
    list.objects.push_back(vosk_file_readers::ZscObject{{bad, bad}, {}});
    tree.device->add("3DDATA/WEAPON/LIST_WEAPON.ZSC", vosk_testing_files::write_zsc(list));
    // Has to exist before create runs, or the warnings given while loading would be missed.
    const vosk_core::LogCapture logs;
    const auto loader = tree.create();
    ASSERT_TRUE(loader) << loader.error().full_text();
    EXPECT_EQ(logs.count("3DDATA/AVATAR/MALE.ZMD", spdlog::level::warn), 1u);
    EXPECT_EQ(logs.count("3DDATA/WEAPON/LIST_WEAPON.ZSC", spdlog::level::warn), 1u);
    // The path was already warned about during create, so a second call stays silent even though
    // its text is new.
    loader->warn_once("3DDATA/AVATAR/MALE.ZMD", "again");
    EXPECT_EQ(logs.count("again"), 0u);
}

} // namespace
} // namespace vosk_client
