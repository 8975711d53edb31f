/*
 * Checks UI sounds in two stages, each in a small app of its own: changed window flags become
 * UiSoundEvent ids, and such ids become sound entities. WindowSoundApp runs the window system and
 * then a collector, so one call of frame() changes nothing itself but returns the ids sent in that
 * step. SoundEventApp sends ids directly and reads the gains back from the spawned entities. Flags
 * and loaded dialogs carry over between the frames of a test, so its steps must stay in order.
 */
#include <gtest/gtest.h>

#include "engine/asset/asset_plugin.hpp"
#include "src/audio/audio_source.hpp"
#include "src/audio/global_sound.hpp"
#include "src/audio/sound_gain.hpp"
#include "src/components/sound_category.hpp"
#include "src/ui/shell/ui_sound_event_system.hpp"
#include "src/ui/shell/ui_window_sound_system.hpp"
#include "src/ui/widgets/dialog.hpp"
#include "testing/app/test_app.hpp"

namespace vosk_client {
namespace {

Dialog with_sounds(std::uint16_t show_sid, std::uint16_t hide_sid) {
    Dialog dialog;
    dialog.show_sid = show_sid;
    dialog.hide_sid = hide_sid;
    return dialog;
}

struct HeardSounds {
    std::vector<std::uint16_t> ids;
};

// Appends to the list in the order the events were sent, which is what lets a test check the order
// of two sounds in one frame.
void collect_sounds(engine::EventIn<UiSoundEvent> events, engine::Write<HeardSounds> heard) {
    for (const UiSoundEvent& e : events.read()) {
        heard->ids.push_back(e.id);
    }
}

struct WindowSoundApp : engine::TestApp {
    WindowSoundApp() {
        add_plugin(engine::AssetPlugin{});
        engine::init_asset<Dialog>(*this);
        add_event<UiSoundEvent>();
        init_resource<UiStateWindows>();
        init_resource<HeardSounds>();
        UiResources ui;
        auto& dialogs = *world().resource_mut<engine::Assets<Dialog>>();
        ui.dialog_inventory = dialogs.add(with_sounds(21, 22));
        ui.dialog_bank = dialogs.add(with_sounds(141, 142));
        ui.dialog_system = dialogs.add(with_sounds(101, 102));
        ui.dialog_game_menu = dialogs.add(with_sounds(0, 72)); // no open sound
        // Loading by path gives a handle with an id, while the dialog itself is not there until a
        // test inserts it. The test of the late dialog needs this gap; the others are added ready
        // to use.
        ui.dialog_quest_list = world().resource<engine::AssetServer>()->load<Dialog>("3DDATA/CONTROL/XML/DLGQUEST.XML");
        insert_resource(std::move(ui));
        add_systems(engine::Update, engine::system<&ui_window_sound_system>());
        // Runs after the sender, so that ids are collected in the step that sent them. In the
        // other order frame() could miss them and report them one call late.
        add_systems(engine::Update, engine::system<&collect_sounds>().after(&ui_window_sound_system));
    }
    UiStateWindows& windows() { return *world().resource_mut<UiStateWindows>(); }
    std::vector<std::uint16_t> frame() {
        // Cleared before the step, so the result holds the ids of this step alone and an earlier
        // sound cannot satisfy a later expectation.
        world().resource_mut<HeardSounds>()->ids.clear();
        EXPECT_TRUE(step(0.016));
        return world().resource<HeardSounds>()->ids;
    }
};

using Ids = std::vector<std::uint16_t>;

TEST(UiWindowSound, opening_and_closing_a_window_plays_its_dialog_sounds_in_table_order) {
    WindowSoundApp app;
    EXPECT_EQ(app.frame(), Ids{}) << "the selected-target flag starts set and is not watched";
    app.windows().inventory_open = true;
    EXPECT_EQ(app.frame(), Ids{21});
    EXPECT_EQ(app.frame(), Ids{}) << "a change is seen once";
    app.windows().inventory_open = false;
    EXPECT_EQ(app.frame(), Ids{22});

    app.windows().exit_open = true;
    EXPECT_EQ(app.frame(), Ids{101});
    // Two windows change in one frame. The exit flag is written first, yet 141 is expected before
    // 102, so the order of the sounds does not follow the order of the writes.
    app.windows().exit_open = false;
    app.windows().bank_open = true;
    EXPECT_EQ(app.frame(), (Ids{141, 102})) << "the bank comes before the exit window";

    // Opened and closed again between two frames, the flag ends at the value the last frame saw,
    // so neither 21 nor 22 sounds.
    app.windows().inventory_open = true;
    app.windows().inventory_open = false;
    app.windows().settings_open = true;
    app.windows().help_open = true;
    EXPECT_EQ(app.frame(), Ids{}) << "no change seen, and unwatched flags";

    // The menu's ids are 0 and 72. Its silent opening must still be remembered as a change, or the
    // closing below would not give 72.
    app.windows().game_menu_open = true;
    EXPECT_EQ(app.frame(), Ids{}) << "a zero id sounds nothing";
    app.windows().game_menu_open = false;
    EXPECT_EQ(app.frame(), Ids{72});
}

TEST(UiWindowSound, a_window_opened_before_its_dialog_loads_stays_silent_even_after_it_arrives) {
    WindowSoundApp app;
    app.windows().quest_list_open = true;
    EXPECT_EQ(app.frame(), Ids{});
    // The handle's own id is used for the insert, so the dialog appears behind the handle that
    // UiResources already holds.
    const engine::AssetId quest = app.world().resource<UiResources>()->dialog_quest_list.id();
    app.world().resource_mut<engine::Assets<Dialog>>()->insert(quest, with_sounds(51, 52),
                                                               "3DDATA/CONTROL/XML/DLGQUEST.XML");
    // The opening was used up in the frame without a dialog, so 51 is not made up for now; only
    // the closing gives a sound, 52.
    EXPECT_EQ(app.frame(), Ids{});
    app.windows().quest_list_open = false;
    EXPECT_EQ(app.frame(), Ids{52}) << "the next change sounds";
}

struct SoundEventApp : engine::TestApp {
    explicit SoundEventApp(const SoundConfig& sound) {
        add_plugin(engine::AssetPlugin{});
        engine::init_asset<AudioSource>(*this);
        add_event<UiSoundEvent>();
        Config config;
        config.sound = sound;
        insert_resource(std::move(config));
        auto sounds = std::make_shared<vosk_data::SoundDatabase>();
        // Four slots with only 0 and 2 filled, which leaves 1 and 3 as ids that are in range but
        // have no sound.
        sounds->sounds.resize(4);
        sounds->sounds[0] =
            vosk_data::SoundData{vosk_data::SoundId(1), vosk_file_readers::VfsPathBuf("SOUND/ZERO.WAV")};
        sounds->sounds[2] =
            vosk_data::SoundData{vosk_data::SoundId(2), vosk_file_readers::VfsPathBuf("SOUND/CLICK.WAV")};
        GameData data;
        data.sound_database = std::move(sounds);
        insert_resource(std::move(data));
        // Sized to the four slots of the sound list.
        insert_resource(SoundCache(4));
        add_systems(engine::Update, engine::system<&ui_sound_event_system>());
    }
    // Sends the ids, runs one step and returns the gain of every matching sound entity in the
    // world. It does not tell new entities from older ones, so a second call on the same app could
    // count earlier sounds again; the muted case therefore has its own app.
    std::vector<float> played(const std::vector<std::uint16_t>& ids) {
        for (const std::uint16_t id : ids) {
            world().resource_mut<engine::Events<UiSoundEvent>>()->send(UiSoundEvent{id});
        }
        EXPECT_TRUE(step(0.016));
        std::vector<float> gains;
        world().query<engine::Data<const SoundCategory&, const SoundGain&, const GlobalSound&>>().for_each(
            [&](const SoundCategory& category, const SoundGain& gain, const GlobalSound& sound) {
                EXPECT_EQ(category, SoundCategory::Ui);
                EXPECT_FALSE(sound.repeating);
                EXPECT_EQ(gain.kind, SoundGain::Kind::Ratio);
                gains.push_back(gain.value);
            });
        return gains;
    }
};

TEST(UiSoundEvent, each_known_id_spawns_one_ui_sound_with_the_configured_gain) {
    SoundConfig sound;
    sound.volume.global = 0.5f;
    sound.volume.ui_sounds = 0.8f;
    SoundEventApp app(sound);
    // The gain is the global volume times the UI volume, 0.5 × 0.8 = 0.4. Of the five ids, 1 and 3
    // meet empty slots and 900 lies past the end; they must be dropped without disturbing the
    // others.
    EXPECT_EQ(app.played({2, 1, 3, 900, 0}), (std::vector<float>{0.4f, 0.4f})) << "ids 2 and 0 have sounds";

    sound.enabled = false;
    SoundEventApp muted(sound);
    EXPECT_EQ(muted.played({2}), std::vector<float>{0.0f}) << "a disabled sound still spawns, silent";
}

} // namespace
} // namespace vosk_client
