#include "vosk-data/src/build_in_parallel.hpp"

#ifdef __linux__
#include <sched.h>
#endif

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace vosk_data {

std::size_t usable_cores() noexcept {
#ifdef __linux__
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) {
        return static_cast<std::size_t>(std::max(1, CPU_COUNT(&set)));
    }
#endif
    return std::max<std::size_t>(1, std::thread::hardware_concurrency());
}

namespace detail {

namespace {

// How long a caller whose last tasks run on other threads watches for them before it sleeps. The
// tasks of a start-up load take tens of microseconds each, and a sleeping core takes about as long
// again to wake (much longer in a virtual machine): a caller that slept at once took up its job's
// results 50 to 80 µs after the last task had ended. Idle shared threads sleep at once: they wait
// between calls, and watching there would only keep a core busy.
constexpr auto watch_before_sleeping = std::chrono::microseconds(200);

void pause_briefly() noexcept {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#elif defined(__aarch64__)
    asm volatile("yield");
#endif
}

// Unlocks `lock` and watches until `ready()` or `watch_before_sleeping` has passed; locks it again.
template <class Ready>
void watch(std::unique_lock<std::mutex>& lock, const Ready& ready) {
    lock.unlock();
    const auto until = std::chrono::steady_clock::now() + watch_before_sleeping;
    for (unsigned n = 1; !ready(); ++n) {
        pause_briefly();
        if (n % 64 == 0 && std::chrono::steady_clock::now() >= until) {
            break;
        }
    }
    lock.lock();
}

// The threads every call shares. They belong to the process, like the allocator's arenas: made on
// first use, never stopped (the object is never destroyed, so no thread outlives what it waits on
// when the process exits).
class SharedThreads {
public:
    static SharedThreads& get() {
        static SharedThreads* const threads = new SharedThreads;
        return *threads;
    }

    void run(ParallelJob& job) {
        std::size_t wake = 0;
        bool owners_waiting = false;
        {
            const std::lock_guard lock(mutex_);
            job.order = opened_.load(std::memory_order_relaxed) + 1;
            opened_.store(job.order, std::memory_order_relaxed);
            open_.push_back(&job);
            start_threads(job.helper_limit);
            wake = std::min(job.helper_limit, idle_workers_);
            owed_wakes_ += wake > 0 ? wake - 1 : 0;
            owners_waiting = waiting_owners_ > 0;
        }
        // Only as many wake-ups as the job can use. The caller wakes one thread and each thread woken
        // wakes the next: a wake-up costs its caller a system call and an interrupt of the core it
        // wakes, tens of microseconds in a virtual machine, and so the caller starts on its tasks
        // after one of them rather than all.
        if (wake > 0) {
            work_.notify_one();
        }
        if (owners_waiting) {
            owners_.notify_all();
        }
        work_on(job);
        std::unique_lock lock(mutex_);
        open_.erase(std::find(open_.begin(), open_.end(), &job));
        // While its last tasks finish elsewhere, the caller helps the jobs they opened rather than
        // wait idle; only later jobs, so no thread ever waits on work queued beneath itself.
        for (bool watched = false; job.helpers > 0;) {
            if (ParallelJob* nested = claimable(job.order)) {
                help(*nested, lock);
                watched = false;
            } else if (!watched) {
                const std::uint64_t opened = opened_.load(std::memory_order_relaxed);
                watch(lock, [&] {
                    return job.helpers.load(std::memory_order_relaxed) == 0 ||
                           opened_.load(std::memory_order_relaxed) != opened;
                });
                watched = true;
            } else {
                job.owner_waits = true;
                ++waiting_owners_;
                owners_.wait(lock);
                --waiting_owners_;
                job.owner_waits = false;
                watched = false;
            }
        }
    }

private:
    // The newest open job that still has tasks and room for a helper: a nested job's tasks are the
    // ones its caller, and so everything above it, waits for.
    ParallelJob* claimable(std::uint64_t opened_after) const {
        for (auto it = open_.rbegin(); it != open_.rend() && (*it)->order > opened_after; ++it) {
            ParallelJob* job = *it;
            if (job->helpers < job->helper_limit && job->next.load(std::memory_order_relaxed) < job->count) {
                return job;
            }
        }
        return nullptr;
    }

    void help(ParallelJob& job, std::unique_lock<std::mutex>& lock) {
        ++job.helpers;
        lock.unlock();
        work_on(job);
        lock.lock();
        if (--job.helpers == 0 && job.owner_waits) {
            owners_.notify_all();
        }
    }

    void work_on(ParallelJob& job) {
        const vosk_core::LogHold::Scope log_scope(job.log_hold);
        for (std::size_t i; (i = job.next.fetch_add(1, std::memory_order_relaxed)) < job.count;) {
            try {
                job.run(job.task, i);
            } catch (...) {
                const std::lock_guard lock(failure_mutex_);
                if (!job.failure) {
                    job.failure = std::current_exception();
                }
            }
        }
    }

    void serve() {
        std::unique_lock lock(mutex_);
        for (;;) {
            if (ParallelJob* job = claimable(0)) {
                help(*job, lock);
            } else {
                ++idle_workers_;
                work_.wait(lock);
                --idle_workers_;
                if (owed_wakes_ > 0) {
                    --owed_wakes_;
                    if (idle_workers_ > 0) {
                        work_.notify_one();
                    }
                }
            }
        }
    }

    void start_threads(std::size_t wanted) {
        while (started_ < wanted) {
            try {
                std::thread([this] { serve(); }).detach();
            } catch (const std::system_error&) {
                return; // no thread to be had: the ones there are, callers included, do the rest
            }
            ++started_;
        }
    }

    std::mutex mutex_;
    std::condition_variable work_;   // idle shared threads: a job opened
    std::condition_variable owners_; // callers waiting for their job's helpers: they left it, or a job opened
    std::size_t idle_workers_ = 0;
    std::size_t owed_wakes_ = 0; // wake-ups a woken thread passes on (see `run`)
    std::size_t waiting_owners_ = 0;
    std::vector<ParallelJob*> open_;       // in the order they were opened
    std::atomic<std::uint64_t> opened_{0}; // jobs opened so far; changed under `mutex_`, watched without it
    std::size_t started_ = 0;
    std::mutex failure_mutex_;
};

} // namespace

void run_parallel_job(ParallelJob& job) {
    SharedThreads::get().run(job);
}

vosk_core::Result<void> take_steps_in_order(std::span<vosk_core::LogHold> holds,
                                            std::span<vosk_core::Result<void>> results) {
    for (std::size_t i = 0; i < results.size(); ++i) {
        holds[i].release();
        VOSK_CHECK(std::move(results[i]));
    }
    return {};
}

} // namespace detail

} // namespace vosk_data
