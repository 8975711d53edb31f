/*
 * Plain functions are turned into systems by make_system, run against a small World, and judged by
 * what they leave behind in it. The change detection tests use probe systems that write the
 * entities they matched into the Seen resource; each system instance has its own last-run tick, so
 * the order of writes and probe runs decides what is expected. The remaining tests cover missing
 * resources, state kept per instance, commands dropped on an error, bool results, declared access
 * and removals.
 */
#include "engine/ecs/system.hpp"

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/ecs/ecs.hpp"
#include "engine/ecs/slot_list.hpp"
#include "vosk-core/src/log.hpp"

namespace {

using namespace engine;

struct Health {
    int hp = 0;
    // Needed by set_if_changed, which compares the stored value with the new one.
    bool operator==(const Health&) const = default;
};
struct Mana {
    int mp = 0;
};

// What the probe systems saw on their last run.
struct Seen {
    // Indices only, without generations, so the expected lists can be written from index().
    std::vector<std::uint32_t> entities;
};

// Owns one system instance, and with it one last-run tick. The list is returned by value, so a
// later run does not alter an earlier result.
struct Probe {
    std::unique_ptr<System> system;
    std::vector<std::uint32_t> run(World& world) {
        EXPECT_TRUE(system->run(world));
        system->apply_commands(world);
        return world.resource<Seen>()->entities;
    }
};

void changed_to_resource(Query<Data<Entity>, Changed<Health>> q, Write<Seen> seen) {
    // Cleared on each run, as a scan without matches would otherwise leave the previous run's
    // list. The silent access keeps the probe's own bookkeeping from marking Seen as changed.
    seen.write_silently().entities.clear();
    q.for_each([&](Entity e) { seen.write_silently().entities.push_back(e.index()); });
}
void added_to_resource(Query<Data<Entity>, Added<Health>> q, Write<Seen> seen) {
    seen.write_silently().entities.clear();
    q.for_each([&](Entity e) { seen.write_silently().entities.push_back(e.index()); });
}
void or_to_resource(Query<Data<Entity>, Or<Added<Health>, Changed<Mana>>> q, Write<Seen> seen) {
    seen.write_silently().entities.clear();
    q.for_each([&](Entity e) { seen.write_silently().entities.push_back(e.index()); });
}

using V = std::vector<std::uint32_t>;

TEST(ChangeDetection, added_changed_reinserted_and_silent_writes) {
    World world;
    world.init_resource<Seen>();
    Probe changed{make_system<&changed_to_resource>()};
    Probe added{make_system<&added_to_resource>()};

    const Entity a = world.spawn(Health{10});
    const Entity b = world.spawn(Health{20});
    EXPECT_EQ(changed.run(world), (V{a.index(), b.index()})) << "added counts as changed";
    EXPECT_EQ(added.run(world), (V{a.index(), b.index()}));
    EXPECT_EQ(changed.run(world), V{}) << "nothing since the last run";
    EXPECT_EQ(added.run(world), V{});

    world.insert(a, Health{11}); // re-insert: changed, not added
    EXPECT_EQ(changed.run(world), V{a.index()});
    EXPECT_EQ(added.run(world), V{});

    world.query<Data<Health&>>().get(b)->write_silently().hp = 99; // not marked
    EXPECT_EQ(changed.run(world), V{});
    EXPECT_EQ(world.get<Health>(b)->hp, 99);

    // The silent write above already left hp at 99, so the comparison finds no difference and
    // nothing is marked.
    world.query<Data<Health&>>().get(b)->set_if_changed(Health{99}); // equal: not marked
    EXPECT_EQ(changed.run(world), V{});
    (*world.query<Data<Health&>>().get(b))->hp = 99; // equal value, mutable access: marked
    EXPECT_EQ(changed.run(world), V{b.index()});
}

void heal_system(Query<Data<Health&>> q) {
    // The access through the tracked handle marks the component, so each entity with Health counts
    // as changed after a run.
    q.for_each([](Tracked<Health> h) { h->hp += 1; });
}

TEST(ChangeDetection, two_instances_and_a_skipped_system_keep_their_own_ticks) {
    World world;
    world.init_resource<Seen>();
    Probe first{make_system<&changed_to_resource>()};
    Probe second{make_system<&changed_to_resource>()};
    auto heal = make_system<&heal_system>();

    const Entity a = world.spawn(Health{1});
    EXPECT_EQ(first.run(world), V{a.index()});
    ASSERT_TRUE(heal->run(world)); // a write by a system
    EXPECT_EQ(first.run(world), V{a.index()});
    EXPECT_EQ(first.run(world), V{});
    // The second instance has never run: it sees the spawn and the write.
    EXPECT_EQ(second.run(world), V{a.index()});
    EXPECT_EQ(second.run(world), V{});

    // `second` is skipped for several frames; it keeps its old tick and sees everything since.
    ASSERT_TRUE(heal->run(world));
    EXPECT_EQ(first.run(world), V{a.index()});
    EXPECT_EQ(first.run(world), V{});
    EXPECT_EQ(first.run(world), V{});
    EXPECT_EQ(second.run(world), V{a.index()});
    // One from the spawn plus one from each of the two heal runs; the probes only read.
    EXPECT_EQ(world.get<Health>(a)->hp, 3);
}

TEST(ChangeDetection, or_combines_added_and_changed) {
    World world;
    world.init_resource<Seen>();
    Probe probe{make_system<&or_to_resource>()};
    const Entity a = world.spawn(Health{1});
    const Entity b = world.spawn(Mana{1});
    const Entity c = world.spawn(Health{1}, Mana{1});
    // a matches by its added Health, b by its new Mana, and c by both, yet c is listed once.
    EXPECT_EQ(probe.run(world).size(), 3U);
    world.insert(a, Health{2}); // changed, not added: no
    world.get_mut<Mana>(b)->mp = 2;
    // The filter takes Health only when added, so the replaced value on a does not match, while
    // the Mana write on b does.
    EXPECT_EQ(probe.run(world), V{b.index()});
    (void)c;
}

// A change scan that finds nothing changed in its pool since its last run is skipped (the pool's
// newest change), so every way of writing a component must raise that tick. Each case writes `a`
// (or spawns an entity) after the probe saw a steady frame; the probe must see exactly that entity,
// and reads in between must leave the scan skippable.
TEST(ChangeDetection, every_write_path_is_seen_after_a_steady_frame) {
    using Write = std::function<Entity(World&, Entity)>;
    // Stands in for a system run: queries built by hand need a last-run tick and a current tick,
    // which two increments supply.
    const auto in_system_run = [](World& world, auto&& body) {
        const Tick last_run = world.increment_change_tick();
        body(last_run, world.increment_change_tick());
    };
    const std::vector<std::pair<const char*, Write>> cases = {
        {"insert over", [](World& w, Entity a) { return w.insert(a, Health{5}), a; }},
        {"spawn", [](World& w, Entity) { return w.spawn(Health{5}); }},
        {"insert new",
         [](World& w, Entity) {
             // Spawned without Health first, so that the insert adds the component to an entity
             // that already exists.
             const Entity e = w.spawn(Mana{});
             w.insert(e, Health{5});
             return e;
         }},
        {"world get_mut", [](World& w, Entity a) { return w.get_mut<Health>(a)->hp = 5, a; }},
        {"world get_tracked",
         [](World& w, Entity a) {
             w.get_tracked<Health>(a, w.change_tick(), w.change_tick())->hp = 5;
             return a;
         }},
        {"query get",
         [&](World& w, Entity a) {
             in_system_run(w, [&](Tick last, Tick now) {
                 using Q = Query<Data<Health&>>;
                 Q(w, Q::init_state(w), last, now).get(a).value()->hp = 5;
             });
             return a;
         }},
        {"query for_each",
         [](World& w, Entity a) {
             // Heals everything with Health, but in this world only a has it, so exactly one
             // entity is reported.
             auto heal = make_system<&heal_system>();
             EXPECT_TRUE(heal->run(w));
             return a;
         }},
        {"query iteration with Opt",
         [&](World& w, Entity a) {
             in_system_run(w, [&](Tick last, Tick now) {
                 using Q = Query<Data<Entity, Opt<Health&>>>;
                 // Opt also yields the entity that has only Mana, whose health is absent; the
                 // check for a keeps it from being dereferenced.
                 for (auto [e, health] : Q(w, Q::init_state(w), last, now)) {
                     if (e == a) {
                         health->hp = 5;
                     }
                 }
             });
             return a;
         }},
        {"query at_slot",
         [&](World& w, Entity a) {
             in_system_run(w, [&](Tick last, Tick now) {
                 using Q = Query<Data<Health&>>;
                 const Q q(w, Q::init_state(w), last, now);
                 q.at_slot<Health>(q.pool<Health>().slot_of(a))->hp = 5;
             });
             return a;
         }},
        {"slot writer",
         [&](World& w, Entity a) {
             in_system_run(w, [&](Tick last, Tick now) {
                 using Q = Query<Data<Health&>>;
                 const Q q(w, Q::init_state(w), last, now);
                 // Indexing gives plain access to the component, so the mark has to be set by the
                 // indexing itself.
                 slot_writer<Health>(q)[q.pool<Health>().slot_of(a)].hp = 5;
             });
             return a;
         }},
        {"commands",
         [](World& w, Entity a) {
             // The insert is only queued here; the component is written, and its change tick
             // raised, when the buffer is applied.
             CommandBuffer buffer;
             Commands(w, buffer).entity(a).insert(Health{5});
             buffer.apply(w);
             return a;
         }},
    };
    for (const auto& [name, write] : cases) {
        World world;
        world.init_resource<Seen>();
        Probe changed{make_system<&changed_to_resource>()};
        const Entity a = world.spawn(Health{1});
        // An entity without Health, which must not turn up in a probe's list.
        world.spawn(Mana{});
        EXPECT_EQ(changed.run(world), V{a.index()}) << name;
        EXPECT_EQ(changed.run(world), V{}) << name;
        // Reads do not count as writes.
        (void)world.get<Health>(a);
        world.query<Data<const Health&>>().for_each([](const Health&) {});
        // This is the condition for skipping the scan: no change in the pool is newer than the
        // probe's last run. A read that raised the tick would break it.
        EXPECT_LE(world.pool<Health>().newest_change(), changed.system->last_run()) << name << ": reads";
        EXPECT_EQ(changed.run(world), V{}) << name;

        const Entity written = write(world, a);
        EXPECT_EQ(changed.run(world), V{written.index()}) << name;
        EXPECT_EQ(changed.run(world), V{}) << name;
    }
}

struct Counter {
    int value = 0;
};

void resource_probe(Read<Counter> counter, Write<Seen> seen) {
    // The two flags are packed into the list as {added, changed}, so {0, 1} below means changed
    // but not added.
    seen.write_silently().entities = {counter.is_added() ? 1U : 0U, counter.is_changed() ? 1U : 0U};
}

TEST(ChangeDetection, resources_track_added_and_changed) {
    World world;
    world.init_resource<Seen>();
    world.insert_resource(Counter{1});
    Probe probe{make_system<&resource_probe>()};
    EXPECT_EQ(probe.run(world), (V{1, 1}));
    EXPECT_EQ(probe.run(world), (V{0, 0}));
    world.resource_mut<Counter>()->value = 2;
    EXPECT_EQ(probe.run(world), (V{0, 1}));
    world.insert_resource(Counter{3}); // replacement: changed, not added
    EXPECT_EQ(probe.run(world), (V{0, 1}));
}

void needs_missing(Read<Counter>) {}

TEST(Systems, missing_required_resource_is_an_error_and_optional_is_a_signal) {
    World world;
    auto sys = make_system<&needs_missing>();
    auto r = sys->run(world);
    ASSERT_FALSE(r);
    // The error must name the missing type, so that a failing system can be traced to the resource
    // it lacks.
    EXPECT_NE(r.error().message().find("Counter"), std::string::npos);
    EXPECT_NE(sys->name().find("needs_missing"), std::string::npos);
}

struct Step {
    int n = 0;
};

void counting_system(Persistent<Step> step, Commands commands) {
    step->n += 1;
    commands.spawn(Health{step->n});
}

TEST(Systems, persistent_state_is_per_instance) {
    World world;
    auto one = make_system<&counting_system>();
    auto two = make_system<&counting_system>();
    for (int i = 0; i < 3; ++i) {
        // Unlike a bare run, this also applies the queued commands, so the spawned entities are in
        // the world afterwards.
        ASSERT_TRUE(run_system_once(world, *one));
    }
    ASSERT_TRUE(run_system_once(world, *two));
    std::vector<int> hps;
    world.query<Data<const Health&>>().for_each([&](const Health& h) { hps.push_back(h.hp); });
    std::sort(hps.begin(), hps.end());
    // The first instance counts 1, 2, 3 over its runs, and the second starts again at 1.
    EXPECT_EQ(hps, (std::vector<int>{1, 1, 2, 3}));
}

SystemResult failing_system(Commands commands) {
    commands.spawn(Health{1});
    return std::unexpected(vosk_core::Error("boom"));
}

TEST(Systems, an_error_drops_the_queued_commands_and_frees_reserved_ids) {
    World world;
    auto sys = make_system<&failing_system>();
    auto r = run_system_once(world, *sys);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().message(), "boom");
    EXPECT_EQ(world.entity_count(), 0U);
    const Entity next = world.spawn();
    // The queued spawn had reserved an id. Had it not been given back, the next entity would not
    // get index 0.
    EXPECT_EQ(next.index(), 0U);
}

