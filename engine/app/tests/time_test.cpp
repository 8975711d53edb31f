/*
 * Steps a manual clock through a TestApp and checks the values that Time and the diagnostics
 * derive from it. No real time is involved, so the expected numbers are exact up to rounding.
 */
#include "engine/app/time.hpp"

#include <gtest/gtest.h>

#include "engine/app/diagnostics.hpp"
#include "testing/app/test_app.hpp"

namespace {

using namespace engine;

TEST(Time, first_delta_is_zero_then_deltas_follow_the_manual_clock) {
    TestApp app;
    // The clock moves before the first frame, but that frame defines startup, so these 5 seconds
    // count in neither delta nor elapsed.
    app.advance(5.0);
    ASSERT_TRUE(app.update());
    const Time& t = *app.world().resource<Time>();
    EXPECT_EQ(t.delta_f64(), 0.0);
    EXPECT_EQ(t.elapsed(), 0.0);
    const auto start = t.startup();
    ASSERT_TRUE(app.step(0.25));
    EXPECT_DOUBLE_EQ(t.delta_f64(), 0.25);
    EXPECT_FLOAT_EQ(t.delta(), 0.25f);
    ASSERT_TRUE(app.update());
    EXPECT_EQ(t.delta_f64(), 0.0) << "no time passed";
    ASSERT_TRUE(app.step(3700.0));
    EXPECT_DOUBLE_EQ(t.elapsed(), 3700.25);
    // 0.25 + 3700 gives 3700.25 seconds elapsed, and taking off one wrap period of 3600 leaves
    // 100.25.
    EXPECT_NEAR(t.elapsed_wrapped(), 100.25f, 1e-3f);
    EXPECT_EQ(t.startup(), start);
    EXPECT_EQ(t.frame_instant() - t.startup(),
              std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(3700.25)));
}

TEST(Diagnostics, keep_the_last_twenty_measurements_with_their_sum) {
    TestApp app;
    app.add_plugin(FrameTimeDiagnosticsPlugin{});
    app.add_plugin(EntityCountDiagnosticsPlugin{});
    app.world().spawn();
    ASSERT_TRUE(app.update());
    for (int i = 1; i <= 25; ++i) {
        // Five steps of 1 second are followed by twenty of half a second. The history holds twenty
        // values, so the long steps have dropped out and the sum is 20 times 500 ms.
        ASSERT_TRUE(app.step(i <= 5 ? 1.0 : 0.5));
    }
    const DiagnosticsStore& store = *app.world().resource<DiagnosticsStore>();
    const Diagnostic* frame_time = store.get("frame_time");
    ASSERT_NE(frame_time, nullptr);
    EXPECT_EQ(frame_time->suffix(), "ms");
    EXPECT_EQ(frame_time->history().size(), Diagnostic::max_history);
    EXPECT_DOUBLE_EQ(frame_time->sum(), 20 * 500.0);
    EXPECT_DOUBLE_EQ(*store.get("fps")->value(), 2.0);
    // One update before the loop and 25 inside it.
    EXPECT_DOUBLE_EQ(*store.get("frame_count")->value(), 26.0);
    EXPECT_DOUBLE_EQ(*store.get("entity_count")->average(), 1.0);
}

} // namespace
