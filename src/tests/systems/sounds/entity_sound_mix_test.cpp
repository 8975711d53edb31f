// What the player hears from motion frames, hits and zone music, mixed into memory.

#include <gtest/gtest.h>

#include "engine/app/system_config.hpp"
#include "src/animation/animation_state.hpp"
#include "src/animation/vosk_animation_plugin.hpp"
#include "src/audio/global_sound.hpp"
#include "src/motion_asset/zmo_asset.hpp"
#include "src/systems/sounds/animation_sound_system.hpp"
#include "src/systems/sounds/background_music_system.hpp"
#include "src/systems/sounds/sound_trigger_system.hpp"
#include "src/tests/audio/sound_test_app.hpp"
#include "testing/files/ogg_writer.hpp"
#include "testing/files/wav_writer.hpp"

namespace vosk_client {
namespace {

namespace vfr = vosk_file_readers;
using sound_test::frame_seconds;
using sound_test::pitch;
using sound_test::rate;
using vosk_data::SoundId;

// Every sound file holds a pure tone of its own pitch, so the pitch measured in the mix tells
// which file was played.
constexpr double tile_step_hz = 440.0;    // sound 3: the footstep of terrain texture 7 in column 1
constexpr double default_step_hz = 880.0; // sound 653: the footstep off the terrain
constexpr double hit_hz = 660.0;          // sound 4
constexpr double day_hz = 300.0;
constexpr double night_hz = 600.0;
// Index into the three animation event flags built by sound_data, and the value the walk motion
// carries on its flagged frame.
constexpr std::uint16_t footstep_event = 2;

vosk_testing_files::Bytes tone(double frequency, double seconds) {
    return vosk_testing_files::write_wav(vosk_testing_files::wav_from_samples(
        vosk_testing_files::sine_tone(1, 22050, seconds, frequency, 0.5f), 1, 22050, 1, 16));
}

// A null path leaves that track unset, which is how zones 3 and 4 come to lack music. The footstep
// type of 1 picks column 1 of the step sound table.
vosk_data::ZoneListEntry zone_entry(std::uint16_t id, const char* day, const char* night) {
    vosk_data::ZoneListEntry entry;
    entry.id = vosk_data::ZoneId(id);
    entry.footstep_type = 1;
    if (day != nullptr) {
        entry.background_music_day = vfr::VfsPathBuf(day);
    }
    if (night != nullptr) {
        entry.background_music_night = vfr::VfsPathBuf(night);
    }
    return entry;
}

// Sounds 3, 4 and 653; two step columns where texture 7 steps on sound 3 and texture 8 on nothing;
// zone 1 with day and night music, zone 2 with one track for both, zone 3 with a day track only,
// zone 4 without music; every zone steps in column 1.
GameData sound_data() {
    GameData data;
    auto sounds = std::make_shared<vosk_data::SoundDatabase>();
    // Sounds are indexed by id, so 654 slots are the fewest that can hold sound 653. The
    // SoundCache in MixApp is given the same size.
    sounds->sounds.resize(654);
    sounds->sounds[3] = vosk_data::SoundData{SoundId(3), vfr::VfsPathBuf("SOUND/STEP.WAV")};
    sounds->sounds[4] = vosk_data::SoundData{SoundId(4), vfr::VfsPathBuf("SOUND/HIT.WAV")};
    sounds->sounds[653] = vosk_data::SoundData{SoundId(653), vfr::VfsPathBuf("SOUND/BUILDING.WAV")};
    sounds->step_sound_columns = 2;
    // Nine texture rows of two columns. Texture 7 in column 1 is entry 7 * 2 + 1 = 15, and texture
    // 8 in column 1 is entry 17, the last one, which stays empty and so gives silence.
    sounds->step_sounds.resize(18);
    sounds->step_sounds[7 * 2 + 1] = SoundId(3);
    data.sound_database = std::move(sounds);
    auto zones = std::make_shared<vosk_data::ZoneList>();
    // Slots 0 to 4, so zone 9 in the music tests falls outside the list.
    zones->zones.resize(5);
    zones->zones[1] = zone_entry(1, "MUSIC/DAY.WAV", "MUSIC/NIGHT.WAV");
    zones->zones[2] = zone_entry(2, "MUSIC/DAY.WAV", "MUSIC/DAY.WAV");
    zones->zones[3] = zone_entry(3, "MUSIC/DAY.WAV", nullptr);
    zones->zones[4] = zone_entry(4, nullptr, nullptr);
    data.zone_list = std::move(zones);
    // Only entry 2 gets a flag. Entry 0 keeps its default, so motion frames whose event is 0 ask
    // for no footstep.
    auto flags = std::make_shared<std::vector<vosk_data::AnimationEventFlags>>(3);
    (*flags)[footstep_event] = vosk_data::AnimationEventFlags::SOUND_FOOTSTEP;
    data.animation_event_flags = std::move(flags);
    return data;
}

// Block (30, 31) of a zone: heights 100 r + c cm over a 3 × 3 grid, and a 2 × 2 tile map whose
// left tiles show texture 7 and right tiles texture 8.
ZoneLoaderAsset stepping_zone() {
    ZoneLoaderAsset zone;
    zone.zon.grid_per_patch = 4.0f;
    zone.zon.grid_size = 250.0f;
    // Tile 0 comes to texture 5 + 2 = 7 and tile 1 to texture 7 + 1 = 8.
    zone.zon.tiles = {{0, 5, 0, 2, false, vfr::ZonTileRotation::None}, {0, 7, 0, 1, false, vfr::ZonTileRotation::None}};
    zone.blocks.resize(zone_block_slots);
    auto block = std::make_unique<ZoneLoaderBlock>();
    block->block_x = 30;
    block->block_y = 31;
    block->him.width = 3;
    block->him.height = 3;
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            // Stored row by row, in centimetres. In the middle of the first cell the corners 0, 1,
            // 100 and 101 average 50.5 cm, the 0.505 m that the footstep cases are measured
            // against.
            block->him.heights.push_back(static_cast<float>(100 * r + c));
        }
    }
    vfr::TilFile til;
    til.width = 2;
    til.height = 2;
    // Row by row again: each row has tile 0 on the left and tile 1 on the right, so the ground
    // texture depends on fx alone.
    til.tile_indexes = {0, 1, 0, 1};
    block->til = til;
    // Blocks are found by their slot, row times columns plus column, so the slot has to agree with
    // block_x and block_y. The other slots stay null.
    zone.blocks[31 * zone_block_columns + 30] = std::move(block);
    return zone;
}

