// Despawning in a world of many pools (more than one row word of type ids): an entity, or a family,
// leaves every pool that holds it, each removal is seen once by the pool's `Removals` readers, and
// the other entities keep all their components. A world of few pools visits every pool instead: the
// same random operations on both kinds of world leave the same components and removals.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <random>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/ecs/ecs.hpp"
#include "engine/ecs/tests/test_components.hpp"

namespace {

using namespace engine;

// Part<N> has the type id N in a world that made the parts' pools first (`make_part_pools`).
template <std::size_t N>
struct Part {
    std::size_t n = N;
};
using engine_ecs_test::Marker;
using engine_ecs_test::Name;

// Ids 0 to 149, so the ids 63 and 64, and 127 and 128, used below lie on either side of a multiple
// of 64.
constexpr std::size_t part_pools = 150;

// The comma fold runs left to right, so the pools are made in the order 0, 1, 2 and so on. The
// numbers match the type ids only when the world had no pool before the call.
template <std::size_t... Ns>
void make_part_pools(World& world, std::index_sequence<Ns...>) {
    (world.pool<Part<Ns>>(), ...);
}

// The entities a pool's `Removals<T>` reader sees, as a system's reader does.
template <class T>
class Reader {
public:
    // The cursor starts at the end of the log, so removals made before the reader exists are not
    // reported. The reader keeps a bare pointer into the world's pool: the world must outlive it,
    // and the pool must stay in place while later pools are made.
    explicit Reader(World& world) : log_(&world.pool<T>().removals) {
        ++log_->readers;
        cursor_ = log_->end_seq();
    }
    // The temporary `Removals` advances this reader's own cursor, so a second call returns just
    // what was removed since the first.
    std::vector<Entity> read() { return Removals<T>(log_, &cursor_).read(); }

private:
    RemovalLog* log_;
    std::uint64_t cursor_ = 0;
};

// Runs once with a lone entity and once with a parent and two children. Readers are set up before
// any spawn, the despawn follows, and then three things are compared: what each reader saw, what
// the neighbour still holds, and how many components are left in the pools.
TEST(Despawn, an_entity_or_a_family_leaves_each_of_its_pools_and_nothing_else) {
    for (const bool family : {false, true}) {
        SCOPED_TRACE(family ? "a family (despawn_recursive)" : "one entity (despawn)");
        World world;
        make_part_pools(world, std::make_index_sequence<part_pools>{});
        // The ids at the word borders are tested only if part numbers and type ids agree; the last
        // one stands for the whole sequence.
        ASSERT_EQ(world.type_id<Part<149>>(), 149U);
        Reader<Part<0>> r0(world);
        Reader<Part<63>> r63(world);
        Reader<Part<64>> r64(world);
        Reader<Part<127>> r127(world);
        Reader<Part<128>> r128(world);
        Reader<Part<149>> r149(world);
        Reader<Name> names(world);
        Reader<Marker> markers(world);

        // Holds parts on both sides of the border at 64 but not Part<128>, so a report of `gone`
        // by `r128` would show a removal from a pool it was never in.
        const Entity gone =
            world.spawn(Part<0>{}, Part<63>{}, Part<64>{}, Part<127>{}, Part<149>{}, Name{"gone"}, Marker{});
        // Taken before the despawn: seen once, at its removal.
        ASSERT_TRUE(world.remove<Part<127>>(gone));
        std::vector<Entity> children;
        if (family) {
            // Part<128> and Part<127> are split between the children, so a mix-up of the two
            // neighbouring ids would name the wrong child.
            children.push_back(world.spawn(Part<63>{}, Part<128>{}));
            children.push_back(world.spawn(Part<127>{}, Name{"child"}));
            for (const Entity child : children) {
                ASSERT_TRUE(set_parent(world, child, gone));
            }
        }
        // Spawned after the despawned ones, so their removals move its components into their slots.
        const Entity neighbour = world.spawn(Part<0>{7}, Part<64>{8}, Part<127>{9}, Part<128>{10}, Name{"neighbour"});
        // This read moves `r127` past the early removal. If the despawn logged `gone` a second
        // time in this pool, the next read would show it.
        EXPECT_EQ(r127.read(), std::vector<Entity>{gone});

        if (family) {
            ASSERT_TRUE(despawn_recursive(world, gone));
        } else {
            ASSERT_TRUE(world.despawn(gone));
        }

        // Gives the expected entities for both runs: `with_children({gone}, {0})` is `gone` and
        // the first child in the family run, and `gone` alone otherwise. The vectors are compared
        // in order, so the parent's removal must be logged before the child's.
        const auto with_children = [&](std::vector<Entity> entities, std::vector<std::size_t> which) {
            if (family) {
                for (const std::size_t i : which) {
                    entities.push_back(children[i]);
                }
            }
            return entities;
        };
        EXPECT_EQ(r0.read(), std::vector<Entity>{gone});
        EXPECT_EQ(r63.read(), with_children({gone}, {0}));
        EXPECT_EQ(r64.read(), std::vector<Entity>{gone});
        EXPECT_EQ(r127.read(), with_children({}, {1}));
        EXPECT_EQ(r128.read(), with_children({}, {0}));
        EXPECT_EQ(r149.read(), std::vector<Entity>{gone});
        EXPECT_EQ(names.read(), with_children({gone}, {1}));
        EXPECT_EQ(markers.read(), std::vector<Entity>{gone});

        EXPECT_FALSE(world.contains(gone));
        for (const Entity child : children) {
            EXPECT_FALSE(world.contains(child));
        }
        ASSERT_TRUE(world.contains(neighbour));
        EXPECT_EQ(world.entity_count(), 1U);
        EXPECT_EQ(world.get<Part<0>>(neighbour)->n, 7U);
        EXPECT_EQ(world.get<Part<64>>(neighbour)->n, 8U);
        EXPECT_EQ(world.get<Part<127>>(neighbour)->n, 9U);
        EXPECT_EQ(world.get<Part<128>>(neighbour)->n, 10U);
        EXPECT_EQ(world.get<Name>(neighbour)->text, "neighbour");
        // One component is left in each of these pools, the neighbour's.
        for (const std::size_t size :
             {world.pool<Part<0>>().size(), world.pool<Part<64>>().size(), world.pool<Part<127>>().size(),
              world.pool<Part<128>>().size(), world.pool<Name>().size()}) {
            EXPECT_EQ(size, 1U);
        }
        // The neighbour has none of these. Parent and Children are included because despawning the
        // family must also take away the links that `set_parent` made.
        for (const std::size_t size :
             {world.pool<Part<63>>().size(), world.pool<Part<149>>().size(), world.pool<Marker>().size(),
              world.pool<Parent>().size(), world.pool<Children>().size()}) {
            EXPECT_EQ(size, 0U);
        }
    }
}

// Pools made while an entity lives, past the type ids its first components had, are left by it too;
// the entity that then takes its index starts with none of its components.
TEST(Despawn, pools_made_after_an_entity_are_left_by_it_and_its_index_starts_clean) {
    // Part<0> and Name get their pools from these spawns, before the other parts, so `e` first
    // holds low type ids and later gains much higher ones.
    World world;
    const Entity e = world.spawn(Part<0>{1}, Name{"e"});
    const Entity other = world.spawn(Part<0>{2});
    make_part_pools(world, std::make_index_sequence<part_pools>{});
    world.insert(e, Part<149>{3}, Part<70>{4});
    world.insert(other, Part<70>{5});
    Reader<Part<70>> r70(world);
    Reader<Part<149>> r149(world);

    ASSERT_TRUE(world.despawn(e));
    EXPECT_EQ(r70.read(), std::vector<Entity>{e});
    EXPECT_EQ(r149.read(), std::vector<Entity>{e});
    EXPECT_EQ(world.pool<Part<0>>().size(), 1U);
    EXPECT_EQ(world.pool<Name>().size(), 0U);
    EXPECT_EQ(world.get<Part<0>>(other)->n, 2U);
    EXPECT_EQ(world.get<Part<70>>(other)->n, 5U);

    const Entity reused = world.spawn(Part<1>{6});
    // The checks below mean something only if the freed index is handed out again, so a different
    // index stops the test here.
    ASSERT_EQ(reused.index(), e.index());
    for (const bool present : {world.has<Part<0>>(reused), world.has<Part<70>>(reused), world.has<Part<149>>(reused),
                               world.has<Name>(reused)}) {
        EXPECT_FALSE(present);
    }
    // The second despawn at this index must not touch Part<70>: a leftover trace of the old entity
    // would log another removal or disturb the component of `other`.
    ASSERT_TRUE(world.despawn(reused));
    EXPECT_EQ(r70.read(), std::vector<Entity>{});
    EXPECT_EQ(world.pool<Part<1>>().size(), 0U);
    EXPECT_EQ(world.get<Part<70>>(other)->n, 5U);
}

// The differential check: the component types of the script, by number.
template <int K>
struct ScriptValue {
    int v = 0;
};
// The numbers 0 to 4 are the ScriptValue types; Name is 5 and Marker 6, hence the `value_types +
// 2` in the loops.
constexpr int value_types = 5;
constexpr std::size_t padding_pools = 40;

// A world that runs the script, with a removal reader on each of the script's types (ScriptValue<0..4>,
// Name, Marker: type numbers 0 to 6).
struct ScriptWorld {
    // The members are initialised before this body runs, so the readers have already made the
    // script's seven pools, with ids 0 to 6 in both worlds. The padding pools come after them,
    // with ids 7 to 46, and stay empty.
    explicit ScriptWorld(bool many_pools) {
        if (many_pools) {
            make_part_pools(world, std::make_index_sequence<padding_pools>{});
        }
    }

