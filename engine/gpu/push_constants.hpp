#pragma once

// Push-constant emulation: every push writes up to 16 bytes into the next slot of a streaming
// uniform ring and binds that slot at `push_constant_binding_point` (GLSL:
// `layout(std140, binding = PUSH_BINDING) uniform PushConstants { … };`). Slots are spaced by the
// driver's uniform offset alignment; the ring wraps, and a wrapped slot is safe to reuse because
// writes go through the driver's copy. Not thread-safe.

#include <cstddef>
#include <cstdint>

#include "engine/gpu/buffer.hpp"

namespace engine::gpu {

class StateCache;

class PushConstantRing {
public:
    static constexpr std::size_t max_size = 16;

    PushConstantRing(std::size_t alignment, std::size_t slots);

    // Writes `size` bytes (at most 16; the rest of the slot is zero) and binds the slot. Returns the
    // slot's byte offset.
    std::size_t push(StateCache& cache, const void* data, std::size_t size);

    [[nodiscard]] std::size_t stride() const noexcept { return stride_; }
    [[nodiscard]] std::size_t slots() const noexcept { return slots_; }
    [[nodiscard]] std::uint32_t buffer() const noexcept { return buffer_.id(); }

private:
    Buffer buffer_;
    std::size_t stride_;
    std::size_t slots_;
    std::size_t next_ = 0;
};

} // namespace engine::gpu
