#include "engine/ecs/column.hpp"

#include <cstdint>
#include <string>

#include <gtest/gtest.h>

namespace {

using engine::Column;

// A heap block, the first mapping (from 32,768 elements) and, past its reservation of 32 MiB, the
// pages moved into a larger one: every element keeps its value through each step.
TEST(Column, keeps_its_elements_through_every_growth) {
    for (const std::uint32_t count : {3U, 100'000U, 5'000'000U}) {
        SCOPED_TRACE(count);
        Column<std::uint64_t> column;
        for (std::uint32_t i = 0; i < count; ++i) {
            ASSERT_EQ(column.emplace_back(std::uint64_t{i} * 7 + 1), std::uint64_t{i} * 7 + 1);
        }
        ASSERT_EQ(column.size(), count);
        std::uint32_t wrong = 0;
        for (std::uint32_t i = 0; i < count; ++i) {
            wrong += column[i] != std::uint64_t{i} * 7 + 1 ? 1 : 0;
        }
        EXPECT_EQ(wrong, 0U);
        column.pop_back();
        EXPECT_EQ(column.back(), std::uint64_t{count - 2} * 7 + 1);
        column.clear();
        EXPECT_TRUE(column.empty());
        column.emplace_back(std::uint64_t{42});
        EXPECT_EQ(column[0], 42U);
    }
}

TEST(Column, moves_values_that_own_memory) {
    Column<std::string> column;
    for (int i = 0; i < 10'000; ++i) {
        column.emplace_back(std::string(40, 'a') + std::to_string(i));
    }
    for (int i = 0; i < 10'000; i += 999) {
        EXPECT_EQ(column[static_cast<std::uint32_t>(i)], std::string(40, 'a') + std::to_string(i));
    }
    column.pop_back();
    EXPECT_EQ(column.size(), 9'999U);
}

} // namespace
