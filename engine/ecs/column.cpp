#include "engine/ecs/column.hpp"

#include <sys/mman.h>

#include <cstring>
#include <new>

namespace engine::detail {

std::size_t mapped_column_bytes(std::size_t bytes) noexcept {
    constexpr std::size_t page = std::size_t{4} << 10;
    return (bytes + page - 1) / page * page;
}

void* map_column(void* old, std::size_t old_mapped, std::size_t used, std::size_t bytes) {
    void* data = nullptr;
    if (old_mapped != 0) {
        data = mremap(old, old_mapped, bytes, MREMAP_MAYMOVE);
    } else {
        data = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (data != MAP_FAILED && used != 0) {
            std::memcpy(data, old, used);
        }
    }
    if (data == MAP_FAILED) {
        throw std::bad_alloc();
    }
    return data;
}

void unmap_column(void* data, std::size_t bytes) noexcept {
    (void)munmap(data, bytes);
}

} // namespace engine::detail
