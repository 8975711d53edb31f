/*
 * Maps a plain material's settings to a shader variant and to the GPU data that variant reads.
 * StandardMaterial::prepare packs the settings that change the pipeline into key bits and puts the
 * rest into a uniform buffer and bind group. StandardPipeline::specialize later decodes the same
 * bits, together with the mesh's attributes and the pass, into defines, vertex inputs and fixed
 * state.
 */
#include "engine/render/standard_material.hpp"

#include <algorithm>
#include <array>

#include "engine/render/engine_shaders.hpp"

namespace engine {

namespace {

constexpr std::uint64_t key_double_sided = 1;
constexpr std::uint64_t key_textured = 2;

// Binary search, so the ids must be sorted in ascending order.
bool has(const std::vector<std::uint32_t>& ids, std::uint32_t id) {
    return std::binary_search(ids.begin(), ids.end(), id);
}

class StandardPipeline final : public MaterialPipeline {
public:
    vosk_core::Result<SpecializedPipeline> specialize(const SpecializeInput& in) override {
        if (!has(in.mesh_attributes, mesh_attribute::Position)) {
            return std::unexpected(vosk_core::Error("standard material: the mesh has no positions"));
        }
        SpecializedPipeline out;
        out.module = standard_material_module;
        out.inputs.push_back({mesh_attribute::Position, 0});
        if (has(in.mesh_attributes, mesh_attribute::Normal)) {
            out.inputs.push_back({mesh_attribute::Normal, 1});
            out.defines.emplace_back("VERTEX_NORMALS");
        }
        // UVs are requested only when there is a texture too, so an untextured material ignores
        // the mesh's UV buffer.
        if (has(in.mesh_attributes, mesh_attribute::Uv0) && (in.key & key_textured) != 0) {
            out.inputs.push_back({mesh_attribute::Uv0, 2});
            out.defines.emplace_back("VERTEX_UVS");
        }
        // Presence is not checked here; if the mesh lacks either attribute, the renderer's
        // pipeline build reports it as an error.
        if (in.skinned) {
            out.inputs.push_back({mesh_attribute::JointIndex, 4});
            out.inputs.push_back({mesh_attribute::JointWeight, 5});
        }
        out.state.cull = (in.key & key_double_sided) != 0 ? gpu::CullMode::None : gpu::CullMode::Back;
        switch (in.alpha_mode) {
        case AlphaMode::Opaque:
            out.defines.emplace_back("ALPHA_OPAQUE");
            break;
        case AlphaMode::Mask:
            out.defines.emplace_back("ALPHA_MASK");
            break;
        case AlphaMode::Blend:
            // In the shadow pass a blended material keeps the default blend and depth state, so it
            // is not blended into the map.
            if (in.pass == PassKind::Main) {
                out.state.blend = gpu::BlendState::alpha_blending();
                out.state.depth.write = false;
            }
            break;
        }
        if (in.pass == PassKind::Shadow) {
            out.defines.emplace_back("DEPTH_PREPASS");
            out.state.color_write = false;
        } else if (in.receive_shadows) {
            out.defines.emplace_back("SHADOW_RECEIVER");
        }
        return out;
    }
};

} // namespace

// Returns an empty optional while the texture is unavailable, which asks the renderer to try again
// next frame, instead of an error.
vosk_core::Result<std::optional<PreparedMaterial>> StandardMaterial::prepare(MaterialPrepareContext& ctx) const {
    // White is the neutral factor when multiplied with the base colour, so the bind group has the
    // same shape with or without a texture.
    GpuImageView texture = ctx.white();
    if (base_color_texture && !base_color_texture->is_empty()) {
        std::optional<GpuImageView> image = ctx.image(*base_color_texture, ColorSpace::Srgb);
        if (!image) {
            return std::optional<PreparedMaterial>{};
        }
        texture = *image;
    }
    PreparedMaterial out;
    out.alpha_mode = alpha;
    out.depth_bias = depth_bias_value;
    out.key = (double_sided ? key_double_sided : 0) | (base_color_texture ? key_textured : 0);
    // Eight floats form two four-component vectors: the colour, then the cutoff, the unlit flag
    // and two of padding.
    const std::array<float, 8> uniform{base_color.r, base_color.g,        base_color.b, base_color.a,
                                       alpha_cutoff, unlit ? 1.0f : 0.0f, 0.0f,         0.0f};
    // The buffer is moved into the result first, so the material owns it for as long as the bind
    // group refers to its id.
    out.buffers.push_back(gpu::Buffer::create(sizeof(uniform), uniform.data()));
    out.bind_group.entries = {gpu::BindEntry::uniform(0, out.buffers[0].id(), 0, 0),
                              gpu::BindEntry::texture_sampler(1, texture.texture, texture.sampler)};
    return std::optional<PreparedMaterial>(std::move(out));
}

std::unique_ptr<MaterialPipeline> StandardMaterial::pipeline() {
    return std::make_unique<StandardPipeline>();
}

} // namespace engine
