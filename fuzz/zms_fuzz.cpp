// The mesh reader over arbitrary bytes, and over seeds in all four versions.

#include "fuzz/fuzz_target.hpp"
#include "testing/files/zms_writer.hpp"
#include "vosk-file-readers/src/zms.hpp"

// Runs the mesh reader once over the input and drops the result. The seeds pair one mesh using
// every format flag, written in each version, with a small one that has positions and a single UV
// set.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    vosk_file_readers::VoskFileReader reader(vosk_file_readers::ByteView(data, size));
    (void)vosk_file_readers::ZmsFile::read(reader, {});
    return 0;
}

std::vector<std::vector<std::uint8_t>> vosk_fuzz_seeds() {
    using vosk_file_readers::ZmsFile;
    using vosk_file_readers::ZmsFormatFlags;
    ZmsFile mesh;
    mesh.format.bits = ZmsFormatFlags::ALL;
    // Every vertex array below has two entries, one per vertex; an attribute added here needs the
    // same count.
    mesh.position = {{100, 200, 300}, {1, 2, 3}};
    mesh.normal = {{0, 0, 1}, {0, 1, 0}};
    mesh.color = {{1, 1, 1, 1}, {0, 0, 0, 1}};
    mesh.bone_weights = {{1, 0, 0, 0}, {0.5f, 0.5f, 0, 0}};
    mesh.bone_indices = {{0, 1, 0, 0}, {1, 1, 0, 0}};
    mesh.tangent = {{1, 0, 0}, {0, 0, 1}};
    mesh.uv1 = mesh.uv2 = mesh.uv3 = mesh.uv4 = {{0, 0}, {1, 1}};
    // Three indices make one triangle, which agrees with the single face counted for the material.
    // The largest index is 1, the last of the two vertices.
    mesh.indices = {0, 1, 1};
    mesh.material_num_faces = {1};
    mesh.extra_indices = {3};
    std::vector<std::vector<std::uint8_t>> seeds;
    // Two bones are passed to the writer, so the bone indices 0 and 1 used above both have an
    // entry.
    for (int version : {5, 6, 7, 8}) {
        seeds.push_back(vosk_testing_files::write_zms(mesh, {.version = version, .bones = {4, 7}}));
    }
    ZmsFile plain;
    plain.format.bits = ZmsFormatFlags::POSITION | ZmsFormatFlags::UV1;
    plain.position = {{1, 2, 3}};
    plain.uv1 = {{0, 1}};
    // With no bone flags set, this seed needs no bone list.
    seeds.push_back(vosk_testing_files::write_zms(plain, {.version = 8}));
    return seeds;
}