    // Must be declared before the readers, which are initialised from it in declaration order and
    // point into its pools.
    World world;
    Reader<ScriptValue<0>> r0{world};
    Reader<ScriptValue<1>> r1{world};
    Reader<ScriptValue<2>> r2{world};
    Reader<ScriptValue<3>> r3{world};
    Reader<ScriptValue<4>> r4{world};
    Reader<Name> names{world};
    Reader<Marker> markers{world};

    // A marker carries no value, so `v` is dropped for type 6; a name stores it as text for `held`
    // to parse back.
    void insert(Entity e, int type, int v) {
        switch (type) {
        case 0:
            world.insert(e, ScriptValue<0>{v});
            break;
        case 1:
            world.insert(e, ScriptValue<1>{v});
            break;
        case 2:
            world.insert(e, ScriptValue<2>{v});
            break;
        case 3:
            world.insert(e, ScriptValue<3>{v});
            break;
        case 4:
            world.insert(e, ScriptValue<4>{v});
            break;
        case 5:
            world.insert(e, Name{std::to_string(v)});
            break;
        default:
            world.insert(e, Marker{});
            break;
        }
    }
    void remove(Entity e, int type) {
        switch (type) {
        case 0:
            world.remove<ScriptValue<0>>(e);
            break;
        case 1:
            world.remove<ScriptValue<1>>(e);
            break;
        case 2:
            world.remove<ScriptValue<2>>(e);
            break;
        case 3:
            world.remove<ScriptValue<3>>(e);
            break;
        case 4:
            world.remove<ScriptValue<4>>(e);
            break;
        case 5:
            world.remove<Name>(e);
            break;
        default:
            world.remove<Marker>(e);
            break;
        }
    }
    // What `e` holds of type `type`: its value (the name's number), -1 for a marker, none if absent.
    std::optional<int> held(Entity e, int type) const {
        // A null pointer from `get` means the component is absent, which becomes an empty optional
        // and so differs from a held 0.
        const auto value = [](const auto* c) { return c == nullptr ? std::nullopt : std::optional<int>(c->v); };
        switch (type) {
        case 0:
            return value(world.get<ScriptValue<0>>(e));
        case 1:
            return value(world.get<ScriptValue<1>>(e));
        case 2:
            return value(world.get<ScriptValue<2>>(e));
        case 3:
            return value(world.get<ScriptValue<3>>(e));
        case 4:
            return value(world.get<ScriptValue<4>>(e));
        case 5: {
            const Name* name = world.get<Name>(e);
            // `stoi` can't fail on these names, as the script writes them with `to_string` alone.
            return name == nullptr ? std::nullopt : std::optional<int>(std::stoi(name->text));
        }
        default:
            return world.has<Marker>(e) ? std::optional<int>(-1) : std::nullopt;
        }
    }
    // Reads all seven readers and so advances their cursors: each call returns the removals since
    // the previous one, by type number.
    std::array<std::vector<Entity>, value_types + 2> removals() {
        return {r0.read(), r1.read(), r2.read(), r3.read(), r4.read(), names.read(), markers.read()};
    }
};

// One random sequence per seed drives both worlds. Each random choice is drawn once and applied to
// both, so any difference comes from the worlds and not from the script.
TEST(Despawn, worlds_of_few_and_of_many_pools_despawn_alike) {
    for (const std::uint32_t seed : {1U, 2U, 3U}) {
        SCOPED_TRACE(seed);
        std::mt19937 rng(seed);
        ScriptWorld few(false);
        ScriptWorld many(true);
        std::vector<Entity> spawned;
        // `spawned` never shrinks, so this also picks entities that are already despawned, and
        // both worlds must treat such stale ids alike. It must not be called while the list is
        // empty, as the modulo would divide by zero.
        const auto pick = [&] { return spawned[rng() % spawned.size()]; };
        for (int step = 0; step < 3000; ++step) {
            // The first step is forced to spawn. After that, three draws in ten spawn, two insert,
            // and one each goes to removing, parenting, despawning, despawning a family and
            // despawning several families.
            const unsigned op = spawned.empty() ? 0 : rng() % 10;
            if (op <= 2) {
                const Entity a = few.world.spawn();
                // Both worlds must hand out the same ids, or the later steps would act on
                // different entities.
                ASSERT_EQ(many.world.spawn(), a);
                for (int type = 0; type < value_types + 2; ++type) {
                    if (rng() % 2 == 0) {
                        few.insert(a, type, step);
                        many.insert(a, type, step);
                    }
                }
                spawned.push_back(a);
            } else if (op <= 4) {
                const Entity e = pick();
                const int type = static_cast<int>(rng() % (value_types + 2));
                few.insert(e, type, step);
                many.insert(e, type, step);
            } else if (op == 5) {
                const Entity e = pick();
                const int type = static_cast<int>(rng() % (value_types + 2));
                few.remove(e, type);
                many.remove(e, type);
            } else if (op == 6) {
                const Entity child = pick();
                const Entity parent = pick();
                // The two picks may be the same entity, already related or dead, so refusals are
                // compared as well as successes.
                ASSERT_EQ(set_parent(few.world, child, parent), set_parent(many.world, child, parent));
            } else if (op == 7) {
                const Entity e = pick();
                ASSERT_EQ(few.world.despawn(e), many.world.despawn(e));
            } else if (op == 8) {
                const Entity e = pick();
                ASSERT_EQ(despawn_recursive(few.world, e), despawn_recursive(many.world, e));
            } else {
                // The three may repeat, be dead or belong to one another's families, so the span
                // overload meets overlapping families.
                const std::array<Entity, 3> tops{pick(), pick(), pick()};
                despawn_recursive(few.world, std::span<const Entity>(tops));
                despawn_recursive(many.world, std::span<const Entity>(tops));
            }
            // Comparing after each step names the step that first differs, and the order of
            // removals within a type counts too.
            ASSERT_EQ(few.removals(), many.removals()) << "step " << step;
            if (step % 7 == 0) {
                few.world.end_frame();
                many.world.end_frame();
            }
        }
        ASSERT_EQ(few.world.entity_count(), many.world.entity_count());
        // Goes through dead entities too: they must hold the same in both worlds.
        for (const Entity e : spawned) {
            ASSERT_EQ(few.world.contains(e), many.world.contains(e));
            for (int type = 0; type < value_types + 2; ++type) {
                ASSERT_EQ(few.held(e, type), many.held(e, type)) << fmt::format("{} type {}", e, type);
            }
        }
    }
}

} // namespace
