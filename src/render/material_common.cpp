/*
 * Small helpers with which the materials check a mesh's vertex attributes, obtain samplers and
 * reduce a pipeline to depth only.
 */
#include "src/render/material_common.hpp"

#include <algorithm>

#include <fmt/format.h>

#include "engine/gpu/device.hpp"

namespace vosk_client {

// The binary search needs mesh_attributes in ascending order; in an unsorted list a present
// attribute could be reported as missing.
bool mesh_has_attribute(const engine::SpecializeInput& in, std::uint32_t id) noexcept {
    return std::binary_search(in.mesh_attributes.begin(), in.mesh_attributes.end(), id);
}

// Inputs are appended one at a time, so on an error `out` keeps those accepted before the missing
// one and should be discarded.
vosk_core::Result<void> require_vertex_inputs(const engine::SpecializeInput& in,
                                              std::initializer_list<engine::VertexInput> inputs, const char* material,
                                              engine::SpecializedPipeline& out) {
    for (const engine::VertexInput& input : inputs) {
        if (!mesh_has_attribute(in, input.attribute)) {
            return std::unexpected(
                vosk_core::Error(fmt::format("{}: the mesh lacks the attribute 0x{:X}", material, input.attribute)));
        }
        out.inputs.push_back(input);
    }
    return {};
}

std::uint32_t material_sampler(engine::gpu::Device& device, engine::AddressMode address_uv) {
    engine::gpu::SamplerKey key;
    key.descriptor.address_u = address_uv;
    key.descriptor.address_v = address_uv;
    key.descriptor.mag_filter = engine::FilterMode::Linear;
    key.descriptor.min_filter = engine::FilterMode::Linear;
    key.descriptor.mipmap_filter = engine::FilterMode::Nearest;
    key.address_w = engine::AddressMode::ClampToEdge;
    key.max_lod = 32.0f;
    return device.samplers().get(key);
}

// Blend state is left as it is, so callers return straight after this, before setting any.
void make_depth_only(engine::SpecializedPipeline& out) {
    out.defines.emplace_back("DEPTH_PREPASS");
    out.state.color_write = false;
}

} // namespace vosk_client