// The engine point over block (30, 31) at block fractions (fx, fy), `height` metres up.
engine::Vec3 over_block(float fx, float fy, float height) {
    constexpr float block_metres = 160.0f;
    return {(30.0f + fx) * block_metres, height, -(65.0f - (31.0f + fy)) * block_metres};
}

// An app with the three sound systems, in-memory sound files and one zone asset. Tests choose the
// zone and the time, spawn a camera where a sound has a place in the world, and then judge the
// samples that frames() returns. Without enter_zone no CurrentZone is inserted here, which the
// default footstep test relies on.
struct MixApp : sound_test::SoundTestApp {
    MixApp() {
        add_plugin(VoskAnimationPlugin{});
        engine::init_asset<ZoneLoaderAsset>(*this);
        add_event<AnimationFrameEvent>();
        add_event<PlayerCommandEvent>();
        add_event<ClientEntityEvent>();
        add_event<UseItemEvent>();
        add_event<HitEvent>();
        add_event<UiSoundEvent>();
        zone = world().resource_mut<engine::Assets<ZoneLoaderAsset>>()->add(stepping_zone());
        insert_resource(sound_data());
        insert_resource(Config{});
        insert_resource(SoundCache(654));
        init_resource<ZoneTime>();
        // The files must be in place before anything is loaded below. Steps and hits last 0.1 s,
        // short enough to be told apart as single bursts.
        asset_files().insert("SOUND/STEP.WAV", tone(tile_step_hz, 0.1));
        asset_files().insert("SOUND/HIT.WAV", tone(hit_hz, 0.1));
        asset_files().insert("SOUND/BUILDING.WAV", tone(default_step_hz, 0.1));
        // Half a second is shorter than settle(), so music that is still heard well after it must
        // be looping.
        asset_files().insert("MUSIC/DAY.WAV", tone(day_hz, 0.5));
        asset_files().insert("MUSIC/NIGHT.WAV", tone(night_hz, 0.5));
        add_systems(engine::Update, engine::system<&animation_sound_system>());
        add_systems(engine::Update, engine::system<&sound_trigger_system>());
        add_systems(engine::Update, engine::system<&background_music_system>());
        // Loaded ahead, so that a sound starts in the frame it is asked for.
        const auto& sounds = *world().resource<GameData>()->sound_database;
        auto& cache = *world().resource_mut<SoundCache>();
        // Only the effects are loaded ahead. The music tracks load once a zone asks for them,
        // which is why the music tests settle before listening.
        for (const std::uint16_t id : {3, 4, 653}) {
            preloaded.push_back(cache.load(*sounds.get_sound(SoundId(id)), *world().resource<engine::AssetServer>()));
        }
        // Runs frames until every preloaded source is decoded. This is an EXPECT because the
        // ASSERT macros return from the function, which a constructor does not allow.
        EXPECT_TRUE(run_until(
            [this](engine::TestApp&) {
                const auto& sources = *world().resource<engine::Assets<AudioSource>>();
                return std::ranges::all_of(preloaded, [&](const auto& h) { return sources.get(h) != nullptr; });
            },
            100));
    }

