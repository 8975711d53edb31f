/*
 * Turns one extracted render world into GPU draws and keeps the caches that let later frames reuse
 * uploads. A frame first fixes the targets, then prepares meshes and materials, because phase
 * queuing looks up the prepared materials. The uniform buffers are filled next, and each draw
 * finds its blocks again by view slot and mesh index, so the writing and drawing code must compute
 * the same strides. Meshes, materials and pipelines that are not available cause skipped items
 * rather than a failed frame. The staging vector is shared by all the uniform writers, which clear
 * it and upload in turn.
 */
#include "engine/render/renderer.hpp"

#include <algorithm>
#include <array>
#include <cstring>

#include <glm/gtc/matrix_access.hpp>
#include <glm/gtc/matrix_inverse.hpp>

#include "engine/render/custom_draw.hpp"
#include "engine/render/draw_context.hpp"
#include "engine/render/engine_shaders.hpp"
#include "vosk-core/src/log.hpp"

namespace engine {

namespace {

// Rounds up by division, so the alignment need not be a power of two, but it must not be zero.
// With a = 256, 300 gives 555 / 256 = 2 and so 512, while 256 stays 256.
std::size_t align_up(std::size_t v, std::size_t a) {
    return (v + a - 1) / a * a;
}

// Grows the vector when the value would pass its end and never shrinks it, so fields may be
// written in any order and gaps are zero-filled. T must be trivially copyable because its bytes
// are copied raw.
template <class T>
void put(std::vector<std::uint8_t>& out, std::size_t offset, const T& value) {
    if (out.size() < offset + sizeof(T)) {
        out.resize(offset + sizeof(T));
    }
    std::memcpy(out.data() + offset, &value, sizeof(T));
}

// The slack is only reserved, not written. It gives room for a bound range that reaches past the
// last byte of real data.
void write_staging(gpu::Buffer& buffer, const std::vector<std::uint8_t>& bytes, std::size_t slack) {
    buffer.reserve(bytes.size() + slack);
    buffer.write(0, bytes.data(), bytes.size());
}

} // namespace

// Lends the renderer's device and image cache to a material's prepare function. It holds
// references to the renderer and to the caller's sources, so it must not outlive the prepare call
// that creates it.
class Renderer::PrepareContext final : public MaterialPrepareContext {
public:
    PrepareContext(Renderer& r, const Sources& s) noexcept : r_(r), s_(s) {}
    gpu::Device& device() override { return r_.device_; }
    std::optional<GpuImageView> image(const Handle<Image>& handle, ColorSpace space) override {
        return r_.images_.image(images(), handle, space);
    }
    std::optional<GpuImageView> image_array(std::span<const Handle<Image>> layers, ColorSpace space) override {
        return r_.images_.image_array(images(), layers, space);
    }
    GpuImageView white() override { return r_.images_.white(); }

private:
    Renderer& r_;
    const Sources& s_;

