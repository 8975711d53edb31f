// The EFT reader over arbitrary bytes.

#include "fuzz/fuzz_target.hpp"
#include "testing/files/eft_writer.hpp"
#include "vosk-file-readers/src/eft.hpp"

// Gives the input to the EFT reader and ignores whether it was accepted. The seeds are built as
// fixtures and turned into bytes by the test writer: one with sound, particles and a mesh, and one
// left at its defaults.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    vosk_file_readers::VoskFileReader reader(vosk_file_readers::ByteView(data, size));
    (void)vosk_file_readers::EftFile::read(reader, {});
    return 0;
}

std::vector<std::vector<std::uint8_t>> vosk_fuzz_seeds() {
    using namespace vosk_testing_files;
    EftFixture fixture;
    fixture.sound_flag = 1;
    fixture.sound_file = "3DDATA/SOUND/A.WAV";
    EftFixtureParticle particle;
    particle.particle_file = "3DDATA/EFFECT/A.PTL";
    particle.placement.animation_flag = 1;
    particle.placement.animation_file = "3DDATA/MOTION/A.ZMO";
    // The same particle goes in twice, so the reader has to carry on correctly from one particle
    // to the next.
    fixture.particles = {particle, particle};
    EftFixtureMesh mesh;
    mesh.mesh_file = "A.ZMS";
    mesh.mesh_texture_file = "A.DDS";
    mesh.mesh_animation_file = "NULL";
    fixture.meshes = {mesh};
    return {write_eft(fixture), write_eft(EftFixture{})};
}
