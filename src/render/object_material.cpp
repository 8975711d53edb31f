/*
 * Draws the game's object meshes with base, lightmap and specular textures. Preparation waits
 * until the needed images have GPU views, then writes the alpha rules into a uniform and the
 * lightmap, culling and depth switches into a four-bit key from which the pipeline is specialised.
 * Clip faces travel another way: extraction copies them for visible entities into a render-world
 * resource, and the draw call turns an entity's entry into a shortened element range. The alpha
 * mode and the uniform flags are derived separately from the same fields, so a change to one
 * usually concerns the other.
 */
#include "src/render/object_material.hpp"

#include <algorithm>
#include <cstring>

#include "engine/ecs/query.hpp"
#include "engine/ecs/world.hpp"
#include "engine/render/draw_context.hpp"
#include "engine/render/render_plugin.hpp"
#include "engine/transform/visibility.hpp"
#include "src/mesh_asset/zms_asset_loader.hpp"
#include "src/render/material_common.hpp"
#include "src/render/shader_modules.hpp"
#include "src/render/shaders/object_material_glsl.hpp"
#include "src/render/zone_lighting.hpp"

namespace vosk_client {

namespace {

namespace object_flags = object_material_flags;
namespace attr = engine::mesh_attribute;

class ObjectMaterialPipeline final : public engine::MaterialPipeline {
public:
    vosk_core::Result<engine::SpecializedPipeline> specialize(const engine::SpecializeInput& in) override {
        const ObjectMaterialKey key = ObjectMaterialKey::from_bits(in.key);
        engine::SpecializedPipeline out;
        out.module = object_material_module;
        VOSK_CHECK(require_vertex_inputs(in, {{attr::Position, 0}, {attr::Normal, 1}, {attr::Uv0, 2}},
                                         "object material", out));
        // The lightmap decides between two lighting variants. With one, the mesh must also supply
        // the Vertex_Uv2 attribute at location 3, and lacking it is an error; without one, the
        // character variant of zone lighting is compiled in.
        if (key.has_lightmap) {
            VOSK_CHECK(require_vertex_inputs(in, {{Vertex_Uv2, 3}}, "object material", out));
            out.defines.emplace_back("VERTEX_UVS_LIGHTMAP");
        } else {
            out.defines.emplace_back("ZONE_LIGHTING_CHARACTER");
        }
        // Joint inputs keep locations 4 and 5 even when no lightmap occupies 3, so the numbering
        // is the same in all variants. The choice comes from the specialisation input, not from
        // the material's own skinned field.
        if (in.skinned) {
            out.inputs.push_back({attr::JointIndex, 4});
            out.inputs.push_back({attr::JointWeight, 5});
        }
        out.state.depth.write = key.z_write_enabled;
        if (!key.z_test_enabled) {
            out.state.depth.compare = engine::gpu::CompareFunction::Always;
        }
        out.state.cull = key.two_sided ? engine::gpu::CullMode::None : engine::gpu::CullMode::Back;
        // Shadow pipelines stop here, with the vertex inputs, culling and depth state already set
        // but without shadow receiving or blending.
        if (in.pass == engine::PassKind::Shadow) {
            make_depth_only(out);
            return out;
        }
        if (in.receive_shadows) {
            out.defines.emplace_back("SHADOW_RECEIVER");
        }
        // Alpha blending is set for opaque and masked materials too, since the key carries no
        // alpha mode to tell them apart.
        out.state.blend = engine::gpu::BlendState::alpha_blending();
        return out;
    }