    [[nodiscard]] GpuImages::Sources images() const noexcept { return {s_.images, s_.server}; }
};

Renderer::Renderer(gpu::Device& device, Settings settings) : device_(device), settings_(settings), images_(device) {
    register_engine_shaders(device_.shaders());
    register_post_process_shaders(device_.shaders());
    // The floor of 16 also keeps the alignment non-zero, which the division in align_up depends
    // on.
    uniform_align_ = static_cast<std::size_t>(std::max(device_.info().uniform_offset_alignment, 16));
    // The main target has to exist from here on, since main_target and scene_target dereference it
    // unchecked.
    ensure_target(settings.samples, false);
    // Has no colour attachment, only depth, at a single sample. The shadow pipelines match this by
    // using a sample count of 1 in their key.
    shadow_map_ = gpu::RenderTarget::create(
        gpu::RenderTargetDesc{settings.shadow_map_size, settings.shadow_map_size, std::nullopt, true, 1});
    view_buffer_ = gpu::Buffer::create(4096);
    lights_buffer_ = gpu::Buffer::create(lights_uniform_size);
    mesh_buffer_ = gpu::Buffer::create(4096);
    joint_buffer_ = gpu::Buffer::create(joints_uniform_size);
    line_buffer_ = gpu::Buffer::create(4096);
}

Renderer::~Renderer() = default;

std::optional<GpuImageView> Renderer::image_view(const Handle<Image>& image, const Assets<Image>* images,
                                                 ColorSpace space) {
    return images_.image(GpuImages::Sources{images, nullptr}, image, space);
}

// Replaces an earlier pipeline of the same type, but variants already in pipeline_cache_ stay in
// use, so register a type before its first draw.
void Renderer::add_material_type(std::uint64_t type, std::unique_ptr<MaterialPipeline> pipeline) {
    pipelines_.insert_or_assign(type, std::move(pipeline));
}

void Renderer::invalidate(AssetId id) {
    meshes_.erase(id);
    // Forgetting the failure gives a changed mesh another upload attempt; otherwise prepare would
    // keep passing over it.
    failed_meshes_.erase(id);
    materials_.erase(id);
    // Materials that sampled a changed image must rebuild their bind groups.
    if (id.type == type_hash<Image>()) {
        images_.invalidate(id);
        // No record is kept of which material uses which image, so all of them are dropped and
        // prepared again when next drawn.
        materials_.clear();
    }
}

void Renderer::created(AssetId id) {
    if (id.type == type_hash<Image>() && images_.created(id)) {
        materials_.clear();
    }
}

void Renderer::ensure_target(std::uint32_t samples, bool hdr) {
    // Requests of 0 and 1 both become 1, and larger ones are capped by the device: asking for 8
    // where the maximum is 4 gives 4.
    samples =
        samples > 1 ? std::min<std::uint32_t>(samples, static_cast<std::uint32_t>(device_.info().max_samples)) : 1;
    // Compares against the capped sample count, so an unsupported request does not recreate the
    // target each frame.
    const auto fits = [&](const std::optional<gpu::RenderTarget>& t, gpu::TextureFormat format, std::uint32_t n) {
        return t && t->desc().samples == n && t->desc().width == settings_.width &&
               t->desc().height == settings_.height && t->desc().color == format;
    };
    // With HDR the scene is multisampled and the main target only takes the tone-mapped picture
    // (and what is drawn over it, such as the GUI).
    const std::uint32_t main_samples = hdr ? 1 : samples;
    if (!fits(target_, gpu::TextureFormat::Rgba8Srgb, main_samples)) {
        target_ = gpu::RenderTarget::create(gpu::RenderTargetDesc{settings_.width, settings_.height,
                                                                  gpu::TextureFormat::Rgba8Srgb, true, main_samples});
    }
    // Dropping the scene target is what makes scene_target() fall back to the main target, and
    // what tells render to omit post-processing.
    if (!hdr) {
        scene_target_.reset();
    } else if (!fits(scene_target_, gpu::TextureFormat::Rgba16F, samples)) {
        scene_target_ = gpu::RenderTarget::create(
            gpu::RenderTargetDesc{settings_.width, settings_.height, gpu::TextureFormat::Rgba16F, true, samples});
    }
}

void Renderer::resize(std::uint32_t width, std::uint32_t height) {
    // A zero dimension, as a minimised window may report, becomes 1 so that the targets keep a
    // non-empty size.
    settings_.width = std::max(1u, width);
    settings_.height = std::max(1u, height);
    // Passes on the current sample count and HDR state, so only the size changes here; the next
    // render applies the world's own settings.
    ensure_target(scene_target().desc().samples, scene_target_.has_value());
}

void Renderer::prepare(const RenderWorld& world, const Sources& sources) {
    PrepareContext ctx(*this, sources);
    for (const ExtractedMesh& m : world.meshes) {
        // A mesh that is not loaded yet enters neither set and is looked up again next frame. One
        // whose upload failed is remembered, which avoids repeating the upload and the warning
        // every frame.
        if (!meshes_.contains(m.mesh) && !failed_meshes_.contains(m.mesh) && sources.meshes != nullptr) {
            if (const Mesh* mesh = sources.meshes->get(m.mesh)) {
                auto gpu_mesh = upload_mesh(*mesh);
                if (gpu_mesh) {
                    meshes_.emplace(m.mesh, std::move(*gpu_mesh));
                } else {
                    failed_meshes_.insert(m.mesh);
                    vosk_core::logger("engine::render")
                        .warn("mesh {} cannot be drawn: {}", m.mesh.index, gpu_mesh.error().message());
                }
            }
        }
        if (!materials_.contains(m.material)) {
            auto fn = sources.materials.find(m.material.type);
            if (fn == sources.materials.end()) {
                continue;
            }
            auto prepared = fn->second(m.material, ctx);
            if (!prepared) {
                vosk_core::logger("engine::render")
                    .warn("material {} cannot be prepared: {}", m.material.index, prepared.error().message());
                continue;
            }
            // An empty optional means the material is not ready. Nothing is stored, so its items
            // are skipped in this frame and preparation runs again in the next one.
            if (*prepared) {
                PreparedEntry entry{std::move(**prepared), {}};
                // Reads from entry because the prepared value has just been moved into it.
                entry.info = MaterialPhaseInfo{entry.material.alpha_mode, entry.material.depth_bias};
                materials_.emplace(m.material, std::move(entry));
            }
        }
    }
}

// Finds or builds the pipeline variant for a mesh and material in one pass. It returns null when
// the build failed. The returned pointer stays valid while other variants are added, because
// std::map does not move its nodes.
const Renderer::CachedPipeline* Renderer::pipeline(const ExtractedMesh& mesh, const PreparedEntry& material,
                                                   const GpuMesh& gpu_mesh, PassKind pass) {
    // Shadow reception and sample count are normalised outside the main pass to avoid needless
    // variants. Two meshes that differ only in receive_shadows get two main pipelines but share
    // one shadow pipeline.
    PipelineKey key{mesh.material.type,
                    material.material.key,
                    gpu_mesh.attribute_ids(),
                    pass,
                    material.info.alpha_mode,
                    pass == PassKind::Main && mesh.receive_shadows,
                    pass == PassKind::Main ? scene_target().desc().samples : 1};
    auto it = pipeline_cache_.find(key);
    if (it == pipeline_cache_.end()) {
        auto build = [&]() -> vosk_core::Result<CachedPipeline> {
            auto p = pipelines_.find(mesh.material.type);
            if (p == pipelines_.end()) {
                return std::unexpected(vosk_core::Error("material type has no pipeline"));
            }
            SpecializeInput in{
                key.key,       pass, key.alpha_mode, gpu_mesh.skinned() && mesh.joint_count > 0, key.receive_shadows,
                key.attributes};
            VOSK_TRY(SpecializedPipeline sp, p->second->specialize(in));
            // Added here for every material type, so a MaterialPipeline only has to supply the
            // joint inputs and not this define.
            if (in.skinned) {
                sp.defines.emplace_back("SKINNED");
            }
            CachedPipeline out;
            out.state = sp.state;
            out.state.topology = gpu_mesh.topology;
            // The layout is rebuilt from the declared inputs with one buffer per attribute. The
            // shader location doubles as the buffer slot, and draw_item binds each attribute's
            // buffer to that same slot.
            out.state.vertex_layout.buffers.clear();
            for (const VertexInput& vi : sp.inputs) {
                const GpuMeshAttribute* a = gpu_mesh.attribute(vi.attribute);
                if (a == nullptr) {
                    return std::unexpected(
                        vosk_core::Error(fmt::format("the mesh lacks attribute 0x{:X}", vi.attribute)));
                }
                out.state.vertex_layout.buffers.push_back(
                    gpu::VertexBufferLayout{0, {gpu::VertexAttribute{vi.location, a->format, vi.location, 0}}});
            }
            out.inputs = sp.inputs;
            VOSK_TRY(out.program, device_.shaders().program(sp.module, sp.defines));
            return out;
        };
        // Stores the error as well as the success, so a variant that cannot be built is tried and
        // logged once, not on every draw.
        it = pipeline_cache_.emplace(key, build()).first;
        if (!it->second) {
            vosk_core::logger("engine::render")
                .error("pipeline specialisation failed: {}", it->second.error().message());
        }
    }
    return it->second ? &*it->second : nullptr;
}

void Renderer::upload_joints(const RenderWorld& world) {
    staging_.clear();
    joint_offsets_.assign(world.meshes.size(), 0);
    // The parts of one skeleton share one range of the render world (one offset, one count), and so
    // one upload.
    constexpr std::size_t not_uploaded = SIZE_MAX;
    // A separate marker is needed because 0 is a real offset, the one the first skin gets.
    uploaded_joints_.assign(world.joints.size(), not_uploaded);
    std::size_t offset = 0;
    for (std::size_t i = 0; i < world.meshes.size(); ++i) {
        const ExtractedMesh& m = world.meshes[i];
        if (m.joint_count == 0) {
            continue;
        }
        // Joints beyond max_joints are left out, since the bound block has no room for them.
        const std::size_t count = std::min<std::size_t>(m.joint_count, max_joints);
        std::size_t& uploaded = uploaded_joints_[m.joint_offset];
        if (uploaded != not_uploaded) {
            joint_offsets_[i] = uploaded;
            continue;
        }
        staging_.resize(offset + count * sizeof(Mat4));
        std::memcpy(staging_.data() + offset, world.joints.data() + m.joint_offset, count * sizeof(Mat4));
        joint_offsets_[i] = offset;
        uploaded = offset;
        // Each range must start at an offset the device accepts for uniform binding. With an
        // alignment of 256, a first skin of 41 joints takes 41 × 64 = 2624 bytes, so the next one
        // starts at 2816.
        offset = align_up(offset + count * sizeof(Mat4), uniform_align_);
    }
    if (!staging_.empty()) {
        // The shader block is always 256 matrices long, so the last skin needs that much room.
        write_staging(joint_buffer_, staging_, joints_uniform_size);
    }
}

// Fills the view, light, mesh and joint buffers for the whole frame. Views take slots 0 to n-1 and
// the light takes slot n, which is the slot render passes for the shadow pass; with two views the
// light is in slot 2. The targets must already have this frame's size, as the viewport is read
// from them.
void Renderer::write_frame_uniforms(const RenderWorld& world) {
    const float w = static_cast<float>(target_->desc().width);
    const float h = static_cast<float>(target_->desc().height);
    const std::size_t view_stride = align_up(view_uniform_size, uniform_align_);
    staging_.clear();
    auto write_view = [&](std::size_t slot, const Mat4& view, const Mat4& projection, Vec3 position, Vec4 viewport) {
        // The fields are four 64-byte matrices followed by two 16-byte vectors, 288 bytes in all.
        // These offsets have to agree with the view block in the shaders.
        const std::size_t o = slot * view_stride;
        put(staging_, o, projection * view);
        put(staging_, o + 64, view);
        put(staging_, o + 128, glm::inverse(view));
        put(staging_, o + 192, projection);
        put(staging_, o + 256, Vec4(position, 1.0f));
        put(staging_, o + 272, viewport);
    };
    for (std::size_t v = 0; v < world.views.size(); ++v) {
        const ExtractedView& view = world.views[v];
        write_view(v, view.view, view.projection, view.position, Vec4(0.0f, 0.0f, w, h));
    }
    const float shadow_size = static_cast<float>(settings_.shadow_map_size);
    if (world.light) {
        // With an identity view matrix, the combined matrix written to the slot is exactly the
        // light's view_projection.
        write_view(world.views.size(), Mat4(1.0f), world.light->view_projection, Vec3(0.0f),
                   Vec4(0.0f, 0.0f, shadow_size, shadow_size));
    }
    // Pads the last slot to its full stride, because draws bind a whole view block. The extra byte
    // makes an empty frame produce one slot too: with a stride of 512, both 0 and 288 bytes become
    // 512.
    staging_.resize(align_up(staging_.size() + 1, view_stride));
    write_staging(view_buffer_, staging_, 0);

    // Starts from zeros, so without a light the direction, colour and shadow flag all read as zero
    // and only the ambient term is set.
    std::array<std::uint8_t, lights_uniform_size> lights{};
    std::vector<std::uint8_t> l(lights.begin(), lights.end());
    put(l, 0, Vec4(world.ambient, 1.0f));
    if (world.light) {
        const ExtractedDirectionalLight& light = *world.light;
        put(l, 16, Vec4(light.direction, 0.0f));
        put(l, 32, Vec4(light.color, 1.0f));
        put(l, 48, light.view_projection);
        // The cascade's texel size in metres: 2 / (scale of the projection's x row × map size).
        const float texel = 2.0f / (glm::length(glm::vec3(glm::row(light.view_projection, 0))) * shadow_size);
        // The third component is the shadow switch and the fourth the texel size. For an
        // orthographic box 20 m wide the x scale is 0.1, so a 1024 map gives 2 / (0.1 × 1024),
        // about 0.0195 m.
        put(l, 112, Vec4(light.depth_bias, light.normal_bias, light.shadows ? 1.0f : 0.0f, texel));
    }
    lights_buffer_.write(0, l.data(), lights_uniform_size);

    staging_.clear();
    const std::size_t mesh_stride = align_up(mesh_uniform_size, uniform_align_);
    for (std::size_t i = 0; i < world.meshes.size(); ++i) {
        const Mat4& model = world.meshes[i].model;
        put(staging_, i * mesh_stride, model);
        // The inverse transpose keeps normals perpendicular to the surface under non-uniform
        // scale: scaling x by 2 scales a normal's x by 0.5. Widening to Mat4 gives each column 16
        // bytes.
        put(staging_, i * mesh_stride + 64, Mat4(glm::inverseTranspose(Mat3(model))));
    }
    if (!staging_.empty()) {
        staging_.resize(align_up(staging_.size(), mesh_stride));
        write_staging(mesh_buffer_, staging_, 0);
    }
    // Comes after the mesh upload because it clears and refills the same staging vector.
    upload_joints(world);
}

// Binds everything one mesh item needs and lets its material type issue the draw. The view slot
// selects a camera or the light in the view buffer, so write_frame_uniforms must have run for the
// same world.
void Renderer::draw_item(const RenderWorld& world, const PhaseItem& item, PassKind pass, std::size_t view_slot) {
    const ExtractedMesh& m = world.meshes[item.mesh_index];
    auto mesh_it = meshes_.find(m.mesh);
    auto mat_it = materials_.find(m.material);
    if (mesh_it == meshes_.end() || mat_it == materials_.end()) {
        ++stats_.skipped_items;
        return;
    }
    const GpuMesh& gm = mesh_it->second;
    const CachedPipeline* p = pipeline(m, mat_it->second, gm, pass);
    if (p == nullptr) {
        ++stats_.skipped_items;
        return;
    }
    gpu::StateCache& state = device_.state();
    state.set_pipeline(p->program, p->state);
    for (const VertexInput& vi : p->inputs) {
        // The attribute is expected to exist: the pipeline build fails if the mesh lacks a
        // declared input, and the attribute ids are part of the cache key.
        state.set_vertex_buffer(vi.location, gm.attribute(vi.attribute)->buffer.id());
    }
    if (gm.indices) {
        state.set_index_buffer(gm.indices->id(), gm.index_format);
    }
    const std::size_t view_stride = align_up(view_uniform_size, uniform_align_);
    state.bind_uniform(gpu::uniform_binding_point(0, 0), view_buffer_.id(), view_slot * view_stride, view_uniform_size);
    state.bind_uniform(gpu::uniform_binding_point(0, 1), lights_buffer_.id(), 0, lights_uniform_size);
    gpu::SamplerKey shadow_sampler;
    shadow_sampler.descriptor.address_u = AddressMode::ClampToEdge;
    shadow_sampler.descriptor.address_v = AddressMode::ClampToEdge;
    shadow_sampler.mipmaps = false;
    shadow_sampler.compare_greater = true;
    // In the shadow pass the map is the render target, so it is unbound here; sampling it while
    // drawing into it would be a feedback loop.
    const std::uint32_t shadow_texture = pass == PassKind::Main ? shadow_map_->depth_texture().id() : 0;
    state.bind_texture(gpu::texture_unit(0, 2), shadow_texture, device_.samplers().get(shadow_sampler));
    state.bind_group(1, mat_it->second.material.bind_group);
    state.bind_uniform(gpu::uniform_binding_point(2, 0), mesh_buffer_.id(),
                       item.mesh_index * align_up(mesh_uniform_size, uniform_align_), mesh_uniform_size);
    if (m.joint_count > 0) {
        // Binds a full-size block whatever the joint count, which is why upload_joints reserves
        // slack behind the last skin.
        state.bind_uniform(gpu::uniform_binding_point(2, 1), joint_buffer_.id(), joint_offsets_[item.mesh_index],
                           joints_uniform_size);
    }
    // Needs no check, since a pipeline could only have been built for a registered type and types
    // are not removed.
    auto type = pipelines_.find(m.material.type);
    DrawContext ctx(device_, gm, m, world, pass);
    type->second->draw(ctx, item);
    ++stats_.draws;
}

void Renderer::draw_lines(const RenderWorld& world, std::size_t view_slot) {
    if (world.lines.empty()) {
        return;
    }
    auto program = device_.shaders().program(debug_lines_module, {});
    if (!program) {
        vosk_core::logger("engine::render").error("debug lines: {}", program.error().message());
        return;
    }
    // Six vertices per line: position, other end, colour, side.
    struct LineVertex {
        Vec3 position;
        Vec3 other;
        Vec4 color;
        float side;
    };
    std::vector<LineVertex> vertices;
    vertices.reserve(world.lines.size() * 6);
    for (const ExtractedLine& l : world.lines) {
        const LineVertex a0{l.start, l.end, l.color, -1.0f};
        const LineVertex a1{l.start, l.end, l.color, 1.0f};
        // The far end's side flips because its direction to the other end is reversed.
        const LineVertex b0{l.end, l.start, l.color, 1.0f};
        const LineVertex b1{l.end, l.start, l.color, -1.0f};
        // The two triangles share the diagonal from a1 to b0. After the sign flip, a0 and b0 lie
        // along one edge of the strip and a1 and b1 along the other.
        vertices.insert(vertices.end(), {a0, a1, b0, a1, b1, b0});
    }
    line_buffer_.reserve(vertices.size() * sizeof(LineVertex));
    line_buffer_.write(0, vertices.data(), vertices.size() * sizeof(LineVertex));
    gpu::PipelineState s;
    s.cull = gpu::CullMode::None;
    // Lines are tested against the scene's depth but do not write it. Depth is cleared to 0 and
    // larger values are nearer, hence GreaterEqual.
    s.depth.write = false;
    s.depth.compare = gpu::CompareFunction::GreaterEqual;
    s.blend = gpu::BlendState::alpha_blending();
    // The offsets follow LineVertex: 12 + 12 + 16 + 4 bytes, 44 in total. Changing a field there
    // means changing them here.
    s.vertex_layout.buffers.push_back(
        gpu::VertexBufferLayout{sizeof(LineVertex),
                                {gpu::VertexAttribute{0, gpu::VertexFormat::Float32x3, 0, 0},
                                 gpu::VertexAttribute{1, gpu::VertexFormat::Float32x3, 0, 12},
                                 gpu::VertexAttribute{2, gpu::VertexFormat::Float32x4, 0, 24},
                                 gpu::VertexAttribute{3, gpu::VertexFormat::Float32, 0, 40}}});
    gpu::StateCache& state = device_.state();
    state.set_pipeline(*program, s);
    state.set_vertex_buffer(0, line_buffer_.id());
    state.bind_uniform(gpu::uniform_binding_point(0, 0), view_buffer_.id(),
                       view_slot * align_up(view_uniform_size, uniform_align_), view_uniform_size);
    const std::array<float, 4> push{world.line_width, world.line_depth_bias, 0.0f, 0.0f};
    device_.push(push.data(), sizeof(push));
    state.draw(0, static_cast<std::uint32_t>(vertices.size()));
}

void Renderer::render(const RenderWorld& world, const Sources& sources) {
    stats_ = {};
    // A single HDR view switches the whole frame to the HDR scene target, because all views draw
    // into the same one.
    ensure_target(world.msaa_samples,
                  std::any_of(world.views.begin(), world.views.end(), [](const ExtractedView& v) { return v.hdr; }));
    prepare(world, sources);
    // Must follow prepare, as the lookup returns null for a material that has no prepared entry.
    queue_phases(
        world,
        [this](AssetId id) -> const MaterialPhaseInfo* {
            auto it = materials_.find(id);
            return it == materials_.end() ? nullptr : &it->second.info;
        },
        phases_);
    sort_phases(phases_);
    write_frame_uniforms(world);

    gpu::StateCache& state = device_.state();
    if (world.light && world.light->shadows) {
        shadow_map_->bind(state);
        shadow_map_->clear(state, 0, 0, 0, 0, 0.0f);
        for (const PhaseItem& item : phases_.shadow) {
            // The index just past the last camera is the light's slot in the view buffer.
            draw_item(world, item, PassKind::Shadow, world.views.size());
        }
    }
    const gpu::RenderTarget& scene = scene_target();
    scene.bind(state);
    const Vec4 c = world.clear_color;
    scene.clear(state, c.r, c.g, c.b, c.a, 0.0f);
    for (std::size_t v = 0; v < world.views.size(); ++v) {
        const ViewPhases& phases = phases_.views[v];
        // Transparent items come last so that they blend over, and are depth-tested against, what
        // the opaque and masked items have drawn.
        for (const auto* list : {&phases.opaque, &phases.mask, &phases.transparent}) {
            for (const PhaseItem& item : *list) {
                if (item.custom != no_custom_item) {
                    CustomDrawContext ctx(device_, world.views[v], view_buffer_.id(),
                                          v * align_up(view_uniform_size, uniform_align_), view_uniform_size,
                                          scene.desc().samples, scene_target_.has_value());
                    world.custom_items[item.custom].draw(ctx);
                    ++stats_.draws;
                } else {
                    draw_item(world, item, PassKind::Main, v);
                }
            }
        }
        draw_lines(world, v);
    }
    // Multisampled contents have to be resolved before post-processing can read the colour
    // texture.
    scene.resolve();
    if (scene_target_) {
        // The search always finds a view, because the scene target exists only when ensure_target
        // was told that some view is HDR.
        const auto hdr_view =
            std::find_if(world.views.begin(), world.views.end(), [](const ExtractedView& v) { return v.hdr; });
        post_process_.run(device_, scene.color_texture(), *target_,
                          PostProcessSettings{hdr_view->tonemapping, hdr_view->deband_dither, hdr_view->bloom});
    }
}

} // namespace engine
