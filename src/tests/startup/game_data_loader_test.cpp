/*
 * Builds the full set of game databases from a small generated file tree held in memory, then
 * checks the result, the reported error, the log and the hook. The load tests take a fresh
 * GeneratedTree, may remove or overwrite files through its device pointer, and then hand its vfs
 * to build_game_data_zarn. Such changes must come before that call, since the load reads the tree
 * as it finds it. The failure tests rest on one rule: steps have a fixed order, and the earliest
 * failing step supplies the message even if later ones fail too. The last test checks the
 * character slot transforms and needs no files.
 */
#include "src/startup/game_data_loader.hpp"

#include <vector>

#include <gtest/gtest.h>

#include "testing/files/memory_device.hpp"
#include "testing/sample_data/sample_data.hpp"
#include "vosk-core/src/log.hpp"
#include "vosk-data-zarn/src/item_database.hpp"
#include "vosk-data-zarn/src/string_database.hpp"

namespace vosk_client {
namespace {

// The small generated tree, whose files a test may remove before loading.
struct GeneratedTree {
    // Fills the device while it is still owned here, then notes its raw address before ownership
    // moves into the filesystem. Taking the address after the move would give null, because a
    // moved-from unique_ptr is empty.
    GeneratedTree() {
        auto owned = std::make_unique<vosk_testing_files::MemoryDevice>();
        vosk_testing_sample_data::add_to_device(
            vosk_testing_sample_data::build_sample_data(vosk_testing_sample_data::SampleSize::Small), *owned);
        device = owned.get();
        std::vector<std::unique_ptr<vosk_file_readers::VirtualFilesystemDevice>> devices;
        devices.push_back(std::move(owned));
        vfs = vosk_file_readers::VirtualFilesystem(std::move(devices));
    }
    // Not owned: it points at the device that vfs holds, so it may be used just as long as vfs
    // keeps that device. Tests change files through it after the filesystem has been built.
    vosk_testing_files::MemoryDevice* device = nullptr;
    vosk_file_readers::VirtualFilesystem vfs;
};

TEST(BuildGameDataZarn, builds_every_database_and_file_from_the_generated_tree) {
    const GeneratedTree tree;
    const auto data = build_game_data_zarn(tree.vfs);
    // The error is read here without a check because gtest evaluates the streamed text just when
    // the assertion fails, which is when an error exists.
    ASSERT_TRUE(data) << data.error().message();
    EXPECT_TRUE(data->string_database && data->item_database && data->npc_database && data->skill_database);
    EXPECT_TRUE(data->character_motion_list && data->zone_list && data->sound_database);
    EXPECT_TRUE(data->ability_value_calculator && data->animation_event_flags && data->client_strings);
    EXPECT_TRUE(data->data_decoder && data->effect_database && data->job_class_database && data->quest_database);
    EXPECT_TRUE(data->skybox_database && data->status_effect_database && data->event_language_table);
    EXPECT_TRUE(data->event_object_models && data->special_decoration_models && data->morph_object_table);
    // A non-null pointer would also pass for an empty table, so the contents are checked as well.
    EXPECT_FALSE(data->animation_event_flags->empty());
    // The generated rows are coherent across tables, and the calculator works over the databases it
    // was given.
    const auto* villager = data->npc_database->get_npc(vosk_data::NpcId(1));
    ASSERT_NE(villager, nullptr);
    EXPECT_EQ(villager->name, "Elder Maren");
    // Follows a link between two tables: the trigger name stored with the npc is hashed, and the
    // quest database must hold a trigger under that hash. Renaming the trigger on one side of the
    // generated data breaks this.
    EXPECT_TRUE(
        data->quest_database->get_trigger_by_hash(vosk_data::QuestTriggerHash::from(villager->quest_trigger_name)));
    EXPECT_EQ(data->zone_list->get_zone(vosk_data::ZoneId(1))->name, "Quiet Valley");
    const auto monster =
        data->ability_value_calculator->calculate_npc(vosk_data::NpcId(2), {}, std::nullopt, std::nullopt);
    ASSERT_TRUE(monster);
    EXPECT_EQ(monster->level, data->npc_database->get_npc(vosk_data::NpcId(2))->level);
}

TEST(BuildGameDataZarn, the_first_missing_file_decides_the_message) {
    // Several files can lead to one message: LIST_NPC.CHR and LIST_SELL.STB both belong to the npc
    // step. The last three entries are reported by their path instead of a database name.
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
        {"3DDATA/EVENT/ULNGTB_CON.LTB", "Failed to load event language file"},
        {"3DDATA/SPECIAL/EVENT_OBJECT.ZSC", "Failed to load 3DDATA/SPECIAL/EVENT_OBJECT.ZSC"},
        {"3DDATA/SPECIAL/LIST_DECO_SPECIAL.ZSC", "Failed to load 3DDATA/SPECIAL/LIST_DECO_SPECIAL.ZSC"},
        {"3DDATA/STB/LIST_MORPH_OBJECT.STB", "Failed to load 3DDATA/STB/LIST_MORPH_OBJECT.STB"},
    };
    for (const auto& [path, message] : cases) {
        // A new tree for every case keeps the removals apart; with a shared one, the string table
        // removed first would decide all the later messages.
        GeneratedTree tree;
        tree.device->remove(path);
        const auto data = build_game_data_zarn(tree.vfs);
        ASSERT_FALSE(data) << path;
        EXPECT_EQ(data.error().message(), message) << path;
        // The cause names what went wrong.
        EXPECT_NE(data.error().cause(), nullptr) << path;
    }
}

// A damaged file stops the load like a missing one, and the error names the file and what is wrong
// with it; quest files are the exception, each one that cannot be read is left out with a warning.
TEST(BuildGameDataZarn, a_damaged_file_stops_the_load_with_an_error_that_names_it) {
    // Empty leaves no bytes, CutInHalf ends the data early, and CountPlus128 leaves the length
    // alone but makes a count disagree with the data that follows it.
    enum class Damage { Empty, CutInHalf, CountPlus128 };
    struct Case {
        const char* path;
        Damage damage;
        std::size_t count_at; // the count's low byte, for CountPlus128
        // Null marks a case where the load must succeed and warn instead of failing.
        const char* message;
    };
    const Case cases[] = {
        {"3DDATA/STB/LIST_ZONE_S.STL", Damage::CutInHalf, 0, "Failed to load string database"},
        {"3DDATA/STB/STR_CLAN.STL", Damage::CountPlus128, 7, "Failed to load string database"},
        {"3DDATA/STB/LIST_WEAPON.STB", Damage::Empty, 0, "Failed to load item database"},
        {"3DDATA/STB/LIST_WEAPON.STB", Damage::CountPlus128, 8, "Failed to load item database"},
        {"3DDATA/NPC/LIST_NPC.CHR", Damage::CutInHalf, 0, "Failed to load npc database"},
        {"3DDATA/STB/LIST_ZONE.STB", Damage::CountPlus128, 12, "Failed to load zone list"},
        {"3DDATA/STB/FILE_SOUND.STB", Damage::CutInHalf, 0, "Failed to load sound database"},
        {"3DDATA/SPECIAL/EVENT_OBJECT.ZSC", Damage::CutInHalf, 0, "Failed to load 3DDATA/SPECIAL/EVENT_OBJECT.ZSC"},
        {"3DDATA/STB/LIST_MORPH_OBJECT.STB", Damage::Empty, 0, "Failed to load 3DDATA/STB/LIST_MORPH_OBJECT.STB"},
        {"3DDATA/QUESTDATA/SAMPLE_00.QSD", Damage::CutInHalf, 0, nullptr},
    };
    const auto tree = vosk_testing_sample_data::build_sample_data(vosk_testing_sample_data::SampleSize::Small);
    for (const Case& c : cases) {
        // A copy, so the damage done for one case does not reach the next case that uses the same
        // path; LIST_WEAPON.STB appears twice.
        vosk_testing_files::Bytes bytes = tree.files.at(c.path);
        switch (c.damage) {
        case Damage::Empty:
            bytes.clear();
            break;
        case Damage::CutInHalf:
            bytes.resize(bytes.size() / 2);
            break;
        case Damage::CountPlus128:
            // Flips the top bit of the count's low byte, which adds 128 as long as that byte was
            // below 128: a count of 3 becomes 131. From 128 up it would subtract instead, so the
            // chosen count has to be small. An offset past the end throws, because at() checks the
            // range.
            bytes.at(c.count_at) ^= 0x80;
            break;
        }
        GeneratedTree generated;
        // Puts the damaged bytes under the path the generated file already has, so the load meets
        // them in its place.
        generated.device->add(c.path, bytes);
        // Starts after the tree is ready and lasts for this one case, so the warning count below
        // covers a single load.
        const vosk_core::LogCapture log;
        const auto data = build_game_data_zarn(generated.vfs);
        const std::string read_error = fmt::format("Failed to read {}: ", c.path);
        // For the quest script, success alone would not show that the damage was noticed, so
        // exactly one warning naming the file is required too. The continue skips the checks meant
        // for failed loads.
        if (c.message == nullptr) {
            ASSERT_TRUE(data) << c.path << ": " << data.error().full_text();
            EXPECT_EQ(log.count(read_error, spdlog::level::warn), 1u) << c.path;
            continue;
        }
        ASSERT_FALSE(data) << c.path;
        EXPECT_EQ(data.error().message(), c.message) << c.path;
        // message() is compared whole and holds just the step's text, so the file name has to come
        // from the cause, which full_text() includes.
        EXPECT_NE(data.error().full_text().find(read_error), std::string::npos) << data.error().full_text();
    }
}

TEST(BuildGameDataZarn, of_several_failing_steps_the_first_in_order_decides_and_the_hook_waits_for_sounds) {
    // The steps after the strings are built side by side: whichever finishes first, the order of
    // the steps decides, and the hook sees every database up to the sounds.
    struct Case {
        // The files are listed out of step order on purpose of the check: the message must follow
        // the order of the steps, not the order of removal.
        std::vector<const char*> removed;
        const char* message;
        bool hook_runs;
    };
    // In the first case the item step comes before the status and morph steps, so its message is
    // used, and the hook, which needs the items, does not run. In the second the zone list comes
    // before the sounds, and both are needed by the hook. In the third both failures lie after the
    // sounds, so the hook runs although the load as a whole fails.
    const Case cases[] = {
        {{"3DDATA/STB/LIST_MORPH_OBJECT.STB", "3DDATA/STB/LIST_STATUS.STB", "3DDATA/STB/LIST_WEAPON.STB"},
         "Failed to load item database",
         false},
        {{"3DDATA/STB/FILE_SOUND.STB", "3DDATA/STB/LIST_ZONE.STB"}, "Failed to load zone list", false},
        {{"3DDATA/STB/LIST_MORPH_OBJECT.STB", "3DDATA/STB/LIST_EFFECT.STB"}, "Failed to load effect database", true},
    };
    for (const Case& c : cases) {
        GeneratedTree tree;
        for (const char* path : c.removed) {
            tree.device->remove(path);
        }
        bool hook_ran = false;
        // The hook receives the partly built data by const reference. Its checks stop at the
        // sounds, since later databases are not promised at this point.
        const auto data = build_game_data_zarn(tree.vfs, [&](const GameData& so_far) {
            hook_ran = true;
            EXPECT_TRUE(so_far.item_database && so_far.npc_database && so_far.skill_database);
            EXPECT_TRUE(so_far.character_motion_list && so_far.zone_list && so_far.sound_database);
        });
        ASSERT_FALSE(data) << c.message;
        EXPECT_EQ(data.error().message(), c.message);
        EXPECT_EQ(hook_ran, c.hook_runs) << c.message;
    }
}

// Every target at debug level while it exists: the steps' "Loaded …" lines are debug lines.
struct DebugLogs {
    DebugLogs() { vosk_core::set_default_log_level(spdlog::level::debug); }
    // Sets info as a fixed value and does not restore what was there before, so nesting two of
    // these would end the debug level when the inner one goes.
    ~DebugLogs() { vosk_core::set_default_log_level(spdlog::level::info); }
    // Not copyable, because the destructor of a copy would put the level back while the first
    // object is still meant to hold it at debug.
    DebugLogs(const DebugLogs&) = delete;
    DebugLogs& operator=(const DebugLogs&) = delete;
};

// Joins target and text into one string per line, so two captures can be compared with a plain
// vector comparison that covers both content and order.
std::vector<std::string> lines_of(const vosk_core::LogCapture& log) {
    std::vector<std::string> out;
    for (const vosk_core::CapturedLine& line : log.lines()) {
        out.push_back(line.target + ": " + line.text);
    }
    return out;
}

TEST(BuildGameDataZarn, the_steps_log_in_start_up_order_and_a_step_after_the_first_failing_one_logs_nothing) {
    // Declared outside the inner block because the second half of the test also compares debug
    // lines.
    const DebugLogs debug;
    // The steps run side by side, but their lines come in start-up's order.
    {
        const GeneratedTree tree;
        const vosk_core::LogCapture log;
        ASSERT_TRUE(build_game_data_zarn(tree.vfs));
        std::vector<std::string> targets;
        for (const vosk_core::CapturedLine& line : log.lines()) {
            // Collapses neighbouring lines of one target into a single entry. A target that comes
            // back later is added again, so lines in the order A, A, B, A give A, B, A, and
            // interleaved steps fail the comparison below.
            if (targets.empty() || targets.back() != line.target) {
                targets.push_back(line.target);
            }
        }
        const std::vector<std::string> in_order = {
            "vosk_data_zarn::string_database",
            "vosk_data_zarn::item_database",
            "vosk_data_zarn::npc_database",
            "vosk_data_zarn::skill_database",
            "vosk_data_zarn::character_motion_database",
            "vosk_data_zarn::zone_database",
            "vosk_data_zarn::sound_database",
            "vosk_data_zarn::effect_database",
            "vosk_data_zarn::job_class_database",
            "vosk_data_zarn::quest_database",
            "vosk_data_zarn::skybox_database",
            "vosk_data_zarn::status_effect_database",
        };
        EXPECT_EQ(targets, in_order);
    }
    // The third table is damaged: the log holds what the string and item steps log when run alone, and nothing of the
    // steps after it, although they ran; the third step's error is the one reported.
    GeneratedTree tree;
    // Three bytes stand in for the npc file. The string and item steps do not depend on it, so
    // they still succeed and log.
    tree.device->add("3DDATA/NPC/LIST_NPC.CHR", {0x01, 0x02, 0x03});
    std::vector<std::string> first_two;
    {
        // The expected lines are recorded from real runs of the two steps rather than written out,
        // so a change in their wording does not break the test. The block ends this capture before
        // the next begins.
        const vosk_core::LogCapture alone;
        const auto strings = vosk_data_zarn::get_string_database(tree.vfs, 1);
        ASSERT_TRUE(strings);
        ASSERT_TRUE(vosk_data_zarn::get_item_database(tree.vfs, *strings));
        first_two = lines_of(alone);
    }
    // Guards the final comparison: if debug lines were switched off, both lists could be empty and
    // would match without proving anything.
    ASSERT_EQ(first_two.size(), 2u);
    const vosk_core::LogCapture log;
    const auto data = build_game_data_zarn(tree.vfs);
    ASSERT_FALSE(data);
    EXPECT_EQ(data.error().message(), "Failed to load npc database");
    EXPECT_EQ(lines_of(log), first_two);
}

TEST(BuildGameDataZarn, places_the_five_character_slots) {
    // The slots mirror each other around x = 5200: the outer pair lies 5 to either side at z =
    // -5205, the next pair 2.7 to either side at z = -5206.53, and the middle one at z = -5207.07.
    // Height, rotation and scale are the same for all.
    const auto slots = character_slot_transforms();
    const float xs[] = {5205.0f, 5202.7f, 5200.0f, 5197.3f, 5195.0f};
    const float zs[] = {-5205.0f, -5206.53f, -5207.07f, -5206.53f, -5205.0f};
    for (std::size_t i = 0; i < slots.size(); ++i) {
        EXPECT_EQ(slots[i].translation, engine::Vec3(xs[i], 1.0f, zs[i])) << i;
        EXPECT_EQ(slots[i].rotation, engine::Quat(0.0f, 0.0f, 1.0f, 0.0f)) << i;
        EXPECT_EQ(slots[i].scale, engine::Vec3(1.5f)) << i;
    }
}

} // namespace
} // namespace vosk_client
