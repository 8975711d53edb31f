/*
 * Checks which entities a query yields, in what order, and how lookups by id fail. Most tests
 * start from `Fixture`, a small world whose component values equal the entity indices, so a result
 * can be checked against the entity it came from. The rest build their own world to test iteration
 * order and change marks.
 */
#include "engine/ecs/query.hpp"

#include <algorithm>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "engine/ecs/world.hpp"

namespace {

using namespace engine;

struct A {
    int v = 0;
};
struct B {
    int v = 0;
};
struct C {};
struct D {
    int v = 0;
};

// Sorting lets the tests compare sets of entities, whatever pool the query walked. Generations are
// dropped.
std::vector<std::uint32_t> sorted_indices(std::vector<Entity> es) {
    std::vector<std::uint32_t> out;
    for (Entity e : es) {
        out.push_back(e.index());
    }
    std::sort(out.begin(), out.end());
    return out;
}

// Entities 0..5: 0 {A}, 1 {A,B}, 2 {A,B,C}, 3 {B,C}, 4 {C}, 5 {}.
struct Fixture {
    World world;
    std::vector<Entity> e;
    // The spawn order fixes the indices 0 to 5 that the tests expect, and each A or B gets its
    // entity's index as value.
    Fixture() {
        e.push_back(world.spawn(A{0}));
        e.push_back(world.spawn(A{1}, B{1}));
        e.push_back(world.spawn(A{2}, B{2}, C{}));
        e.push_back(world.spawn(B{3}, C{}));
        e.push_back(world.spawn(C{}));
        e.push_back(world.spawn());
    }
    template <class Q>
    std::vector<std::uint32_t> run(Q q) {
        std::vector<Entity> out;
        for (auto item : q) {
            // A query for `Data<Entity>` alone yields the entity itself; with more items it yields
            // a tuple, whose first item must then be the entity.
            if constexpr (std::is_same_v<decltype(item), Entity>) {
                out.push_back(item);
            } else {
                out.push_back(std::get<0>(item));
            }
        }
        return sorted_indices(out);
    }
};

TEST(Query, presence_filters_table) {
    Fixture f;
    using V = std::vector<std::uint32_t>;
    EXPECT_EQ(f.run(f.world.query<Data<Entity, const A&>>()), (V{0, 1, 2}));
    EXPECT_EQ(f.run(f.world.query<Data<Entity, const A&, const B&>>()), (V{1, 2}));
    EXPECT_EQ(f.run(f.world.query<Data<Entity, const A&>, With<C>>()), (V{2}));
    EXPECT_EQ(f.run(f.world.query<Data<Entity, const A&>, Without<C>>()), (V{0, 1}));
    EXPECT_EQ(f.run(f.world.query<Data<Entity>, With<B>, Without<A>>()), (V{3}));
    EXPECT_EQ(f.run(f.world.query<Data<Entity>>()), (V{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(f.run(f.world.query<Data<Entity>, Without<A>, Without<B>, Without<C>>()), (V{5}));
}

TEST(Query, optional_items_are_null_when_absent) {
    Fixture f;
    // Asks for B twice, as a pointer and as a tracked write, and the two must agree on whether it
    // is there.
    auto q = f.world.query<Data<Entity, const A&, Opt<const B&>, Opt<B&>>>();
    int with_b = 0;
    q.for_each([&](Entity e, const A& a, const B* b, Tracked<B> bm) {
        EXPECT_EQ(static_cast<int>(e.index()), a.v);
        EXPECT_EQ(b != nullptr, static_cast<bool>(bm));
        if (b != nullptr) {
            EXPECT_EQ(b->v, a.v);
            ++with_b;
        }
    });
    // Of the entities with A (0, 1 and 2), the last two have B.
    EXPECT_EQ(with_b, 2);
}

TEST(Query, get_single_and_errors) {
    Fixture f;
    auto q = f.world.query<Data<const A&, const B&>>();
    auto hit = q.get(f.e[2]);
    ASSERT_TRUE(hit);
    EXPECT_EQ(std::get<1>(*hit).v, 2);
    EXPECT_EQ(q.get(f.e[0]).error().kind, QueryErrorKind::QueryDoesNotMatch);
    // Entities 1 and 2 both have A and B, so there is no single match.
    EXPECT_EQ(q.single().error().kind, QueryErrorKind::MultipleEntities);

    auto one = f.world.query<Data<const B&>, Without<A>>();
    ASSERT_TRUE(one.single());
    // Entity 3 is the only one with B and no A.
    EXPECT_EQ(one.single()->get().v, 3);
    auto none = f.world.query<Data<const D&>>();
    EXPECT_EQ(none.single().error().kind, QueryErrorKind::NoEntities);
    EXPECT_TRUE(none.is_empty());
    EXPECT_EQ(q.count(), 2U);
}

TEST(Query, get_tells_a_stale_or_reserved_id_from_a_live_entity_that_does_not_match) {
    // Queries that need a component look the id up in its pool first; the others in the world.
    Fixture f;
    const Entity stale = f.e[1];
    ASSERT_TRUE(f.world.despawn(stale));
    const Entity reuses = f.world.spawn(A{9}, B{9}); // same index, next generation
    ASSERT_EQ(reuses.index(), stale.index());
    // A reserved id has been handed out but not spawned, so lookups must treat it as no entity.
    const Entity reserved = f.world.reserve_entity();
    using Kind = std::optional<QueryErrorKind>;
    struct Case {
        Entity entity;
        // The expected error of each query below, in order; an empty optional means that the
        // lookup succeeds.
        Kind needs_b, b_without_c, filter_only, optional_only;
    };
    const Case cases[] = {
        {f.e[2], std::nullopt, QueryErrorKind::QueryDoesNotMatch, std::nullopt, std::nullopt},
        {f.e[0], QueryErrorKind::QueryDoesNotMatch, QueryErrorKind::QueryDoesNotMatch,
         QueryErrorKind::QueryDoesNotMatch, std::nullopt},
        {reuses, std::nullopt, std::nullopt, std::nullopt, std::nullopt},
        {stale, QueryErrorKind::NoSuchEntity, QueryErrorKind::NoSuchEntity, QueryErrorKind::NoSuchEntity,
         QueryErrorKind::NoSuchEntity},
        {reserved, QueryErrorKind::NoSuchEntity, QueryErrorKind::NoSuchEntity, QueryErrorKind::NoSuchEntity,
         QueryErrorKind::NoSuchEntity},
        {Entity{10 * PoolBase::page_size, 0}, QueryErrorKind::NoSuchEntity, QueryErrorKind::NoSuchEntity,
         QueryErrorKind::NoSuchEntity, QueryErrorKind::NoSuchEntity}, // past every page
        {Entity::placeholder(), QueryErrorKind::NoSuchEntity, QueryErrorKind::NoSuchEntity,
         QueryErrorKind::NoSuchEntity, QueryErrorKind::NoSuchEntity},
    };
    auto needs_b = f.world.query<Data<const B&>>();
    auto b_without_c = f.world.query<Data<Entity, B&>, Without<C>>();
    auto filter_only = f.world.query<Data<Entity>, With<B>>();
    // Requires no component, so any live entity matches, even entity 0, which has no B.
    auto optional_only = f.world.query<Data<Entity, Opt<const B&>>>();
    const auto kind = [](const auto& result) { return result ? Kind() : Kind(result.error().kind); };
    for (const Case& c : cases) {
        EXPECT_EQ(kind(needs_b.get(c.entity)), c.needs_b) << c.entity.index();
        EXPECT_EQ(kind(b_without_c.get(c.entity)), c.b_without_c) << c.entity.index();
        EXPECT_EQ(kind(filter_only.get(c.entity)), c.filter_only) << c.entity.index();
        EXPECT_EQ(kind(optional_only.get(c.entity)), c.optional_only) << c.entity.index();
    }
    EXPECT_EQ(needs_b.get(reuses)->get().v, 9);
}

TEST(Query, iterates_the_smallest_pool_in_dense_order) {
    World world;
    std::vector<Entity> es;
    for (int i = 0; i < 100; ++i) {
        es.push_back(world.spawn(A{i}));
    }
    // Inserted in the reverse of A's order, so walking the larger pool would give 10, 70 instead.
    world.insert(es[70], B{70});
    world.insert(es[10], B{10});
    // Dense order of B, the smaller pool: insertion order here, then swap-and-pop on removal.
    std::vector<int> seen;
    world.query<Data<const A&, const B&>>().for_each([&](const A& a, const B&) { seen.push_back(a.v); });
    EXPECT_EQ(seen, (std::vector<int>{70, 10}));
}

// Nested iterators and lookups by id on the same query each keep their own place.
TEST(Query, nested_iteration_and_get_leave_each_other_alone) {
    // Matches entities 1 and 2, so the nested loops must give all four pairs. An inner loop that
    // moved the outer one's place would lose some.
    Fixture f;
    auto q = f.world.query<Data<Entity, const A&>, With<B>>();
    std::vector<std::pair<int, int>> pairs;
    for (auto [outer_e, outer_a] : q) {
        for (auto [inner_e, inner_a] : q) {
            pairs.emplace_back(outer_a.v, inner_a.v);
            EXPECT_EQ(f.world.get<A>(inner_e)->v, inner_a.v);
        }
        // Lookups in the middle of the loop, matching or not, must leave both the iterator and the
        // outer item as they were.
        ASSERT_TRUE(q.get(f.e[1]));
        EXPECT_EQ(std::get<1>(*q.get(f.e[2])).v, 2);
        EXPECT_FALSE(q.contains(f.e[0]));
        EXPECT_EQ(f.world.get<A>(outer_e)->v, outer_a.v);
    }
    std::sort(pairs.begin(), pairs.end());
    EXPECT_EQ(pairs, (std::vector<std::pair<int, int>>{{1, 1}, {1, 2}, {2, 1}, {2, 2}}));

    // Two iterators stepped in turn: each item comes from its own iterator's entity.
    auto first = q.begin();
    auto second = q.begin();
    ++second;
    ASSERT_NE(second, q.end());
    const auto [first_e, first_a] = *first;
    const auto [second_e, second_a] = *second;
    EXPECT_NE(first_e, second_e);
    EXPECT_EQ(f.world.get<A>(first_e)->v, first_a.v);
    EXPECT_EQ(f.world.get<A>(second_e)->v, second_a.v);
}

TEST(Query, tracked_write_marks_and_silent_write_does_not) {
    World world;
    const Entity e = world.spawn(A{1});
    auto q = world.query<Data<A&>>();
    auto t = *q.get(e);
    const Tick before = t.last_changed();
    // Without a later tick, a new mark could not be told from the one made at the spawn.
    world.increment_change_tick();
    auto t2 = *world.query<Data<A&>>().get(e);
    t2.write_silently().v = 5;
    EXPECT_EQ(t2.last_changed(), before);
    t2->v = 5; // equal value, still marks
    EXPECT_GT(t2.last_changed(), before);
    EXPECT_EQ(world.get<A>(e)->v, 5);
}

} // namespace
