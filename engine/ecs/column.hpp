#pragma once

// The growable array behind the pools' packed columns. It grows like std::vector, except that a
// large array of a trivially copyable type lives in a memory mapping of its own: a reservation of
// address space many times its size, aligned to and filled in huge pages where the kernel allows
// them. Growth inside the reservation is free (no copy, no system call), growth beyond it moves the
// pages to a larger reservation without copying them, and every page is faulted in once, 2 MiB at a
// time: a doubling vector instead copies the whole array into a fresh buffer at every step and
// faults every 4 KiB page of it in again, and page faults are most of the cost of filling a new
// pool. Huge pages also spare the lookups by id most of their address-translation misses. Only
// touched pages take memory, so the reservation costs address space alone. Small arrays and other
// types grow as in a vector.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>

namespace engine {

namespace detail {

// Out of line (column.cpp). A new mapping of `bytes` (a size from one of the two functions below),
// or the mapping at `base` of `old_bytes` moved into a new one of `bytes`, its contents kept.
// Throw std::bad_alloc.
void* map_column(std::size_t bytes);
void* remap_column(void* base, std::size_t old_bytes, std::size_t bytes);
void unmap_column(void* base, std::size_t bytes) noexcept;
// The size of a first mapping for at least `bytes`: a reservation of many times that.
std::size_t first_column_mapping_bytes(std::size_t bytes) noexcept;
// The size of a grown mapping that holds at least `bytes`.
std::size_t mapped_column_bytes(std::size_t bytes) noexcept;
// Where the next mapped column starts in its mapping: a multiple of 64 below 4096 that changes from
// one column to the next. Columns read side by side at the same index (a query's components) would
// otherwise all start on a page boundary, and a store to one then stalls the load from another at
// the same page offset (4K aliasing), which halves the speed of a query that writes.
std::size_t next_column_offset() noexcept;

} // namespace detail

template <class T>
class Column {
public:
    Column() = default;
    Column(const Column&) = delete;
    Column& operator=(const Column&) = delete;
    ~Column() {
        clear();
        release();
    }

    [[nodiscard]] std::uint32_t size() const noexcept { return size_; }
    [[nodiscard]] bool empty() const noexcept { return size_ == 0; }
    [[nodiscard]] T* data() noexcept { return data_; }
    [[nodiscard]] const T* data() const noexcept { return data_; }
    [[nodiscard]] T& operator[](std::uint32_t i) noexcept { return data_[i]; }
    [[nodiscard]] const T& operator[](std::uint32_t i) const noexcept { return data_[i]; }
    [[nodiscard]] T& back() noexcept { return data_[size_ - 1]; }

    template <class... A>
    T& emplace_back(A&&... args) {
        if (size_ == capacity_) [[unlikely]] {
            return grow_and_emplace(std::forward<A>(args)...);
        }
        T* at = std::construct_at(data_ + size_, std::forward<A>(args)...);
        ++size_;
        return *at;
    }

    void pop_back() noexcept {
        --size_;
        std::destroy_at(data_ + size_);
    }

    // Destroys every element and keeps the memory.
    void clear() noexcept {
        std::destroy(data_, data_ + size_);
        size_ = 0;
    }

    void swap(Column& other) noexcept {
        std::swap(data_, other.data_);
        std::swap(size_, other.size_);
        std::swap(capacity_, other.capacity_);
        std::swap(mapped_bytes_, other.mapped_bytes_);
        std::swap(offset_, other.offset_);
    }

private:
    static constexpr bool mappable = std::is_trivially_copyable_v<T>;
    // Below this a heap block costs less than a mapping of its own.
    static constexpr std::size_t smallest_mapping = std::size_t{256} << 10;

    // Out of line: inlined, the growth would make every caller of emplace_back save and restore
    // registers on each call, not just the rare one that grows.
    [[gnu::noinline]] void grow() {
        if (capacity_ == UINT32_MAX) {
            throw std::bad_alloc();
        }
        const std::size_t wanted = capacity_ == 0 ? 4 : std::min<std::size_t>(std::size_t{capacity_} * 2, UINT32_MAX);
        if constexpr (mappable) {
            if (wanted * sizeof(T) >= smallest_mapping) {
                grow_mapped(wanted);
                return;
            }
        }
        T* block = std::allocator<T>{}.allocate(wanted);
        try {
            std::uninitialized_move(data_, data_ + size_, block);
        } catch (...) {
            std::allocator<T>{}.deallocate(block, wanted);
            throw;
        }
        std::destroy(data_, data_ + size_);
        release();
        data_ = block;
        capacity_ = static_cast<std::uint32_t>(wanted);
    }

    // The new element is made before the growth moves or frees the old ones: the arguments may refer
    // to one of them (another entity's component copied).
    template <class... A>
    [[gnu::noinline]] T& grow_and_emplace(A&&... args) {
        T value(std::forward<A>(args)...);
        grow();
        T* at = std::construct_at(data_ + size_, std::move(value));
        ++size_;
        return *at;
    }

    void grow_mapped(std::size_t wanted) {
        if (mapped_bytes_ == 0) {
            const std::size_t offset = alignof(T) <= 64 ? detail::next_column_offset() : 0;
            const std::size_t bytes = detail::first_column_mapping_bytes(offset + wanted * sizeof(T));
            char* base = static_cast<char*>(detail::map_column(bytes));
            T* moved = reinterpret_cast<T*>(base + offset);
            if (size_ != 0) {
                std::memcpy(static_cast<void*>(moved), static_cast<const void*>(data_), std::size_t{size_} * sizeof(T));
            }
            if (data_ != nullptr) {
                std::allocator<T>{}.deallocate(data_, capacity_);
            }
            data_ = moved;
            offset_ = offset;
            mapped_bytes_ = bytes;
        } else {
            const std::size_t bytes = detail::mapped_column_bytes(offset_ + wanted * sizeof(T));
            char* base = static_cast<char*>(detail::remap_column(mapped_base(), mapped_bytes_, bytes));
            data_ = reinterpret_cast<T*>(base + offset_);
            mapped_bytes_ = bytes;
        }
        capacity_ =
            static_cast<std::uint32_t>(std::min<std::size_t>((mapped_bytes_ - offset_) / sizeof(T), UINT32_MAX));
    }

    [[nodiscard]] void* mapped_base() const noexcept { return reinterpret_cast<char*>(data_) - offset_; }

    void release() noexcept {
        if (data_ == nullptr) {
            return;
        }
        if (mapped_bytes_ != 0) {
            detail::unmap_column(mapped_base(), mapped_bytes_);
        } else {
            std::allocator<T>{}.deallocate(data_, capacity_);
        }
        data_ = nullptr;
        capacity_ = 0;
        mapped_bytes_ = 0;
        offset_ = 0;
    }

    T* data_ = nullptr;
    std::uint32_t size_ = 0;
    std::uint32_t capacity_ = 0;
    std::size_t mapped_bytes_ = 0; // zero for a heap block
    std::size_t offset_ = 0;       // of data_ in its mapping
};

} // namespace engine
