/*
 * Serialises a skeleton record: a magic, a counted list of bones, then a counted list of dummies,
 * with one helper writing the transforms of both and the version choosing the default magic and
 * whether dummies carry a rotation.
 */
#include "testing/files/zmd_writer.hpp"

#include <fmt/format.h>

namespace vosk_testing_files {

namespace {

void write_transform(ByteWriter& out, const vosk_file_readers::ZmdBone& bone, bool with_rotation) {
    out.vec3(bone.position.x, bone.position.y, bone.position.z);
    if (with_rotation) {
        // The quaternion goes out with w first, then x, y, z.
        out.vec4(bone.rotation.w, bone.rotation.x, bone.rotation.y, bone.rotation.z);
    }
}

} // namespace

Bytes write_zmd(const vosk_file_readers::ZmdFile& skeleton, const ZmdWriteOptions& options) {
    ByteWriter out;
    out.fixed_string(options.magic.value_or(fmt::format("ZMD000{}", options.version)), 7);
    out.u32(static_cast<std::uint32_t>(skeleton.bones.size()));
    for (std::size_t i = 0; i < skeleton.bones.size(); ++i) {
        out.u32(skeleton.bones[i].parent).null_terminated(fmt::format("Bone{}", i));
        write_transform(out, skeleton.bones[i], true);
    }
    out.u32(static_cast<std::uint32_t>(skeleton.dummy_bones.size()));
    for (std::size_t i = 0; i < skeleton.dummy_bones.size(); ++i) {
        // Dummies put the name before the parent, the reverse of the bone entries above.
        out.null_terminated(fmt::format("Dummy{}", i)).u32(skeleton.dummy_bones[i].parent);
        write_transform(out, skeleton.dummy_bones[i], options.version == 3);
    }
    return out.take();
}

} // namespace vosk_testing_files
