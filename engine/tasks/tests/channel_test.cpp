#include "engine/tasks/channel.hpp"

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace {

using engine::TryRecvError;

TEST(Channel, tells_empty_from_disconnected) {
    auto [tx, rx] = engine::channel<int>();
    EXPECT_EQ(rx.try_recv().error(), TryRecvError::Empty);
    ASSERT_TRUE(tx.send(1));
    auto tx2 = tx;
    ASSERT_TRUE(tx2.send(2));
    { auto drop = std::move(tx); }
    EXPECT_EQ(rx.try_recv().value(), 1);
    { auto drop = std::move(tx2); }
    // Queued values are still delivered after the last sender went.
    EXPECT_FALSE(rx.is_disconnected());
    EXPECT_EQ(rx.try_recv().value(), 2);
    EXPECT_EQ(rx.try_recv().error(), TryRecvError::Disconnected);
    EXPECT_FALSE(rx.recv().has_value());
}

TEST(Channel, send_to_a_dropped_receiver_gives_the_value_back) {
    auto [tx, rx] = engine::channel<std::unique_ptr<int>>();
    { auto drop = std::move(rx); }
    EXPECT_FALSE(tx.is_connected());
    auto result = tx.send(std::make_unique<int>(5));
    ASSERT_FALSE(result);
    EXPECT_EQ(*result.error().value, 5);
}

TEST(Channel, a_batch_arrives_whole_in_order_with_one_notification) {
    auto [tx, rx] = engine::channel<std::unique_ptr<int>>();
    int notified = 0;
    rx.set_notifier([&] { ++notified; });
    ASSERT_TRUE(tx.send(std::make_unique<int>(0)));
    std::vector<std::unique_ptr<int>> batch;
    for (int i = 1; i <= 3; ++i) {
        batch.push_back(std::make_unique<int>(i));
    }
    const auto capacity = batch.capacity();
    EXPECT_TRUE(tx.send_all(batch));
    EXPECT_TRUE(batch.empty());
    EXPECT_EQ(batch.capacity(), capacity) << "kept for the next batch";
    EXPECT_TRUE(tx.send_all(batch)) << "an empty batch is no send";
    EXPECT_EQ(notified, 2);
    for (int i = 0; i <= 3; ++i) {
        auto v = rx.try_recv();
        ASSERT_TRUE(v);
        EXPECT_EQ(**v, i);
    }
    EXPECT_EQ(rx.try_recv().error(), TryRecvError::Empty);

    { auto drop = std::move(rx); }
    batch.push_back(std::make_unique<int>(4));
    EXPECT_FALSE(tx.send_all(batch)) << "the receiver is gone";
}

TEST(Channel, blocking_receive_across_threads_in_send_order_and_notifier_per_send) {
    auto [tx, rx] = engine::channel<int>();
    std::atomic<int> notified{0};
    rx.set_notifier([&] { ++notified; });
    std::thread producer([tx = std::move(tx)]() mutable {
        for (int i = 0; i < 1000; ++i) {
            ASSERT_TRUE(tx.send(i));
        }
    });
    std::vector<int> got;
    while (auto v = rx.recv()) {
        got.push_back(*v);
    }
    producer.join();
    ASSERT_EQ(got.size(), 1000U);
    for (int i = 0; i < 1000; ++i) {
        EXPECT_EQ(got[i], i);
    }
    EXPECT_EQ(notified.load(), 1001) << "each send plus the disconnect";
    EXPECT_EQ(rx.recv_timeout(std::chrono::milliseconds(1)).error(), TryRecvError::Disconnected);
}

} // namespace
