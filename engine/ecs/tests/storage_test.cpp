#include "engine/ecs/storage.hpp"

#include <cstdint>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

namespace {

using engine::Entity;
using engine::Pool;
using engine::PoolBase;

struct Value {
    int v = 0;
};

constexpr std::uint32_t page = PoolBase::page_size;

// Lookups by id in a pool with values on the first and third pages only: every id that is not
// stored must miss, whichever page it falls on and whatever generation it carries.
TEST(Pool, lookups_by_id_find_only_stored_ids) {
    Pool<Value> pool;
    const Entity first{3, 1};
    const Entity third{2 * page + 7, 4};
    const Entity removed{5, 2};
    pool.insert(first, Value{10}, 1);
    pool.insert(third, Value{30}, 1);
    pool.insert(removed, Value{50}, 1);
    ASSERT_TRUE(pool.remove(removed));

    struct Case {
        const char* what;
        Entity id;
        const int* expected;
    };
    const int ten = 10;
    const int thirty = 30;
    const std::vector<Case> cases = {
        {"stored, first page", first, &ten},
        {"stored, third page", third, &thirty},
        {"stored index, older generation", Entity{3, 0}, nullptr},
        {"stored index, newer generation", Entity{3, 2}, nullptr},
        {"removed, its own generation", removed, nullptr},
        {"never stored, written page", Entity{4, 0}, nullptr},
        {"page never written", Entity{page + 1, 0}, nullptr},
        {"last index of the last page", Entity{3 * page - 1, 0}, nullptr},
        {"first index past the last page", Entity{3 * page, 0}, nullptr},
        {"beyond the last page", Entity{40 * page, 0}, nullptr},
        {"largest index and generation", Entity{UINT32_MAX - 1, UINT32_MAX}, nullptr},
        {"placeholder", Entity::placeholder(), nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Value* found = pool.find(c.id);
        EXPECT_EQ(found == nullptr, c.expected == nullptr);
        if (found != nullptr && c.expected != nullptr) {
            EXPECT_EQ(found->v, *c.expected);
        }
        EXPECT_EQ(pool.contains(c.id), c.expected != nullptr);
    }
    EXPECT_EQ(pool.slot_of_index(page + 1), PoolBase::npos);
    EXPECT_EQ(pool.slot_of_index(40 * page), PoolBase::npos);
}

// Pages that were never made all read one shared page of absent slots. Writing into such a page
// must make a page of the pool's own: no pool may see another's ids, an empty pool none.
TEST(Pool, pages_never_made_stay_absent_in_every_pool) {
    Pool<Value> empty;
    Pool<Value> sparse;
    Pool<Value> other;
    sparse.insert(Entity{1, 0}, Value{1}, 1);
    sparse.insert(Entity{3 * page, 0}, Value{3}, 1); // pages 1 and 2 never made
    other.insert(Entity{page + 5, 0}, Value{5}, 1);
    other.insert(Entity{2 * page, 7}, Value{7}, 1);

    for (const Entity e : {Entity{page + 5, 0}, Entity{2 * page, 7}, Entity{page, 0}, Entity{0, 0}}) {
        SCOPED_TRACE(fmt::format("{}", e));
        EXPECT_FALSE(empty.contains(e));
        EXPECT_EQ(empty.slot_of_index(e.index()), PoolBase::npos);
        EXPECT_FALSE(sparse.contains(e));
        EXPECT_EQ(sparse.slot_of_index(e.index()), PoolBase::npos);
    }
    ASSERT_NE(other.find(Entity{page + 5, 0}), nullptr);
    EXPECT_EQ(other.find(Entity{page + 5, 0})->v, 5);
    EXPECT_EQ(other.find(Entity{2 * page, 7})->v, 7);
    EXPECT_EQ(sparse.find(Entity{3 * page, 0})->v, 3);
    EXPECT_FALSE(other.contains(Entity{1, 0}));

    // Emptied again, a made page reads absent like one never made.
    ASSERT_TRUE(other.remove(Entity{page + 5, 0}));
    EXPECT_FALSE(other.contains(Entity{page + 5, 0}));
    EXPECT_EQ(other.slot_of_index(page + 5), PoolBase::npos);
    EXPECT_FALSE(sparse.contains(Entity{page + 5, 0}));
}

// A swap on removal moves the last value into the hole; the moved id must still find its value,
// and a cleared pool must find none of its former ids.
TEST(Pool, removal_and_clear_keep_the_sparse_entries_true) {
    Pool<Value> pool;
    std::vector<Entity> ids;
    for (std::uint32_t i = 0; i < 6; ++i) {
        ids.emplace_back(i * 1000, i);
        pool.insert(ids.back(), Value{static_cast<int>(i)}, 1);
    }
    ASSERT_TRUE(pool.remove(ids[1]));
    ASSERT_TRUE(pool.remove(ids[0]));
    for (std::uint32_t i = 2; i < 6; ++i) {
        ASSERT_NE(pool.find(ids[i]), nullptr);
        EXPECT_EQ(pool.find(ids[i])->v, static_cast<int>(i));
    }
    EXPECT_FALSE(pool.contains(ids[0]));
    EXPECT_FALSE(pool.contains(ids[1]));
    pool.clear();
    for (const Entity e : ids) {
        EXPECT_FALSE(pool.contains(e));
    }
    pool.insert(ids[3], Value{33}, 2);
    ASSERT_NE(pool.find(ids[3]), nullptr);
    EXPECT_EQ(pool.find(ids[3])->v, 33);
}

} // namespace
