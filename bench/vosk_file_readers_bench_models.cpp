// Mesh and motion reading: a 20,000-vertex mesh with every attribute in the packed and the older
// per-element layout, and a motion of 60 channels over 200 frames.

#include <benchmark/benchmark.h>

#include "testing/files/zmo_writer.hpp"
#include "testing/files/zms_writer.hpp"
#include "vosk-file-readers/src/zmo.hpp"
#include "vosk-file-readers/src/zms.hpp"

namespace {

using vosk_file_readers::VoskFileReader;
using vosk_file_readers::ZmoChannel;
using vosk_file_readers::ZmoFile;
using vosk_file_readers::ZmsFile;
using vosk_file_readers::ZmsFormatFlags;

// Indices and the face count are stored as 16-bit numbers, so this may not go above 65,535 without
// values wrapping.
constexpr std::size_t mesh_vertices = 20'000;

ZmsFile large_mesh() {
    ZmsFile mesh;
    mesh.format.bits = ZmsFormatFlags::ALL;
    for (std::size_t i = 0; i < mesh_vertices; ++i) {
        const auto f = static_cast<float>(i);
        mesh.position.push_back({f, f + 1, f + 2});
        mesh.normal.push_back({0, 0, 1});
        mesh.color.push_back({1, 1, 1, 1});
        mesh.bone_weights.push_back({0.5f, 0.5f, 0, 0});
        // The first bone index cycles through 0 to 39, which matches the 40-entry bone list that
        // read_mesh writes. Changing one means changing the other. The weights above sum to 1 over
        // the first two slots.
        mesh.bone_indices.push_back({static_cast<std::uint16_t>(i % 40), 1, 0, 0});
        mesh.tangent.push_back({1, 0, 0});
        mesh.uv1.push_back({f / 100, f / 200});
        // Adds one triangle per vertex, joining it to vertices 0 and 1, which makes 20,000 faces
        // and 60,000 indices.
        mesh.indices.insert(mesh.indices.end(), {static_cast<std::uint16_t>(i), 0, 1});
    }
    // Copied after the loop, when uv1 is complete, so all four sets have one entry per vertex.
    mesh.uv2 = mesh.uv3 = mesh.uv4 = mesh.uv1;
    // A single material covers all the faces, so its count equals the number of triangles added
    // above.
    mesh.material_num_faces = {static_cast<std::uint16_t>(mesh_vertices)};
    return mesh;
}

void read_mesh(benchmark::State& state, int version) {
    std::vector<std::uint16_t> bones(40);
    for (std::size_t i = 0; i < bones.size(); ++i) {
        // Bone values are twice their position, 0 to 78, so a position and the value found there
        // differ from entry 1 onwards: entry 39 holds 78.
        bones[i] = static_cast<std::uint16_t>(i * 2);
    }
    const auto bytes = vosk_testing_files::write_zms(large_mesh(), {.version = version, .bones = bones});
    for (auto _ : state) {
        // A new reader per pass starts again at the first byte; the encoded mesh itself is written
        // once, outside the timing.
        VoskFileReader reader(bytes);
        auto mesh = ZmsFile::read(reader, {});
        if (!mesh) {
            // Marks the run as failed and leaves the loop, so a mesh that can't be read doesn't
            // show up as a very fast result.
            state.SkipWithError("read failed");
            break;
        }
        benchmark::DoNotOptimize(mesh);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK_CAPTURE(read_mesh, packed_v8_20k_vertices, 8);
BENCHMARK_CAPTURE(read_mesh, per_element_v6_20k_vertices, 6);

// 30 bones, each with a position and a rotation channel.
ZmoFile large_motion() {
    ZmoFile motion;
    motion.fps = 30;
    motion.num_frames = 200;
    for (std::uint32_t bone = 0; bone < 30; ++bone) {
        ZmoChannel::Position position;
        ZmoChannel::Rotation rotation;
        // Both channels get exactly num_frames values, keeping them in step with the frame count
        // set above.
        for (std::size_t frame = 0; frame < motion.num_frames; ++frame) {
            const auto f = static_cast<float>(frame);
            position.values.push_back({f, f, f});
            rotation.values.push_back({0, 0, f / 200, 1});
        }
        motion.channels.emplace_back(bone, ZmoChannel{position});
        // The position and rotation channels are two entries under the same bone number, so 30
        // bones give 60 channels.
        motion.channels.emplace_back(bone, ZmoChannel{rotation});
    }
    // One event slot per frame, so this length must follow num_frames. Only frame 50 holds a
    // non-zero event.
    motion.frame_events.assign(200, 0);
    motion.frame_events[50] = 21;
    return motion;
}

void read_motion(benchmark::State& state) {
    const auto bytes = vosk_testing_files::write_zmo(large_motion());
    for (auto _ : state) {
        VoskFileReader reader(bytes);
        auto motion = ZmoFile::read(reader, {});
        if (!motion) {
            state.SkipWithError("read failed");
            break;
        }
        benchmark::DoNotOptimize(motion);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
// The name is fixed text and doesn't follow large_motion; if the channel or frame counts change
// there, it has to be edited by hand.
BENCHMARK(read_motion)->Name("read_motion/60_channels_200_frames");

} // namespace