    // Every id shares the same zone asset, so the ground never changes between zones, only the
    // entry looked up in the zone list.
    void enter_zone(std::uint16_t id) { insert_resource(CurrentZone{vosk_data::ZoneId(id), zone}); }
    // Writes the state directly, so the tests need not let game time pass to reach dusk or dawn.
    void set_time(ZoneTimeState state) { world().resource_mut<ZoneTime>()->state = state; }
    // Long enough for a stopped voice to play out the half second it has queued.
    void settle() { frames(40); }
    // The dominant pitch of `count` frames of mix (0 for silence).
    double heard(int count) {
        const std::vector<float> mix = frames(count);
        // Silence is sorted out by loudness first, since a pitch measured on near-zero samples
        // would mean nothing. The mix interleaves left and right, so it has size() / 2 stereo
        // frames.
        return sound_test::rms(mix, 0) < 0.01f ? 0.0 : pitch(mix, 0, 0, mix.size() / 2);
    }

    std::vector<engine::Handle<AudioSource>> preloaded;
    engine::Handle<ZoneLoaderAsset> zone;
};

// The first stereo frame of the mix whose left sample is not quiet.
std::optional<std::size_t> onset(const std::vector<float>& mix) {
    for (std::size_t i = 0; i < mix.size() / 2; ++i) {
        if (std::abs(mix[2 * i]) > 0.02f) {
            return i;
        }
    }
    return std::nullopt;
}

// Counts the separate bursts of sound: runs of loud samples split by at least 20 ms of quiet.
int bursts(const std::vector<float>& mix) {
    int count = 0;
    // Starts at a full second of quiet, so a sound on the very first sample counts as a burst.
    std::size_t quiet = rate;
    for (std::size_t i = 0; i < mix.size() / 2; ++i) {
        if (std::abs(mix[2 * i]) > 0.02f) {
            // rate / 50 is 20 ms. The tone itself dips below the threshold at each zero crossing,
            // but at 440 Hz half a cycle takes about 1.1 ms, far too short to split a burst.
            count += quiet >= rate / 50 ? 1 : 0;
            quiet = 0;
        } else {
            ++quiet;
        }
    }
    return count;
}

