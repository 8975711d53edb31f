/*
 * Builds the entity tree of an effect from its EFT file: a root, below it one holder per particle
 * system or mesh with the placement from the file, and below each holder its emitters or its mesh.
 * `spawn_effect` reads the EFT file, collects the holders and attaches them to the root last; each
 * particle system reads its own PTL file on the way. The helpers share an `EffectSpawn`, and the
 * conversion functions at the end turn the files' numbers into engine values.
 */
#include "src/effect_loader/effect_loader.hpp"

#include <algorithm>
#include <numbers>
#include <utility>
#include <vector>

#include "engine/transform/visibility.hpp"
#include "src/animation/animation_state.hpp"
#include "src/components/effect.hpp"
#include "src/components/particle_sequence.hpp"
#include "src/mesh_asset/zms_no_skin_asset_loader.hpp"
#include "src/motion_asset/zmo_asset_loader.hpp"
#include "vosk-core/src/limits.hpp"
#include "vosk-core/src/log.hpp"
#include "vosk-file-readers/src/eft.hpp"
#include "vosk-file-readers/src/ptl.hpp"

namespace vosk_client {

namespace {

namespace vfr = vosk_file_readers;

// What one call writes to.
struct EffectSpawn {
    const vfr::VirtualFilesystem& vfs;
    engine::Commands& commands;
    const engine::AssetServer& asset_server;
    engine::Assets<ParticleMaterial>& particle_materials;
    engine::Assets<EffectMeshMaterial>& effect_mesh_materials;
    // Held by reference, so that each sequence continues the caller's random series; a copy would
    // leave the caller's generator where it was.
    std::mt19937& rng;
};

// A count of 0 in the file becomes none, which sets no limit on the repeats; 3 stays 3.
std::optional<std::size_t> loop_limit(std::uint32_t repeat_count) {
    return repeat_count != 0 ? std::optional<std::size_t>(repeat_count) : std::nullopt;
}

// A PTL code as the particle renderer stores it; values beyond a byte become 0, which it draws as
// zero factors and the add operation.
std::uint8_t particle_code(std::int32_t code) {
    // A plain cast would wrap 258 to 2 and so turn an unknown code into a different known one.
    return code >= 0 && code <= 0xFF ? static_cast<std::uint8_t>(code) : 0;
}

engine::Entity spawn_holder(EffectSpawn& spawn, const vfr::Vec3<float>& position,
                            const vfr::Vec3<float>& rotation_angles) {
    return spawn.commands
        .spawn(effect_holder_transform(position, rotation_angles), engine::GlobalTransform(),
               engine::Visibility::Inherited, engine::ComputedVisibility{})
        .id();
}

engine::Entity spawn_emitter(EffectSpawn& spawn, const vfr::EftParticle& system, vfr::PtlSequence sequence) {
    // A negative count becomes 0 before the cast, as -1 would otherwise turn into a huge unsigned
    // number; the reservation limit then caps what a large count in the file can claim.
    const auto capacity = std::min<std::size_t>(static_cast<std::size_t>(std::max(sequence.num_particles, 0)),
                                                vosk_core::limits::particle_reservation);
    ParticleRenderData render_data(capacity, particle_code(sequence.blend_op), particle_code(sequence.src_blend_factor),
                                   particle_code(sequence.dst_blend_factor),
                                   particle_billboard_type(sequence.billboard_type));
    auto material = spawn.particle_materials.add(
        ParticleMaterial{spawn.asset_server.load<engine::Image>(sequence.texture_path.text())});
    // Moves the sequence away, so the capacity, codes and texture path have to be read before
    // this.
    ParticleSequence particle_sequence = ParticleSequence::from(std::move(sequence), spawn.rng);
    // The delay comes from the EFT entry, not the PTL file, and is divided by 1000: 1500 becomes
    // 1.5. Every emitter of the system gets the same one.
    particle_sequence.start_delay = static_cast<float>(system.start_delay) / 1000.0f;
    auto emitter = spawn.commands.spawn(EffectParticle{}, std::move(render_data), std::move(material),
                                        std::move(particle_sequence), engine::Transform(), engine::GlobalTransform(),
                                        engine::Aabb{}, engine::Visibility::Inherited, engine::ComputedVisibility{},
                                        engine::SkipFrustumCulling{});
    if (system.animation_file) {
        emitter.insert(TransformAnimation::repeat(spawn.asset_server.load<ZmoAsset>(system.animation_file->text()),
                                                  loop_limit(system.animation_repeat_count)));
    }
    return emitter.id();
}

// The holder of a particle system and its emitters; none when the PTL file cannot be read.
std::optional<engine::Entity> spawn_particle_system(EffectSpawn& spawn, const vfr::EftParticle& system) {
    auto ptl = spawn.vfs.read_file<vfr::PtlFile>(vfr::VfsPath(system.particle_file.text()));
    // Returning before the holder is spawned leaves no empty holder behind; the caller goes on
    // with the rest of the effect.
    if (!ptl) {
        vosk_core::logger("vosk_offline_client::effect").warn("Skipping particle system: {}", ptl.error());
        return std::nullopt;
    }
    const engine::Entity holder = spawn_holder(spawn, system.position, system.rotation_angles);
    for (vfr::PtlSequence& sequence : ptl->sequences) {
        spawn.commands.entity(holder).add_child(spawn_emitter(spawn, system, std::move(sequence)));
    }
    return holder;
}

EffectMeshMaterial effect_mesh_material(EffectSpawn& spawn, const vfr::EftMesh& mesh) {
    EffectMeshMaterial material;
    material.base_texture = spawn.asset_server.load<engine::Image>(mesh.mesh_texture_file.text());
    // The same animation file is loaded in two forms: as a texture here, and as a `ZmoAsset` in
    // `spawn_effect_mesh` through another path conversion.
    if (mesh.mesh_animation_file) {
        material.animation_texture = spawn.asset_server.load<engine::Image>(
            ZmoTextureAssetLoader::convert_path_texture(mesh.mesh_animation_file->text()));
    }
    material.blend_op = blend_operation_from_code(mesh.blend_op);
    material.src_blend_factor = blend_factor_from_code(mesh.src_blend_factor);
    material.dst_blend_factor = blend_factor_from_code(mesh.dst_blend_factor);
    material.alpha_enabled = mesh.alpha_enabled;
    material.alpha_test = mesh.alpha_test;
    material.two_sided = mesh.two_sided;
    material.depth_test = mesh.z_test_enabled;
    material.depth_write = mesh.z_write_enabled;
    return material;
}

engine::Entity spawn_effect_mesh(EffectSpawn& spawn, const vfr::EftMesh& mesh) {
    auto entity = spawn.commands.spawn(
        EffectMesh{}, spawn.asset_server.load<engine::Mesh>(ZmsNoSkinAssetLoader::convert_path(mesh.mesh_file.text())),
        spawn.effect_mesh_materials.add(effect_mesh_material(spawn, mesh)), engine::Visibility::Inherited,
        engine::ComputedVisibility{}, engine::Transform(), engine::GlobalTransform());
    if (mesh.mesh_animation_file) {
        MeshAnimation animation = MeshAnimation::repeat(
            spawn.asset_server.load<ZmoAsset>(ZmoTextureAssetLoader::convert_path(mesh.mesh_animation_file->text())),
            loop_limit(mesh.mesh_animation_repeat_count));
        // Without a positive delay the state keeps the `start_delay` that `repeat` gave it.
        if (mesh.start_delay > 0) {
            animation.state.start_delay = static_cast<float>(mesh.start_delay) / 1000.0f;
        }
        entity.insert(engine::SkipFrustumCulling{}, std::move(animation), EffectMeshAnimationRenderState{});
    }
    if (mesh.animation_file) {
        entity.insert(TransformAnimation::repeat(spawn.asset_server.load<ZmoAsset>(mesh.animation_file->text()),
                                                 loop_limit(mesh.animation_repeat_count)));
    }
    return entity.id();
}

} // namespace

std::optional<engine::Entity> spawn_effect(const vfr::VirtualFilesystem& vfs, engine::Commands& commands,
                                           const engine::AssetServer& asset_server,
                                           engine::Assets<ParticleMaterial>& particle_materials,
                                           engine::Assets<EffectMeshMaterial>& effect_mesh_materials, std::mt19937& rng,
                                           std::string_view path, bool manual_despawn,
                                           std::optional<engine::Entity> entity) {
    const auto eft = vfs.read_file<vfr::EftFile>(vfr::VfsPath(path));
    // Nothing has been queued at this point, so a failed read leaves a given entity unchanged.
    if (!eft) {
        return std::nullopt;
    }
    EffectSpawn spawn{vfs, commands, asset_server, particle_materials, effect_mesh_materials, rng};
    std::vector<engine::Entity> holders;
    for (const vfr::EftParticle& system : eft->particles) {
        if (const auto holder = spawn_particle_system(spawn, system)) {
            holders.push_back(*holder);
        }
    }
    for (const vfr::EftMesh& mesh : eft->meshes) {
        const engine::Entity holder = spawn_holder(spawn, mesh.position, mesh.rotation_angles);
        commands.entity(holder).add_child(spawn_effect_mesh(spawn, mesh));
        holders.push_back(holder);
    }
    engine::Entity root;
    if (entity) {
        root = *entity;
        // The caller's entity gets only `Effect`, so its placement and visibility stay as the
        // caller set them.
        commands.entity(root).insert(Effect{manual_despawn});
    } else {
        root = commands
                   .spawn(Effect{manual_despawn}, engine::Transform(), engine::GlobalTransform(),
                          engine::Visibility::Inherited, engine::ComputedVisibility{})
                   .id();
    }
    for (const engine::Entity holder : holders) {
        commands.entity(root).add_child(holder);
    }
    return root;
}

// Codes outside 2 to 11, negative ones included, give `Zero`, so an odd file value still yields a
// defined factor. Example: source 5 and destination 6 give `SrcAlpha` and `OneMinusSrcAlpha`, the
// usual transparency blend.
engine::gpu::BlendFactor blend_factor_from_code(std::int64_t code) noexcept {
    using F = engine::gpu::BlendFactor;
    switch (code) {
    case 2:
        return F::One;
    case 3:
        return F::Src;
    case 4:
        return F::OneMinusSrc;
    case 5:
        return F::SrcAlpha;
    case 6:
        return F::OneMinusSrcAlpha;
    case 7:
        return F::DstAlpha;
    case 8:
        return F::OneMinusDstAlpha;
    case 9:
        return F::Dst;
    case 10:
        return F::OneMinusDst;
    case 11:
        return F::SrcAlphaSaturated;
    default:
        return F::Zero;
    }
}

// Takes the code without narrowing it to a byte, so 258 falls to `Add` and is not mistaken for 2.
engine::gpu::BlendOperation blend_operation_from_code(std::int64_t code) noexcept {
    using O = engine::gpu::BlendOperation;
    switch (code) {
    case 2:
        return O::Subtract;
    case 3:
        return O::ReverseSubtract;
    case 4:
        return O::Min;
    case 5:
        return O::Max;
    default:
        return O::Add;
    }
}

engine::Transform effect_holder_transform(const vfr::Vec3<float>& position,
                                          const vfr::Vec3<float>& rotation_angles) noexcept {
    constexpr float radians_per_degree = std::numbers::pi_v<float> / 180.0f;
    const auto about = [](float degrees, engine::Vec3 axis) {
        return glm::angleAxis(degrees * radians_per_degree, axis);
    };
    // The rightmost turn acts first: z, then x, then y. Reordering the factors changes the result
    // once two angles are non-zero.
    const engine::Quat rotation = about(rotation_angles.y, engine::Vec3(0, 1, 0)) *
                                  about(rotation_angles.x, engine::Vec3(1, 0, 0)) *
                                  about(rotation_angles.z, engine::Vec3(0, 0, 1));
    // Swaps the file's y and z, negates the new z and divides by 100: (100, 200, 300) becomes (1,
    // 3, -2). The swap together with one negation keeps the handedness, so positions are not
    // mirrored.
    return engine::Transform{engine::Vec3(position.x / 100.0f, position.z / 100.0f, -position.y / 100.0f), rotation,
                             engine::Vec3(1.0f)};
}

// Alignment 1 becomes 0 and 2 becomes 1; everything else, 0 included, shares 2, so a 2 going in
// and a 2 coming out mean different things.
std::uint8_t particle_billboard_type(std::int32_t alignment_type) noexcept {
    switch (alignment_type) {
    case 2:
        return 1;
    case 1:
        return 0;
    default:
        return 2;
    }
}

} // namespace vosk_client
