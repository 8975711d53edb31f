#pragma once

// What a custom transparent item's draw function gets: the device (state cache, shader library,
// push constants) and the view it draws into. `bind_view` binds the engine's view uniform (the
// "engine/view" View block) at a group's binding. The main target is bound and the viewport set.

#include <cstddef>
#include <cstdint>

#include "engine/gpu/device.hpp"
#include "engine/render/render_world.hpp"

namespace engine {

class CustomDrawContext {
public:
    CustomDrawContext(gpu::Device& device, const ExtractedView& view, std::uint32_t view_buffer,
                      std::size_t view_offset, std::size_t view_size, std::uint32_t samples, bool hdr) noexcept
        : device_(device), view_(view), view_buffer_(view_buffer), view_offset_(view_offset), view_size_(view_size),
          samples_(samples), hdr_(hdr) {}

    [[nodiscard]] gpu::Device& device() noexcept { return device_; }
    [[nodiscard]] const ExtractedView& view() const noexcept { return view_; }
    // The main target's sample count (pipelines must match it).
    [[nodiscard]] std::uint32_t samples() const noexcept { return samples_; }
    // Whether the main target is RGBA16F (HDR) rather than sRGB RGBA8.
    [[nodiscard]] bool hdr() const noexcept { return hdr_; }
    void bind_view(std::uint32_t group, std::uint32_t binding) {
        device_.state().bind_uniform(gpu::uniform_binding_point(group, binding), view_buffer_, view_offset_,
                                     view_size_);
    }

private:
    gpu::Device& device_;
    const ExtractedView& view_;
    std::uint32_t view_buffer_;
    std::size_t view_offset_;
    std::size_t view_size_;
    std::uint32_t samples_;
    bool hdr_;
};

} // namespace engine
