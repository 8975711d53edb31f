#pragma once

// An allocator whose containers leave an element made without a value unwritten (default- rather
// than value-initialised), for storage its maker writes whole right after it grows: a vector of
// bytes or numbers resized to n is then not zero-filled first.

#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

namespace vosk_core {

template <class T>
struct DefaultInitAllocator : std::allocator<T> {
    template <class U>
    struct rebind {
        using other = DefaultInitAllocator<U>;
    };
    DefaultInitAllocator() = default;
    template <class U>
    DefaultInitAllocator(const DefaultInitAllocator<U>&) noexcept {}
    template <class U>
    void construct(U* at) noexcept(std::is_nothrow_default_constructible_v<U>) {
        ::new (static_cast<void*>(at)) U;
    }
    template <class U, class... Args>
    void construct(U* at, Args&&... args) {
        std::construct_at(at, std::forward<Args>(args)...);
    }
};

// A vector whose `resize` and sized construction leave new elements unwritten.
template <class T>
using DefaultInitVector = std::vector<T, DefaultInitAllocator<T>>;

} // namespace vosk_core
