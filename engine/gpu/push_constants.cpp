/*
 * Copies each block of constants into the next slot of one ring buffer and binds that slot through
 * the state cache, so the caller's data is not needed after push returns.
 */
#include "engine/gpu/push_constants.hpp"

#include <algorithm>
#include <array>
#include <cstring>

#include "engine/gpu/bind_group.hpp"
#include "engine/gpu/state_cache.hpp"

namespace engine::gpu {

// Rounds max_size up to the alignment: alignment 256 gives stride 256, and 6 gives 18. Zero counts
// as one for either argument.
PushConstantRing::PushConstantRing(std::size_t alignment, std::size_t slots)
    : stride_(((max_size + std::max<std::size_t>(alignment, 1) - 1) / std::max<std::size_t>(alignment, 1)) *
              std::max<std::size_t>(alignment, 1)),
      slots_(std::max<std::size_t>(slots, 1)) {
    buffer_ = Buffer::create(stride_ * slots_);
}

std::size_t PushConstantRing::push(StateCache& cache, const void* data, std::size_t size) {
    std::array<std::uint8_t, max_size> bytes{};
    std::memcpy(bytes.data(), data, std::min(size, max_size));
    const std::size_t offset = next_ * stride_;
    next_ = (next_ + 1) % slots_;
    buffer_.write(offset, bytes.data(), bytes.size());
    cache.bind_uniform(push_constant_binding_point, buffer_.id(), offset, max_size);
    return offset;
}

} // namespace engine::gpu
