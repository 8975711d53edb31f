/*
 * Checks that type names are spelled in full, that different types hash differently, and that the
 * map hands out ids without gaps and keeps them as it grows.
 */
#include "engine/core/type_id.hpp"
#include "engine/core/type_id_map.hpp"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace test_types {
struct Position {};
template <class T>
struct Wrapper {};
} // namespace test_types

namespace {

static_assert(engine::type_name<int>() == "int");
static_assert(engine::type_name<test_types::Position>() == "test_types::Position");
static_assert(engine::type_hash<test_types::Position>() != engine::type_hash<test_types::Wrapper<int>>());

TEST(TypeId, names_template_types_fully) {
    EXPECT_EQ(engine::type_name<test_types::Wrapper<test_types::Position>>(),
              "test_types::Wrapper<test_types::Position>");
    EXPECT_EQ(engine::type_name<const int*>(), "const int*");
}

TEST(TypeIdMap, gives_dense_ids_in_first_use_order_and_survives_growth) {
    engine::TypeIdMap map;
    std::vector<std::uint32_t> ids;
    for (std::uint64_t i = 0; i < 500; ++i) {
        ids.push_back(map.get_or_insert(engine::fnv1a_64(std::to_string(i))));
    }
    // Looked up only after all 500 inserts, by which time the table has doubled four times, from
    // 64 to 1024 slots, and every entry has been placed anew.
    for (std::uint32_t i = 0; i < 500; ++i) {
        EXPECT_EQ(ids[i], i);
        EXPECT_EQ(map.find(engine::fnv1a_64(std::to_string(i))), i);
    }
    EXPECT_EQ(map.find(engine::fnv1a_64("absent")), engine::TypeIdMap::npos);
    // Gets 500, not 501: the failed lookup above used up no id.
    EXPECT_EQ(map.get_or_insert<test_types::Position>(), 500U);
    EXPECT_EQ(map.find<test_types::Position>(), 500U);
}

} // namespace
