#pragma once

// Helpers shared by the client's mesh materials: the vertex inputs a pipeline requires of a mesh,
// the samplers the materials create, and the shadow-pass form of a pipeline.

#include <cstdint>
#include <initializer_list>

#include "engine/render/material.hpp"

namespace vosk_client {

// Appends `inputs` to `out.inputs`; an error naming the material and the attribute when the mesh
// lacks one.
vosk_core::Result<void> require_vertex_inputs(const engine::SpecializeInput& in,
                                              std::initializer_list<engine::VertexInput> inputs, const char* material,
                                              engine::SpecializedPipeline& out);

// True when the mesh has the attribute.
[[nodiscard]] bool mesh_has_attribute(const engine::SpecializeInput& in, std::uint32_t id) noexcept;

// A sampler with linear magnification and minification, nearest mip selection, level-of-detail
// clamp 0 to 32, clamp-to-edge on w, and the given addressing on u and v.
[[nodiscard]] std::uint32_t material_sampler(engine::gpu::Device& device, engine::AddressMode address_uv);

// The depth-only form: the "DEPTH_PREPASS" define and no colour writes.
void make_depth_only(engine::SpecializedPipeline& out);

} // namespace vosk_client
