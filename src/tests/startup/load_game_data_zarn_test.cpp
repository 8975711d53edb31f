/*
 * Runs start-up on a generated data tree and checks the stage that loads the game data: it inserts
 * GameData and a sound cache sized from the sound table, and registers the zone loader. The tests
 * prepare files on the app's device before start-up, because the load happens within the first
 * update() or run(). When a step fails, the app must stop with status 1, log the failure's full
 * text and leave neither resource behind. The log is also used to show that work read ahead stays
 * unreported once an earlier table has failed.
 */
#include "src/startup/load_game_data_zarn.hpp"

#include <gtest/gtest.h>

#include "engine/asset/asset_server.hpp"
#include "src/resources/game_data.hpp"
#include "src/resources/sound_cache.hpp"
#include "src/tests/app/start_up_app.hpp"
#include "src/zone_loader/zone_loader_asset.hpp"
#include "testing/files/qsd_writer.hpp"
#include "testing/files/stb_writer.hpp"
#include "testing/sample_data/sample_data.hpp"

namespace vosk_client {
namespace {

using testing::StartUpApp;

TEST(LoadGameDataZarn, start_up_inserts_game_data_and_one_empty_sound_slot_per_sound_row) {
    StartUpApp app;
    // Three rows: row 0 (no sound) and two sounds.
    vosk_testing_files::StbTable sounds(3, 2);
    for (std::size_t row = 1; row < 3; ++row) {
        sounds.set(row, 0, fmt::format("3DDATA/SOUND/ROW_{}.WAV", row));
        sounds.set_int(row, 1, 1);
    }
    app.device->add("3DDATA/STB/FILE_SOUND.STB", vosk_testing_files::write_stb(sounds));

    ASSERT_TRUE(app.update()) << app.failure()->full_text();
    const auto* data = app.world().resource<GameData>();
    ASSERT_NE(data, nullptr);
    EXPECT_TRUE(data->zone_list && data->morph_object_table);
    const auto* cache = app.world().resource<SoundCache>();
    ASSERT_NE(cache, nullptr);
    EXPECT_EQ(cache->slot_count(), 3u);
    // Slot 0 exists (the count includes it) but no sound id names it.
    for (std::uint16_t id = 1; id < 3; ++id) {
        // A false result means the slot holds no sound yet: start-up sizes the cache but loads
        // none of the sounds.
        EXPECT_FALSE(cache->get(vosk_data::SoundId(id))) << id;
    }
}

TEST(LoadGameDataZarn, a_failing_step_stops_the_app_with_its_message_and_inserts_nothing) {
    // One step from the middle of the load and one from its end, to show that even a late failure
    // inserts nothing. The trailing colon and space belong to the full text, where the cause
    // follows the step's message.
    const std::pair<const char*, const char*> cases[] = {
        {"3DDATA/STB/LIST_ZONE.STB", "Failed to load zone list: "},
        {"3DDATA/STB/LIST_MORPH_OBJECT.STB", "Failed to load 3DDATA/STB/LIST_MORPH_OBJECT.STB: "},
    };
    for (const auto& [path, message] : cases) {
        StartUpApp app;
        app.device->remove(path);
        const int status = app.run();
        EXPECT_EQ(status, 1) << path;
        ASSERT_TRUE(app.failure()) << path;
        const std::string text = app.failure()->full_text();
        EXPECT_EQ(text.rfind(message, 0), 0u) << text;
        EXPECT_NE(text.find(path), std::string::npos) << text;
        // The logged line must carry the same full text as the failure, so the log alone is enough
        // to see which file was at fault.
        EXPECT_TRUE(app.logs().contains(text)) << path;
        EXPECT_EQ(app.world().resource<GameData>(), nullptr) << path;
        EXPECT_EQ(app.world().resource<SoundCache>(), nullptr) << path;
    }
}

TEST(LoadGameDataZarn, a_broken_quest_strings_table_stops_start_up_before_any_quest_script_is_reported) {
    // A quest script with a record of an unknown kind warns when it is read; with the quest strings
    // table before it cut, start-up reads the script ahead but never reports it.
    vosk_testing_files::QsdFixture script;
    script.groups.emplace_back();
    // The record's kind, 0x1F, is the number that appears as 1F in the warning looked for below;
    // the two have to change together.
    script.groups.back().triggers.push_back({"t", 0, {}, {vosk_testing_files::QsdFixtureRecord{0x1F, {}, {}}}});
    const auto sample = vosk_testing_sample_data::build_sample_data(vosk_testing_sample_data::SampleSize::Small);
    // The uncut run proves that this script does produce the warning. Without it, finding none in
    // the cut run could just mean that the script was not read as intended.
    for (const bool cut : {false, true}) {
        StartUpApp app;
        app.device->add("3DDATA/QUESTDATA/SAMPLE_00.QSD", vosk_testing_files::write_qsd(script));
        if (cut) {
            // Copied from the generated sample, then halved, so the table starts out as valid data
            // and breaks off partway.
            vosk_testing_files::Bytes strings = sample.files.at("3DDATA/QUESTDATA/QUEST_S.STB");
            strings.resize(strings.size() / 2);
            app.device->add("3DDATA/QUESTDATA/QUEST_S.STB", strings);
        }
        if (!cut) {
            ASSERT_TRUE(app.update()) << app.failure()->full_text();
            EXPECT_EQ(app.logs().count("Unimplemented QSD action opcode: 1F"), 1u);
            continue;
        }
        EXPECT_EQ(app.run(), 1);
        ASSERT_TRUE(app.failure());
        const std::string text = app.failure()->full_text();
        EXPECT_EQ(text.rfind("Failed to load quest database: ", 0), 0u) << text;
        // Searches for a shorter text than the uncut run does, so a report about any other QSD
        // kind would be caught as well.
        EXPECT_EQ(app.logs().count("Unimplemented QSD"), 0u);
        // The failure must be the last line logged, so nothing read ahead is reported after it
        // either.
        EXPECT_EQ(app.logs().lines().back().text, text);
    }
}

TEST(LoadGameDataZarn, registers_the_zone_loader_over_the_zone_list) {
    StartUpApp app;
    engine::init_asset<ZoneLoaderAsset>(app);
    ASSERT_TRUE(app.update());
    const auto& server = *app.world().resource<engine::AssetServer>();
    // The number in front of the extension is the zone id. Zone 1 is in the generated zone list
    // and 200 is not, so one loader gives both outcomes.
    const auto known = server.load<ZoneLoaderAsset>("1.zone_loader");
    const auto unknown = server.load<ZoneLoaderAsset>("200.zone_loader");
    // Waits for both loads to settle, since the log line and the loaded asset checked below exist
    // just after that.
    ASSERT_TRUE(app.run_until(
        [&](engine::TestApp&) {
            return server.load_state(unknown) == engine::LoadState::Failed &&
                   server.load_state(known) == engine::LoadState::Loaded;
        },
        5));
    EXPECT_TRUE(app.logs().contains("Failed to load asset 200.zone_loader: Invalid Zone Id"));
    EXPECT_EQ(app.world().resource<engine::Assets<ZoneLoaderAsset>>()->get(known)->zone_id.get(), 1);
}

} // namespace
} // namespace vosk_client
