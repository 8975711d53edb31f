/*
 * Runs small schedules inside a TestApp and compares the order in which probe systems wrote their
 * names with the expected one. Probed owns the app and the Trace resource; a test registers
 * systems and set configuration, then calls frame() to run one update and get that frame's lines.
 * The groups cover ordering, the points where deferred commands are applied, and constraints that
 * make the schedule fail to build. Several tests register systems in an order that differs from
 * the expected result, so that the constraints and not the registration produce it.
 */
#include "engine/app/schedule.hpp"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/app/tests/trace.hpp"
#include "testing/app/test_app.hpp"

namespace {

using namespace engine;
using engine::test::Trace;
using Lines = std::vector<std::string>;

// Labels used only as set names. Their enumerator order means nothing by itself: A precedes B only
// where a test chains the sets or orders them explicitly.
enum class Stage { A, B, C };
enum class Outer { All };
enum class Flag { On };

// Each probe takes write access to Trace, so any two of them conflict. The number of unordered
// pairs expected in the seeded conflict test rests on this.
ENGINE_TEST_PROBE(a)
ENGINE_TEST_PROBE(b)
ENGINE_TEST_PROBE(c)
ENGINE_TEST_PROBE(d)
ENGINE_TEST_PROBE(bystander)

bool never() {
    // Serves as a condition that holds systems back, negated through not_ as one that lets them
    // run, and as a function that no case registers as a system.
    return false;
}

// Trace is inserted before any probe is added, because the probes and frame() both need the
// resource to exist.
struct Probed {
    TestApp app;
    Probed() { app.init_resource<Trace>(); }
    Lines frame() {
        // Clearing first makes the returned lines those of this one update, so a test may call
        // frame() repeatedly.
        app.world().resource_mut<Trace>()->lines.clear();
        auto r = app.update();
        EXPECT_TRUE(r) << (r ? "" : r.error().message());
        return app.world().resource<Trace>()->lines;
    }
};

TEST(ScheduleOrder, unordered_systems_run_in_registration_order_and_constraints_reorder_them) {
    Probed s;
    s.app.add_systems(Update, system<&a>().after(&c));
    s.app.add_systems(Update, systems<&b, &c>());
    s.app.add_systems(Update, system<&d>().before(&b));
    // Among the systems whose predecessors are done, the earliest registered runs next. At first a
    // waits for c and b waits for d, so c runs; that frees a, which was registered before d; then
    // d runs and frees b.
    EXPECT_EQ(s.frame(), (Lines{"c", "a", "d", "b"}));
}

TEST(ScheduleOrder, chain_runs_entries_in_the_listed_order) {
    Probed s;
    s.app.add_systems(Update, systems<&d, &c, &b, &a>().chain());
    EXPECT_EQ(s.frame(), (Lines{"d", "c", "b", "a"}));
}

// Registration order is the reverse of the expected order for the three stage members. The system
// d names only Outer::All, and it reaches a, b and c through the stages nested in that set.
TEST(ScheduleOrder, chained_sets_order_their_members_and_nested_sets) {
    Probed s;
    s.app.configure_sets(Update, sets(Stage::A, Stage::B, Stage::C).chain().in_set(Outer::All));
    s.app.add_systems(Update, system<&a>().in_set(Stage::C));
    s.app.add_systems(Update, system<&b>().in_set(Stage::B));
    s.app.add_systems(Update, system<&c>().in_set(Stage::A));
    s.app.add_systems(Update, system<&d>().before(Outer::All));
    EXPECT_EQ(s.frame(), (Lines{"d", "c", "b", "a"}));
}

// Stage::B has no members here, yet A must still precede C. Without that link a would run first,
// as it was registered first.
TEST(ScheduleOrder, an_empty_set_in_a_chain_still_orders_its_neighbours) {
    Probed s;
    s.app.configure_sets(Update, sets(Stage::A, Stage::B, Stage::C).chain());
    s.app.add_systems(Update, system<&a>().in_set(Stage::C));
    s.app.add_systems(Update, system<&b>().in_set(Stage::A));
    EXPECT_EQ(s.frame(), (Lines{"b", "a"}));
}

TEST(ScheduleOrder, set_configuration_holds_only_in_its_own_schedule) {
    Probed s;
    s.app.configure_sets(PostUpdate, sets(Stage::A, Stage::B).chain());
    s.app.add_systems(PostUpdate, system<&a>().in_set(Stage::B));
    s.app.add_systems(PostUpdate, system<&b>().in_set(Stage::A));
    s.app.add_systems(Update, system<&c>().in_set(Stage::B));
    s.app.add_systems(Update, system<&d>().in_set(Stage::A));
    // In Update c runs before d by registration although c is in B and d in A, because the chain
    // was configured for PostUpdate alone. There the same labels put b ahead of a, against
    // registration order.
    EXPECT_EQ(s.frame(), (Lines{"c", "d", "b", "a"})) << "Update: label only; PostUpdate: chained";
}

TEST(ScheduleOrder, order_holds_across_run_conditions_and_a_skipped_system_counts_as_done) {
    Probed s;
    s.app.add_systems(Update, system<&a>().after(&b));
    s.app.add_systems(Update, system<&b>().run_if(condition<&never>()));
    s.app.add_systems(Update, system<&c>().before(&b));
    s.app.add_systems(Update, system<&d>().in_set(Flag::On));
    s.app.configure_sets(Update, sets(Flag::On).run_if(not_(condition<&never>())));
    // The skipped b leaves no line but still links its neighbours: c runs before it and a after
    // it, so c precedes a even though a was registered first.
    EXPECT_EQ(s.frame(), (Lines{"c", "a", "d"}));
}

// The condition sits on the outer set while a belongs only to the inner one, so a is held back
// through the nesting. The system b is in neither set and runs.
TEST(ScheduleOrder, set_conditions_guard_members_of_nested_sets) {
    Probed s;
    s.app.configure_sets(Update, sets(Stage::A).in_set(Outer::All));
    s.app.configure_sets(Update, sets(Outer::All).run_if(condition<&never>()));
    s.app.add_systems(Update, system<&a>().in_set(Stage::A));
    s.app.add_systems(Update, system<&b>());
    EXPECT_EQ(s.frame(), (Lines{"b"}));
}

// Systems added after the schedule has run (as tests add them between frames): the order is built anew
// at the next run, and until then the schedule reports no order rather than the old one.
TEST(ScheduleOrder, systems_added_after_a_run_join_the_next_build) {
    Probed s;
    s.app.add_systems(Update, system<&a>());
    EXPECT_EQ(s.frame(), (Lines{"a"}));
    for (int i = 0; i < 40; ++i) { // enough nodes that the schedule's storage moves
        s.app.add_systems(Update, system<&bystander>());
    }
    s.app.add_systems(Update, system<&b>().before(&a));
    EXPECT_TRUE(s.app.schedule(Update).order().empty());
    const Lines got = s.frame();
    // One a, forty bystanders and one b make 42. The first registered, a, now waits for b, the
    // last registered, so the bystanders fill places 0 to 39 and b and a follow.
    ASSERT_EQ(got.size(), 42u);
    EXPECT_EQ(got[40], "b");
    EXPECT_EQ(got[41], "a");
    EXPECT_EQ(s.app.schedule(Update).order().size(), 42u);
}

TEST(ScheduleOrder, seeded_tie_breaks_keep_every_constraint) {
    // A seed may interleave the two chains in different ways, so only the order within each chain
    // is checked, and the seed is printed to make a failure repeatable.
    for (std::uint64_t seed = 1; seed <= 8; ++seed) {
        Probed s;
        s.app.set_tie_break_seed(seed);
        s.app.add_systems(Update, systems<&a, &b>().chain());
        s.app.add_systems(Update, systems<&c, &d>().chain());
        const Lines got = s.frame();
        ASSERT_EQ(got.size(), 4u);
        const auto pos = [&](const char* n) { return std::find(got.begin(), got.end(), n) - got.begin(); };
        EXPECT_LT(pos("a"), pos("b")) << "seed " << seed;
        EXPECT_LT(pos("c"), pos("d")) << "seed " << seed;
    }
}

TEST(ScheduleOrder, a_seeded_run_reports_conflicting_systems_left_unordered) {
    Probed s;
    s.app.set_tie_break_seed(3);
    s.app.add_systems(Update, systems<&a, &b>());
    s.app.add_systems(Update, systems<&c, &d>().chain());
    s.frame();
    // Four systems form six pairs and all of them write Trace. The chain orders c and d, which
    // leaves five conflicting pairs without an order.
    EXPECT_EQ(s.app.logs().count("Schedule Update: conflicting access, no order"), 5u)
        << "every pair but the chained c-d";
}

struct Spawned {};

// The spawn is deferred: the entity exists for queries only once the commands are applied.
void spawner(Commands commands) {
    commands.spawn(Spawned{});
}
void counter(Query<Data<const Spawned&>> q, Write<Trace> trace) {
    trace->lines.push_back(std::to_string(q.count()));
}

// With the flush in the middle stage, the counter in Update already sees the entity and records 1.
// In the second app the chain orders spawner before counter but applies nothing between them, so
// Update records 0 and PostUpdate records 1.
TEST(ScheduleFlush, a_flush_point_applies_earlier_commands_and_every_schedule_ends_with_one) {
    Probed s;
    s.app.configure_sets(Update, sets(Stage::A, Stage::B, Stage::C).chain());
    s.app.add_systems(Update, system<&spawner>().in_set(Stage::A));
    s.app.add_systems(Update, deferred_flush().in_set(Stage::B));
    s.app.add_systems(Update, system<&counter>().in_set(Stage::C));
    s.app.add_systems(PostUpdate, system<&counter>());
    EXPECT_EQ(s.frame(), (Lines{"1", "1"}));

    Probed t;
    t.app.add_systems(Update, systems<&spawner, &counter>().chain());
    t.app.add_systems(PostUpdate, system<&counter>());
    EXPECT_EQ(t.frame(), (Lines{"0", "1"})) << "without a flush point the spawn lands at Update's end";
}

// Build errors: each case registers some systems in Update and expects the frame to fail with a
// message naming the systems involved; nothing of Update runs.
struct ErrorCase {
    const char* name;
    void (*setup)(App&);
    // Each part must occur somewhere in the message; their relative order is not checked.
    std::vector<std::string> message_parts;
};

TEST(ScheduleBuild, reports_cycles_and_bad_references_by_name) {
    // Besides plain two-way orders, these include indirect cycles. A chain placed after its own
    // member c would need c to precede itself, and a member placed before its own set would need
    // to precede itself too.
    const ErrorCase cases[] = {
        {"two systems ordered both ways",
         [](App& app) {
             app.add_systems(Update, system<&a>().after(&b));
             app.add_systems(Update, system<&b>().after(&a));
         },
         {"ordering cycle", "a", "b"}},
        {"a chain closed by an explicit order",
         [](App& app) { app.add_systems(Update, systems<&a, &b, &c>().chain().after(&c)); },
         {"ordering cycle", "c"}},
        {"sets ordered both ways",
         [](App& app) {
             app.configure_sets(Update, sets(Stage::A).before(Stage::B));
             app.configure_sets(Update, sets(Stage::B).before(Stage::A));
             app.add_systems(Update, system<&a>().in_set(Stage::A));
         },
         {"ordering cycle", "Stage"}},
        {"a member ordered before its own set",
         [](App& app) { app.add_systems(Update, system<&a>().in_set(Stage::A).before(Stage::A)); },
         {"ordering cycle", "a"}},
        {"a reference to a system of another schedule",
         [](App& app) {
             // The system d does exist in the app, but a reference is resolved among the systems
             // of its own schedule only.
             app.add_systems(PostUpdate, system<&d>());
             app.add_systems(Update, system<&a>().after(&d));
         },
         {"Schedule Update", "a", "after", "d", "not registered"}},
        {"a reference to a function never registered",
         [](App& app) { app.add_systems(Update, system<&a>().before(&never)); },
         {"a", "before", "not registered"}},
        {"a reference to a system registered twice",
         [](App& app) {
             // Registering a function twice is allowed in itself, as the repeated bystander above
             // shows. The error comes from the reference, which names the function and would match
             // two systems.
             app.add_systems(Update, system<&b>());
             app.add_systems(Update, system<&b>());
             app.add_systems(Update, system<&a>().after(&b));
         },
         {"a", "b", "registered 2 times"}},
        {"a set ordered after a system registered twice",
         [](App& app) {
             app.add_systems(Update, systems<&b, &b>());
             app.configure_sets(Update, sets(Stage::A).after(&b));
         },
         {"Stage", "registered 2 times"}},
    };
    for (const ErrorCase& ec : cases) {
        Probed s;
        // A valid system that would leave a line in Trace if any part of Update ran despite the
        // build error.
        s.app.add_systems(Update, system<&bystander>().in_set(Flag::On));
        ec.setup(s.app);
        auto r = s.app.update();
        ASSERT_FALSE(r) << ec.name;
        for (const std::string& part : ec.message_parts) {
            EXPECT_NE(r.error().message().find(part), std::string::npos)
                << ec.name << ": \"" << r.error().message() << "\" lacks \"" << part << "\"";
        }
        EXPECT_TRUE(s.app.world().resource<Trace>()->lines.empty()) << ec.name;
        EXPECT_FALSE(s.app.update()) << ec.name << ": the failure stays";
    }
}

TEST(ScheduleBuild, a_reference_to_a_set_without_members_is_allowed) {
    Probed s;
    s.app.add_systems(Update, system<&a>().after(Stage::A).before(Outer::All));
    EXPECT_EQ(s.frame(), (Lines{"a"}));
}

} // namespace
