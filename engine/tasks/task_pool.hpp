#pragma once

// Task pools. `IoTaskPool` (2-4 threads: asset loads, zone blocks) and `ComputeTaskPool` (cores - 1,
// at least 1: par_for_each, later the parallel executor) are both TaskPools, distinct types so that
// each can be a resource.
//
// - `spawn(fn) → Task<T>`: poll / ready / get.
// - `scope<T>(fn(Scope<T>&)) → std::vector<T>`: results in spawn order.
// - `for_each_part(parts, fn)`: `fn(i)` for every part i, part 0 on the caller and part i on pool
//   thread i - 1 (modulo the threads) every call, so that what part i of one stage wrote is in that
//   thread's caches when part i of the next stage reads it. A part whose thread is still busy when
//   the caller waits is run by the caller.
// - A thread that waits (Task::get, scope, for_each_part) runs queued tasks of the pool meanwhile,
//   so a task may open a scope on its own pool without deadlock (the zone loader does).
// - A thread that finds no task spins for `spin_time` before it sleeps, so that the stages of a
//   frame, forked one after another, do not each pay for waking the threads.
// - A pool with 0 threads runs tasks only at `run_pending()` points or while someone waits, which
//   makes the frame at which work finishes deterministic in tests.
// - `shutdown()` (also run by the destructor) lets the workers finish every queued task and joins
//   them. The owner of a pool shuts it down before it drops what the tasks use (the app does it
//   before its world goes), so that no task drops the last reference to anything on a worker. A
//   pool destroyed on one of its own workers all the same (its last reference dropped by a task)
//   lets that worker end on its own instead of joining it.
// - A task that throws is logged once, as an error, and its exception is rethrown to whoever waits
//   for it (`get`, the `poll` that finds it done, `scope`, `for_each_part`). `scope` and
//   `for_each_part` wait for every task or part first, since those use the caller's frame, then
//   rethrow the first failure in spawn or part order. The pool and its other tasks carry on.
// Everything here is thread-safe.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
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
    std::exception_ptr error; // set instead of `value` by a task that threw
    std::atomic<bool> done{false};
};

// Logs the exception of a task or part that failed.
void log_task_failure(const std::exception_ptr& error) noexcept;

// Rethrows the failure of `state`, if it has one.
template <class T>
void rethrow_failure(const TaskState<T>& state) {
    if (state.error) {
        std::rethrow_exception(state.error);
    }
}
} // namespace detail

template <class T>
class Task {
public:
    Task(std::shared_ptr<detail::TaskState<T>> state, TaskPool* pool) noexcept
        : state_(std::move(state)), pool_(pool) {}

