/*
 * Turns a mesh file into a ZmsFile in one forward pass: magic string, format bits, bone list,
 * vertex blocks, then the index lists. The version found in the magic travels in a Layout through
 * the later steps, which use it to choose between the older padded records and the packed ones.
 * The bone list comes ahead of the vertices because they name bones by slot in it, and it is
 * dropped once the slots are translated. Each step starts where the one before left the stream, so
 * they must run in file order.
 */
#include "vosk-file-readers/src/zms.hpp"

#include <cstring>
#include <string>

#include "vosk-file-readers/src/count_check.hpp"

namespace vosk_file_readers {

namespace {

using vosk_core::Error;
using vosk_core::Result;

// Versions 5 and 6 use the older layout: 32-bit counts, an unread u32 before every element, 32-bit
// indices kept as their low 16 bits, positions in hundredths. Versions 7 and 8 are packed.
struct Layout {
    int version = 0;
    [[nodiscard]] bool old() const noexcept { return version < 7; }
};

// Compares the whole string with "ZMS0005" to "ZMS0008" and takes the number that matched, so a
// longer string such as "ZMS00071" is refused.
Result<Layout> read_magic(VoskFileReader& reader) {
    VOSK_TRY(const std::string magic, reader.read_null_terminated_string());
    for (int version = 5; version <= 8; ++version) {
        if (magic == fmt::format("ZMS000{}", version)) {
            return Layout{version};
        }
    }
    return std::unexpected(Error(fmt::format("Invalid ZMS magic header: {}", magic)));
}

// Copies the bytes instead of casting the pointer, since a value inside a byte buffer may not be
// aligned for T. The caller must make sure that sizeof(T) bytes follow `at`; the bytes are taken
// in the host's order.
template <class T>
T load(const std::uint8_t* at) noexcept {
    T value;
    std::memcpy(&value, at, sizeof(T));
    return value;
}

ReadResult<std::size_t> read_count(VoskFileReader& reader, Layout layout) {
    if (layout.old()) {
        VOSK_TRY(const std::uint32_t count, reader.read_u32());
        return count;
    }
    VOSK_TRY(const std::uint16_t count, reader.read_u16());
    return count;
}

ReadResult<std::vector<std::uint16_t>> read_bone_list(VoskFileReader& reader, Layout layout) {
    VOSK_TRY(const std::size_t count, read_count(reader, layout));
    if (!layout.old()) {
        return reader.read_vec<std::uint16_t>(count);
    }
    // Refuses a count that the data cannot hold before a vector of that size is allocated.
    VOSK_CHECK(check_count_fits(reader, count, 8));
    VOSK_TRY(const ByteView bytes, reader.read_fixed_length_bytes(count * 8));
    std::vector<std::uint16_t> bones(count);
    for (std::size_t i = 0; i < count; ++i) {
        // An older entry is 8 bytes with the bone number in the second half, so entry 2 is loaded
        // from byte 20. A number above 65535 loses its upper half: 65537 becomes 1.
        bones[i] = static_cast<std::uint16_t>(load<std::uint32_t>(bytes.data() + i * 8 + 4));
    }
    return bones;
}

// One attribute block of `count` elements: one copy in the packed layout; in the older layout each
// element sits behind an unread u32.
template <class E>
ReadResult<std::vector<E>> read_attribute(VoskFileReader& reader, Layout layout, std::size_t count) {
    if (!layout.old()) {
        return reader.read_vec<E>(count);
    }
    // For three floats the stride is 4 + 12 = 16, so the data of element 2 starts at byte 2 * 16 +
    // 4 = 36.
    constexpr std::size_t stride = 4 + sizeof(E);
    VOSK_CHECK(check_count_fits(reader, count, stride));
    VOSK_TRY(const ByteView bytes, reader.read_fixed_length_bytes(count * stride));
    std::vector<E> out(count);
    for (std::size_t i = 0; i < count; ++i) {
        std::memcpy(&out[i], bytes.data() + i * stride + 4, sizeof(E));
    }
    return out;
}

// Weights and bone-list slots interleaved per vertex; the slots become skeleton bone numbers.
Result<void> read_bones(VoskFileReader& reader, Layout layout, std::size_t count,
                        const std::vector<std::uint16_t>& bone_list, ZmsFile& mesh) {
    const std::size_t skip = layout.old() ? 4 : 0;
    const std::size_t index_size = layout.old() ? 4 : 2;
    // The 16 is four float weights. A packed vertex takes 0 + 16 + 8 = 24 bytes, an older one 4 +
    // 16 + 16 = 36.
    const std::size_t stride = skip + 16 + 4 * index_size;
    VOSK_CHECK(check_count_fits(reader, count, stride));
    VOSK_TRY(const ByteView bytes, reader.read_fixed_length_bytes(count * stride));
    mesh.bone_weights.resize(count);
    mesh.bone_indices.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t* at = bytes.data() + i * stride + skip;
        std::memcpy(mesh.bone_weights[i].data(), at, 16);
        for (std::size_t k = 0; k < 4; ++k) {
            const std::uint8_t* slot_at = at + 16 + k * index_size;
            const std::uint32_t slot = layout.old() ? load<std::uint32_t>(slot_at) : load<std::uint16_t>(slot_at);
            // Keeps the lookup below inside the list. All four slots are checked, even one whose
            // weight is 0, so with an empty bone list a single vertex is enough to fail the read.
            if (slot >= bone_list.size()) {
                return std::unexpected(Error(ZmsReadError::InvalidBoneIndex));
            }
            mesh.bone_indices[i][k] = bone_list[slot];
        }
    }
    return {};
}

// One count serves all attribute blocks. A clear flag means that its block takes no bytes, so the
// order of the tests below is the order of the blocks in the file and can't be changed.
// `mesh.format` must already be filled in.
Result<void> read_vertices(VoskFileReader& reader, Layout layout, const std::vector<std::uint16_t>& bone_list,
                           ZmsFile& mesh) {
    VOSK_TRY(const std::size_t count, read_count(reader, layout));
    const ZmsFormatFlags format = mesh.format;
    if (format.contains(ZmsFormatFlags::POSITION)) {
        VOSK_TRY(mesh.position, (read_attribute<std::array<float, 3>>(reader, layout, count)));
        if (layout.old()) {
            // Hundredths to whole units: a stored 250.0 becomes 2.5.
            for (auto& p : mesh.position) {
                for (float& c : p) {
                    c /= 100.0f;
                }
            }
        }
    }
    if (format.contains(ZmsFormatFlags::NORMAL)) {
        VOSK_TRY(mesh.normal, (read_attribute<std::array<float, 3>>(reader, layout, count)));
    }
    if (format.contains(ZmsFormatFlags::COLOR)) {
        VOSK_TRY(mesh.color, (read_attribute<std::array<float, 4>>(reader, layout, count)));
    }
    // `contains` wants both bits. With just one of them set, no bytes are consumed here and both
    // bone arrays stay empty.
    if (format.contains(ZmsFormatFlags::BONE_WEIGHT | ZmsFormatFlags::BONE_INDEX)) {
        VOSK_CHECK(read_bones(reader, layout, count, bone_list, mesh));
    }
    if (format.contains(ZmsFormatFlags::TANGENT)) {
        VOSK_TRY(mesh.tangent, (read_attribute<std::array<float, 3>>(reader, layout, count)));
    }
    // Pairs each flag with the list it fills, so that one loop reads the four sets; the entries
    // must stay in file order.
    const std::pair<std::uint32_t, std::vector<std::array<float, 2>>*> uvs[] = {
        {ZmsFormatFlags::UV1, &mesh.uv1},
        {ZmsFormatFlags::UV2, &mesh.uv2},
        {ZmsFormatFlags::UV3, &mesh.uv3},
        {ZmsFormatFlags::UV4, &mesh.uv4},
    };
    for (const auto& [flag, list] : uvs) {
        if (format.contains(flag)) {
            VOSK_TRY(*list, (read_attribute<std::array<float, 2>>(reader, layout, count)));
        }
    }
    return {};
}

ReadResult<void> read_packed_lists(VoskFileReader& reader, Layout layout, ZmsFile& mesh) {
    VOSK_TRY(const std::uint16_t triangles, reader.read_u16());
    // The count is widened before the multiplication; 65535 triangles give 196605 indices, more
    // than 16 bits can hold.
    VOSK_TRY(mesh.indices, reader.read_vec<std::uint16_t>(std::size_t{triangles} * 3));
    // The material and extra counts are stored as i16 but taken as unsigned, so 0x8000 and above
    // are large counts, not negative ones.
    VOSK_TRY(const std::int16_t materials, reader.read_i16());
    VOSK_TRY(mesh.material_num_faces, reader.read_vec<std::uint16_t>(static_cast<std::uint16_t>(materials)));
    VOSK_TRY(const std::int16_t extras, reader.read_i16());
    VOSK_TRY(mesh.extra_indices, reader.read_vec<std::uint16_t>(static_cast<std::uint16_t>(extras)));
    if (layout.version == 8) {
        (void)reader.read_i16(); // present in most files, ignored, and optional
    }
    return {};
}

// A face is 16 bytes: a u32 that is passed over, then three 32-bit indices. `extra_indices` stays
// empty for both older versions.
ReadResult<void> read_old_lists(VoskFileReader& reader, Layout layout, ZmsFile& mesh) {
    VOSK_TRY(const std::uint32_t faces, reader.read_u32());
    VOSK_CHECK(check_count_fits(reader, faces, 16));
    VOSK_TRY(const ByteView face_bytes, reader.read_fixed_length_bytes(std::size_t{faces} * 16));
    mesh.indices.resize(std::size_t{faces} * 3);
    for (std::size_t i = 0; i < mesh.indices.size(); ++i) {
        // Index i belongs to face i / 3, corner i % 3. For i = 5 that is face 1, corner 2, at byte
        // 16 + 4 + 8 = 28.
        mesh.indices[i] =
            static_cast<std::uint16_t>(load<std::uint32_t>(face_bytes.data() + (i / 3) * 16 + 4 + (i % 3) * 4));
    }
    // A version 5 file is read no further than its faces, which leaves `material_num_faces` empty.
    if (layout.version == 6) {
        VOSK_TRY(const std::uint32_t materials, reader.read_u32());
        VOSK_CHECK(check_count_fits(reader, materials, 8));
        VOSK_TRY(const ByteView bytes, reader.read_fixed_length_bytes(std::size_t{materials} * 8));
        mesh.material_num_faces.resize(materials);
        for (std::size_t i = 0; i < materials; ++i) {
            mesh.material_num_faces[i] = static_cast<std::uint16_t>(load<std::uint32_t>(bytes.data() + i * 8 + 4));
        }
    }
    return {};
}

} // namespace

Result<ZmsFile> ZmsFile::read(VoskFileReader& reader, const ReadOptions&) {
    VOSK_TRY(const Layout layout, read_magic(reader));
    ZmsFile mesh;
    VOSK_TRY(mesh.format.bits, reader.read_u32());
    // Bit 0 and bits 11 and up are refused here, before the flags decide which blocks are read.
    if ((mesh.format.bits & ~ZmsFormatFlags::ALL) != 0) {
        return std::unexpected(Error(fmt::format("Invalid ZMS format bits: {:X}", mesh.format.bits)));
    }
    for (int i = 0; i < 2; ++i) {
        VOSK_CHECK(reader.read_vector3_f32()); // two vectors that no user needs
    }
    VOSK_TRY(const std::vector<std::uint16_t> bone_list, read_bone_list(reader, layout));
    VOSK_CHECK(read_vertices(reader, layout, bone_list, mesh));
    if (layout.old()) {
        VOSK_CHECK(read_old_lists(reader, layout, mesh));
    } else {
        VOSK_CHECK(read_packed_lists(reader, layout, mesh));
    }
    return mesh;
}

} // namespace vosk_file_readers
