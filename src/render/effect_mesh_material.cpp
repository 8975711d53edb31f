/*
 * Turns an effect mesh's material and animation pose into GPU state. Preparation packs the
 * material's switches into a 64-bit key and its shader values into a small uniform buffer; the
 * pipeline later unpacks that key to choose culling, depth, blending and shader defines.
 * Separately, extraction copies the poses of visible entities into a render-world resource, which
 * the draw call searches by entity. The key's packing and unpacking must stay in step, as must the
 * binding numbers and byte offsets with the shaders.
 */
#include "src/render/effect_mesh_material.hpp"

#include <cstring>

#include "engine/app/app.hpp"
#include "engine/ecs/query.hpp"
#include "engine/ecs/type_registry.hpp"
#include "engine/ecs/world.hpp"
#include "engine/render/draw_context.hpp"
#include "engine/render/render_plugin.hpp"
#include "engine/transform/visibility.hpp"
#include "src/render/material_common.hpp"
#include "src/render/shader_modules.hpp"
#include "src/render/shaders/effect_mesh_material_glsl.hpp"
#include "src/render/zone_lighting.hpp"

namespace vosk_client {

namespace {

namespace mesh_flags = effect_mesh_material_flags;
namespace attr = engine::mesh_attribute;

class EffectMeshMaterialPipeline final : public engine::MaterialPipeline {
public:
    vosk_core::Result<engine::SpecializedPipeline> specialize(const engine::SpecializeInput& in) override {
        const EffectMeshMaterialKey key = EffectMeshMaterialKey::from_bits(in.key);
        engine::SpecializedPipeline out;
        out.module = effect_mesh_material_module;
        out.state.cull = key.two_sided ? engine::gpu::CullMode::None : engine::gpu::CullMode::Back;
        out.state.depth.write = key.depth_write;
        // A disabled test becomes an Always comparison and leaves the write switch alone, so a
        // material can still write depth without testing it.
        if (!key.depth_test) {
            out.state.depth.compare = engine::gpu::CompareFunction::Always;
        }
        if (key.has_animation_texture) {
            out.defines.emplace_back("HAS_ANIMATION_TEXTURE");
        }
        // Position and the first UV set are mandatory, and a mesh without either gives an error.
        // Normals are optional: a mesh that has them gets one more input at location 2 and the
        // define that goes with it.
        VOSK_CHECK(require_vertex_inputs(in, {{attr::Position, 0}, {attr::Uv0, 1}}, "effect mesh material", out));
        if (mesh_has_attribute(in, attr::Normal)) {
            out.inputs.push_back({attr::Normal, 2});
            out.defines.emplace_back("VERTEX_NORMALS");
        }
        // The shadow variant leaves before fog and blending are set, as it writes no colour. It
        // already carries the animation define and the vertex inputs, so that the shadow can
        // follow the animated shape.
        if (in.pass == engine::PassKind::Shadow) {
            make_depth_only(out);
            return out;
        }
        // Only the operation is tested, not the factors, so the material's default of Add with One
        // and Zero also turns colour fog off.
        if (key.blend_op == engine::gpu::BlendOperation::Add) {
            out.defines.emplace_back("ZONE_LIGHTING_DISABLE_COLOR_FOG");
        }
        // Colour and alpha share one component: the material has a single set of factors.
        const engine::gpu::BlendComponent c{key.src_blend_factor, key.dst_blend_factor, key.blend_op};
        out.state.blend = engine::gpu::BlendState{c, c};
        return out;
    }

