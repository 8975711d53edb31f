#pragma once

// The benchmark program replaces the global operator new and delete once (vosk_client_bench_heap.cpp)
// so that cases can count allocations and measure the heap a piece of work holds at its peak.

#include <cstdint>

namespace vosk_client_bench {

// Allocations made through operator new since the program started, on every thread.
[[nodiscard]] std::uint64_t heap_allocation_count() noexcept;

// Measures the bytes held between start and stop by every thread (work spread over threads counts
// whole), so the measured work should be the only work of the process in that window.
void start_heap_peak() noexcept;
// The largest number of bytes held since `start_heap_peak`, counted from 0 at the start.
std::int64_t stop_heap_peak() noexcept;

} // namespace vosk_client_bench
