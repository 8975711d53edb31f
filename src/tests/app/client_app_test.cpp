/*
 * Assembles whole headless clients with build_client_app and checks what comes out: which version
 * names are accepted, which resources follow from the settings, what the first frames of a run
 * mode do, and in which order systems and sets run. The run mode and set tests share one pattern:
 * build puts an empty Trace into the app, the test adds probe systems before the first update, the
 * probes append lines as they run, and the lines are compared after stepping. Probes have to be in
 * place before the first update, because the zone request and the state entry they record belong
 * to the first frames.
 */
#include "src/app/client_app.hpp"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/app/system_config.hpp"
#include "engine/asset/asset_server.hpp"
#include "engine/physics/physics_plugin.hpp"
#include "engine/render/cpu/image.hpp"
#include "engine/transform/propagate.hpp"
#include "src/app/run_client.hpp"
#include "src/events/load_zone_event.hpp"
#include "src/render/render_configuration.hpp"
#include "src/resources/auto_login.hpp"
#include "src/resources/game_data.hpp"
#include "src/resources/server_configuration.hpp"
#include "src/resources/vfs_resource.hpp"
#include "src/resources/world_time.hpp"
#include "testing/app/test_app.hpp"
#include "testing/files/memory_device.hpp"
#include "testing/sample_data/sample_data.hpp"

