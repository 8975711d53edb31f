/*
 * Compares a list that holds three values inline with a plain vector given the same values,
 * through copying, moving, assigning and resizing.
 */
#include "vosk-file-readers/src/small_list.hpp"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

using vosk_file_readers::SmallList;
using List = SmallList<int, 3>;

std::vector<int> values(const List& list) {
    return {list.begin(), list.end()};
}

// Copies and moves keep the values whether they are inline or moved out to the heap, and both
// copies stay independent.
TEST(SmallList, keeps_its_values_inline_and_on_the_heap_through_copies_and_moves) {
    // Three values just fill the inline room, four are the first to need the heap, and nine go
    // well past it.
    for (std::size_t count : {0u, 1u, 3u, 4u, 9u}) {
        List list;
        std::vector<int> expected;
        for (std::size_t i = 0; i < count; ++i) {
            list.push_back(static_cast<int>(i * 10));
            expected.push_back(static_cast<int>(i * 10));
        }
        EXPECT_EQ(values(list), expected);
        EXPECT_EQ(list, expected);
        List copy = list;
        if (!copy.empty()) {
            copy[0] = -1;
            EXPECT_EQ(list[0], 0) << "a copy owns its values";
        }
        copy = list;
        EXPECT_EQ(copy, list);
        List moved = std::move(copy);
        EXPECT_EQ(values(moved), expected);
        EXPECT_TRUE(copy.empty()); // NOLINT: a moved-from list is empty
        // Assigns into the list just moved from, which must be usable again.
        copy = std::move(moved);
        EXPECT_EQ(values(copy), expected);
        // With three values this growth to five crosses from inline to heap; with one it ends
        // exactly at the inline limit.
        copy.resize(count + 2);
        EXPECT_EQ(copy[count + 1], 0) << "resize value-initialises new values";
        EXPECT_EQ(copy.size(), count + 2);
    }
    const List from_list = {1, 2, 3, 4};
    EXPECT_EQ(values(from_list), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_FALSE(from_list == (std::vector<int>{1, 2, 3}));
}

} // namespace