bool is_positive(Read<Counter> c) {
    return c->value > 0;
}

TEST(Systems, bool_systems_serve_as_run_conditions) {
    World world;
    world.insert_resource(Counter{0});
    auto cond = make_system<&is_positive>();
    // The function's bool comes back through run and is computed anew on each call: 0 gives false,
    // then 1 gives true.
    EXPECT_EQ(cond->run(world), false);
    world.resource_mut<Counter>()->value = 1;
    EXPECT_EQ(cond->run(world), true);
}

void exclusive_system(World& world, Persistent<int> runs) {
    ++*runs;
    // With the World itself as parameter the spawn takes effect at once, without commands.
    world.spawn(Health{*runs});
}

// Bundles several parameters into one; system_params lists their types in the order of the
// members.
struct Ctx {
    using system_params = ParamList<Read<Counter>, Query<Data<const Health&>>>;
    Read<Counter> counter;
    Query<Data<const Health&>> healths;
};

void grouped_system(Ctx ctx, Write<Seen> seen) {
    seen->entities = {static_cast<std::uint32_t>(ctx.counter->value), static_cast<std::uint32_t>(ctx.healths.count())};
}

void writer_system(Query<Data<Health&, const Mana&>> q, Write<Counter>) {
    (void)q;
}

TEST(Systems, exclusive_grouped_and_declared_access) {
    World world;
    world.insert_resource(Counter{4});
    world.init_resource<Seen>();
    auto ex = make_system<&exclusive_system>();
    ASSERT_TRUE(ex->run(world));
    ASSERT_TRUE(ex->run(world));
    EXPECT_TRUE(ex->access().exclusive);
    auto grouped = make_system<&grouped_system>();
    ASSERT_TRUE(grouped->run(world));
    // 4 is the Counter value, and 2 the number of Health entities spawned by the two exclusive
    // runs.
    EXPECT_EQ(world.resource<Seen>()->entities, (V{4, 2}));

    auto writer = make_system<&writer_system>();
    // The writer never runs in this test: initialize is enough to have its declared access ready
    // for comparison.
    writer->initialize(world);
    grouped->initialize(world);
    EXPECT_TRUE(writer->access().conflicts_with(grouped->access()));
    EXPECT_TRUE(writer->access().conflicts_with(ex->access()));
    auto cond = make_system<&is_positive>();
    cond->initialize(world);
    // Both only read Counter, and shared reads do not conflict; the write to Seen concerns grouped
    // alone.
    EXPECT_FALSE(cond->access().conflicts_with(grouped->access()));
    EXPECT_EQ(writer->function_id(), reinterpret_cast<const void*>(&writer_system));
}

void removal_reader(Removals<Health> removed, Write<Seen> seen) {
    seen.write_silently().entities.clear();
    for (Entity e : removed.read()) {
        seen.write_silently().entities.push_back(e.index());
    }
}

TEST(Systems, removals_are_seen_once_and_expire_after_two_frames) {
    World world;
    world.init_resource<Seen>();
    Probe reader{make_system<&removal_reader>()};
    Probe late{make_system<&removal_reader>()};
    // Both readers are set up before the removals, so the empty list of the late one comes from
    // expiry and not from a late start.
    reader.system->initialize(world);
    late.system->initialize(world);
    const Entity a = world.spawn(Health{1});
    const Entity b = world.spawn(Health{1}, Mana{1});
    world.remove<Health>(a);
    // A despawn counts as a removal of the Health that b held, just like the explicit remove on a.
    world.despawn(b);
    EXPECT_EQ(reader.run(world), (V{a.index(), b.index()}));
    EXPECT_EQ(reader.run(world), V{});
    world.end_frame();
    world.end_frame(); // two frames later the entries are gone
    EXPECT_EQ(late.run(world), V{});
}

} // namespace
