/*
 * Checks logging by target: levels, captures, holds and the console layout. A capture collects
 * lines from every thread while it lives, and a hold keeps back the lines of a thread that is
 * inside its scope until it is released. The tests log through named targets, then compare the
 * captured texts and their order.
 */
#include "vosk-core/src/log.hpp"

#include <regex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace {

TEST(Log, capture_sees_lines_of_every_target_at_or_above_their_level) {
    vosk_core::LogCapture capture;
    vosk_core::set_log_level("log_test_quiet", spdlog::level::warn);
    vosk_core::logger("log_test_quiet").info("hidden");
    vosk_core::logger("log_test_quiet").warn("shown {}", 1);
    std::thread other([] { vosk_core::logger("log_test_other").info("from another thread"); });
    // Joining first makes sure the other thread's line has been logged before the capture is read.
    other.join();

    EXPECT_FALSE(capture.contains("hidden"));
    EXPECT_EQ(capture.count("shown 1", spdlog::level::warn), 1u);
    auto lines = capture.lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1].target, "log_test_other");
}

TEST(Log, capture_stops_when_destroyed) {
    // The logger is fetched before any capture exists, and its lines must still reach one created
    // later.
    auto& log = vosk_core::logger("log_test_scoped");
    {
        vosk_core::LogCapture capture;
        log.info("inside");
        EXPECT_TRUE(capture.contains("inside"));
    }
    vosk_core::LogCapture later;
    EXPECT_FALSE(later.contains("inside"));
    EXPECT_EQ(&log, &vosk_core::logger("log_test_scoped")) << "one logger per target";
}

TEST(Log, a_hold_keeps_its_threads_lines_until_released_and_drops_them_unreleased) {
    vosk_core::LogCapture capture;
    auto& log = vosk_core::logger("log_test_hold");
    {
        vosk_core::LogHold dropped;
        // Declared after the hold, so it ends first. The hold then dies without a release and its
        // line is lost.
        const vosk_core::LogHold::Scope scope(&dropped);
        log.info("never shown");
    }
    vosk_core::LogHold first;
    vosk_core::LogHold second;
    {
        const vosk_core::LogHold::Scope into_second(&second);
        log.info("second a");
        {
            // Scopes nest: this one takes over the thread's lines, and when it ends they go to
            // second again, which is why "second b" ends up beside "second a".
            const vosk_core::LogHold::Scope into_first(&first);
            EXPECT_EQ(vosk_core::LogHold::current(), &first);
            log.warn("first");
        }
        // A scope binds only the thread that opened it, so this line goes straight to the capture.
        std::thread other([] { vosk_core::logger("log_test_hold").info("outside any hold"); });
        other.join();
        log.info("second b");
    }
    EXPECT_EQ(vosk_core::LogHold::current(), nullptr);
    log.info("after");
    std::vector<std::string> texts;
    const auto take = [&] {
        texts.clear();
        for (const auto& line : capture.lines()) {
            texts.push_back(line.text);
        }
    };
    take();
    EXPECT_EQ(texts, (std::vector<std::string>{"outside any hold", "after"}));
    // The order of release decides the order of output. "first" was logged after "second a" but
    // appears before it.
    first.release();
    second.release();
    take();
    EXPECT_EQ(texts, (std::vector<std::string>{"outside any hold", "after", "first", "second a", "second b"}));
    EXPECT_EQ(capture.count("first", spdlog::level::warn), 1u);
}

TEST(Log, a_hold_released_inside_another_holds_scope_passes_its_lines_to_that_hold) {
    vosk_core::LogCapture capture;
    auto& log = vosk_core::logger("log_test_nested");
    vosk_core::LogHold outer;
    {
        const vosk_core::LogHold::Scope into_outer(&outer);
        log.info("outer a");
        vosk_core::LogHold part;
        {
            const vosk_core::LogHold::Scope into_part(&part);
            log.info("part");
        }
        // The thread is inside outer's scope here, so the released line joins outer between "outer
        // a" and "outer b" instead of reaching the capture.
        part.release();
        log.info("outer b");
    }
    EXPECT_TRUE(capture.lines().empty());
    outer.release();
    std::vector<std::string> texts;
    for (const auto& line : capture.lines()) {
        texts.push_back(line.text);
    }
    EXPECT_EQ(texts, (std::vector<std::string>{"outer a", "part", "outer b"}));
}

TEST(Log, console_lines_of_every_target_carry_utc_time_level_and_target) {
    for (const char* target : {"log_test_console_a", "log_test_console_b"}) {
        testing::internal::CaptureStderr();
        vosk_core::logger(target).warn("text {}", 7);
        // The flush has to come before the captured text is read, so that the line is in it.
        vosk_core::flush_logs();
        const std::string line = testing::internal::GetCapturedStderr();
        // Time has six decimals and ends in Z. The colour codes around the level are optional, and
        // \r? accepts either style of line end.
        const std::regex layout(R"(\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}\.\d{6}Z (\x1b\[[0-9;]*m)?warning(\x1b\[m)? )" +
                                std::string(target) + R"(: text 7\r?\n)");
        EXPECT_TRUE(std::regex_match(line, layout)) << line;
    }
}

} // namespace
