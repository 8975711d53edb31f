#include "testing/sample_data/sample_data.hpp"

#include <filesystem>
#include <memory>

#include <gtest/gtest.h>

#include "vosk-data-zarn/src/character_motion_database.hpp"
#include "vosk-data-zarn/src/effect_database.hpp"
#include "vosk-data-zarn/src/item_database.hpp"
#include "vosk-data-zarn/src/skill_database.hpp"
#include "vosk-data-zarn/src/sound_database.hpp"
#include "vosk-data-zarn/src/status_effect_database.hpp"
#include "vosk-data-zarn/src/string_database.hpp"
#include "vosk-data/src/client_strings.hpp"
#include "vosk-file-readers/src/host_filesystem_device.hpp"

namespace {

using namespace vosk_testing_sample_data;

vosk_file_readers::VirtualFilesystem filesystem_of(const SampleDataTree& tree) {
    auto device = std::make_unique<vosk_testing_files::MemoryDevice>();
    add_to_device(tree, *device);
    std::vector<std::unique_ptr<vosk_file_readers::VirtualFilesystemDevice>> devices;
    devices.push_back(std::move(device));
    return vosk_file_readers::VirtualFilesystem(std::move(devices));
}

TEST(SampleData, every_database_builds_from_the_generated_tree) {
    for (const SampleSize size : {SampleSize::Small, SampleSize::Realistic}) {
        const auto vfs = filesystem_of(build_sample_data(size));
        const auto strings = vosk_data_zarn::get_string_database(vfs, 1);
        ASSERT_TRUE(strings) << strings.error().full_text();
        const auto items = vosk_data_zarn::get_item_database(vfs, *strings);
        ASSERT_TRUE(items) << items.error().full_text();
        const auto skills = vosk_data_zarn::get_skill_database(vfs, *strings);
        ASSERT_TRUE(skills) << skills.error().full_text();
        EXPECT_TRUE(vosk_data_zarn::get_character_motion_database(vfs, {.load_frame_data = true}));
        EXPECT_TRUE(vosk_data_zarn::get_sound_database(vfs));
        EXPECT_TRUE(vosk_data_zarn::get_effect_database(vfs));
        EXPECT_TRUE(vosk_data_zarn::get_status_effect_database(vfs, *strings));
        EXPECT_TRUE(vosk_data::get_client_strings(*strings));

        const auto* sword = (*items)->get_weapon_item(1);
        ASSERT_TRUE(sword);
        EXPECT_TRUE(sword->item_data.name.starts_with("Wooden Sword"));
        EXPECT_EQ((*items)->iter_items(vosk_data::ItemType::Vehicle).size(),
                  (*items)->list_size(vosk_data::ItemType::Vehicle) - 1);
        EXPECT_TRUE((*skills)->get_skill(vosk_data::SkillId(1)));
    }
}

TEST(SampleData, generation_is_deterministic_and_writes_a_loose_file_tree) {
    const SampleDataTree tree = build_sample_data(SampleSize::Small);
    EXPECT_EQ(tree.files, build_sample_data(SampleSize::Small).files);
    const auto out = std::filesystem::temp_directory_path() / "vosk_sample_data_test";
    std::filesystem::remove_all(out);
    ASSERT_TRUE(write_sample_data(tree, out));
    EXPECT_EQ(std::filesystem::file_size(out / "3DDATA/STB/LIST_WEAPON.STB"),
              tree.files.at("3DDATA/STB/LIST_WEAPON.STB").size());
    std::vector<std::unique_ptr<vosk_file_readers::VirtualFilesystemDevice>> devices;
    devices.push_back(std::make_unique<vosk_file_readers::HostFilesystemDevice>(out));
    const vosk_file_readers::VirtualFilesystem host(std::move(devices));
    EXPECT_TRUE(vosk_data_zarn::get_string_database(host, 1));
    std::filesystem::remove_all(out);
}

} // namespace
