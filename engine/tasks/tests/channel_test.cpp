/*
 * Checks both ends of a channel: values come out in send order whether sent singly or in batches,
 * and an empty queue is told apart from a closed one. The single-threaded tests step sender and
 * receiver in turn, so they can pin exact errors, counts and buffer capacity. The threaded ones
 * move the sender into a producer thread, whose end closes the channel and lets the receiving loop
 * finish.
 */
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
    // A second sender on the same channel: moving tx away below must not close it while this copy
    // lives.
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
    // The error carries the unsent value, so a move-only payload is not lost with the failed send.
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
    // One for the single send and one for the batch of three; the empty batch adds none.
    EXPECT_EQ(notified, 2);
    for (int i = 0; i <= 3; ++i) {
        auto v = rx.try_recv();
        ASSERT_TRUE(v);
        EXPECT_EQ(**v, i);
    }
    EXPECT_EQ(rx.try_recv().error(), TryRecvError::Empty);

    { auto drop = std::move(rx); }
    // The batch needs a value here, since an empty one returned true above without sending.
    batch.push_back(std::make_unique<int>(4));
    EXPECT_FALSE(tx.send_all(batch)) << "the receiver is gone";
}

// The receiver takes the whole queue at once and hands values out of its own buffer: values sent
// while it is partway through arrive after the ones it holds, also across a move of the receiver.
TEST(Channel, batches_and_single_sends_keep_their_order_across_takes) {
    auto [tx, first_rx] = engine::channel<std::unique_ptr<int>>();
    int next = 0;
    std::vector<std::unique_ptr<int>> batch;
    // The init-capture reaches the structured binding through a reference, which a plain capture
    // cannot do before C++20.
    auto send_batch = [&, &tx = tx](int n) {
        for (int i = 0; i < n; ++i) {
            batch.push_back(std::make_unique<int>(next++));
        }
        ASSERT_TRUE(tx.send_all(batch));
    };
    auto rx = std::move(first_rx);
    int expected = 0;
    auto receive = [&](int n) {
        for (int i = 0; i < n; ++i) {
            auto v = rx.try_recv();
            ASSERT_TRUE(v) << expected;
            EXPECT_EQ(**v, expected++);
        }
    };
    send_batch(3);
    receive(1); // takes all three
    send_batch(2);
    ASSERT_TRUE(tx.send(std::make_unique<int>(next++)));
    receive(3); // the two held, then the first of the new queue
    engine::Receiver<std::unique_ptr<int>> moved = std::move(rx);
    rx = std::move(moved);
    send_batch(4);
    // Here next is 10 and expected is 4, so this takes six: 4 and 5, held since before the move,
    // then 6 to 9 from the new batch.
    receive(next - expected);
    EXPECT_EQ(rx.try_recv().error(), TryRecvError::Empty);

    // Buffers go round: once the receiver has emptied a taken batch, a later batch's sender gets its
    // capacity back instead of allocating again.
    for (int round = 0; round < 3; ++round) {
        send_batch(100);
        receive(100);
        EXPECT_EQ(rx.try_recv().error(), TryRecvError::Empty);
    }
    EXPECT_GE(batch.capacity(), 100U);
}

TEST(Channel, batches_from_another_thread_arrive_whole_and_in_order) {
    auto [tx, rx] = engine::channel<int>();
    constexpr int total = 20000;
    std::thread producer([tx = std::move(tx)]() mutable {
        std::vector<int> batch;
        // No step in the loop head: both branches advance i themselves.
        for (int i = 0; i < total;) {
            if (i % 7 == 0) {
                ASSERT_TRUE(tx.send(i++));
                continue;
            }
            // The bound is worked out again as i grows, so a batch runs up to the next multiple of
            // 50: from i = 1 it takes 1 to 49, then at i = 50 the bound falls to 1 and ends it. At
            // least one value always goes in.
            for (int n = 0; n < 1 + i % 50 && i < total; ++n) {
                batch.push_back(i++);
            }
            ASSERT_TRUE(tx.send_all(batch));
        }
    });
    int expected = 0;
    while (auto v = rx.recv_timeout(std::chrono::seconds(10))) {
        ASSERT_EQ(*v, expected++);
    }
    producer.join();
    // A timeout ends the loop above just as a disconnect does, so the count and the closed state
    // are both checked.
    EXPECT_EQ(expected, total);
    EXPECT_TRUE(rx.is_disconnected());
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
    // Once the thread has ended its sender is gone, so the disconnect is in the notifier's count
    // read below.
    producer.join();
    ASSERT_EQ(got.size(), 1000U);
    for (int i = 0; i < 1000; ++i) {
        EXPECT_EQ(got[i], i);
    }
    EXPECT_EQ(notified.load(), 1001) << "each send plus the disconnect";
    EXPECT_EQ(rx.recv_timeout(std::chrono::milliseconds(1)).error(), TryRecvError::Disconnected);
}

} // namespace
