/*
 * Checks how long events live, in which order readers see them, and what draining, deferred sends
 * and backlogs change. A tag names the sender, with the frame number for repeated senders, and
 * readers put their own name in front: "upd:post#1" means that the Update reader got what
 * PostUpdate sent in frame 1. count_frame raises FrameNo in First, ahead of the senders; where it
 * is not registered the number stays 0.
 */
#include "engine/app/events.hpp"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/app/app.hpp"
#include "engine/app/tests/trace.hpp"
#include "testing/app/test_app.hpp"

namespace {

using namespace engine;
using engine::test::Trace;
using Lines = std::vector<std::string>;

struct Ping {
    std::string tag;
};

enum class EnteredState { Only };

struct FrameNo {
    int n = 0;
};
void count_frame(Write<FrameNo> f) {
    ++f->n;
}

void send_startup(EventOut<Ping> out) {
    out.send({"startup"});
}
void send_enter(EventOut<Ping> out) {
    out.send({"enter"});
}
void send_update(EventOut<Ping> out, Read<FrameNo> f) {
    out.send({"update#" + std::to_string(f->n)});
}
void send_post(EventOut<Ping> out, Read<FrameNo> f) {
    out.send({"post#" + std::to_string(f->n)});
}

// Reads the range in order and writes one line per event, so the trace shows both the grouping by
// reader and the order of sending.
void record(const char* reader, const EventRange<Ping>& events, Write<Trace>& trace) {
    for (const Ping& p : events) {
        trace->lines.push_back(std::string(reader) + ":" + p.tag);
    }
}
void pre_reader(EventIn<Ping> in, Write<Trace> trace) {
    record("pre", in.read(), trace);
}
void update_reader(EventIn<Ping> in, Write<Trace> trace) {
    record("upd", in.read(), trace);
}
// Reads only from the third frame on; until then its events stay unread.
void late_reader(EventIn<Ping> in, Read<FrameNo> f, Write<Trace> trace) {
    // Skipping read() is what leaves this reader's position unmoved; merely having the parameter
    // consumes nothing.
    if (f->n >= 3) {
        record("late", in.read(), trace);
    }
}

// Shared setup with senders before, inside and after the readers' schedules, so events are read
// both in the frame they were sent and in the next one.
struct EventApp {
    TestApp app;
    EventApp() {
        app.init_resource<Trace>().init_resource<FrameNo>();
        app.add_event<Ping>();
        app.add_state(EnteredState::Only);
        app.add_systems(First, system<&count_frame>());
        app.add_systems(Startup, system<&send_startup>());
        app.add_systems(OnEnter{EnteredState::Only}, system<&send_enter>());
        app.add_systems(PreUpdate, system<&pre_reader>());
        // The chain makes update_reader see the event sent in the same frame, and puts
        // late_reader's lines last.
        app.add_systems(Update, systems<&send_update, &update_reader, &late_reader>().chain());
        app.add_systems(PostUpdate, system<&send_post>());
        // Sent during assembly, before the app runs.
        app.world().resource_mut<Events<Ping>>()->send({"setup"});
    }
    // Runs one frame and returns only its lines, since the trace is cleared first. The error text
    // is fetched only on failure, as a successful result has no error to read.
    Lines frame() {
        app.world().resource_mut<Trace>()->lines.clear();
        auto r = app.update();
        EXPECT_TRUE(r) << (r ? "" : r.error().message());
        return app.world().resource<Trace>()->lines;
    }
};

// In frame 1 the Update reader also gets update#1, but post#1 is sent after both readers and
// reaches them in frame 2. There the Update reader skips update#1, which it has already seen,
// while the PreUpdate reader has not. The late reader first reads in frame 3 and finds update#2,
// post#2 and update#3; update#1 and post#1 are gone by then.
TEST(Events, live_two_frames_early_sends_reach_the_first_frame_and_unread_events_wait_until_they_expire) {
    EventApp s;
    EXPECT_EQ(s.frame(), (Lines{"pre:setup", "pre:startup", "pre:enter", "upd:setup", "upd:startup", "upd:enter",
                                "upd:update#1"}));
    EXPECT_EQ(s.frame(), (Lines{"pre:update#1", "pre:post#1", "upd:post#1", "upd:update#2"}));
    EXPECT_EQ(s.frame(), (Lines{"pre:update#2", "pre:post#2", "upd:post#2", "upd:update#3", "late:update#2",
                                "late:post#2", "late:update#3"}))
        << "the late reader lost frame 1's events, which expired";
    EXPECT_EQ(s.frame(),
              (Lines{"pre:update#3", "pre:post#3", "upd:post#3", "upd:update#4", "late:post#3", "late:update#4"}));
}

// Each registration keeps its own read position. One event per frame, two readers and two frames
// give four lines; a shared position would give two.
TEST(Events, two_instances_of_one_reader_each_see_every_event_once) {
    TestApp app;
    app.init_resource<Trace>().init_resource<FrameNo>();
    app.add_event<Ping>();
    app.add_systems(Update, system<&send_update>());
    app.add_systems(PostUpdate, systems<&update_reader, &update_reader>());
    ASSERT_TRUE(app.update());
    ASSERT_TRUE(app.update());
    EXPECT_EQ(app.world().resource<Trace>()->lines,
              (Lines{"upd:update#0", "upd:update#0", "upd:update#0", "upd:update#0"}));
}

void send_direct_and_deferred(EventOut<Ping> out, Commands commands) {
    // Queued before the direct send, yet it runs only when commands are applied at the end of
    // Update, after send_direct too. That is why deferred-a ends up behind direct-b.
    commands.add([](World& w) { w.resource_mut<Events<Ping>>()->send({"deferred-a"}); });
    out.send({"direct-a"});
}
void send_direct(EventOut<Ping> out) {
    out.send({"direct-b"});
}

TEST(Events, sends_from_deferred_commands_come_after_the_direct_sends) {
    TestApp app;
    app.init_resource<Trace>();
    app.add_event<Ping>();
    app.add_systems(Update, systems<&send_direct_and_deferred, &send_direct>().chain());
    app.add_systems(PostUpdate, system<&update_reader>());
    ASSERT_TRUE(app.update());
    EXPECT_EQ(app.world().resource<Trace>()->lines, (Lines{"upd:direct-a", "upd:direct-b", "upd:deferred-a"}));
}

// The unique_ptr makes the event move-only, so this type compiles only if sending and draining
// never copy.
struct Payload {
    std::unique_ptr<int> value;
};
struct Taken {
    std::vector<int> values;
};

void send_payloads(EventOut<Payload> out) {
    out.send({std::make_unique<int>(1)});
    out.send({std::make_unique<int>(2)});
}
// Takes the Events resource itself instead of a reader, because draining removes the events for
// everyone.
void drain_payloads(Write<Events<Payload>> events, Write<Taken> taken) {
    for (Payload& p : events->drain()) {
        taken->values.push_back(*p.value);
    }
}
void count_payloads(EventIn<Payload> in, Write<Trace> trace) {
    trace->lines.push_back(std::to_string(in.read().size()));
}

// The PostUpdate count is 2. In Last a second instance of count_payloads, with its own unread
// position, would also count 2, but the chained drain ran first and leaves it 0.
TEST(Events, drain_takes_move_only_events_from_both_buffers_and_other_readers_lose_them) {
    TestApp app;
    app.init_resource<Trace>().init_resource<Taken>();
    app.add_event<Payload>();
    app.add_systems(PreUpdate, system<&send_payloads>());
    app.add_systems(PostUpdate, system<&count_payloads>());
    app.add_systems(Last, systems<&drain_payloads, &count_payloads>().chain());
    ASSERT_TRUE(app.update());
    EXPECT_EQ(app.world().resource<Taken>()->values, (std::vector<int>{1, 2}));
    EXPECT_EQ(app.world().resource<Trace>()->lines, (Lines{"2", "0"}));
    EXPECT_TRUE(app.world().resource<Events<Payload>>()->empty());
}

struct Ready {
    bool ready = false;
};
void backlog_reader(EventBacklog<Ping> backlog, Read<Ready> ready, Write<Trace> trace) {
    // Pulls before the ready check, so events move into the reader's own queue each frame and
    // outlive their normal expiry.
    backlog.pull();
    if (!ready->ready) {
        return;
    }
    while (!backlog.queue().empty()) {
        trace->lines.push_back("backlog:" + backlog.queue().front().tag);
        backlog.queue().pop_front();
    }
}

// Four frames pass without output while the queue fills. In the fifth, update#5 is sent and pulled
// before the queue is emptied, so five lines appear in sending order, including update#1, which a
// plain reader would have lost.
TEST(Events, a_backlog_keeps_events_until_its_reader_is_ready) {
    TestApp app;
    app.init_resource<Trace>().init_resource<FrameNo>().init_resource<Ready>();
    app.add_event<Ping>();
    app.add_systems(First, system<&count_frame>());
    app.add_systems(Update, systems<&send_update, &backlog_reader>().chain());
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(app.update());
    }
    EXPECT_TRUE(app.world().resource<Trace>()->lines.empty());
    app.world().resource_mut<Ready>()->ready = true;
    ASSERT_TRUE(app.update());
    EXPECT_EQ(app.world().resource<Trace>()->lines, (Lines{"backlog:update#1", "backlog:update#2", "backlog:update#3",
                                                           "backlog:update#4", "backlog:update#5"}));
}

// add_event is left out on purpose: the missing resource must come back as an error from update(),
// not as an empty read.
TEST(Events, a_reader_of_an_unregistered_event_type_fails_with_the_type_named) {
    TestApp app;
    app.init_resource<Trace>();
    app.add_systems(Update, system<&count_payloads>());
    auto r = app.update();
    ASSERT_FALSE(r);
    EXPECT_NE(r.error().message().find("Events<"), std::string::npos) << r.error().message();
}

} // namespace
