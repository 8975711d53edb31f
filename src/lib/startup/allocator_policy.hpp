#pragma once

// The C allocator's policy for the whole process. By default glibc gives freed memory at the top of
// a heap back to the system once 128 KiB of it is free, and maps blocks of 128 KiB and more anew
// each time; it raises both limits by itself only after a large block has been freed. A zone frees
// megabytes of small blocks when it goes, and the next zone would fault all of those pages in
// again. The policy starts from the raised limits: blocks of up to 32 MiB come from the heaps, and
// up to 64 MiB stay free at a heap's top. Call it once, at the start of `main`. An allocator that
// ignores these settings (the sanitizers') keeps its own policy.

#include <malloc.h>

namespace vosk_client {

inline void set_allocator_policy() noexcept {
    constexpr int mmap_threshold = 32 << 20;
    ::mallopt(M_MMAP_THRESHOLD, mmap_threshold);
    ::mallopt(M_TRIM_THRESHOLD, 2 * mmap_threshold);
}

} // namespace vosk_client