TEST(AnimationSoundMix, a_footstep_sounds_on_its_flagged_motion_frame_with_the_sound_of_the_ground_underfoot) {
    struct Case {
        engine::Vec3 at;
        double expected_hz;
        const char* what;
    };
    // The ground is 0.505 m high at fractions (0.25, 0.25) and 0.51 m at (0.75, 0.25).
    const Case cases[] = {
        {over_block(0.25f, 0.25f, 0.5f), tile_step_hz, "on texture 7: its step sound"},
        {over_block(0.25f, 0.25f, 0.55f), tile_step_hz, "4.5 cm above the ground still counts as on it"},
        {over_block(0.25f, 0.25f, 3.0f), default_step_hz, "on a building: the default step"},
        {over_block(0.75f, 0.25f, 0.5f), 0.0, "on texture 8, whose step entry is empty: silence"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MixApp app;
        // Zone 4 has no music, so the footstep is the only thing that can be in the mix.
        app.enter_zone(4);
        // The camera is the listener and stands one metre from the character, close enough for the
        // step to be heard clearly.
        app.world().spawn(engine::Camera3DTag{},
                          engine::GlobalTransform(engine::Transform::from_translation(c.at + engine::Vec3(0, 0, 1))));
        // One second a loop, ten frames; the footstep is flagged on frame 5.
        ZmoAsset walk;
        walk.num_frames = 10;
        walk.fps = 10;
        walk.frame_events.assign(10, 0);
        // At 10 frames a second, frame 5 is reached after 0.5 s, the moment the onset is compared
        // with.
        walk.frame_events[5] = footstep_event;
        auto motion = app.world().resource_mut<engine::Assets<ZmoAsset>>()->add(std::move(walk));
        app.world().spawn(Command{Command::Stop{}}, engine::GlobalTransform(engine::Transform::from_translation(c.at)),
                          engine::SkinnedMesh{}, DummyBoneOffset{}, PlayerCharacter{},
                          SkeletalAnimation::repeat(std::move(motion), 1));
        // Long enough for the step at 0.5 s and its 0.1 s tone, and too short for the next loop to
        // reach frame 5 again at 1.5 s.
        const std::vector<float> mix = app.frames(48); // 0.8 s
        if (c.expected_hz == 0.0) {
            EXPECT_FALSE(onset(mix).has_value());
            continue;
        }
        const auto start = onset(mix);
        ASSERT_TRUE(start.has_value());
        const double seconds = static_cast<double>(*start) / rate;
        EXPECT_GE(seconds, 0.5 - frame_seconds) << "not before frame 5";
        EXPECT_LE(seconds, 0.5 + 3 * frame_seconds) << "within a few frames of frame 5";
        // The window of rate / 20 is 50 ms from the onset, well inside the 0.1 s tone, so no
        // silence blurs the measurement.
        EXPECT_NEAR(pitch(mix, 0, *start, *start + rate / 20), c.expected_hz, 4.0);
        EXPECT_EQ(bursts(mix), 1) << "one step per flagged frame";
    }
}

TEST(AnimationSoundMix, without_a_loaded_zone_every_footstep_is_the_default_step) {
    MixApp app;
    app.world().spawn(engine::Camera3DTag{}, engine::GlobalTransform());
    // The event is sent by hand, so no motion is needed. With no zone there is no ground texture
    // to look up, and the step falls back to sound 653.
    app.world().resource_mut<engine::Events<AnimationFrameEvent>>()->send(
        AnimationFrameEvent{app.world().spawn(Command{Command::Stop{}}, engine::GlobalTransform(),
                                              engine::SkinnedMesh{}, DummyBoneOffset{}),
                            vosk_data::AnimationEventFlags::SOUND_FOOTSTEP});
    // Six frames last 0.1 s, as long as the step itself, so the tone fills most of what is
    // measured.
    EXPECT_NEAR(app.heard(6), default_step_hz, 4.0);
}

TEST(HitSoundMix, a_hit_plays_its_sound_once_at_the_defender) {
    MixApp app;
    app.world().spawn(engine::Camera3DTag{}, engine::GlobalTransform());
    const engine::Entity player =
        app.world().spawn(PlayerCharacter{}, vosk_game_common::Inventory{}, engine::GlobalTransform());
    // Two metres from the camera at the origin, so the hit is well within earshot.
    const engine::Entity monster = app.world().spawn(engine::GlobalTransform(engine::Transform::from_xyz(0, 0, -2)));
    auto& hits = *app.world().resource_mut<engine::Events<HitEvent>>();
    hits.send(HitEvent{player, monster, std::nullopt, std::nullopt, SoundId(4), true, false});
    // A hit without a sound id must add nothing to the mix.
    hits.send(HitEvent{player, monster, std::nullopt, std::nullopt, std::nullopt, true, false});
    const std::vector<float> mix = app.frames(30);
    EXPECT_EQ(bursts(mix), 1);
    const auto start = onset(mix);
    ASSERT_TRUE(start.has_value());
    EXPECT_NEAR(pitch(mix, 0, *start, *start + rate / 20), hit_hz, 4.0);
    // Listens from 0.2 s to the end of the 0.5 s mix, when the 0.1 s tone is long over.
    EXPECT_LT(sound_test::rms(mix, 0, rate / 5, mix.size() / 2), 0.001f) << "the hit does not repeat";
}

TEST(BackgroundMusicMix, the_zone_plays_its_day_and_night_tracks_and_restarts_when_it_returns) {
    MixApp app;
    app.set_time(ZoneTimeState::Day);
    app.enter_zone(1);
    app.settle(); // the tracks load
    EXPECT_NEAR(app.heard(30), day_hz, 3.0);
    app.set_time(ZoneTimeState::Evening);
    app.settle();
    EXPECT_NEAR(app.heard(30), night_hz, 3.0) << "dusk brings the night track";
    app.set_time(ZoneTimeState::Night);
    // No settling here: evening and night share a track, so the music must carry on without a gap
    // or a change.
    EXPECT_NEAR(app.heard(30), night_hz, 3.0);

    app.world().remove_resource<CurrentZone>();
    app.settle();
    // An exact comparison works because heard returns a literal 0.0 for silence.
    EXPECT_EQ(app.heard(10), 0.0) << "no zone, no music";
    // The zone id is the same as before the removal, so the system must not take it for a zone
    // whose music is already playing.
    app.enter_zone(1);
    app.settle();
    EXPECT_NEAR(app.heard(30), night_hz, 3.0) << "the same zone coming back starts its music again";

    app.set_time(ZoneTimeState::Morning);
    app.settle();
    EXPECT_NEAR(app.heard(30), day_hz, 3.0) << "dawn brings the day track back";
}

// The login and character-select screens show the title zone: its music waits for the game, and
// leaving the game for the login screen stops the game's music.
TEST(BackgroundMusicMix, music_plays_in_the_game_state_only) {
    MixApp app;
    app.insert_resource(engine::Current<AppState>(AppState::GameLogin));
    app.set_time(ZoneTimeState::Day);
    app.enter_zone(1);
    app.settle();
    EXPECT_EQ(app.heard(30), 0.0) << "the title zone on the login screen";
    app.insert_resource(engine::Current<AppState>(AppState::Game));
    app.settle();
    EXPECT_NEAR(app.heard(30), day_hz, 3.0) << "entering the game plays it";
    // The zone is still present, so only the change of state can stop the music. Settling lets the
    // queued half second run out first.
    app.insert_resource(engine::Current<AppState>(AppState::GameCharacterSelect));
    app.settle();
    EXPECT_EQ(app.heard(10), 0.0) << "back to character select";
}

TEST(BackgroundMusicMix, zones_with_one_track_or_none) {
    struct Case {
        std::uint16_t zone;
        // The pitch expected at each time of day, with 0 for silence. The tolerance of 3 Hz lets
        // no tone pass as silence.
        double day, night, morning;
        const char* what;
    };
    const Case cases[] = {
        {2, day_hz, day_hz, day_hz, "one file for both plays all day"},
        {3, day_hz, 0.0, day_hz, "a day track only: silent at night"},
        {9, 0.0, 0.0, 0.0, "a zone outside the list: silent"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MixApp app;
        app.set_time(ZoneTimeState::Day);
        app.enter_zone(c.zone);
        app.settle();
        EXPECT_NEAR(app.heard(20), c.day, 3.0);
        app.set_time(ZoneTimeState::Night);
        // Without this pause, zone 3 would still be heard playing the rest of its queued day track
        // at night.
        app.settle();
        EXPECT_NEAR(app.heard(20), c.night, 3.0);
        // For zone 3 this also shows that the day track starts again after a silent night.
        app.set_time(ZoneTimeState::Morning);
        app.settle();
        EXPECT_NEAR(app.heard(20), c.morning, 3.0);
    }
}

TEST(BackgroundMusicMix, one_track_for_day_and_night_keeps_its_entity_across_dusk) {
    MixApp app;
    app.set_time(ZoneTimeState::Day);
    app.enter_zone(2);
    // Two frames are enough, since the test looks at the music entity and not at what is heard.
    app.frames(2);
    // Collects every entity that carries a GlobalSound, so a second track left running would show
    // up as an extra entry.
    const auto music = [&] {
        std::vector<engine::Entity> found;
        app.world().query<engine::Data<engine::Entity, const GlobalSound&>>().for_each(
            [&](engine::Entity e, const GlobalSound&) { found.push_back(e); });
        return found;
    };
    const std::vector<engine::Entity> by_day = music();
    ASSERT_EQ(by_day.size(), 1u);
    app.set_time(ZoneTimeState::Evening);
    app.frames(2);
    // The same entity means that the track played on. A restart under a new entity would be caught
    // here, though the pitch would be the same.
    EXPECT_EQ(music(), by_day) << "never restarted";
    // It is evening by now, so zone 1 asks for its night track, a different file from the one zone
    // 2 plays.
    app.enter_zone(1);
    app.frames(2);
    const std::vector<engine::Entity> other = music();
    ASSERT_EQ(other.size(), 1u) << "another zone replaces the music at once";
    EXPECT_NE(other, by_day);
}

} // namespace
} // namespace vosk_client
