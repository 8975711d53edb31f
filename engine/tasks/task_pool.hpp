#pragma once

// Task pools. `IoTaskPool` (2-4 threads: asset loads, zone blocks) and `ComputeTaskPool` (cores - 1,
// at least 1: par_for_each, later the parallel executor) are both TaskPools, distinct types so that
// each can be a resource.
//
// - `spawn(fn) → Task<T>`: poll / ready / get.
// - `scope<T>(fn(Scope<T>&)) → std::vector<T>`: results in spawn order.
// - A thread that waits (Task::get, scope) runs queued tasks of the pool meanwhile, so a task may
//   open a scope on its own pool without deadlock (the zone loader does).
// - A pool with 0 threads runs tasks only at `run_pending()` points or while someone waits, which
//   makes the frame at which work finishes deterministic in tests.
// - `shutdown()` (also run by the destructor) lets the workers finish every queued task and joins
//   them. The owner of a pool shuts it down before it drops what the tasks use (the app does it
//   before its world goes), so that no task drops the last reference to anything on a worker. A
//   pool destroyed on one of its own workers all the same (its last reference dropped by a task)
//   lets that worker end on its own instead of joining it.
// Everything here is thread-safe. Tasks must not throw.

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace engine {

class TaskPool;

namespace detail {
template <class T>
using TaskValue = std::conditional_t<std::is_void_v<T>, std::monostate, T>;

template <class T>
struct TaskState {
    std::optional<TaskValue<T>> value;
    std::atomic<bool> done{false};
};
} // namespace detail

template <class T>
class Task {
public:
    Task(std::shared_ptr<detail::TaskState<T>> state, TaskPool* pool) noexcept
        : state_(std::move(state)), pool_(pool) {}

    [[nodiscard]] bool ready() const noexcept { return state_->done.load(std::memory_order_acquire); }
    // The value once ready (taken out; later polls give nothing).
    std::optional<detail::TaskValue<T>> poll() {
        if (!ready()) {
            return std::nullopt;
        }
        return std::exchange(state_->value, std::nullopt);
    }
    // Waits, running queued tasks of the pool meanwhile.
    T get();

private:
    std::shared_ptr<detail::TaskState<T>> state_;
    TaskPool* pool_;
};

template <class T>
class Scope {
public:
    explicit Scope(TaskPool& pool) noexcept : pool_(&pool) {}
    template <class F>
    void spawn(F&& fn);

private:
    friend class TaskPool;
    TaskPool* pool_;
    std::vector<std::shared_ptr<detail::TaskState<T>>> states_;
};

class TaskPool {
public:
    explicit TaskPool(std::size_t threads);
    virtual ~TaskPool();
    TaskPool(const TaskPool&) = delete;
    TaskPool& operator=(const TaskPool&) = delete;

    [[nodiscard]] std::size_t thread_count() const noexcept { return thread_count_; }

    // Lets the workers run every queued task, then joins them; later tasks run only where someone
    // waits or at `run_pending()`. Idempotent; called by the destructor.
    void shutdown();

    template <class F>
    auto spawn(F&& fn) -> Task<std::invoke_result_t<F>> {
        using T = std::invoke_result_t<F>;
        auto state = std::make_shared<detail::TaskState<T>>();
        enqueue(wrap<T>(std::forward<F>(fn), state));
        return Task<T>(std::move(state), this);
    }

    template <class T, class F>
    std::vector<T> scope(F&& fn) {
        Scope<T> s(*this);
        std::forward<F>(fn)(s);
        std::vector<T> out;
        out.reserve(s.states_.size());
        for (auto& state : s.states_) {
            wait_until([&] { return state->done.load(std::memory_order_acquire); });
            out.push_back(std::move(*state->value));
        }
        return out;
    }

    // Runs one queued task on this thread; false when none was queued.
    bool run_one();
    // Runs queued tasks until the queue is empty (the apply point of a 0-thread pool).
    void run_pending();

    // Waits for `done()`, running queued tasks meanwhile.
    template <class Pred>
    void wait_until(Pred&& done) {
        while (!done()) {
            if (!run_one()) {
                std::unique_lock lock(shared_->mutex);
                shared_->progress.wait_for(lock, std::chrono::milliseconds(1),
                                           [&] { return done() || !shared_->queue.empty(); });
            }
        }
    }

private:
    template <class T>
    friend class Scope;

    template <class T, class F>
    static std::move_only_function<void()> wrap(F&& fn, std::shared_ptr<detail::TaskState<T>> state) {
        return [f = std::forward<F>(fn), state = std::move(state)]() mutable {
            if constexpr (std::is_void_v<T>) {
                f();
                state->value.emplace();
            } else {
                state->value.emplace(f());
            }
            state->done.store(true, std::memory_order_release);
        };
    }

    // What the workers use, shared with them so that a worker left to end on its own after the
    // pool is gone still has it.
    struct Shared {
        std::mutex mutex;
        std::condition_variable work;
        std::condition_variable progress;
        std::deque<std::move_only_function<void()>> queue;
        bool stopping = false;
    };

    void enqueue(std::move_only_function<void()> job);
    static void worker_loop(const std::shared_ptr<Shared>& shared);

    std::shared_ptr<Shared> shared_ = std::make_shared<Shared>();
    std::size_t thread_count_ = 0;
    std::mutex workers_mutex_; // guards `workers_` against two shutdowns at once
    std::vector<std::thread> workers_;
};

template <class T>
T Task<T>::get() {
    pool_->wait_until([&] { return ready(); });
    if constexpr (!std::is_void_v<T>) {
        return std::move(*state_->value);
    }
}

template <class T>
template <class F>
void Scope<T>::spawn(F&& fn) {
    auto state = std::make_shared<detail::TaskState<T>>();
    states_.push_back(state);
    pool_->enqueue(TaskPool::wrap<T>(std::forward<F>(fn), std::move(state)));
}

class IoTaskPool : public TaskPool {
public:
    explicit IoTaskPool(std::size_t threads = 2) : TaskPool(threads) {}
};

class ComputeTaskPool : public TaskPool {
public:
    explicit ComputeTaskPool(std::size_t threads = default_threads()) : TaskPool(threads) {}
    static std::size_t default_threads() {
        const std::size_t cores = std::thread::hardware_concurrency();
        return std::max<std::size_t>(1, cores > 1 ? cores - 1 : 1);
    }
};

} // namespace engine
