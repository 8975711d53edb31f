#pragma once

// The C allocator's policy for the whole process. By default glibc gives freed memory at the top of
// a heap back to the system once 128 KiB of it is free, and maps blocks of 128 KiB and more anew
// each time; it raises both limits by itself only after a large block has been freed. A zone frees
// megabytes of small blocks when it goes, and the next zone would fault all of those pages in
// again. The policy starts from the raised limits: blocks of up to 32 MiB come from the heaps, and
// up to 64 MiB stay free at a heap's top.
//
// A fresh process pays a page fault for every 4 KiB page its heap first touches, and start-up
// touches thousands of them: about the first 48 MiB of the main heap are set up to be backed by huge
// pages where the system allows them on request, which takes one fault per 2 MiB instead.
//
// Call it at the start of `main`, before other threads start. An allocator that ignores these
// settings (the sanitizers') keeps its own policy.

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>

namespace vosk_client {

namespace allocator_policy_detail {

constexpr int mmap_threshold = 32 << 20;
constexpr std::uintptr_t huge_page = 2 << 20;
// The client's start before its data load already holds about 27 MiB of heap, and the load and the
// first zone come on top; the heap's free top stays below the trim threshold, so that none of it is
// given back.
constexpr int huge_heap = 48 << 20;
constexpr int glibc_default_top_pad = 128 << 10;

// Grows the main heap by `huge_heap` and asks for huge pages over it. A huge page needs a whole
// aligned 2 MiB that nothing has touched yet, and the heap writes a header past every block it
// hands out, so the heap's next blocks start at the first huge page boundary past the growth's own
// header: the stretch below it is held for the process's life by the block returned, whose bytes
// are never touched (address space only). Later growth keeps the system's default pages. Null when
// the heap is not glibc's own (the sanitizers', valgrind's).
inline void* back_heap_by_huge_pages() noexcept {
    ::mallopt(M_TOP_PAD, huge_heap);
    // Larger than the heap's free top this early, so that the heap grows by it and the pad.
    constexpr std::size_t first = 1 << 20;
    void* const spacer = std::malloc(first);
    ::mallopt(M_TOP_PAD, glibc_default_top_pad);
    if (spacer == nullptr) {
        return nullptr;
    }
    // Room for the block's own header and the next one's below the boundary.
    constexpr std::uintptr_t header_room = 64;
    const auto at = reinterpret_cast<std::uintptr_t>(spacer);
    const std::uintptr_t boundary = (at + first + 2 * header_room + huge_page - 1) & ~(huge_page - 1);
    const std::uintptr_t end = reinterpret_cast<std::uintptr_t>(::sbrk(0)) & ~(huge_page - 1);
    if (at + first > end || end <= boundary + huge_page) {
        std::free(spacer);
        return nullptr;
    }
    // Grown in place into the heap's top, up to just below the boundary.
    void* const kept = std::realloc(spacer, boundary - at - header_room);
    if (kept != spacer) {
        std::free(kept);
        return nullptr;
    }
    // Advice only: without transparent huge pages the heap keeps its small pages.
    ::madvise(reinterpret_cast<void*>(boundary), end - boundary, MADV_HUGEPAGE);
    return kept;
}

} // namespace allocator_policy_detail

inline void set_allocator_policy() noexcept {
    using namespace allocator_policy_detail;
    ::mallopt(M_MMAP_THRESHOLD, mmap_threshold);
    ::mallopt(M_TRIM_THRESHOLD, 2 * mmap_threshold);
    // Once per process; kept here so that the held block stays reachable.
    static void* const huge_heap_spacer = back_heap_by_huge_pages();
    (void)huge_heap_spacer;
}

} // namespace vosk_client
