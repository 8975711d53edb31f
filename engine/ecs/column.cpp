#include "engine/ecs/column.hpp"

#include <sys/mman.h>

#include <atomic>
#include <new>

namespace engine::detail {

std::size_t mapped_column_bytes(std::size_t bytes) noexcept {
    constexpr std::size_t page = std::size_t{4} << 10;
    return (bytes + page - 1) / page * page;
}

void* map_column(std::size_t bytes) {
    void* data = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (data == MAP_FAILED) {
        throw std::bad_alloc();
    }
    return data;
}

void* remap_column(void* base, std::size_t old_bytes, std::size_t bytes) {
    void* data = mremap(base, old_bytes, bytes, MREMAP_MAYMOVE);
    if (data == MAP_FAILED) {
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
