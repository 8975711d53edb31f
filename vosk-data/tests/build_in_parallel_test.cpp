#include "vosk-data/src/build_in_parallel.hpp"

#include <atomic>
#include <stdexcept>
#include <vector>

#include <gtest/gtest.h>

namespace {

using vosk_data::build_in_parallel;

TEST(BuildInParallel, runs_every_task_exactly_once) {
    for (const std::size_t count : {0u, 1u, 3u, 200u}) {
        std::vector<std::atomic<int>> runs(count);
        build_in_parallel(count, [&](std::size_t i) { runs[i].fetch_add(1); });
        for (std::size_t i = 0; i < count; ++i) {
            EXPECT_EQ(runs[i].load(), 1) << "task " << i << " of " << count;
        }
    }
}

TEST(BuildInParallel, a_throwing_task_leaves_the_others_running_and_is_rethrown) {
    std::atomic<int> finished{0};
    EXPECT_THROW(build_in_parallel(50,
                                   [&](std::size_t i) {
                                       if (i == 7) {
                                           throw std::runtime_error("task 7");
                                       }
                                       finished.fetch_add(1);
                                   }),
                 std::runtime_error);
    EXPECT_EQ(finished.load(), 49);
}

} // namespace