    // The shadow pass draws the whole mesh and ignores clip faces, so a clipped object still casts
    // its full shadow. In other passes an entity with no extracted clip entry also gets the full
    // range.
    void draw(engine::DrawContext& ctx, const engine::PhaseItem& /*item*/) override {
        if (ctx.pass() == engine::PassKind::Shadow) {
            ctx.draw_mesh();
            return;
        }
        set_zone_lighting_bind_group(ctx);
        std::optional<ObjectMaterialClipFace> clip;
        if (const auto* faces = ctx.world().resource<ExtractedObjectMaterialClipFaces>()) {
            if (auto it = faces->faces.find(ctx.item().entity); it != faces->faces.end()) {
                clip = it->second;
            }
        }
        const auto [first, count] = clip_face_range(clip, ctx.mesh().element_count());
        ctx.draw_elements(first, count);
    }
};

// `pending` is only ever set to true, never reset, so one flag can gather the result of several
// calls. The white view returned with it is a filler that prepare() discards. A missing or empty
// handle is not pending: white is then the final choice.
engine::GpuImageView texture_or_white(engine::MaterialPrepareContext& ctx,
                                      const std::optional<engine::Handle<engine::Image>>& handle,
                                      engine::ColorSpace space, bool& pending) {
    if (!handle || handle->is_empty()) {
        return ctx.white();
    }
    std::optional<engine::GpuImageView> view = ctx.image(*handle, space);
    if (!view) {
        pending = true;
        return ctx.white();
    }
    return *view;
}

} // namespace

// Bytes 12-15 and 28-31 stay zero as padding. The UV offset is a two-float vector and has to start
// on a multiple of 8, hence 16 and not 12; the scale follows at 24, and the block is rounded up to
// 32 bytes.
std::array<std::uint8_t, 32> ObjectMaterialUniform::to_bytes() const noexcept {
    std::array<std::uint8_t, 32> out{};
    std::memcpy(out.data(), &flags, 4);
    std::memcpy(out.data() + 4, &alpha_cutoff, 4);
    std::memcpy(out.data() + 8, &alpha_value, 4);
    std::memcpy(out.data() + 16, &lightmap_uv_offset, 8);
    std::memcpy(out.data() + 24, &lightmap_uv_scale, 4);
    return out;
}

// One bit per switch, read back by from_bits() with the same masks. A default material has no
// lightmap, is one-sided and has both depth switches on, giving 4 + 8 = 12.
std::uint64_t ObjectMaterialKey::bits() const noexcept {
    return (has_lightmap ? 1u : 0u) | (two_sided ? 2u : 0u) | (z_test_enabled ? 4u : 0u) | (z_write_enabled ? 8u : 0u);
}

ObjectMaterialKey ObjectMaterialKey::from_bits(std::uint64_t bits) noexcept {
    return ObjectMaterialKey{(bits & 1u) != 0, (bits & 2u) != 0, (bits & 4u) != 0, (bits & 8u) != 0};
}

// Later rules override earlier ones. A specular texture forces Opaque whatever else is set.
// Otherwise alpha_value, when present, replaces the result of alpha_enabled: 0.5 gives Blend,
// while exactly 1.0 gives Opaque even for an alpha-tested material.
engine::AlphaMode ObjectMaterial::alpha_mode() const noexcept {
    engine::AlphaMode mode = engine::AlphaMode::Opaque;
    if (specular_texture) {
        return mode;
    }
    if (alpha_enabled) {
        mode = alpha_test ? engine::AlphaMode::Mask : engine::AlphaMode::Blend;
    }
    if (alpha_value) {
        mode = *alpha_value != 1.0f ? engine::AlphaMode::Blend : engine::AlphaMode::Opaque;
    }
    return mode;
}

// The specular branch returns early so that no alpha setting can reach its flags, matching
// alpha_mode(). Elsewhere flags accumulate: alpha_enabled with a test of 0.5 and an alpha_value of
// 0.8 yields MASK, BLEND and HAS_ALPHA_VALUE, with cutoff 0.5 and value 0.8.
ObjectMaterialUniform ObjectMaterial::uniform() const noexcept {
    ObjectMaterialUniform u;
    u.lightmap_uv_offset = lightmap_uv_offset;
    u.lightmap_uv_scale = lightmap_uv_scale;
    if (specular_texture) {
        u.flags = object_flags::OPAQUE | object_flags::SPECULAR;
        u.alpha_cutoff = 1.0f;
        u.alpha_value = 1.0f;
        return u;
    }
    u.flags = object_flags::OPAQUE;
    if (alpha_enabled) {
        u.flags = object_flags::BLEND;
        if (alpha_test) {
            u.flags = object_flags::MASK | object_flags::BLEND;
            u.alpha_cutoff = *alpha_test;
        }
    }
    // A value of exactly 1.0 adds OPAQUE to the flags already chosen instead of replacing them, so
    // MASK or BLEND can remain set beside it.
    if (alpha_value && !(*alpha_value == 1.0f)) {
        u.flags |= object_flags::HAS_ALPHA_VALUE;
        u.alpha_value = *alpha_value;
    } else if (alpha_value) {
        u.flags |= object_flags::OPAQUE;
    }
    return u;
}

ObjectMaterialKey ObjectMaterial::key() const noexcept {
    return ObjectMaterialKey{lightmap_texture.has_value(), two_sided, z_test_enabled, z_write_enabled};
}

// The three lookups share one pending flag, and the uniform buffer is created only after it has
// been checked, so a material still waiting for an image allocates nothing here. The lightmap is
// read as linear, the two colour textures as sRGB.
vosk_core::Result<std::optional<engine::PreparedMaterial>>
ObjectMaterial::prepare(engine::MaterialPrepareContext& ctx) const {
    bool pending = false;
    const engine::GpuImageView base = texture_or_white(ctx, base_texture, engine::ColorSpace::Srgb, pending);
    const engine::GpuImageView lightmap = texture_or_white(ctx, lightmap_texture, engine::ColorSpace::Linear, pending);
    const engine::GpuImageView specular = texture_or_white(ctx, specular_texture, engine::ColorSpace::Srgb, pending);
    if (pending) {
        return std::optional<engine::PreparedMaterial>{};
    }
    engine::PreparedMaterial out;
    out.alpha_mode = alpha_mode();
    out.depth_bias = depth_bias();
    out.key = key().bits();
    const auto bytes = uniform().to_bytes();
    out.buffers.push_back(engine::gpu::Buffer::create(bytes.size(), bytes.data()));
    out.bind_group.entries = {engine::gpu::BindEntry::uniform(0, out.buffers[0].id(), 0, 0),
                              engine::gpu::BindEntry::texture_sampler(1, base.texture, base.sampler),
                              engine::gpu::BindEntry::texture_sampler(3, lightmap.texture, lightmap.sampler),
                              engine::gpu::BindEntry::texture_sampler(5, specular.texture, specular.sampler)};
    return std::optional<engine::PreparedMaterial>(std::move(out));
}

std::unique_ptr<engine::MaterialPipeline> ObjectMaterial::pipeline() {
    return std::make_unique<ObjectMaterialPipeline>();
}

// Returns the first element and the element count. A face is three elements, and the product is
// formed in 64 bits so that a large count cannot wrap before it is clamped. With 30 elements and a
// count of 4, 12 are skipped: kind First gives {12, 18}, the other {0, 18}. A count of 20 clamps
// to 30 and leaves nothing to draw.
std::pair<std::uint32_t, std::uint32_t> clip_face_range(const std::optional<ObjectMaterialClipFace>& clip,
                                                        std::uint32_t elements) noexcept {
    if (!clip) {
        return {0, elements};
    }
    const std::uint64_t skipped = std::min<std::uint64_t>(std::uint64_t{clip->count} * 3, elements);
    const auto kept = static_cast<std::uint32_t>(elements - skipped);
    if (clip->kind == ObjectMaterialClipFace::Kind::First) {
        return {static_cast<std::uint32_t>(skipped), kept};
    }
    return {0, kept};
}

// Replaces the whole resource on each run, so a clip removed from an entity stops applying at the
// next extraction. The module step needs a device and is skipped without one.
void extract_object_material(engine::World& main, engine::RenderWorld& render, engine::gpu::Device* device) {
    ExtractedObjectMaterialClipFaces out;
    main.query<engine::Data<engine::Entity, const ObjectMaterialClipFace&, const engine::ComputedVisibility&>>()
        .for_each(
            [&](engine::Entity e, const ObjectMaterialClipFace& clip, const engine::ComputedVisibility& visibility) {
                if (visibility.is_visible()) {
                    out.faces.emplace(e, clip);
                }
            });
    render.insert_resource(std::move(out));
    if (device != nullptr) {
        ensure_shader_module(*device, object_material_module, "object_material", shaders::object_material_vs,
                             shaders::object_material_fs);
    }
}

// The extract hook must be present for clipping to work: without its resource draw() falls back to
// whole meshes.
void ObjectMaterialPlugin::build(engine::App& app) {
    app.world().init_resource<engine::RenderHooks>().extract.emplace_back(&extract_object_material);
    app.register_type<ObjectMaterial>();
    engine::add_material<ObjectMaterial>(app);
    app.register_type<ObjectMaterialClipFace>();
}

} // namespace vosk_client