    // Zone lighting is bound for the main pass alone, but the pose is pushed in every pass.
    // Pushing even the all-zero pose matters, because otherwise a draw could read the values left
    // by the entity before it.
    void draw(engine::DrawContext& ctx, const engine::PhaseItem& /*item*/) override {
        if (ctx.pass() == engine::PassKind::Main) {
            set_zone_lighting_bind_group(ctx);
        }
        // An entity without a pose (only the animated variant reads the push block) shows the
        // mesh's own vertices: all channels off.
        EffectMeshAnimationRenderState pose{};
        if (const auto* poses = ctx.world().resource<ExtractedEffectMeshAnimations>()) {
            if (auto it = poses->states.find(ctx.item().entity); it != poses->states.end()) {
                pose = it->second;
            }
        }
        ctx.device().push(&pose, sizeof(pose));
        ctx.draw_mesh();
    }
};

std::uint64_t flag(bool value, int bit) noexcept {
    return value ? std::uint64_t{1} << bit : 0;
}

} // namespace

// Flags take bytes 0 to 3 and the cutoff bytes 4 to 7, filling the array exactly. A new uniform
// field needs a larger array and a matching change in the shader's block.
std::array<std::uint8_t, 8> EffectMeshMaterialUniform::to_bytes() const noexcept {
    std::array<std::uint8_t, 8> out{};
    std::memcpy(out.data(), &flags, 4);
    std::memcpy(out.data() + 4, &alpha_cutoff, 4);
    return out;
}

// Layout: operation in bits 0-7, source factor in 8-15, destination factor in 16-23, then one bit
// per switch from 24 to 29. With depth test and depth write as the only switches on, the upper
// part is 0x30000000; two_sided adds 0x08000000.
std::uint64_t EffectMeshMaterialKey::bits() const noexcept {
    return std::uint64_t{static_cast<std::uint8_t>(blend_op)} |
           std::uint64_t{static_cast<std::uint8_t>(src_blend_factor)} << 8 |
           std::uint64_t{static_cast<std::uint8_t>(dst_blend_factor)} << 16 | flag(has_animation_texture, 24) |
           flag(alpha_enabled, 25) | flag(alpha_test, 26) | flag(two_sided, 27) | flag(depth_test, 28) |
           flag(depth_write, 29);
}

// Inverse of bits(). The initialiser is positional, so reordering the key's fields without
// reordering this list would silently swap switches. Bits above 29 are ignored.
EffectMeshMaterialKey EffectMeshMaterialKey::from_bits(std::uint64_t bits) noexcept {
    auto bit = [bits](int i) { return ((bits >> i) & 1u) != 0; };
    return EffectMeshMaterialKey{static_cast<engine::gpu::BlendOperation>(bits & 0xFF),
                                 static_cast<engine::gpu::BlendFactor>((bits >> 8) & 0xFF),
                                 static_cast<engine::gpu::BlendFactor>((bits >> 16) & 0xFF),
                                 bit(24),
                                 bit(25),
                                 bit(26),
                                 bit(27),
                                 bit(28),
                                 bit(29)};
}

// A material that writes no depth is treated as blended even if alpha_test is set. Mask therefore
// needs alpha_test on, alpha_enabled off and depth_write on.
engine::AlphaMode EffectMeshMaterial::alpha_mode() const noexcept {
    if (alpha_enabled || !depth_write) {
        return engine::AlphaMode::Blend;
    }
    return alpha_test ? engine::AlphaMode::Mask : engine::AlphaMode::Opaque;
}

// Here alpha_test takes precedence over alpha_enabled, the reverse of alpha_mode(): with both set,
// the mode is Blend while the shader gets MASK. The cutoff is fixed because alpha_test is a plain
// switch with no threshold of its own.
EffectMeshMaterialUniform EffectMeshMaterial::uniform() const noexcept {
    EffectMeshMaterialUniform u;
    u.flags = alpha_test ? mesh_flags::MASK : (alpha_enabled ? 0u : mesh_flags::OPAQUE);
    u.alpha_cutoff = 0.5f;
    return u;
}

// The animated variant is chosen by the presence of the handle, not by its content. An empty
// handle still selects it, and prepare() then binds the white image.
EffectMeshMaterialKey EffectMeshMaterial::key() const noexcept {
    return EffectMeshMaterialKey{blend_op,      src_blend_factor, dst_blend_factor, animation_texture.has_value(),
                                 alpha_enabled, alpha_test,       two_sided,        depth_test,
                                 depth_write};
}

// An empty optional, as opposed to an error, reports that an image has no GPU view yet. An absent
// or empty handle does not hold the material back, since white takes its place. The animation
// image is requested as linear because its texels are data, which sRGB decoding would distort.
vosk_core::Result<std::optional<engine::PreparedMaterial>>
EffectMeshMaterial::prepare(engine::MaterialPrepareContext& ctx) const {
    engine::GpuImageView base = ctx.white();
    engine::GpuImageView animation = ctx.white();
    if (base_texture && !base_texture->is_empty()) {
        auto view = ctx.image(*base_texture, engine::ColorSpace::Srgb);
        if (!view) {
            return std::optional<engine::PreparedMaterial>{};
        }
        base = *view;
    }
    if (animation_texture && !animation_texture->is_empty()) {
        auto view = ctx.image(*animation_texture, engine::ColorSpace::Linear);
        if (!view) {
            return std::optional<engine::PreparedMaterial>{};
        }
        animation = *view;
    }
    engine::PreparedMaterial out;
    out.alpha_mode = alpha_mode();
    out.depth_bias = depth_bias();
    out.key = key().bits();
    const auto bytes = uniform().to_bytes();
    out.buffers.push_back(engine::gpu::Buffer::create(bytes.size(), bytes.data()));
    // The entry refers to the buffer by id, so the buffer is stored in the same PreparedMaterial
    // and moves out together with the bind group.
    out.bind_group.entries = {engine::gpu::BindEntry::uniform(0, out.buffers[0].id(), 0, 0),
                              engine::gpu::BindEntry::texture_sampler(1, base.texture, base.sampler),
                              engine::gpu::BindEntry::texture_sampler(3, animation.texture, animation.sampler)};
    return std::optional<engine::PreparedMaterial>(std::move(out));
}

std::unique_ptr<engine::MaterialPipeline> EffectMeshMaterial::pipeline() {
    return std::make_unique<EffectMeshMaterialPipeline>();
}

// The map is built anew on each run and replaces the previous resource, so poses of hidden or
// removed entities drop out. Without a device only the shader module step is skipped.
void extract_effect_mesh_animations(engine::World& main, engine::RenderWorld& render, engine::gpu::Device* device) {
    ExtractedEffectMeshAnimations out;
    main.query<engine::Data<engine::Entity, const EffectMeshAnimationRenderState&, const engine::ComputedVisibility&>>()
        .for_each([&](engine::Entity e, const EffectMeshAnimationRenderState& state,
                      const engine::ComputedVisibility& visibility) {
            if (visibility.is_visible()) {
                out.states.emplace(e, state);
            }
        });
    render.insert_resource(std::move(out));
    if (device != nullptr) {
        ensure_shader_module(*device, effect_mesh_material_module, "effect_mesh_material",
                             shaders::effect_mesh_material_vs, shaders::effect_mesh_material_fs);
    }
}

// Connects the pieces: the extract hook supplies the poses that draw() looks up, and add_material
// brings in the material with its prepare() and pipeline().
void EffectMeshMaterialPlugin::build(engine::App& app) {
    app.world().init_resource<engine::RenderHooks>().extract.emplace_back(&extract_effect_mesh_animations);
    app.register_type<EffectMeshAnimationRenderState>();
    engine::add_material<EffectMeshMaterial>(app);
}

} // namespace vosk_client
