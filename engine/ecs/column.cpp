#include "engine/ecs/column.hpp"

#include <sys/mman.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <new>

namespace engine::detail {

namespace {

constexpr std::size_t huge_page = std::size_t{2} << 20;

constexpr std::size_t round_to_huge_pages(std::size_t bytes) noexcept {
    return (bytes + huge_page - 1) / huge_page * huge_page;
}

} // namespace

std::size_t first_column_mapping_bytes(std::size_t bytes) noexcept {
    return round_to_huge_pages(std::max(bytes * 16, std::size_t{32} << 20));
}

std::size_t mapped_column_bytes(std::size_t bytes) noexcept {
    return round_to_huge_pages(bytes);
}

void* map_column(std::size_t bytes) {
    // Over-allocated by a huge page and trimmed, so that the mapping starts on a huge-page boundary.
    // No swap is reserved for the untouched part (it takes no memory until written).
    void* raw =
        mmap(nullptr, bytes + huge_page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (raw == MAP_FAILED) {
        throw std::bad_alloc();
    }
    const auto start = reinterpret_cast<std::uintptr_t>(raw);
    const std::uintptr_t aligned = (start + huge_page - 1) & ~(huge_page - 1);
    if (aligned != start) {
        (void)munmap(raw, aligned - start);
    }
    (void)munmap(reinterpret_cast<void*>(aligned + bytes), start + huge_page - aligned);
    void* data = reinterpret_cast<void*>(aligned);
    // Advice only: where the kernel gives no huge pages, the mapping works with small ones.
    (void)madvise(data, bytes, MADV_HUGEPAGE);
    return data;
}

void* remap_column(void* base, std::size_t old_bytes, std::size_t bytes) {
    // The pages move to the start of a new aligned reservation, so huge pages stay whole.
    void* data = map_column(bytes);
    if (mremap(base, old_bytes, old_bytes, MREMAP_MAYMOVE | MREMAP_FIXED, data) == MAP_FAILED) {
        unmap_column(data, bytes);
        throw std::bad_alloc();
    }
    return data;
}

void unmap_column(void* base, std::size_t bytes) noexcept {
    (void)munmap(base, bytes);
}

std::size_t next_column_offset() noexcept {
    // 64 steps of 64 bytes, in an order that puts consecutive columns far apart.
    static std::atomic<std::uint32_t> next{0};
    const std::uint32_t n = next.fetch_add(1, std::memory_order_relaxed);
    return std::size_t{(n * 37U) % 64U} * 64U;
}

} // namespace engine::detail