    [[nodiscard]] bool ready() const noexcept { return state_->done.load(std::memory_order_acquire); }
    // The value once ready (taken out; later polls give nothing). The poll that finds a failed
    // task done rethrows its exception.
    std::optional<detail::TaskValue<T>> poll() {
        if (!ready()) {
            return std::nullopt;
        }
        if (std::exception_ptr error = std::exchange(state_->error, nullptr)) {
            std::rethrow_exception(error);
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

    // Runs `fn(i)` for i in [0, parts) and returns once every call has: i = 0 on this thread, i > 0
    // on pool thread (i - 1) % thread_count() unless it is busy when this thread waits, then here.
    // Every call runs once; with no thread, all run here in order.
    template <class F>
    void for_each_part(std::size_t parts, const F& fn) {
        std::exception_ptr first;
        if (thread_count_ == 0) {
            for (std::size_t i = 0; i < parts; ++i) {
                run_part(fn, i, first);
            }
            if (first) {
                std::rethrow_exception(first);
            }
            return;
        }
        std::vector<std::shared_ptr<detail::TaskState<void>>> states;
        std::vector<std::move_only_function<void()>> jobs;
        states.reserve(parts > 0 ? parts - 1 : 0);
        jobs.reserve(states.capacity());
        for (std::size_t i = 1; i < parts; ++i) {
            auto state = std::make_shared<detail::TaskState<void>>();
            states.push_back(state);
            jobs.push_back(wrap<void>([&fn, i] { fn(i); }, std::move(state)));
        }
        enqueue_on_threads(std::move(jobs));
        if (parts > 0) {
            run_part(fn, 0, first);
        }
        for (auto& state : states) {
            wait_until([&] { return state->done.load(std::memory_order_acquire); });
            if (!first) {
                first = state->error;
            }
        }
        if (first) {
            std::rethrow_exception(first);
        }
    }

    template <class T, class F>
    std::vector<T> scope(F&& fn) {
        Scope<T> s(*this);
        std::exception_ptr first;
        try {
            std::forward<F>(fn)(s);
        } catch (...) {
            first = std::current_exception(); // the tasks it spawned still run to their end
        }
        for (auto& state : s.states_) {
            wait_until([&] { return state->done.load(std::memory_order_acquire); });
            if (!first) {
                first = state->error;
            }
        }
        if (first) {
            std::rethrow_exception(first);
        }
        std::vector<T> out;
        out.reserve(s.states_.size());
        for (auto& state : s.states_) {
            out.push_back(std::move(*state->value));
        }
        return out;
    }

    // Runs one queued task on this thread; false when none was queued.
    bool run_one();
    // Runs queued tasks until the queue is empty (the apply point of a 0-thread pool).
    void run_pending();

    // Waits for `done()`, running queued tasks meanwhile; spins once before it first sleeps.
    template <class Pred>
    void wait_until(Pred&& done) {
        bool spun = false;
        while (!done()) {
            if (run_one()) {
                continue;
            }
            if (!spun) {
                spun = true;
                if (spin_until([&] { return done() || shared_->any_queued(); })) {
                    continue;
                }
            }
            std::unique_lock lock(shared_->mutex);
            shared_->progress.wait_for(lock, std::chrono::milliseconds(1),
                                       [&] { return done() || shared_->any_queued(); });
        }
    }

    // How long a thread that finds nothing to do spins before it sleeps.
    static const std::chrono::microseconds spin_time;

private:
    template <class T>
    friend class Scope;

    // Spins until `ready()` for at most `spin_time`; false when it never was.
    template <class Pred>
    static bool spin_until(Pred&& ready) {
        const auto until = std::chrono::steady_clock::now() + spin_time;
        do {
            for (int i = 0; i < 64; ++i) {
                if (ready()) {
                    return true;
                }
                cpu_relax();
            }
        } while (std::chrono::steady_clock::now() < until);
        return false;
    }
    static void cpu_relax() noexcept {
#if defined(__x86_64__) || defined(__i386__)
        __builtin_ia32_pause();
#endif
    }

    template <class T, class F>
    static std::move_only_function<void()> wrap(F&& fn, std::shared_ptr<detail::TaskState<T>> state) {
        return [f = std::forward<F>(fn), state = std::move(state)]() mutable {
            try {
                if constexpr (std::is_void_v<T>) {
                    f();
                    state->value.emplace();
                } else {
                    state->value.emplace(f());
                }
            } catch (...) {
                state->error = std::current_exception();
                detail::log_task_failure(state->error);
            }
            state->done.store(true, std::memory_order_release);
        };
    }

    // Runs part `i` on this thread; keeps the first failure in `first`.
    template <class F>
    static void run_part(const F& fn, std::size_t i, std::exception_ptr& first) {
        try {
            fn(i);
        } catch (...) {
            std::exception_ptr error = std::current_exception();
            detail::log_task_failure(error);
            if (!first) {
                first = std::move(error);
            }
        }
    }

    // Jobs for one thread (`for_each_part`), and how many are queued there, read without the lock
    // by the thread while it spins.
    struct alignas(64) ThreadQueue {
        std::deque<std::move_only_function<void()>> jobs;
        std::atomic<std::size_t> queued{0};
    };
    // What the workers use, shared with them so that a worker left to end on its own after the
    // pool is gone still has it.
    struct Shared {
        explicit Shared(std::size_t threads) : own(threads) {}
        std::mutex mutex;
        std::condition_variable work;
        std::condition_variable progress;
        std::deque<std::move_only_function<void()>> queue;
        std::vector<ThreadQueue> own;
        // Jobs in `queue`, read without the lock by spinning threads.
        alignas(64) std::atomic<std::size_t> queued{0};
        bool stopping = false;

        [[nodiscard]] bool any_queued() const noexcept {
            if (queued.load(std::memory_order_relaxed) > 0) {
                return true;
            }
            return std::any_of(own.begin(), own.end(),
                               [](const ThreadQueue& q) { return q.queued.load(std::memory_order_relaxed) > 0; });
        }
    };

    void enqueue(std::move_only_function<void()> job);
    // Job j on thread j % thread_count() (not 0 threads).
    void enqueue_on_threads(std::vector<std::move_only_function<void()>> jobs);
    static void worker_loop(const std::shared_ptr<Shared>& shared, std::size_t self);

    std::size_t thread_count_ = 0;
    std::shared_ptr<Shared> shared_;
    std::mutex workers_mutex_; // guards `workers_` against two shutdowns at once
    std::vector<std::thread> workers_;
};

template <class T>
T Task<T>::get() {
    pool_->wait_until([&] { return ready(); });
    detail::rethrow_failure(*state_);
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
