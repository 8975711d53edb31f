/*
 * Serialises a mesh record in one of two layouts chosen by the version. A small writer struct
 * holds the output buffer and the layout choice, so the vertex and face code can mostly ignore the
 * difference: the older layout uses 32-bit counts and a filler word before each element, the newer
 * one packs 16-bit values. The entry point writes the header and bone list, then the vertex
 * attributes, then the faces and the lists after them. The layout flag has to be set before the
 * first count goes out.
 */
#include "testing/files/zms_writer.hpp"

#include <algorithm>

#include <fmt/format.h>

namespace vosk_testing_files {

namespace {

using vosk_file_readers::ZmsFile;
using vosk_file_readers::ZmsFormatFlags;

struct Writer {
    ByteWriter out;
    bool old = false;
    std::uint32_t high_bits = 0;

    void count(std::size_t n) {
        if (old) {
            out.u32(static_cast<std::uint32_t>(n));
        } else {
            out.u16(static_cast<std::uint16_t>(n));
        }
    }
    // The filler word fills the place of a per-element number in the older layout; its fixed,
    // conspicuous value makes a reader that takes it for data easy to notice.
    void element_prefix() {
        if (old) {
            out.u32(0xDEADBEEF);
        }
    }
    template <std::size_t N>
    void floats(const std::vector<std::array<float, N>>& list) {
        for (const auto& element : list) {
            element_prefix();
            for (float f : element) {
                out.f32(f);
            }
        }
    }
    // In the older layout the extra bits land in the upper half: value 5 with high bits 0x10000
    // goes out as 0x10005, whose low 16 bits are still 5. In the packed layout they are ignored.
    void wide_u16(std::uint16_t v) {
        if (old) {
            out.u32(v | high_bits);
        } else {
            out.u16(v);
        }
    }
};

void write_vertices(Writer& w, const ZmsFile& mesh) {
    const ZmsFormatFlags format = mesh.format;
    std::size_t vertices = 0;
    // The vertex count is the length of the longest attribute list. Each list is later written at
    // its own length without padding, so the enabled lists should be equally long.
    for (std::size_t n : {mesh.position.size(), mesh.normal.size(), mesh.color.size(), mesh.bone_weights.size(),
                          mesh.tangent.size(), mesh.uv1.size(), mesh.uv2.size(), mesh.uv3.size(), mesh.uv4.size()}) {
        vertices = std::max(vertices, n);
    }
    w.count(vertices);
    if (format.contains(ZmsFormatFlags::POSITION)) {
        w.floats(mesh.position);
    }
    if (format.contains(ZmsFormatFlags::NORMAL)) {
        w.floats(mesh.normal);
    }
    if (format.contains(ZmsFormatFlags::COLOR)) {
        w.floats(mesh.color);
    }
    if (format.contains(ZmsFormatFlags::BONE_WEIGHT | ZmsFormatFlags::BONE_INDEX)) {
        // Weights and slots are interleaved per vertex. The loop runs over the weights and indexes
        // both lists, so there must be at least as many slot entries as weight entries.
        for (std::size_t i = 0; i < mesh.bone_weights.size(); ++i) {
            w.element_prefix();
            for (float f : mesh.bone_weights[i]) {
                w.out.f32(f);
            }
            for (std::uint16_t slot : mesh.bone_indices[i]) {
                // Slots are compared in full, so no high bits here.
                if (w.old) {
                    w.out.u32(slot);
                } else {
                    w.out.u16(slot);
                }
            }
        }
    }
    if (format.contains(ZmsFormatFlags::TANGENT)) {
        w.floats(mesh.tangent);
    }
    const std::pair<std::uint32_t, const std::vector<std::array<float, 2>>*> uvs[] = {
        {ZmsFormatFlags::UV1, &mesh.uv1},
        {ZmsFormatFlags::UV2, &mesh.uv2},
        {ZmsFormatFlags::UV3, &mesh.uv3},
        {ZmsFormatFlags::UV4, &mesh.uv4},
    };
    for (const auto& [flag, list] : uvs) {
        if (format.contains(flag)) {
            w.floats(*list);
        }
    }
}

void write_lists(Writer& w, const ZmsFile& mesh, const ZmsWriteOptions& options) {
    w.count(mesh.indices.size() / 3);
    // Only whole triangles are written, in step with the count above: 7 indices give a count of 2,
    // the loop visits 0 and 3, and the last index is dropped.
    for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        w.element_prefix();
        for (std::size_t k = 0; k < 3; ++k) {
            w.wide_u16(mesh.indices[i + k]);
        }
    }
    // The older layout ends here: version 5 right after the faces, version 6 after the face counts
    // per material. Extra indices exist only in the packed layout.
    if (w.old) {
        if (options.version == 6) {
            w.count(mesh.material_num_faces.size());
            for (std::uint16_t faces : mesh.material_num_faces) {
                w.element_prefix();
                w.wide_u16(faces);
            }
        }
        return;
    }
    w.out.u16(static_cast<std::uint16_t>(mesh.material_num_faces.size()));
    for (std::uint16_t faces : mesh.material_num_faces) {
        w.out.u16(faces);
    }
    w.out.u16(static_cast<std::uint16_t>(mesh.extra_indices.size()));
    for (std::uint16_t index : mesh.extra_indices) {
        w.out.u16(index);
    }
    if (options.version == 8 && options.version8_trailer) {
        w.out.i16(0);
    }
}

} // namespace

Bytes write_zms(const ZmsFile& mesh, const ZmsWriteOptions& options) {
    Writer w;
    w.old = options.version < 7;
    w.high_bits = options.high_bits;
    w.out.null_terminated(options.magic.value_or(fmt::format("ZMS000{}", options.version)));
    w.out.u32(options.format_bits.value_or(mesh.format.bits));
    // Two fixed vectors, not computed from the mesh's vertices.
    w.out.vec3(-1, -2, -3).vec3(1, 2, 3);
    w.count(options.bones.size());
    for (std::uint16_t bone : options.bones) {
        if (w.old) {
            // An older bone entry is two 32-bit words, of which the second holds the bone.
            w.out.u32(0).u32(bone | options.high_bits);
        } else {
            w.out.u16(bone);
        }
    }
    write_vertices(w, mesh);
    write_lists(w, mesh, options);
    return w.out.take();
}

} // namespace vosk_testing_files
