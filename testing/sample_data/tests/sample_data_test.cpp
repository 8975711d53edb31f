/*
 * Runs the generated sample tree through the game's own database builders. The tree is placed in
 * an in-memory device behind a virtual filesystem, from which the string database is built first
 * because the item, skill, status effect and NPC databases take it as an argument. One test also
 * writes the tree to disk and reads it back through a host device. The remaining tests judge the
 * texts: NPC names and the fixed client strings.
 */
#include "testing/sample_data/sample_data.hpp"

#include <filesystem>
#include <memory>
#include <set>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "vosk-data-zarn/src/character_motion_database.hpp"
#include "vosk-data-zarn/src/effect_database.hpp"
#include "vosk-data-zarn/src/item_database.hpp"
#include "vosk-data-zarn/src/npc_database.hpp"
#include "vosk-data-zarn/src/skill_database.hpp"
#include "vosk-data-zarn/src/sound_database.hpp"
#include "vosk-data-zarn/src/status_effect_database.hpp"
#include "vosk-data-zarn/src/string_database.hpp"
#include "vosk-data/src/client_strings.hpp"
#include "vosk-file-readers/src/host_filesystem_device.hpp"

namespace {

using namespace vosk_testing_sample_data;

// Wraps the tree in a filesystem with a single memory device. Ownership passes from the local
// pointer to the vector and then to the filesystem, so the device must be filled before the first
// move, which leaves the pointer null.
vosk_file_readers::VirtualFilesystem filesystem_of(const SampleDataTree& tree) {
    auto device = std::make_unique<vosk_testing_files::MemoryDevice>();
    add_to_device(tree, *device);
    std::vector<std::unique_ptr<vosk_file_readers::VirtualFilesystemDevice>> devices;
    devices.push_back(std::move(device));
    return vosk_file_readers::VirtualFilesystem(std::move(devices));
}

TEST(SampleData, every_database_builds_from_the_generated_tree) {
    // Both sizes go through the same checks, so the expectations below must hold whatever the
    // number of generated rows.
    for (const SampleSize size : {SampleSize::Small, SampleSize::Realistic}) {
        const auto vfs = filesystem_of(build_sample_data(size));
        // This has to succeed before anything else: the result is dereferenced in the calls below,
        // which is why it is asserted and not merely expected.
        const auto strings = vosk_data_zarn::get_string_database(vfs, 1);
        ASSERT_TRUE(strings) << strings.error().full_text();
        const auto items = vosk_data_zarn::get_item_database(vfs, *strings);
        ASSERT_TRUE(items) << items.error().full_text();
        const auto skills = vosk_data_zarn::get_skill_database(vfs, *strings);
        ASSERT_TRUE(skills) << skills.error().full_text();
        // Frame data is requested so that the motion files themselves are involved and not only
        // the tables that list them.
        EXPECT_TRUE(vosk_data_zarn::get_character_motion_database(vfs, {.load_frame_data = true}));
        EXPECT_TRUE(vosk_data_zarn::get_sound_database(vfs));
        EXPECT_TRUE(vosk_data_zarn::get_effect_database(vfs));
        EXPECT_TRUE(vosk_data_zarn::get_status_effect_database(vfs, *strings));
        EXPECT_TRUE(vosk_data::get_client_strings(*strings));

        const auto* sword = (*items)->get_weapon_item(1);
        ASSERT_TRUE(sword);
        // Only the beginning of the name is fixed, so the generator may append to it.
        EXPECT_TRUE(sword->item_data.name.starts_with("Wooden Sword"));
        // The list size is one more than the number of items that exist. With a size of 10 the
        // iteration must give 9, so a second row without an item would fail here.
        EXPECT_EQ((*items)->iter_items(vosk_data::ItemType::Vehicle).size(),
                  (*items)->list_size(vosk_data::ItemType::Vehicle) - 1);
        EXPECT_TRUE((*skills)->get_skill(vosk_data::SkillId(1)));
    }
}

TEST(SampleData, generation_is_deterministic_and_writes_a_loose_file_tree) {
    const SampleDataTree tree = build_sample_data(SampleSize::Small);
    // A second build must give the same paths with the same bytes; anything drawn from the clock
    // or an unseeded random source would show up here.
    EXPECT_EQ(tree.files, build_sample_data(SampleSize::Small).files);
    const auto out = std::filesystem::temp_directory_path() / "vosk_sample_data_test";
    // The folder has a fixed name, and a failed assertion below returns before the cleanup at the
    // end, so leftovers of an earlier run are removed first. A folder that does not exist is no
    // error for remove_all.
    std::filesystem::remove_all(out);
    ASSERT_TRUE(write_sample_data(tree, out));
    // Equal sizes show that the binary file reached the disk complete and without line-end
    // conversion.
    EXPECT_EQ(std::filesystem::file_size(out / "3DDATA/STB/LIST_WEAPON.STB"),
              tree.files.at("3DDATA/STB/LIST_WEAPON.STB").size());
    std::vector<std::unique_ptr<vosk_file_readers::VirtualFilesystemDevice>> devices;
    devices.push_back(std::make_unique<vosk_file_readers::HostFilesystemDevice>(out));
    const vosk_file_readers::VirtualFilesystem host(std::move(devices));
    // Building a database from the written folder shows that the tree's paths also resolve on the
    // host filesystem.
    EXPECT_TRUE(vosk_data_zarn::get_string_database(host, 1));
    std::filesystem::remove_all(out);
}

// Monsters (the rows with an AI) are named as monsters and villagers as villagers: no word of a
// monster's name is in a villager's, and the two villagers and three monsters the local servers
// place near the start have five names.
TEST(SampleData, monsters_and_villagers_are_named_apart) {
    for (const SampleSize size : {SampleSize::Small, SampleSize::Realistic}) {
        const auto vfs = filesystem_of(build_sample_data(size));
        const auto strings = vosk_data_zarn::get_string_database(vfs, 1);
        ASSERT_TRUE(strings);
        const auto npcs = vosk_data_zarn::get_npc_database(vfs, *strings, {});
        ASSERT_TRUE(npcs) << npcs.error().full_text();
        std::set<std::string> monster_words;
        std::set<std::string> villager_words;
        for (const vosk_data::NpcData* npc : (*npcs)->iter()) {
            ASSERT_FALSE(npc->name.empty()) << npc->id.get();
            std::istringstream words{std::string(npc->name)};
            for (std::string word; words >> word;) {
                (npc->ai_file_index != 0 ? monster_words : villager_words).insert(word);
            }
        }
        // The comparison waits until both sets are complete, because a villager may come after a
        // monster that shares a word with it.
        for (const std::string& word : monster_words) {
            EXPECT_FALSE(villager_words.contains(word)) << word;
        }
        std::set<std::string_view> near_the_start;
        // The set holds views and copies no text, so the databases must stay alive while it is
        // used. A repeated name would leave fewer than five entries.
        for (const std::uint16_t id : {1, 2, 3, 4, 6}) {
            near_the_start.insert((*npcs)->get_npc(vosk_data::NpcId(id))->name);
        }
        EXPECT_EQ(near_the_start.size(), 5u);
    }
}

// Every fixed text the client takes from the general string table is a word or a sentence, none a
// numbered placeholder, and the quest-deletion question keeps the name's place.
TEST(SampleData, the_client_texts_are_words) {
    const auto vfs = filesystem_of(build_sample_data(SampleSize::Small));
    const auto strings = vosk_data_zarn::get_string_database(vfs, 1);
    ASSERT_TRUE(strings);
    const auto texts = vosk_data::get_client_strings(*strings);
    ASSERT_TRUE(texts);
    using C = vosk_data::ClientStrings;
    // The braced list holds pointers to members, which must all have one type for the loop to
    // compile; a field of another type needs a check of its own.
    for (const auto field :
         {&C::text_348, &C::text_315, &C::text_14,  &C::text_170,   &C::text_106, &C::text_434, &C::text_433,
          &C::text_125, &C::text_110, &C::text_436, &C::text_435,   &C::text_437, &C::text_171, &C::text_107,
          &C::text_430, &C::text_313, &C::text_80,  &C::text_81,    &C::text_82,  &C::text_83,  &C::text_309,
          &C::text_310, &C::text_319, &C::text_506, &C::text_323,   &C::text_34,  &C::text_514, &C::text_320,
          &C::text_321, &C::text_322, &C::text_516, &C::text_318,   &C::text_314, &C::text_272, &C::text_515,
          &C::text_316, &C::text_317, &C::text_307, &C::text_106_b, &C::text_344, &C::text_590, &C::text_44,
          &C::text_45,  &C::text_46,  &C::text_47,  &C::text_48,    &C::text_49,  &C::text_51,  &C::text_53,
          &C::text_54,  &C::text_56,  &C::text_57,  &C::text_58,    &C::text_59,  &C::text_60,  &C::text_61,
          &C::text_62,  &C::text_63,  &C::text_64,  &C::text_65,    &C::text_66,  &C::text_67,  &C::text_68,
          &C::text_69,  &C::text_70,  &C::text_71,  &C::text_72,    &C::text_77,  &C::text_98,  &C::text_78,
          &C::text_76,  &C::text_501}) {
        // The first star unwraps the result, the second follows the pointer inside it, and .*
        // picks the field.
        const std::string_view text = (**texts).*field;
        EXPECT_FALSE(text.empty());
        // A digit anywhere marks a placeholder: a text such as "Text 348" would fail, so real
        // sentences in these fields must do without digits too.
        EXPECT_EQ(text.find_first_of("0123456789"), std::string_view::npos) << text;
    }
    // The name has to land inside the sentence, before the question mark, so a table text without
    // its place for the name would fail.
    EXPECT_EQ((*texts)->quest_delete_confirm("First Steps"), "Delete the quest First Steps?");
}

} // namespace