namespace vosk_client {
namespace {

using Lines = std::vector<std::string>;

// What the probe systems wrote, in the order they ran. Tests compare the whole list, so a line too
// many fails just as a missing one does.
struct Trace {
    Lines lines;
};

// A headless client over the generated data in memory, started as `start` says. The handle keeps
// the network thread until the test ends.
vosk_core::Result<NetworkThreadHandle>
build(engine::TestApp& app, const Config& config, RunModeStart start,
      SharedFilesystem vfs = vosk_testing_sample_data::small_sample_filesystem()) {
    // Put in before the assembly, so a probe can take Write<Trace> without the test setting
    // anything up.
    app.init_resource<Trace>();
    return build_client_app(app, std::move(vfs), nullptr, config, start.first_state, std::move(start.options),
                            {.headless = true});
}

// Leaves the other settings at their defaults, so the cases differ in nothing but the three names.
Config config_with_versions(std::string network, std::string ui, std::string data) {
    Config config;
    config.game.network_version = std::move(network);
    config.game.ui_version = std::move(ui);
    config.game.data_version = std::move(data);
    return config;
}

// The checks go network, ui, data, and the first failure is the one reported: with "other" and
// "also-other" both unknown, the message names "other". Names match by exact case, so "zarn"
// passes and "Zarn" does not.
TEST(ClientAppVersions, unknown_versions_stop_start_up_with_the_first_message_in_check_order) {
    struct Case {
        const char* network;
        const char* ui;
        const char* data;
        std::string message;
    };
    // An empty name is unknown like any other and leaves the message ending in a space. "custom"
    // in the last row is a known data version, so it gets past the name check and stops later,
    // because nothing provides its data.
    const std::vector<Case> cases = {
        {"Zarn", "zarn", "zarn", "Unknown game network version Zarn"},
        {"zarn", "classic", "zarn", "Unknown game ui version classic"},
        {"zarn", "zarn", "ZARN", "Unknown game data version ZARN"},
        {"", "zarn", "zarn", "Unknown game network version "},
        {"other", "zarn", "also-other", "Unknown game network version other"},
        {"zarn", "zarn", "custom", "No game data loader for game data version custom"},
    };
    for (const Case& c : cases) {
        engine::TestApp app;
        const auto built = build(app, config_with_versions(c.network, c.ui, c.data), game_start({}));
        // Ends the test if the build went through, as the next line would have no error to read.
        ASSERT_FALSE(built) << c.message;
        EXPECT_EQ(built.error().message(), c.message);
    }
}

// The data version "custom" with these same network and ui names is refused in the test above; the
// one difference here is the set-up step that inserts GameData.
TEST(ClientAppVersions, custom_network_and_ui_build_and_custom_data_builds_when_the_run_mode_supplies_game_data) {
    engine::TestApp plain;
    EXPECT_TRUE(build(plain, config_with_versions("custom", "custom", "zarn"), game_start({})));

    RunClientOptions options;
    // A default GameData is enough for the build to succeed. No update follows, so nothing has to
    // work with its contents.
    options.extra_setup = [](engine::App& app) { app.insert_resource(GameData{}); };
    engine::TestApp supplied;
    EXPECT_TRUE(build(supplied, config_with_versions("zarn", "zarn", "custom"), game_start(std::move(options))));
}

TEST(ClientAppResources, settings_resources_are_derived_from_the_settings) {
    struct Case {
        std::uint16_t port;
        std::string text;
    };
    // The port is a number in the settings and text in ServerConfiguration. 8 shows that the text
    // is not padded, and 65535 is the largest value a 16-bit port can hold.
    for (const Case& c : {Case{29000, "29000"}, Case{8, "8"}, Case{65535, "65535"}}) {
        Config config;
        config.server.ip = "10.0.0.7";
        config.server.port = c.port;
        config.account.username = "alice";
        config.account.password = "secret";
        config.graphics.passthrough_terrain_textures = true;
        config.graphics.trail_effect_duration_multiplier = 2.5f;
        engine::TestApp app;
        ASSERT_TRUE(build(app, config, game_start({})));
        const engine::World& world = app.world();
        EXPECT_EQ(*world.resource<ServerConfiguration>(), (ServerConfiguration{"10.0.0.7", c.text, "alice", "secret"}));
        // Compared as a whole, so the assembly has to store the settings exactly as they were
        // given, beside the resources derived from them.
        EXPECT_EQ(*world.resource<Config>(), config);
        EXPECT_TRUE(world.resource<RenderConfiguration>()->passthrough_terrain_textures);
        EXPECT_EQ(world.resource<RenderConfiguration>()->trail_effect_duration_multiplier, 2.5f);
    }
}

TEST(ClientAppResources, filesystem_is_shared_by_the_resource_and_the_asset_reader) {
    const SharedFilesystem vfs = vosk_testing_sample_data::small_sample_filesystem();

    engine::TestApp app;
    // Passes a copy of the pointer, so the test keeps its own reference. The helper's parameter is
    // gone once build returns and does not add to the count below, which is exact: another lasting
    // owner inside the client would make it 4.
    ASSERT_TRUE(build(app, Config{}, game_start({}), vfs));
    EXPECT_EQ(app.world().resource<VfsResource>()->vfs, vfs);
    // Ours, the resource's and the asset reader's.
    EXPECT_EQ(vfs.use_count(), 3);
}

// The account and the auto login fields are filled in for both halves, so the enabled flag alone
// decides whether the resource exists. Without it the lookup gives a null pointer, not an
// AutoLogin with empty fields.
TEST(ClientAppResources, auto_login_exists_only_when_enabled) {
    Config config;
    config.account.username = "bob";
    config.account.password = "pw";
    config.auto_login.server_id = 3;
    config.auto_login.channel_id = 4;
    config.auto_login.character_name = "Hero";

    engine::TestApp disabled;
    ASSERT_TRUE(build(disabled, config, game_start({})));
    EXPECT_EQ(disabled.world().resource<AutoLogin>(), nullptr);

    config.auto_login.enabled = true;
    engine::TestApp enabled;
    ASSERT_TRUE(build(enabled, config, game_start({})));
    ASSERT_NE(enabled.world().resource<AutoLogin>(), nullptr);
    EXPECT_EQ(*enabled.world().resource<AutoLogin>(), (AutoLogin{"bob", "pw", 3, 4, "Hero"}));
    // The formatted text shows the other fields but replaces the password "pw", so printing the
    // resource does not put the password into a log.
    EXPECT_EQ(fmt::format("{}", *enabled.world().resource<AutoLogin>()),
              "AutoLogin { username: Some(\"bob\"), password: Some(\"<redacted>\"), server_id: Some(3), "
              "channel_id: Some(4), character_name: Some(\"Hero\") }");
}

// Guards the rule that the assembly fills in a shared resource where there is none but does not
// overwrite one. The ticks are read without an update in between, so no system has had a frame in
// which to advance them.
TEST(ClientAppResources, shared_resources_inserted_before_the_assembly_keep_their_value) {
    engine::TestApp app;
    app.insert_resource(WorldTime(vosk_data::WorldTicks{123456}, std::chrono::nanoseconds{0}));
    ASSERT_TRUE(build(app, Config{}, game_start({})));
    EXPECT_EQ(app.world().resource<WorldTime>()->ticks, vosk_data::WorldTicks{123456});
}

// ---- First frame of each run mode ----

void record_load_zone(engine::EventIn<LoadZoneEvent> events, engine::Write<Trace> trace) {
    // Writes one line per event, so a zone requested twice gives two lines and fails the exact
    // comparison in the tests.
    for (const LoadZoneEvent& e : events.read()) {
        trace->lines.push_back(fmt::format("load zone {} despawn {}", e.id.get(), e.despawn_other_zones));
    }
}

TEST(ClientAppRunModes, zone_viewer_requests_its_zone_in_the_first_frame) {
    struct Case {
        std::uint16_t zone;
        std::string line;
    };
    // Zone 0 is turned into zone 1, while 1 and 7 are requested as given.
    for (const Case& c : {Case{0, "load zone 1 despawn true"}, Case{1, "load zone 1 despawn true"},
                          Case{7, "load zone 7 despawn true"}}) {
        engine::TestApp app;
        ASSERT_TRUE(build(app, Config{}, zone_viewer_start(c.zone)));
        app.add_systems(engine::Update, engine::system<&record_load_zone>());
        ASSERT_TRUE(app.update());
        // The second update gives a repeated request the chance to show up as an extra line; the
        // zone must be asked for once, not once per frame.
        ASSERT_TRUE(app.update());
        EXPECT_EQ(app.world().resource<Trace>()->lines, Lines{c.line}) << c.zone;
    }
}

// Marker whose presence in the world proves that the set-up step ran.
struct GivenSetupRan {};

TEST(ClientAppRunModes, zone_viewer_runs_the_set_up_step_it_is_given_as_the_other_modes_do) {
    // The executable's step inserts the settings saver: without it no window of the run, the game's
    // reached through the debug menu included, could save a setting.
    RunClientOptions options;
    options.extra_setup = [](engine::App& app) { app.insert_resource(GivenSetupRan{}); };
    engine::TestApp app;
    // Options handed in must not cost the viewer its own work, so both effects are checked below:
    // the marker from the given step and the request for zone 7.
    ASSERT_TRUE(build(app, Config{}, zone_viewer_start(7, std::move(options))));
    app.add_systems(engine::Update, engine::system<&record_load_zone>());
    ASSERT_TRUE(app.update());
    EXPECT_TRUE(app.world().contains_resource<GivenSetupRan>());
    EXPECT_EQ(app.world().resource<Trace>()->lines, Lines{"load zone 7 despawn true"});
}

// The state is a template parameter because engine::system takes the function itself as a template
// argument; each state thus gets a system of its own. The line holds the state's enum value, so
// reordering AppState changes the expected texts.
template <AppState S>
void entered(engine::Write<Trace> trace) {
    trace->lines.push_back(fmt::format("enter {}", static_cast<int>(S)));
}

// Watches the other states as well as the one a run mode starts in, so passing through a second
// state leaves an extra line. Call it before the first update, or the entry into the first state
// goes unrecorded.
void add_entry_probes(engine::App& app) {
    app.add_systems(engine::OnEnter{AppState::GameLogin}, engine::system<&entered<AppState::GameLogin>>());
    app.add_systems(engine::OnEnter{AppState::GameCharacterSelect},
                    engine::system<&entered<AppState::GameCharacterSelect>>());
    app.add_systems(engine::OnEnter{AppState::Game}, engine::system<&entered<AppState::Game>>());
    app.add_systems(engine::OnEnter{AppState::ModelViewer}, engine::system<&entered<AppState::ModelViewer>>());
    app.add_systems(engine::OnEnter{AppState::ZoneViewer}, engine::system<&entered<AppState::ZoneViewer>>());
}

TEST(ClientAppRunModes, each_run_mode_enters_only_its_first_state) {
    struct Case {
        const char* name;
        // A function and not a finished RunModeStart, so each case makes its start, options
        // included, at the moment it is built. The lambdas below capture nothing and therefore
        // convert to this pointer.
        RunModeStart (*start)();
        std::string line;
    };
    const std::vector<Case> cases = {
        {"game", [] { return game_start({}); }, "enter 0"},
        {"model viewer", [] { return model_viewer_start(); }, "enter 3"},
        {"zone viewer", [] { return zone_viewer_start(5); }, "enter 4"},
    };
    for (const Case& c : cases) {
        engine::TestApp app;
        ASSERT_TRUE(build(app, Config{}, c.start()));
        add_entry_probes(app);
        ASSERT_TRUE(app.update());
        // A state change asked for during the first frame would show up by the second.
        ASSERT_TRUE(app.update());
        EXPECT_EQ(app.world().resource<Trace>()->lines, Lines{c.line}) << c.name;
    }
}

// ---- Frame order of the configured sets ----

struct Spawned {};

// The spawn goes through the command queue, so the entity can be queried only once the queue has
// been applied. count_after_update relies on that to tell whether a flush lies between the two
// sets.
void spawn_in_zone_change(engine::Commands commands, engine::Write<Trace> trace) {
    commands.spawn(Spawned{});
    trace->lines.push_back("zone change");
}

// Writes "sees 1" if the queued spawn was applied before this system ran and "sees 0" if the two
// merely ran in the right order.
void count_after_update(engine::Query<engine::Data<const Spawned&>> spawned, engine::Write<Trace> trace) {
    trace->lines.push_back(fmt::format("after update sees {}", spawned.count()));
}

// One system per label: the name is a template argument, so each instance is a separate function
// for engine::system.
template <const char* Name>
void named(engine::Write<Trace> trace) {
    trace->lines.push_back(Name);
}

// Named arrays at namespace scope, because a string literal cannot be a template argument. The
// same names serve as the expected lines in the tests.
constexpr char camera_label[] = "camera";
constexpr char debug_menu[] = "debug menu";
constexpr char ui_first[] = "ui first";
constexpr char ui[] = "ui";
constexpr char ui_last[] = "ui last";
constexpr char ui_debug[] = "ui debug";
constexpr char after_ui_last[] = "after ui last";
constexpr char physics_sync[] = "physics sync";
constexpr char propagate[] = "propagate";
constexpr char debug_pre_flush[] = "debug pre flush";
constexpr char debug_render[] = "debug render";
constexpr char zone_change_label[] = "zone change label";
constexpr char debug_render_label[] = "debug render label";

TEST(ClientAppSets, the_character_select_windows_draw_the_screens_state_of_this_frame) {
    engine::TestApp app;
    ASSERT_TRUE(build(app, Config{}, game_start({})));
    ASSERT_TRUE(app.update());
    const std::vector<std::string> order = app.schedule(engine::Update).order();
    // Position of a system in the run order. The "::" in front makes the whole function name
    // match: "character_select_system" does not find "ui_character_select_system", although that
    // name ends with the same letters.
    const auto at = [&](std::string_view name) {
        const auto found = std::find_if(order.begin(), order.end(), [&](const std::string& system) {
            return system.ends_with(fmt::format("::{}", name));
        });
        // EXPECT and not ASSERT, since ASSERT cannot be used in a function that returns a value. A
        // missing system is reported here and then counts as standing past the end.
        EXPECT_NE(found, order.end()) << name;
        return found - order.begin();
    };
    // The screen's state and its picked slot first, then the windows, then the events they send.
    for (const std::string_view window :
         {"ui_character_select_system", "ui_character_create_system", "ui_character_select_name_tag_system"}) {
        EXPECT_LT(at("character_select_system"), at(window)) << window;
        EXPECT_LT(at("character_select_input_system"), at(window)) << window;
        EXPECT_LT(at(window), at("character_select_event_system")) << window;
    }
}

TEST(ClientAppSets, update_runs_the_camera_then_the_ui_sets_in_drawing_order) {
    engine::TestApp app;
    ASSERT_TRUE(build(app, Config{}, game_start({})));
    // Registered backwards, so only the set order can put them right.
    app.add_systems(engine::Update, engine::system<&named<after_ui_last>>().after(UiSystemSets::UiLast));
    app.add_systems(engine::Update, engine::system<&named<ui_debug>>().in_set(UiSystemSets::UiDebug));
    app.add_systems(engine::Update, engine::system<&named<ui_last>>().in_set(UiSystemSets::UiLast));
    app.add_systems(engine::Update, engine::system<&named<ui>>().in_set(UiSystemSets::Ui));
    app.add_systems(engine::Update, engine::system<&named<ui_first>>().in_set(UiSystemSets::UiFirst));
    app.add_systems(engine::Update, engine::system<&named<debug_menu>>().in_set(UiSystemSets::UiDebugMenu));
    app.add_systems(engine::Update, engine::system<&named<camera_label>>().in_set(GameSystemSets::UpdateCamera));
    ASSERT_TRUE(app.update());
    const Lines& lines = app.world().resource<Trace>()->lines;
    // Seven probes with one line each. Checked first, because the ranges below reach five lines in
    // and need them to exist.
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(Lines(lines.begin(), lines.begin() + 5), (Lines{camera_label, debug_menu, ui_first, ui, ui_last}));
    // After UiLast, with no order between the two.
    EXPECT_EQ(std::count(lines.begin() + 5, lines.end(), ui_debug), 1);
    EXPECT_EQ(std::count(lines.begin() + 5, lines.end(), after_ui_last), 1);
}

// The six probes are registered in exactly the reverse of the expected order, so the order of the
// sets has to bring them right. Physics sync and propagation are sets of the engine, between which
// and the client's stages the order must hold too.
TEST(ClientAppSets, post_update_runs_zone_change_flush_and_after_update_before_physics_and_debug_after_propagation) {
    engine::TestApp app;
    ASSERT_TRUE(build(app, Config{}, game_start({})));
    app.add_systems(engine::PostUpdate, engine::system<&named<debug_render>>().in_set(GameStages::DebugRender));
    app.add_systems(engine::PostUpdate,
                    engine::system<&named<debug_pre_flush>>().in_set(GameStages::DebugRenderPreFlush));
    app.add_systems(engine::PostUpdate, engine::system<&named<propagate>>().in_set(engine::TransformSet::Propagate));
    app.add_systems(engine::PostUpdate, engine::system<&named<physics_sync>>().in_set(engine::PhysicsSet::Sync));
    app.add_systems(engine::PostUpdate, engine::system<&count_after_update>().in_set(GameStages::AfterUpdate));
    app.add_systems(engine::PostUpdate, engine::system<&spawn_in_zone_change>().in_set(GameStages::ZoneChange));
    ASSERT_TRUE(app.update());
    EXPECT_EQ(app.world().resource<Trace>()->lines,
              (Lines{"zone change", "after update sees 1", physics_sync, propagate, debug_pre_flush, debug_render}));
}

// Each pair is registered against the order its sets have in their own schedule, as the two tests
// above show it. If that order leaked into the other schedule, the pair would come out swapped.
TEST(ClientAppSets, a_set_ordered_in_one_schedule_is_only_a_label_in_another) {
    engine::TestApp app;
    ASSERT_TRUE(build(app, Config{}, game_start({})));
    // In Update the stages carry no order, so registration order decides; in PostUpdate the UI
    // sets carry none either.
    app.add_systems(engine::Update, engine::system<&named<debug_render_label>>().in_set(GameStages::DebugRender));
    app.add_systems(engine::Update, engine::system<&named<zone_change_label>>().in_set(GameStages::ZoneChange));
    app.add_systems(engine::PostUpdate, engine::system<&named<ui_last>>().in_set(UiSystemSets::UiLast));
    app.add_systems(engine::PostUpdate, engine::system<&named<debug_menu>>().in_set(UiSystemSets::UiDebugMenu));
    ASSERT_TRUE(app.update());
    EXPECT_EQ(app.world().resource<Trace>()->lines,
              (Lines{debug_render_label, zone_change_label, ui_last, debug_menu}));
}

// Looks for the extension anywhere in the text, because it is given a whole log line and not a
// bare path. The search is case sensitive, hence both spellings of each extension.
bool image_path(std::string_view text) {
    for (const char* extension : {".DDS", ".dds", ".TGA", ".tga", ".PNG", ".png", ".BMP", ".bmp"}) {
        if (text.find(extension) != std::string_view::npos) {
            return true;
        }
    }
    return false;
}

TEST(ClientAppImages, the_client_on_the_generated_tree_loads_every_image_it_requests) {
    engine::TestApp app;
    ASSERT_TRUE(build(app, Config{}, game_start({})));
    // By the end of these frames each requested image must have finished loading: one that is
    // still pending fails the check below just like one that failed.
    for (int frame = 0; frame < 6; ++frame) {
        ASSERT_TRUE(app.update());
    }
    const auto& images = *app.world().resource<engine::Assets<engine::Image>>();
    const auto& server = *app.world().resource<engine::AssetServer>();
    // The lower bound also keeps the loop below from passing on an empty store.
    EXPECT_GE(images.size(), 5u); // the start-up textures and the three digit strips at least
    for (const auto& [id, image] : images.iter()) {
        EXPECT_EQ(server.load_state(id), engine::LoadState::Loaded) << *images.path_of(id);
    }
    // The loop above sees just the images that are in the store, so the log is searched for failed
    // image loads as well. Failures of other kinds of asset are let through.
    for (const vosk_core::CapturedLine& line : app.logs().lines()) {
        EXPECT_FALSE(line.text.starts_with("Failed to load asset") && image_path(line.text)) << line.text;
    }
}

} // namespace
} // namespace vosk_client
