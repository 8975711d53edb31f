/*
 * Remembers the GL state it has set, so that repeated pipeline, buffer range, texture, scissor and
 * viewport settings are not sent again. set_pipeline comes first: it picks the program and vertex
 * array and records the strides and topology that set_vertex_buffer and the draw calls read later.
 * Vertex arrays are built once per distinct layout and owned by the cache. Code that changes the
 * same GL state directly must invalidate the record, or later calls may be skipped wrongly.
 */
#include <epoxy/gl.h>

#include "engine/gpu/state_cache.hpp"

namespace engine::gpu {

namespace {

void delete_vertex_array(std::uint32_t id) {
    glDeleteVertexArrays(1, &id);
}

// How GL reads one vertex attribute: integer keeps the values unconverted, normalized maps them to
// 0..1, and size is the byte length used to derive strides.
struct FormatInfo {
    GLint components;
    GLenum type;
    bool integer;
    bool normalized;
    std::uint32_t size;
};

FormatInfo format_info(VertexFormat f) noexcept {
    switch (f) {
    case VertexFormat::Float32:
        return {1, GL_FLOAT, false, false, 4};
    case VertexFormat::Float32x2:
        return {2, GL_FLOAT, false, false, 8};
    case VertexFormat::Float32x3:
        return {3, GL_FLOAT, false, false, 12};
    case VertexFormat::Float32x4:
        return {4, GL_FLOAT, false, false, 16};
    case VertexFormat::Uint16x4:
        return {4, GL_UNSIGNED_SHORT, true, false, 8};
    case VertexFormat::Uint32:
        return {1, GL_UNSIGNED_INT, true, false, 4};
    case VertexFormat::Unorm8x4:
        return {4, GL_UNSIGNED_BYTE, false, true, 4};
    }
    return {3, GL_FLOAT, false, false, 12};
}

GLenum compare_of(CompareFunction c) noexcept {
    // Indexed by the enum's numeric value, so the order here must follow the enumerators; a new
    // one needs an entry at its own position. The same holds for the two tables below.
    static constexpr GLenum table[] = {GL_NEVER,   GL_LESS,     GL_EQUAL,  GL_LEQUAL,
                                       GL_GREATER, GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS};
    return table[static_cast<int>(c)];
}

GLenum factor_of(BlendFactor f) noexcept {
    static constexpr GLenum table[] = {GL_ZERO,
                                       GL_ONE,
                                       GL_SRC_COLOR,
                                       GL_ONE_MINUS_SRC_COLOR,
                                       GL_SRC_ALPHA,
                                       GL_ONE_MINUS_SRC_ALPHA,
                                       GL_DST_COLOR,
                                       GL_ONE_MINUS_DST_COLOR,
                                       GL_DST_ALPHA,
                                       GL_ONE_MINUS_DST_ALPHA,
                                       GL_SRC_ALPHA_SATURATE};
    return table[static_cast<int>(f)];
}

GLenum operation_of(BlendOperation o) noexcept {
    static constexpr GLenum table[] = {GL_FUNC_ADD, GL_FUNC_SUBTRACT, GL_FUNC_REVERSE_SUBTRACT, GL_MIN, GL_MAX};
    return table[static_cast<int>(o)];
}

GLenum topology_of(PrimitiveTopology t) noexcept {
    switch (t) {
    case PrimitiveTopology::TriangleList:
        return GL_TRIANGLES;
    case PrimitiveTopology::TriangleStrip:
        return GL_TRIANGLE_STRIP;
    case PrimitiveTopology::LineList:
        return GL_LINES;
    case PrimitiveTopology::LineStrip:
        return GL_LINE_STRIP;
    case PrimitiveTopology::PointList:
        return GL_POINTS;
    }
    return GL_TRIANGLES;
}

} // namespace

StateCache::StateCache() {
    invalidate();
}

// Forgets what is bound, so later calls are sent again. The vertex arrays stay, and so do
// topology, index format and strides. Until the next set_pipeline, set_vertex_buffer and
// set_index_buffer find no vertex array to act on.
void StateCache::invalidate() {
    raster_.reset();
    // ~0u stands for unknown. Zero would not do, since it is GL's name for nothing bound and may
    // be the very value asked for.
    program_ = ~0u;
    vao_ = ~0u;
    index_buffer_ = ~0u;
    textures_.fill(~0u);
    samplers_.fill(~0u);
    uniforms_.fill(Range{});
    storages_.fill(Range{});
    // The outer optional empty means unknown; the inner one empty means the scissor test is off.
    scissor_.reset();
    // GL rejects negative sizes, so no valid viewport equals this.
    viewport_ = {-1, -1, -1, -1};
}

// Finds or builds the vertex array for a layout. Building sets formats and slot assignments but no
// buffers; set_vertex_buffer attaches those with their stride.
std::uint32_t StateCache::vertex_array(const VertexLayout& layout) {
    std::vector<std::uint32_t> key;
    for (const VertexBufferLayout& b : layout.buffers) {
        // A marker opens each buffer's run of numbers, keeping attributes grouped by buffer: two
        // buffers of one attribute each give 1 + 1 + 4 twice, 12 numbers, against 10 for one
        // buffer with both.
        key.push_back(0xFFFFFFFFu);
        key.push_back(b.stride);
        for (const VertexAttribute& a : b.attributes) {
            key.insert(key.end(), {a.location, static_cast<std::uint32_t>(a.format), a.slot, a.offset});
        }
    }
    if (auto it = vertex_arrays_.find(key); it != vertex_arrays_.end()) {
        return it->second.id();
    }
    GLuint vao = 0;
    glCreateVertexArrays(1, &vao);
    for (const VertexBufferLayout& b : layout.buffers) {
        for (const VertexAttribute& a : b.attributes) {
            const FormatInfo fi = format_info(a.format);
            glEnableVertexArrayAttrib(vao, a.location);
            if (fi.integer) {
                glVertexArrayAttribIFormat(vao, a.location, fi.components, fi.type, a.offset);
            } else {
                glVertexArrayAttribFormat(vao, a.location, fi.components, fi.type, fi.normalized ? GL_TRUE : GL_FALSE,
                                          a.offset);
            }
            glVertexArrayAttribBinding(vao, a.location, a.slot);
        }
    }
    return vertex_arrays_.emplace(std::move(key), GlObject(vao, &delete_vertex_array)).first->second.id();
}

// Sends the parts of s that differ from the recorded raster state, or all of them when nothing is
// recorded. state_changes counts changed groups rather than GL calls: a first run adds 3, for
// culling, depth and blending.
void StateCache::apply_raster(const PipelineState& s) {
    const bool all = !raster_;
    const PipelineState* old = raster_ ? &*raster_ : nullptr;
    if (all || old->cull != s.cull) {
        if (s.cull == CullMode::None) {
            glDisable(GL_CULL_FACE);
        } else {
            glEnable(GL_CULL_FACE);
            glCullFace(s.cull == CullMode::Front ? GL_FRONT : GL_BACK);
        }
        ++stats_.state_changes;
    }
    if (all || old->front_face != s.front_face) {
        glFrontFace(s.front_face == FrontFace::Ccw ? GL_CCW : GL_CW);
    }
    if (all || old->depth != s.depth) {
        // GL writes depth only while the depth test is enabled. A pipeline that writes without
        // testing therefore enables it with GL_ALWAYS, which passes every fragment.
        const bool test = s.depth.test || s.depth.write;
        test ? glEnable(GL_DEPTH_TEST) : glDisable(GL_DEPTH_TEST);
        glDepthFunc(s.depth.test ? compare_of(s.depth.compare) : GL_ALWAYS);
        glDepthMask(s.depth.write ? GL_TRUE : GL_FALSE);
        if (s.depth.bias_constant != 0.0f || s.depth.bias_slope != 0.0f) {
            glEnable(GL_POLYGON_OFFSET_FILL);
            glPolygonOffset(s.depth.bias_slope, s.depth.bias_constant);
        } else {
            glDisable(GL_POLYGON_OFFSET_FILL);
        }
        ++stats_.state_changes;
    }
    if (all || old->blend != s.blend) {
        if (s.blend) {
            glEnable(GL_BLEND);
            glBlendFuncSeparate(factor_of(s.blend->color.src), factor_of(s.blend->color.dst),
                                factor_of(s.blend->alpha.src), factor_of(s.blend->alpha.dst));
            glBlendEquationSeparate(operation_of(s.blend->color.operation), operation_of(s.blend->alpha.operation));
        } else {
            glDisable(GL_BLEND);
        }
        ++stats_.state_changes;
    }
    if (all || old->color_write != s.color_write) {
        const GLboolean w = s.color_write ? GL_TRUE : GL_FALSE;
        glColorMask(w, w, w, w);
    }
    // Only the raster fields matter for the comparison; the vertex layout is tracked by the VAO.
    raster_ = PipelineState{{}, s.topology, s.cull, s.front_face, s.depth, s.blend, s.color_write};
}

void StateCache::set_pipeline(std::uint32_t program, const PipelineState& state) {
    if (program != program_) {
        glUseProgram(program);
        program_ = program;
        ++stats_.program_changes;
    }
    const std::uint32_t vao = vertex_array(state.vertex_layout);
    if (vao != vao_) {
        glBindVertexArray(vao);
        vao_ = vao;
        // The index buffer binding belongs to the vertex array, so the record for the previous one
        // says nothing about this one.
        index_buffer_ = ~0u;
    }
    slot_strides_.clear();
    for (const VertexBufferLayout& b : state.vertex_layout.buffers) {
        std::uint32_t stride = b.stride;
        // Stride 0 means tightly packed: Float32x3 plus Unorm8x4 gives 12 + 4 = 16 bytes.
        if (stride == 0) {
            for (const VertexAttribute& a : b.attributes) {
                stride += format_info(a.format).size;
            }
        }
        for (const VertexAttribute& a : b.attributes) {
            if (slot_strides_.size() <= a.slot) {
                slot_strides_.resize(a.slot + 1, 0);
            }
            slot_strides_[a.slot] = stride;
        }
    }
    // The layout is left blank on both sides, so pipelines that differ only in layout compare
    // equal. One that differs only in topology does enter apply_raster, which then sends nothing
    // and just records it.
    PipelineState raster_only{{},          state.topology, state.cull,       state.front_face,
                              state.depth, state.blend,    state.color_write};
    if (!raster_ || *raster_ != raster_only) {
        apply_raster(state);
    }
    topology_ = state.topology;
}

// Binds a range of a buffer, or the whole buffer when size is 0, in which case offset is not
// passed on. Points beyond the tracked array are still bound, but with no record each repeat
// reaches GL.
void StateCache::bind_uniform(std::uint32_t point, std::uint32_t buffer, std::size_t offset, std::size_t size) {
    const Range r{buffer, offset, size};
    if (point < uniforms_.size() && uniforms_[point] == r) {
        return;
    }
    if (size == 0) {
        glBindBufferBase(GL_UNIFORM_BUFFER, point, buffer);
    } else {
        glBindBufferRange(GL_UNIFORM_BUFFER, point, buffer, static_cast<GLintptr>(offset),
                          static_cast<GLsizeiptr>(size));
    }
    if (point < uniforms_.size()) {
        uniforms_[point] = r;
    }
}

// Follows the same rules as bind_uniform, with a separate table, because GL numbers storage and
// uniform binding points independently.
void StateCache::bind_storage(std::uint32_t point, std::uint32_t buffer, std::size_t offset, std::size_t size) {
    const Range r{buffer, offset, size};
    if (point < storages_.size() && storages_[point] == r) {
        return;
    }
    if (size == 0) {
        glBindBufferBase(GL_SHADER_STORAGE_BUFFER, point, buffer);
    } else {
        glBindBufferRange(GL_SHADER_STORAGE_BUFFER, point, buffer, static_cast<GLintptr>(offset),
                          static_cast<GLsizeiptr>(size));
    }
    if (point < storages_.size()) {
        storages_[point] = r;
    }
}

void StateCache::bind_texture(std::uint32_t unit, std::uint32_t texture, std::uint32_t sampler) {
    // Unlike buffer points, units beyond the tracked array are ignored, not bound untracked.
    if (unit >= textures_.size()) {
        return;
    }
    if (textures_[unit] != texture) {
        glBindTextureUnit(unit, texture);
        textures_[unit] = texture;
    }
    if (samplers_[unit] != sampler) {
        glBindSampler(unit, sampler);
        samplers_[unit] = sampler;
    }
}

// Maps each entry to its GL binding point or unit and binds it through the cached calls. Dynamic
// offsets are taken in entry order by dynamic uniforms alone: a base of 256 with an offset of 512
// binds at 768. If the span runs out, the remaining ones use their base offset.
void StateCache::bind_group(std::uint32_t group, const BindGroup& g, std::span<const std::uint32_t> dynamic_offsets) {
    std::size_t next_dynamic = 0;
    for (const BindEntry& e : g.entries) {
        switch (e.kind) {
        case BindEntry::Kind::Uniform: {
            std::size_t offset = e.offset;
            if (e.dynamic && next_dynamic < dynamic_offsets.size()) {
                offset += dynamic_offsets[next_dynamic++];
            }
            bind_uniform(uniform_binding_point(group, e.binding), e.buffer, offset, e.size);
            break;
        }
        case BindEntry::Kind::Storage:
            bind_storage(storage_binding_point(group, e.binding), e.buffer, e.offset, e.size);
            break;
        case BindEntry::Kind::Texture:
            bind_texture(texture_unit(group, e.binding), e.texture, e.sampler);
            break;
        }
    }
}

// Needs a prior set_pipeline, for the vertex array and the slot's stride. The binding is stored in
// the vertex array, which pipelines with equal layouts share. It is not compared with an earlier
// one, so repeats reach GL too.
void StateCache::set_vertex_buffer(std::uint32_t slot, std::uint32_t buffer, std::size_t offset) {
    if (vao_ == ~0u) {
        return;
    }
    const std::uint32_t stride = slot < slot_strides_.size() ? slot_strides_[slot] : 0;
    glVertexArrayVertexBuffer(vao_, slot, buffer, static_cast<GLintptr>(offset), static_cast<GLsizei>(stride));
}

void StateCache::set_index_buffer(std::uint32_t buffer, IndexFormat format) {
    // Kept even if no vertex array is bound, because draw_indexed reads it to size the indices.
    index_format_ = format;
    if (vao_ != ~0u && buffer != index_buffer_) {
        glVertexArrayElementBuffer(vao_, buffer);
        index_buffer_ = buffer;
    }
}

void StateCache::set_scissor(std::optional<ScissorRect> rect) {
    // After an invalidation the next call goes through, since unknown equals neither off nor a
    // rectangle.
    if (scissor_ && *scissor_ == rect) {
        return;
    }
    if (rect) {
        glEnable(GL_SCISSOR_TEST);
        glScissor(rect->x, rect->y, rect->width, rect->height);
    } else {
        glDisable(GL_SCISSOR_TEST);
    }
    scissor_ = rect;
}

void StateCache::set_viewport(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) {
    const std::array<std::int32_t, 4> v{x, y, width, height};
    if (v != viewport_) {
        glViewport(x, y, width, height);
        viewport_ = v;
    }
}

// Uses the topology of the last set_pipeline. Empty draws return early and are not counted.
void StateCache::draw(std::uint32_t first_vertex, std::uint32_t vertex_count, std::uint32_t instances) {
    if (vertex_count == 0 || instances == 0) {
        return;
    }
    glDrawArraysInstanced(topology_of(topology_), static_cast<GLint>(first_vertex), static_cast<GLsizei>(vertex_count),
                          static_cast<GLsizei>(instances));
    ++stats_.draws;
}

void StateCache::draw_indexed(std::uint32_t first_index, std::uint32_t index_count, std::int32_t base_vertex,
                              std::uint32_t instances) {
    if (index_count == 0 || instances == 0) {
        return;
    }
    const bool u16 = index_format_ == IndexFormat::Uint16;
    // With an index buffer bound, GL takes a byte offset in the pointer argument: first index 6
    // gives 12 for 16-bit indices and 24 for 32-bit ones.
    const std::uintptr_t offset = std::uintptr_t{first_index} * (u16 ? 2u : 4u);
    glDrawElementsInstancedBaseVertex(topology_of(topology_), static_cast<GLsizei>(index_count),
                                      u16 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT, reinterpret_cast<const void*>(offset),
                                      static_cast<GLsizei>(instances), base_vertex);
    ++stats_.draws;
}

} // namespace engine::gpu
