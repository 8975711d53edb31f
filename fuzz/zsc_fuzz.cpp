// The model-list reader over arbitrary bytes, and over a seed that uses every property.

#include "fuzz/fuzz_target.hpp"
#include "testing/files/zsc_writer.hpp"
#include "vosk-file-readers/src/zsc.hpp"

// The result is dropped because a refused input is as good an outcome as a parsed one; only a
// crash or a sanitizer report counts as a failure.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    vosk_file_readers::VoskFileReader reader(vosk_file_readers::ByteView(data, size));
    (void)vosk_file_readers::ZscFile::read(reader, {});
    return 0;
}

// Returns the same list twice, plain and with additional part properties, so mutation starts from
// files that already contain the optional fields.
std::vector<std::vector<std::uint8_t>> vosk_fuzz_seeds() {
    using namespace vosk_file_readers;
    ZscFile list;
    list.meshes = {VfsPathBuf("3DDATA/A.ZMS")};
    ZscMaterial material;
    material.path = VfsPathBuf("3DDATA/A.DDS");
    material.alpha_test = 0.5f;
    material.glow = ZscMaterialGlow{ZscMaterialGlow::Kind::Light, {1, 2, 3}};
    list.materials = {material};
    list.effects = {VfsPathBuf("3DDATA/A.EFT")};
    ZscObjectPart part;
    part.position = {1, 2, 3};
    part.rotation = {0, 1, 0, 0};
    part.scale = {2, 2, 2};
    part.bone_index = 1;
    part.dummy_index = 2;
    part.parent = 0;
    part.collision_shape = ZscCollisionShape::Sphere;
    part.collision_flags.bits = ZscCollisionFlags::NOT_MOVEABLE;
    part.animation_path = VfsPathBuf("3DDATA/A.ZMO");
    ZscObjectEffect effect;
    effect.effect_type = ZscEffectType::from_raw(1);
    effect.position = {4, 5, 6};
    effect.parent = 0;
    // An empty object comes first, followed by one with two equal parts and an effect, so both
    // zero and repeated entries are covered.
    list.objects = {ZscObject{}, ZscObject{{part, part}, {effect}}};
    // In each extra property the second number equals the count of bytes that follow, 16 and 2.
    return {
        vosk_testing_files::write_zsc(list),
        vosk_testing_files::write_zsc(
            list, {.extra_part_properties = {{4, 16, std::vector<std::uint8_t>(16, 1)}, {30, 2, {1, 2}}}}),
    };
}
