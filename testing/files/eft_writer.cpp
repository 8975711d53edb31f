/*
 * Serialises an effect fixture into one byte stream: the effect's name and sound fields, then a
 * counted list of particles and a counted list of meshes. Both record kinds open with a name pair
 * and embed the same placement layout, so two helpers append those parts to the shared writer. The
 * order of the calls is the file layout; moving one shifts whatever follows it.
 */
#include "testing/files/eft_writer.hpp"

namespace vosk_testing_files {

namespace {

void fill(ByteWriter& out, std::size_t n, std::uint8_t value) {
    for (std::size_t i = 0; i < n; ++i) {
        out.u8(value);
    }
}

void names(ByteWriter& out, const std::string& name, const std::string& second_name, std::uint8_t reserved) {
    out.u32_string(name).u32_string(second_name);
    fill(out, 4, reserved);
}

// Two separate four-byte gaps take the fill value: one before the position, one between the angles
// and the start delay.
void placement(ByteWriter& out, const EftFixturePlacement& p, std::uint8_t reserved) {
    out.u32(p.animation_flag).u32_string(p.animation_file).u32(p.animation_repeat_count);
    fill(out, 4, reserved);
    out.vec3(p.position[0], p.position[1], p.position[2]);
    out.vec3(p.rotation_angles[0], p.rotation_angles[1], p.rotation_angles[2]);
    fill(out, 4, reserved);
    out.u32(p.start_delay);
}

} // namespace

Bytes write_eft(const EftFixture& fixture) {
    // A non-zero fill lets a test notice a reader that depends on bytes it should skip.
    const std::uint8_t reserved = fixture.reserved_fill;
    ByteWriter out;
    out.u32_string(fixture.name).u32(fixture.sound_flag).u32_string(fixture.sound_file);
    out.u32(fixture.sound_parameter).u32(static_cast<std::uint32_t>(fixture.particles.size()));
    for (const auto& particle : fixture.particles) {
        names(out, particle.name, particle.second_name, reserved);
        out.u32_string(particle.particle_file);
        placement(out, particle.placement, reserved);
        out.u32(particle.trailing_flag);
    }
    out.u32(static_cast<std::uint32_t>(fixture.meshes.size()));
    for (const auto& mesh : fixture.meshes) {
        names(out, mesh.name, mesh.second_name, reserved);
        out.u32_string(mesh.mesh_file).u32_string(mesh.mesh_animation_file).u32_string(mesh.mesh_texture_file);
        for (const std::uint32_t value : mesh.switches) {
            out.u32(value);
        }
        out.u32(mesh.src_blend_factor).u32(mesh.dst_blend_factor).u32(mesh.blend_op);
        placement(out, mesh.placement, reserved);
        out.u32(mesh.mesh_animation_repeat_count).u32(mesh.trailing_flag);
    }
    return out.take();
}

} // namespace vosk_testing_files
