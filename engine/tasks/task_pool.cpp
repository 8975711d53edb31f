#include "engine/tasks/task_pool.hpp"

#include "vosk-core/src/log.hpp"

namespace engine {

namespace detail {

void log_task_failure(const std::exception_ptr& error) noexcept {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        vosk_core::logger("engine::tasks").error("A task failed: {}", e.what());
    } catch (...) {
        vosk_core::logger("engine::tasks").error("A task failed with an exception of an unknown type");
    }
}

} // namespace detail

// About the gap between two stages of a frame that each fork onto the pool; after a frame's last
// fork the threads spin this long and sleep.
const std::chrono::microseconds TaskPool::spin_time{200};

TaskPool::TaskPool(std::size_t threads) : thread_count_(threads), shared_(std::make_shared<Shared>(threads)) {
    workers_.reserve(threads);
    for (std::size_t i = 0; i < threads; ++i) {
        workers_.emplace_back([shared = shared_, i] { worker_loop(shared, i); });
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
    // Notified under the lock: once it is released a worker may run the job, which may drop the
    // last reference to this pool, so nothing of the pool is read after it.
    std::lock_guard lock(shared_->mutex);
    shared_->queue.push_back(std::move(job));
    shared_->queued.fetch_add(1, std::memory_order_relaxed);
    shared_->work.notify_one();
    shared_->progress.notify_all();
}

void TaskPool::enqueue_on_threads(std::vector<std::move_only_function<void()>> jobs) {
    if (jobs.empty()) {
        return;
    }
    {
        std::lock_guard lock(shared_->mutex);
        for (std::size_t j = 0; j < jobs.size(); ++j) {
            ThreadQueue& q = shared_->own[j % thread_count_];
            q.jobs.push_back(std::move(jobs[j]));
            q.queued.fetch_add(1, std::memory_order_relaxed);
        }
    }
    // Each thread waits for its own jobs as well as the shared ones: all are woken.
    shared_->work.notify_all();
    shared_->progress.notify_all();
}

namespace {

// The front job of `jobs`, whose count is `queued`. Under the pool's lock.
std::move_only_function<void()> take_front(std::deque<std::move_only_function<void()>>& jobs,
                                           std::atomic<std::size_t>& queued) {
    std::move_only_function<void()> job = std::move(jobs.front());
    jobs.pop_front();
    queued.fetch_sub(1, std::memory_order_relaxed);
    return job;
}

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
        if (!shared_->queue.empty()) {
            job = take_front(shared_->queue, shared_->queued);
        } else {
            // A thread's own job that it has not taken yet (it is busy, or gone after a shutdown).
            const auto q = std::find_if(shared_->own.begin(), shared_->own.end(),
                                        [](const ThreadQueue& own) { return !own.jobs.empty(); });
            if (q == shared_->own.end()) {
                return false;
            }
            job = take_front(q->jobs, q->queued);
        }
    }
    job();
    notify_finished(shared_->mutex, shared_->progress);
    return true;
}

void TaskPool::run_pending() {
    while (run_one()) {
    }
}

void TaskPool::worker_loop(const std::shared_ptr<Shared>& shared, std::size_t self) {
    ThreadQueue& mine = shared->own[self];
    for (;;) {
        spin_until([&] {
            return mine.queued.load(std::memory_order_relaxed) > 0 ||
                   shared->queued.load(std::memory_order_relaxed) > 0;
        });
        std::move_only_function<void()> job;
        {
            std::unique_lock lock(shared->mutex);
            shared->work.wait(lock, [&] { return shared->stopping || !mine.jobs.empty() || !shared->queue.empty(); });
            if (!mine.jobs.empty()) {
                job = take_front(mine.jobs, mine.queued);
            } else if (!shared->queue.empty()) {
                job = take_front(shared->queue, shared->queued);
            } else {
                return; // stopping, and its queues are drained
            }
        }
        job(); // may destroy the pool; only `shared` is used after it
        notify_finished(shared->mutex, shared->progress);
    }
}

} // namespace engine
