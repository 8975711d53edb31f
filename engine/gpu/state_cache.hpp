#pragma once

// The one place that changes GL state for draws. It remembers what it set and issues only the
// differences: program, vertex array (one per vertex layout), raster, depth and blend state, bound
// buffers, textures and samplers, scissor. Code that changes GL state behind its back (a foreign
// renderer) must call `invalidate()` afterwards. Not thread-safe; needs the current context.

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <vector>

#include "engine/gpu/bind_group.hpp"
#include "engine/gpu/gl_object.hpp"
#include "engine/gpu/pipeline_state.hpp"

namespace engine::gpu {

enum class IndexFormat : std::uint8_t { Uint16, Uint32 };

struct ScissorRect {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    bool operator==(const ScissorRect&) const = default;
};

struct StateCacheStats {
    std::uint64_t draws = 0;
    std::uint64_t program_changes = 0;
    std::uint64_t state_changes = 0;
};

class StateCache {
public:
    StateCache();

    // Program, vertex array of the layout, raster, depth and blend state.
    void set_pipeline(std::uint32_t program, const PipelineState& state);
    void bind_group(std::uint32_t group, const BindGroup& bind_group,
                    std::span<const std::uint32_t> dynamic_offsets = {});
    void bind_uniform(std::uint32_t binding_point, std::uint32_t buffer, std::size_t offset, std::size_t size);
    void bind_storage(std::uint32_t binding_point, std::uint32_t buffer, std::size_t offset, std::size_t size);
    void bind_texture(std::uint32_t unit, std::uint32_t texture, std::uint32_t sampler);
    // Slot of the current pipeline's vertex layout.
    void set_vertex_buffer(std::uint32_t slot, std::uint32_t buffer, std::size_t offset = 0);
    void set_index_buffer(std::uint32_t buffer, IndexFormat format);
    void set_scissor(std::optional<ScissorRect> rect);
    void set_viewport(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height);

    void draw(std::uint32_t first_vertex, std::uint32_t vertex_count, std::uint32_t instances = 1);
    // `first_index` counts indices; `base_vertex` is added to every index.
    void draw_indexed(std::uint32_t first_index, std::uint32_t index_count, std::int32_t base_vertex = 0,
                      std::uint32_t instances = 1);

    // Forgets everything it knows, so the next calls set every state again.
    void invalidate();
    // Forgets only the raster, depth and blend state.
    void invalidate_raster() noexcept { raster_.reset(); }
    [[nodiscard]] const StateCacheStats& stats() const noexcept { return stats_; }

private:
    std::uint32_t vertex_array(const VertexLayout& layout);
    void apply_raster(const PipelineState& state);

    std::map<std::vector<std::uint32_t>, GlObject> vertex_arrays_;
    std::optional<PipelineState> raster_;
    std::uint32_t program_ = ~0u;
    std::uint32_t vao_ = ~0u;
    std::vector<std::uint32_t> slot_strides_;
    PrimitiveTopology topology_ = PrimitiveTopology::TriangleList;
    IndexFormat index_format_ = IndexFormat::Uint32;
    std::uint32_t index_buffer_ = ~0u;
    std::array<std::uint32_t, 40> textures_{};
    std::array<std::uint32_t, 40> samplers_{};
    struct Range {
        std::uint32_t buffer = ~0u;
        std::size_t offset = 0;
        std::size_t size = 0;
        bool operator==(const Range&) const = default;
    };
    std::array<Range, 40> uniforms_{};
    std::array<Range, 16> storages_{};
    std::optional<std::optional<ScissorRect>> scissor_;
    std::array<std::int32_t, 4> viewport_{-1, -1, -1, -1};
    StateCacheStats stats_;
};

} // namespace engine::gpu
