/*
 * Reads a skeleton in file order: magic, bones, then dummy bones, both kept as ZmdBone. The
 * magic's version decides whether dummies carry a rotation, which changes both the read and the
 * smallest size used to check their count.
 */
#include "vosk-file-readers/src/zmd.hpp"

#include <string>

#include "vosk-file-readers/src/count_check.hpp"

namespace vosk_file_readers {

namespace {

// Smallest records: parent, empty name, position, rotation; the dummy's rotation is version 3 only.
constexpr std::size_t min_bone_size = 4 + 1 + 12 + 16;
// An empty name still takes its terminator, so a dummy needs at least 17 bytes, or 33 with the
// rotation.
constexpr std::size_t min_dummy_size_v2 = 1 + 4 + 12;
constexpr std::size_t rotation_size = 16;

ReadResult<ZmdBone> read_bone(VoskFileReader& reader) {
    ZmdBone bone;
    VOSK_TRY(const std::int32_t parent, reader.read_i32());
    // Keeps the low 16 bits, so a stored -1 becomes 65535.
    bone.parent = static_cast<std::uint16_t>(parent);
    VOSK_CHECK(reader.read_null_terminated_bytes()); // name, not kept
    VOSK_TRY(bone.position, reader.read_vector3_f32());
    VOSK_TRY(bone.rotation, reader.read_quat4_wxyz_f32());
    return bone;
}

// The name comes before the parent here, the reverse of a bone record.
ReadResult<ZmdBone> read_dummy(VoskFileReader& reader, bool has_rotation) {
    ZmdBone dummy;
    VOSK_CHECK(reader.read_null_terminated_bytes()); // name, not kept
    VOSK_TRY(const std::int32_t parent, reader.read_i32());
    dummy.parent = static_cast<std::uint16_t>(parent);
    VOSK_TRY(dummy.position, reader.read_vector3_f32());
    // Without a stored rotation the member's default of 0, 0, 0, 1 remains, which is no rotation.
    if (has_rotation) {
        VOSK_TRY(dummy.rotation, reader.read_quat4_wxyz_f32());
    }
    return dummy;
}

} // namespace

vosk_core::Result<ZmdFile> ZmdFile::read(VoskFileReader& reader, const ReadOptions&) {
    VOSK_TRY(const std::string magic, reader.read_fixed_length_string(7));
    if (magic != "ZMD0002" && magic != "ZMD0003") {
        return std::unexpected(vosk_core::Error(fmt::format("Invalid ZMD magic header: {}", magic)));
    }
    const bool version3 = magic == "ZMD0003";

    ZmdFile skeleton;
    VOSK_TRY(const std::uint32_t bone_count, reader.read_u32());
    // Checked against 33 bytes per bone before the reserve, so that a damaged count does not set
    // the size of the allocation.
    VOSK_CHECK(check_count_fits(reader, bone_count, min_bone_size));
    skeleton.bones.reserve(bone_count);
    for (std::uint32_t i = 0; i < bone_count; ++i) {
        VOSK_TRY(ZmdBone bone, read_bone(reader));
        skeleton.bones.push_back(bone);
    }

    VOSK_TRY(const std::uint32_t dummy_count, reader.read_u32());
    VOSK_CHECK(check_count_fits(reader, dummy_count, min_dummy_size_v2 + (version3 ? rotation_size : 0)));
    skeleton.dummy_bones.reserve(dummy_count);
    for (std::uint32_t i = 0; i < dummy_count; ++i) {
        VOSK_TRY(ZmdBone dummy, read_dummy(reader, version3));
        skeleton.dummy_bones.push_back(dummy);
    }
    return skeleton;
}

} // namespace vosk_file_readers
