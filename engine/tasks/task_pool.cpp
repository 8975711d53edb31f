#include "engine/tasks/task_pool.hpp"

namespace engine {

TaskPool::TaskPool(std::size_t threads) : thread_count_(threads) {
    workers_.reserve(threads);
    for (std::size_t i = 0; i < threads; ++i) {
        workers_.emplace_back([shared = shared_] { worker_loop(shared); });
    }
}

TaskPool::~TaskPool() {
    shutdown();
    // Tasks still queued (0-thread pools never applied) are dropped unrun.
}

void TaskPool::shutdown() {
    {
        std::lock_guard lock(shared_->mutex);
        shared_->stopping = true;
    }
    shared_->work.notify_all();
    std::vector<std::thread> workers;
    {
        std::lock_guard lock(workers_mutex_);
        workers.swap(workers_);
    }
    for (auto& worker : workers) {
        if (worker.get_id() == std::this_thread::get_id()) {
            // A task of this pool is shutting it down: its worker ends by itself once the task
            // returns and the queue is empty; it holds the shared state it still needs.
            worker.detach();
        } else {
            worker.join();
        }
    }
}

void TaskPool::enqueue(std::move_only_function<void()> job) {
    {
        std::lock_guard lock(shared_->mutex);
        shared_->queue.push_back(std::move(job));
    }
    shared_->work.notify_one();
    shared_->progress.notify_all();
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
        std::lock_guard lock(shared_->mutex);
        if (shared_->queue.empty()) {
            return false;
        }
        job = std::move(shared_->queue.front());
        shared_->queue.pop_front();
    }
    job();
    notify_finished(shared_->mutex, shared_->progress);
    return true;
}

void TaskPool::run_pending() {
    while (run_one()) {
    }
}

void TaskPool::worker_loop(const std::shared_ptr<Shared>& shared) {
    for (;;) {
        std::move_only_function<void()> job;
        {
            std::unique_lock lock(shared->mutex);
            shared->work.wait(lock, [&] { return shared->stopping || !shared->queue.empty(); });
            if (shared->queue.empty()) {
                return; // stopping, and the queue is drained
            }
            job = std::move(shared->queue.front());
            shared->queue.pop_front();
        }
        job(); // may destroy the pool; only `shared` is used after it
        notify_finished(shared->mutex, shared->progress);
    }
}

} // namespace engine
