/*
 * Checks the order of schedules within a frame, plugin assembly, and the ways a run ends. Traced
 * systems append a line to the Trace resource, so one list comparison covers the whole execution
 * order, and an empty list shows that no traced system ran. Tests call update() to step single
 * frames and inspect the returned error, or run() to get the exit code and the logged failure.
 */
#include "engine/app/app.hpp"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/app/tests/trace.hpp"
#include "testing/app/test_app.hpp"

namespace {

using namespace engine;
using engine::test::Trace;
using Lines = std::vector<std::string>;

enum class Mode { Only };

ENGINE_TEST_PROBE(startup)
ENGINE_TEST_PROBE(post_startup)
ENGINE_TEST_PROBE(enter_only)
ENGINE_TEST_PROBE(first)
ENGINE_TEST_PROBE(pre_update)
ENGINE_TEST_PROBE(update)
ENGINE_TEST_PROBE(post_update)
ENGINE_TEST_PROBE(last)

struct Marker {};

void spawn_marker(Commands commands) {
    commands.spawn(Marker{});
}
// The count goes into the trace beside the system names, which shows at which point the spawned
// entity became visible.
void count_markers(Query<Data<const Marker&>> q, Write<Trace> trace) {
    trace->lines.push_back("markers " + std::to_string(q.count()));
}

// Systems are registered in roughly reverse order, so the expected list can only come from the
// order of the schedules. spawn_marker only queues its entity; "markers 1" in PostStartup shows
// that the queue was applied when Startup ended. The second update adds just the five frame lines.
TEST(AppFrame, runs_the_startup_schedules_once_then_the_frame_schedules_in_order_with_flushes) {
    TestApp app;
    app.init_resource<Trace>();
    app.add_state(Mode::Only);
    app.add_systems(Last, system<&last>());
    app.add_systems(PostUpdate, system<&post_update>());
    app.add_systems(Update, system<&update>());
    app.add_systems(PreUpdate, system<&pre_update>());
    app.add_systems(First, system<&first>());
    app.add_systems(OnEnter{Mode::Only}, systems<&enter_only, &count_markers>().chain());
    app.add_systems(PostStartup, systems<&post_startup, &count_markers>().chain());
    app.add_systems(Startup, systems<&startup, &spawn_marker>());
    ASSERT_TRUE(app.update());
    ASSERT_TRUE(app.update());
    EXPECT_EQ(app.world().resource<Trace>()->lines,
              (Lines{"startup", "post_startup", "markers 1", "enter_only", "markers 1", "first", "pre_update", "update",
                     "post_update", "last", "first", "pre_update", "update", "post_update", "last"}));
    EXPECT_EQ(app.frame_count(), 2u);
}

struct Order {
    std::vector<std::string> names;
};
struct Setting {
    int value = 7;
};

struct FirstPlugin final : Plugin {
    void build(App& app) override {
        // App::init_resource returns the app, hence the detour through the world to reach the
        // resource.
        app.init_resource<Order>().world().resource_mut<Order>()->names.push_back("first.build");
        app.init_resource<Setting>();
    }
    void finish(App& app) override { app.world().resource_mut<Order>()->names.push_back("first.finish"); }
};
struct SecondPlugin final : Plugin {
    int tag = 0;
    void build(App& app) override {
        // World::init_resource returns the resource itself and keeps an existing one, so
        // "first.build" survives this call.
        app.world().init_resource<Order>().names.push_back("second.build " + std::to_string(tag));
    }
};

// Setting is inserted as 42 before the plugins build, so FirstPlugin's init_resource must not
// reset it to 7. "first.finish" comes after "second.build 2" although its plugin was added first.
TEST(AppPlugins, build_in_order_finish_after_all_builds_and_keep_pre_inserted_resources) {
    TestApp app;
    app.insert_resource(Setting{42});
    // set() swaps in a configured SecondPlugin at the place of the default one; the tag 2 in the
    // build line proves it.
    app.add_plugins(PluginGroup{}.add(FirstPlugin{}).add(SecondPlugin{}).set([] {
        SecondPlugin p;
        p.tag = 2;
        return p;
    }()));
    ASSERT_TRUE(app.update());
    EXPECT_EQ(app.world().resource<Order>()->names, (Lines{"first.build", "second.build 2", "first.finish"}));
    EXPECT_EQ(app.world().resource<Setting>()->value, 42);
    EXPECT_TRUE(app.has_plugin<SecondPlugin>());
}

TEST(AppPlugins, adding_a_plugin_twice_fails_before_the_first_frame) {
    TestApp app;
    app.init_resource<Trace>();
    app.add_systems(Startup, system<&startup>());
    app.add_plugin(FirstPlugin{});
    app.add_plugin(FirstPlugin{});
    auto r = app.update();
    ASSERT_FALSE(r);
    EXPECT_NE(r.error().message().find("added twice"), std::string::npos) << r.error().message();
    EXPECT_TRUE(app.world().resource<Trace>()->lines.empty());
    // The error is sticky: run() after the failed update still returns 1 and logs it.
    EXPECT_EQ(app.run(), 1);
    EXPECT_TRUE(app.logs().contains("added twice"));
}

// The counter persists between runs of this system, so the events go out in frame 2 only. Two
// codes are sent to show which one counts.
void exit_in_second_frame(EventOut<ExitEvent> exit, Persistent<int> frame) {
    if (++*frame == 2) {
        exit.send(ExitEvent{3});
        exit.send(ExitEvent{5});
    }
}

// Code 3 beats the later 5, and "last" is traced twice because Last still runs in the frame that
// asked for the exit.
TEST(AppExit, run_returns_the_first_exit_code_sent_after_that_frame) {
    TestApp app;
    app.init_resource<Trace>();
    app.add_systems(Update, system<&exit_in_second_frame>());
    app.add_systems(Last, system<&last>());
    EXPECT_EQ(app.run(), 3);
    EXPECT_EQ(app.frame_count(), 2u);
    EXPECT_EQ(app.world().resource<Trace>()->lines, (Lines{"last", "last"})) << "the frame ends before the loop does";
}

// The spawn is queued ahead of the error, so there is a pending command to drop.
SystemResult failing(Commands commands) {
    commands.spawn(Marker{});
    return std::unexpected(vosk_core::Error("disk on fire"));
}

// The chain puts update after failing, so an empty trace covers both the rest of Update and the
// later PostUpdate.
TEST(AppExit, a_system_error_stops_the_frame_drops_its_commands_and_fails_the_run) {
    TestApp app;
    app.init_resource<Trace>();
    app.add_systems(Update, systems<&failing, &update>().chain());
    app.add_systems(PostUpdate, system<&post_update>());
    EXPECT_EQ(app.run(), 1);
    EXPECT_TRUE(app.world().resource<Trace>()->lines.empty());
    EXPECT_EQ(app.world().query<Data<const Marker&>>().count(), 0u);
    EXPECT_TRUE(app.logs().contains("disk on fire"));
}

// Only the first recorded failure is kept, and Startup does not run either.
TEST(AppExit, a_failure_recorded_during_assembly_is_reported_before_any_frame) {
    TestApp app;
    app.init_resource<Trace>();
    app.add_systems(Startup, system<&startup>());
    app.fail(vosk_core::Error("Unknown game data version Zarn"));
    app.fail(vosk_core::Error("a later failure"));
    EXPECT_EQ(app.run(), 1);
    EXPECT_TRUE(app.logs().contains("Unknown game data version Zarn"));
    EXPECT_FALSE(app.logs().contains("a later failure"));
    EXPECT_TRUE(app.world().resource<Trace>()->lines.empty());
}

} // namespace
