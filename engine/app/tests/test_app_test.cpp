/*
 * Checks two helpers of the test app itself: running frames until a predicate holds, and task
 * pools that work without threads.
 */
#include "testing/app/test_app.hpp"

#include <gtest/gtest.h>

#include "engine/app/task_pool_plugin.hpp"

namespace {

using namespace engine;

struct Counter {
    int frames = 0;
};
void count(Write<Counter> c) {
    ++c->frames;
}

TEST(TestApp, run_until_reports_the_frames_it_took_or_an_error) {
    TestApp app;
    app.init_resource<Counter>();
    app.add_systems(Update, system<&count>());
    // The system adds one per frame, so the predicate first holds after the third update, well
    // below the limit of 10. The result is the number of frames run, not the limit.
    auto took = app.run_until([](TestApp& a) { return a.world().resource<Counter>()->frames == 3; }, 10);
    ASSERT_TRUE(took);
    EXPECT_EQ(*took, 3u);
    auto never = app.run_until([](TestApp&) { return false; }, 4);
    ASSERT_FALSE(never);
    EXPECT_NE(never.error().message().find("4 frames"), std::string::npos);
}

TEST(TestApp, tasks_on_its_pools_finish_at_the_next_frame) {
    TestApp app;
    ASSERT_EQ(app.world().resource<TaskPools>()->io->thread_count(), 0u);
    // With no worker threads the task stays queued after spawn, and the next update runs it. Tests
    // therefore get a repeatable moment of completion.
    auto task = app.world().resource<TaskPools>()->io->spawn([] { return 7; });
    EXPECT_FALSE(task.ready());
    ASSERT_TRUE(app.update());
    ASSERT_TRUE(task.ready());
    EXPECT_EQ(task.get(), 7);
}

} // namespace
