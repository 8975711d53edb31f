#include "bench/vosk_client_bench_heap.hpp"

#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <new>

namespace {

// The count in one counter per thread slot, each on a cache line of its own: one counter for all
// threads made every allocation of a load spread over cores wait for that line, which no build of
// the client pays.
struct alignas(64) AllocationCounter {
    std::atomic<std::uint64_t> count{0};
};
constexpr unsigned counter_slots = 64;
AllocationCounter allocations[counter_slots];
std::atomic<unsigned> next_slot{0};
thread_local const unsigned counter_slot = next_slot.fetch_add(1, std::memory_order_relaxed) % counter_slots;

std::atomic<bool> measuring{false};
// Atomic: the measured work may run on several threads.
std::atomic<std::int64_t> heap_now{0};
std::atomic<std::int64_t> heap_peak{0};

void add_to_heap(std::int64_t bytes) noexcept {
    const std::int64_t now = heap_now.fetch_add(bytes, std::memory_order_relaxed) + bytes;
    std::int64_t peak = heap_peak.load(std::memory_order_relaxed);
    while (now > peak && !heap_peak.compare_exchange_weak(peak, now, std::memory_order_relaxed)) {
    }
}

} // namespace

namespace vosk_client_bench {

std::uint64_t heap_allocation_count() noexcept {
    std::uint64_t total = 0;
    for (const auto& counter : allocations) {
        total += counter.count.load(std::memory_order_relaxed);
    }
    return total;
}

void start_heap_peak() noexcept {
    heap_now.store(0, std::memory_order_relaxed);
    heap_peak.store(0, std::memory_order_relaxed);
    measuring.store(true, std::memory_order_relaxed);
}

std::int64_t stop_heap_peak() noexcept {
    measuring.store(false, std::memory_order_relaxed);
    return heap_peak.load(std::memory_order_relaxed);
}

} // namespace vosk_client_bench

// GCC pairs the replaced operators with the allocations it inlines them into and reports a mismatch
// that is not there.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size) {
    void* block = std::malloc(size == 0 ? 1 : size);
    if (block == nullptr) {
        throw std::bad_alloc();
    }
    allocations[counter_slot].count.fetch_add(1, std::memory_order_relaxed);
    if (measuring.load(std::memory_order_relaxed)) {
        add_to_heap(static_cast<std::int64_t>(::malloc_usable_size(block)));
    }
    return block;
}

void operator delete(void* block) noexcept {
    if (block != nullptr && measuring.load(std::memory_order_relaxed)) {
        add_to_heap(-static_cast<std::int64_t>(::malloc_usable_size(block)));
    }
    std::free(block);
}

void operator delete(void* block, std::size_t) noexcept {
    operator delete(block);
}

// The standard library asks for temporary buffers through the non-throwing form; it must come from
// the same allocator as the delete above.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return operator new(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

void operator delete(void* block, const std::nothrow_t&) noexcept {
    operator delete(block);
}
