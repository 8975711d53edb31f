// Every database that start-up loads, built in start-up's order from the generated data tree.

#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "vosk-data-zarn/src/animation_event_flags.hpp"
#include "vosk-data-zarn/src/character_motion_database.hpp"
#include "vosk-data-zarn/src/data_decoder.hpp"
#include "vosk-data-zarn/src/effect_database.hpp"
#include "vosk-data-zarn/src/item_database.hpp"
#include "vosk-data-zarn/src/job_class_database.hpp"
#include "vosk-data-zarn/src/npc_database.hpp"
#include "vosk-data-zarn/src/quest_database.hpp"
#include "vosk-data-zarn/src/skill_database.hpp"
#include "vosk-data-zarn/src/skybox_database.hpp"
#include "vosk-data-zarn/src/sound_database.hpp"
#include "vosk-data-zarn/src/status_effect_database.hpp"
#include "vosk-data-zarn/src/zone_list.hpp"
#include "vosk-data-zarn/tests/test_data.hpp"
#include "vosk-data/src/client_strings.hpp"
#include "vosk-game-zarn/src/ability_value_calculator.hpp"

namespace {

using vosk_data_zarn_test::TestData;

// The start-up sequence; the message of the first builder that fails.
std::optional<std::string> load_in_start_up_order(const vosk_file_readers::VirtualFilesystem& vfs) {
    namespace z = vosk_data_zarn;
    // The strings come first because the item, NPC, skill, zone, client string, job class, quest
    // and status effect builders take them as an argument. Items, NPCs and skills are also kept in
    // variables, since the ability value calculator needs all three.
    const auto strings = z::get_string_database(vfs, 1);
    if (!strings) {
        return "Failed to load string database";
    }
    const auto items = z::get_item_database(vfs, *strings);
    if (!items) {
        return "Failed to load item database";
    }
    const auto npcs = z::get_npc_database(vfs, *strings, {.load_frame_data = false});
    if (!npcs) {
        return "Failed to load npc database";
    }
    const auto skills = z::get_skill_database(vfs, *strings);
    if (!skills) {
        return "Failed to load skill database";
    }
    // No later step takes the motion database, so the result is tested and dropped; the zone,
    // sound and later databases are treated the same way.
    if (!z::get_character_motion_database(vfs, {.load_frame_data = false})) {
        return "Failed to load character motion list";
    }
    if (!z::get_zone_list(vfs, *strings)) {
        return "Failed to load zone list";
    }
    if (!z::get_sound_database(vfs)) {
        return "Failed to load sound database";
    }
    (void)vosk_game_zarn::get_ability_value_calculator(*items, *skills, *npcs);
    (void)z::get_animation_event_flags();
    // Client strings are made from the string database and not from the file system, so the table
    // of removed files below has no row for this message.
    if (!vosk_data::get_client_strings(*strings)) {
        return "Failed to load client strings";
    }
    (void)z::get_data_decoder();
    if (!z::get_effect_database(vfs)) {
        return "Failed to load effect database";
    }
    if (!z::get_job_class_database(vfs, *strings)) {
        return "Failed to load job class database";
    }
    if (!z::get_quest_database(vfs, *strings)) {
        return "Failed to load quest database";
    }
    if (!z::get_skybox_database(vfs)) {
        return "Failed to load skybox database";
    }
    if (!z::get_status_effect_database(vfs, *strings)) {
        return "Failed to load status effect database";
    }
    // An empty result means success here, the reverse of the builders' own results, so callers
    // compare with nullopt.
    return std::nullopt;
}

TEST(StartUpLoad, succeeds_on_the_generated_tree) {
    // Keep this object alive until the last use of data.vfs() below.
    const TestData data;
    EXPECT_EQ(load_in_start_up_order(data.vfs()), std::nullopt);

    // The generated rows are coherent across tables.
    const auto strings = data.strings();
    // value() throws if the load failed, which ends the test before a missing database is used.
    // The default options apply here, while the start-up sequence turns frame data off.
    const auto npcs = vosk_data_zarn::get_npc_database(data.vfs(), strings, {}).value();
    EXPECT_EQ(npcs->get_npc(vosk_data::NpcId(1))->name, "Villager 1");
    EXPECT_FALSE(npcs->get_npc(vosk_data::NpcId(1))->motions.empty());
    EXPECT_FALSE(npcs->store_tabs.empty());
    const auto quests = vosk_data_zarn::get_quest_database(data.vfs(), strings).value();
    // NPC and quest tables meet through the hash of a name: the trigger name in the row of NPC 1
    // must lead to a trigger in the quest database.
    EXPECT_TRUE(quests->get_trigger_by_hash(
        vosk_data::QuestTriggerHash::from(npcs->get_npc(vosk_data::NpcId(1))->quest_trigger_name)));
    const auto zones = vosk_data_zarn::get_zone_list(data.vfs(), strings).value();
    EXPECT_EQ(zones->get_zone(vosk_data::ZoneId(1))->name, "Quiet Valley");
    // The calculator gets the same npcs object that the last check reads, so both levels come from
    // one table.
    const auto calculator = vosk_game_zarn::get_ability_value_calculator(
        vosk_data_zarn::get_item_database(data.vfs(), strings).value(),
        vosk_data_zarn::get_skill_database(data.vfs(), strings).value(), npcs);
    const auto monster = calculator->calculate_npc(vosk_data::NpcId(2), {}, std::nullopt, std::nullopt);
    // This must be an ASSERT, because the next line dereferences monster.
    ASSERT_TRUE(monster);
    EXPECT_EQ(monster->level, npcs->get_npc(vosk_data::NpcId(2))->level);
}

TEST(StartUpLoad, a_missing_table_stops_it_with_its_builders_message) {
    // Pairs a file with the message of the builder that needs it. As loading stops at the first
    // failure, a match also shows that the builders ahead of it do without that file; reordering
    // the sequence, or reading a file in an earlier builder, can change the message. Two files
    // lead to the NPC message, and LIST_ZONE_S.STL stops the string database, not the zone list.
    const std::pair<const char*, const char*> cases[] = {
        {"3DDATA/STB/LIST_ZONE_S.STL", "Failed to load string database"},
        {"3DDATA/STB/LIST_WEAPON.STB", "Failed to load item database"},
        {"3DDATA/NPC/LIST_NPC.CHR", "Failed to load npc database"},
        {"3DDATA/STB/LIST_SELL.STB", "Failed to load npc database"},
        {"3DDATA/STB/LIST_SKILL.STB", "Failed to load skill database"},
        {"3DDATA/STB/FILE_MOTION.STB", "Failed to load character motion list"},
        {"3DDATA/STB/LIST_ZONE.STB", "Failed to load zone list"},
        {"3DDATA/STB/FILE_SOUND.STB", "Failed to load sound database"},
        {"3DDATA/STB/LIST_EFFECT.STB", "Failed to load effect database"},
        {"3DDATA/STB/LIST_CLASS.STB", "Failed to load job class database"},
        {"3DDATA/STB/LIST_QUESTDATA.STB", "Failed to load quest database"},
        {"3DDATA/STB/LIST_SKY.STB", "Failed to load skybox database"},
        {"3DDATA/STB/LIST_STATUS.STB", "Failed to load status effect database"},
    };
    for (const auto& [path, message] : cases) {
        // A new tree for each row keeps the other files in place. In a shared tree the first
        // removal would stop the string database again and hide the later messages.
        TestData data;
        data.device().remove(path);
        // A load that succeeds returns nullopt, which differs from every message, so a file that
        // nobody needs fails its row too.
        EXPECT_EQ(load_in_start_up_order(data.vfs()), message) << path;
    }
}

} // namespace
