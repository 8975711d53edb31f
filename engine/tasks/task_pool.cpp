#include "engine/tasks/task_pool.hpp"

namespace engine {

TaskPool::TaskPool(std::size_t threads) {
    workers_.reserve(threads);
    for (std::size_t i = 0; i < threads; ++i) {
        workers_.emplace_back([this] { worker_loop(); });
    }
}

TaskPool::~TaskPool() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    work_.notify_all();
    for (auto& worker : workers_) {
        worker.join();
    }
    // Tasks still queued (0-thread pools never applied) are dropped unrun.
}

void TaskPool::enqueue(std::move_only_function<void()> job) {
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(std::move(job));
    }
    work_.notify_one();
    progress_.notify_all();
}

namespace {

// A waiter tests its condition under the pool's lock and then sleeps: taking the lock once after a
// task means the waiter has either seen the task's result or is asleep and gets the notification,
// never in between (where it would sleep out its whole timeout).
void notify_finished(std::mutex& mutex, std::condition_variable& progress) {
    { std::lock_guard lock(mutex); }
    progress.notify_all();
}

} // namespace

bool TaskPool::run_one() {
    std::move_only_function<void()> job;
    {
        std::lock_guard lock(mutex_);
        if (queue_.empty()) {
            return false;
        }
        job = std::move(queue_.front());
        queue_.pop_front();
    }
    job();
    notify_finished(mutex_, progress_);
    return true;
}

void TaskPool::run_pending() {
    while (run_one()) {
    }
}

void TaskPool::worker_loop() {
    for (;;) {
        std::move_only_function<void()> job;
        {
            std::unique_lock lock(mutex_);
            work_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
            if (queue_.empty()) {
                return; // stopping, and the queue is drained
            }
            job = std::move(queue_.front());
            queue_.pop_front();
        }
        job();
        notify_finished(mutex_, progress_);
    }
}

} // namespace engine
