#pragma once

// A GPU buffer (vertex, index, uniform or storage: GL buffers are untyped). Immutable-size storage
// that `reserve` replaces with a larger one; it never shrinks. Writes go through the driver's copy
// (glNamedBufferSubData), so earlier draws keep the data they were issued with.

#include <cstddef>
#include <cstdint>
#include <span>

#include "engine/gpu/gl_object.hpp"

namespace engine::gpu {

class Buffer {
public:
    Buffer() = default;
    // A buffer of `size` bytes (at least 1), filled from `data` when given.
    static Buffer create(std::size_t size, const void* data = nullptr);
    template <class T>
    static Buffer from_span(std::span<const T> values) {
        return create(values.size_bytes(), values.data());
    }

    [[nodiscard]] std::uint32_t id() const noexcept { return object_.id(); }
    [[nodiscard]] std::size_t size() const noexcept { return size_; }
    explicit operator bool() const noexcept { return static_cast<bool>(object_); }

    // Writes bytes at `offset`; the range must lie inside the buffer.
    void write(std::size_t offset, const void* data, std::size_t size);
    // Grows to at least `size` bytes (the content is lost when it grows). Returns true when a new
    // buffer object was made, so bindings must be refreshed.
    bool reserve(std::size_t size);

private:
    GlObject object_;
    std::size_t size_ = 0;
};

} // namespace engine::gpu
