/*
 * Checks ZscFile::read, which decodes lists of meshes, materials and effects and then the objects
 * whose parts and effects refer to them. Parts and effects carry a run of numbered properties that
 * ends with id 0, and much of the testing is about how many bytes each property takes. Whole lists
 * make a round trip through write_zsc and read_zsc, and write options swap in raw values that the
 * model types cannot express. part_with injects raw properties into a small file and returns the
 * part that was read.
 */
#include "vosk-file-readers/src/zsc.hpp"

#include <gtest/gtest.h>

#include "testing/files/zsc_writer.hpp"
#include "vosk-file-readers/tests/reader_test_support.hpp"

namespace {

using vosk_file_readers_test::error_text;
using namespace vosk_file_readers;
using vosk_testing_files::Bytes;
using vosk_testing_files::ByteWriter;
using vosk_testing_files::write_zsc;
using vosk_testing_files::ZscRawProperty;
using vosk_testing_files::ZscWriteOptions;

vosk_core::Result<ZscFile> read_zsc(const Bytes& bytes) {
    VoskFileReader reader(bytes);
    return ZscFile::read(reader, {});
}

// The alpha test value 0.5 corresponds to a stored reference of 128, since the reference is
// divided by 256.
ZscMaterial material(std::optional<ZscMaterialGlow> glow) {
    ZscMaterial m;
    m.path = VfsPathBuf("3DDATA/AVATAR/SKIN.DDS");
    m.is_skin = true;
    m.two_sided = true;
    m.z_test_enabled = true;
    m.alpha_test = 0.5f;
    m.blend = ZscMaterialBlend::Lighten;
    m.alpha = 0.75f;
    m.glow = glow;
    return m;
}

ZscFile model_list() {
    ZscFile list;
    list.meshes = {VfsPathBuf("3DDATA/A.ZMS"), VfsPathBuf("3DDATA/B.ZMS")};
    list.materials = {material(std::nullopt), material(ZscMaterialGlow{ZscMaterialGlow::Kind::Simple, {1, 2, 3}}),
                      material(ZscMaterialGlow{ZscMaterialGlow::Kind::Alpha, {0, 0, 1}})};
    list.effects = {VfsPathBuf("3DDATA/EFFECT/FIRE.EFT")};

    // The root part sets every optional property, whereas the child sets few, so a value carried
    // over from one part to the next would show up in the comparison.
    ZscObjectPart root;
    root.mesh_id = 1;
    root.material_id = 2;
    root.position = {10, 20, 30};
    root.rotation = {0, 0, 1, 0};
    root.scale = {2, 2, 2};
    root.bone_index = 4;
    root.dummy_index = 5;
    root.collision_shape = ZscCollisionShape::Polygon;
    root.collision_flags.bits = ZscCollisionFlags::NOT_PICKABLE | ZscCollisionFlags::PASSTHROUGH;
    root.animation_path = VfsPathBuf("3DDATA/MOTION/DOOR.ZMO");
    ZscObjectPart child;
    child.mesh_id = -1; // read signed; loaders skip it
    child.parent = 0;
    ZscObjectEffect effect;
    effect.effect_id = 0;
    // 7 is not one of the named effect types, so the raw number must be kept to survive the round
    // trip.
    effect.effect_type = ZscEffectType::from_raw(7);
    effect.position = {1, 1, 1};
    effect.parent = 1;
    ZscObjectEffect plain;
    plain.effect_type = ZscEffectType::from_raw(2);

    // Three shapes of object: one without parts, one with two parts and two effects, and one with
    // a part but no effects. The last one has a part, so the file ends with the skipped bytes.
    list.objects = {ZscObject{}, ZscObject{{root, child}, {effect, plain}}, ZscObject{{ZscObjectPart{}}, {}}};
    return list;
}

TEST(ZscFile, reads_meshes_materials_effects_and_objects) {
    const Bytes bytes = write_zsc(model_list());
    // Builds its own reader instead of calling read_zsc, because the position after the read is
    // checked below.
    VoskFileReader reader(bytes);
    const auto result = ZscFile::read(reader, {});
    ASSERT_TRUE(result) << result.error().full_text();
    EXPECT_EQ(*result, model_list());
    EXPECT_EQ(reader.position, bytes.size()) << "objects with parts end with 24 skipped bytes";
    EXPECT_EQ(result->objects[1].effects[0].effect_type, (ZscEffectType{ZscEffectType::Kind::Other, 7}));
    EXPECT_EQ(result->objects[1].parts[1].mesh_id, -1);
}

TEST(ZscFile, object_without_parts_is_fourteen_bytes) {
    ZscFile list;
    list.objects = {ZscObject{}, ZscObject{}};
    const Bytes bytes = write_zsc(list);
    // The 8 bytes are the four 16-bit counts of meshes, materials, effects and objects. An empty
    // object is 12 skipped bytes and a part count of 0; it has no effect count and no trailing 24
    // bytes.
    EXPECT_EQ(bytes.size(), 8u + 2 * 14u);
    const auto result = read_zsc(bytes);
    ASSERT_TRUE(result) << result.error().full_text();
    EXPECT_EQ(*result, list);
}

TEST(ZscFile, paths_are_normalised) {
    // Written by hand because the paths must reach the file unnormalised. The order is meshes,
    // materials, effects, objects; then for the part its mesh and material ids, property 29 with
    // size 9 for the nine characters of the path, id 0 to end the properties, the effect count and
    // 24 skipped bytes.
    const Bytes bytes = ByteWriter{}
                            .u16(1)
                            .null_terminated("3ddata\\avatar\\a.zms")
                            .u16(0)
                            .u16(1)
                            .null_terminated(" effect//fire.eft ")
                            .u16(1)
                            .zeros(12)
                            .u16(1)
                            .i16(0)
                            .i16(0)
                            .u8(29)
                            .u8(9)
                            .bytes("motion\\aX")
                            .u8(0)
                            .i16(0)
                            .zeros(24)
                            .take();
    const auto result = read_zsc(bytes);
    ASSERT_TRUE(result) << result.error().full_text();
    // Normalising turns backslashes into slashes, merges doubled slashes, trims outer spaces and
    // converts to upper case.
    EXPECT_EQ(result->meshes[0].text(), "3DDATA/AVATAR/A.ZMS");
    EXPECT_EQ(result->effects[0].text(), "EFFECT/FIRE.EFT");
    EXPECT_EQ(result->objects[0].parts[0].animation_path, VfsPathBuf("MOTION/AX"));
}

TEST(ZscFile, material_fields) {
    struct Case {
        ZscWriteOptions options;
        std::optional<float> alpha_test;
        std::optional<ZscMaterialGlow::Kind> glow;
    };
    ZscFile list;
    list.materials = {material(ZscMaterialGlow{ZscMaterialGlow::Kind::Light, {1, 2, 3}})};
    const Case cases[] = {
        {{.glow_type = 0, .alpha_reference = 128}, 0.5f, std::nullopt},
        {{.glow_type = 1, .alpha_reference = 64}, 0.25f, std::nullopt},
        {{.glow_type = 2}, 0.5f, ZscMaterialGlow::Kind::Simple},
        {{.glow_type = 3}, 0.5f, ZscMaterialGlow::Kind::Light},
        {{.glow_type = 4}, 0.5f, ZscMaterialGlow::Kind::TextureLight},
        {{.glow_type = 5}, 0.5f, ZscMaterialGlow::Kind::Alpha},
    };
    for (const Case& c : cases) {
        const auto result = read_zsc(write_zsc(list, c.options));
        ASSERT_TRUE(result) << result.error().full_text();
        const ZscMaterial& m = result->materials[0];
        EXPECT_EQ(m.alpha_test, c.alpha_test);
        EXPECT_EQ(m.glow.has_value(), c.glow.has_value());
        if (m.glow && c.glow) {
            EXPECT_EQ(*m.glow, (ZscMaterialGlow{*c.glow, {1, 2, 3}}));
        }
        EXPECT_EQ(m.alpha, 0.75f) << "the glow colour is consumed even without a glow";
    }

    list.materials[0].alpha_test.reset();
    const auto disabled = read_zsc(write_zsc(list, {.alpha_reference = 128}));
    ASSERT_TRUE(disabled);
    EXPECT_FALSE(disabled->materials[0].alpha_test) << "the reference is read but unused";
}

TEST(ZscFile, rejects_undefined_material_values) {
    ZscFile list;
    list.materials = {material(std::nullopt)};
    struct Case {
        ZscWriteOptions options;
        const char* message;
    };
    const Case cases[] = {
        {{.blend = 2}, "Invalid ZscMaterialBlend 2"},
        {{.blend = -1}, "Invalid ZscMaterialBlend 65535"},
        {{.glow_type = 6}, "Invalid ZscMaterialGlow 6"},
        {{.glow_type = 0xFFFF}, "Invalid ZscMaterialGlow 65535"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(error_text(read_zsc(write_zsc(list, c.options))), c.message);
    }
}

ZscFile one_part_one_effect() {
    ZscFile list;
    // The empty object at the end detects lost alignment: if a property in the first object took
    // the wrong number of bytes, the reads that follow would start in the wrong place.
    list.objects = {ZscObject{{ZscObjectPart{}}, {ZscObjectEffect{}}}, ZscObject{}};
    return list;
}

// The first part of the first object after reading it with `extra` in every part.
vosk_core::Result<ZscObjectPart> part_with(std::vector<ZscRawProperty> extra) {
    auto result = read_zsc(write_zsc(one_part_one_effect(), {.extra_part_properties = std::move(extra)}));
    if (!result) {
        return std::unexpected(result.error());
    }
    EXPECT_EQ(result->objects.size(), 2u);
    return result->objects[0].parts[0];
}

// Stores the low byte first, as the file does: 0x0107 becomes 07 01.
Bytes u16_bytes(std::uint16_t v) {
    return {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8)};
}

TEST(ZscFile, part_property_sizes_come_from_the_id_except_for_the_animation_path) {
    struct Case {
        ZscRawProperty property;
        const char* what;
    };
    const Case cases[] = {
        {{4, 0, Bytes(16, 0xEE)}, "property 4 takes 16 bytes"},
        {{30, 200, Bytes(2, 0xEE)}, "property 30 takes 2 bytes"},
        {{31, 0, Bytes(2, 0xEE)}, "property 31 takes 2 bytes"},
        {{32, 1, Bytes(2, 0xEE)}, "property 32 takes 2 bytes"},
        {{29, 3, {'a', 'b', 'c'}}, "property 29 takes its size byte's count"},
        {{29, 0, {}}, "an empty animation path"},
    };
    for (const Case& c : cases) {
        const auto part = part_with({c.property});
        ASSERT_TRUE(part) << c.what << ": " << part.error().full_text();
        // The 0xEE filler of an ignored property must not end up in a field of the part.
        EXPECT_EQ(part->position, (Vec3<float>{})) << c.what;
    }
    EXPECT_EQ(part_with({{29, 3, {'a', 'b', 'c'}}})->animation_path, VfsPathBuf("ABC"));
}

TEST(ZscFile, part_index_properties) {
    struct Case {
        std::uint8_t id;
        std::int16_t value;
        // A pointer to member lets one loop check a different field of the part in each case.
        std::optional<std::uint16_t> ZscObjectPart::*field;
        std::optional<std::uint16_t> expected;
    };
    const Case cases[] = {
        {7, 0, &ZscObjectPart::parent, std::nullopt},
        {7, 1, &ZscObjectPart::parent, 0},
        {7, 3, &ZscObjectPart::parent, 2},
        {5, 0, &ZscObjectPart::bone_index, 0},
        {5, 12, &ZscObjectPart::bone_index, 12},
        {6, 3, &ZscObjectPart::dummy_index, 3},
    };
    for (const Case& c : cases) {
        const auto part = part_with({{c.id, 2, u16_bytes(static_cast<std::uint16_t>(c.value))}});
        ASSERT_TRUE(part) << part.error().full_text();
        EXPECT_EQ((*part).*c.field, c.expected) << int(c.id) << " = " << c.value;
    }
    const auto twice = part_with({{5, 2, u16_bytes(1)}, {5, 2, u16_bytes(9)}});
    EXPECT_EQ(twice->bone_index, 9) << "the last value wins";
}

TEST(ZscFile, collision_value_gives_shape_and_flags) {
    struct Case {
        std::uint16_t value;
        std::optional<ZscCollisionShape> shape;
        std::uint32_t flags;
        const char* error;
    };
    using enum ZscCollisionShape;
    const Case cases[] = {
        {0x00, std::nullopt, 0, nullptr},
        {0x01, Sphere, 0, nullptr},
        {0x0A, AxisAlignedBoundingBox, ZscCollisionFlags::NOT_MOVEABLE, nullptr},
        {0x23, ObjectOrientedBoundingBox, ZscCollisionFlags::HEIGHT_ONLY, nullptr},
        {0xFC, Polygon, 0xF8, nullptr},
        {0x05, std::nullopt, 0, "Invalid ZscCollisionShape 5"},
        {0x107, std::nullopt, 0, "Invalid ZscCollisionShape 7"},
        {0x101, std::nullopt, 0, "Invalid ZscCollisionFlags 256"},
        {0xFF0C, std::nullopt, 0, "Invalid ZscCollisionFlags 65288"},
    };
    for (const Case& c : cases) {
        const auto part = part_with({{28, 2, u16_bytes(c.value)}});
        if (c.error) {
            ASSERT_FALSE(part) << c.value;
            EXPECT_EQ(part.error().message(), c.error);
            continue;
        }
        ASSERT_TRUE(part) << c.value << ": " << part.error().full_text();
        EXPECT_EQ(part->collision_shape, c.shape) << c.value;
        EXPECT_EQ(part->collision_flags.bits, c.flags) << c.value;
    }
}

TEST(ZscFile, rejects_unsupported_property_ids) {
    for (int id : {8, 20, 27, 33, 255}) {
        const auto part = part_with({{static_cast<std::uint8_t>(id), 2, Bytes(16, 0)}});
        ASSERT_FALSE(part) << id;
        EXPECT_EQ(part.error().message(), fmt::format("Invalid ZscObjectPart property_id: {}", id));
    }
    // Effects accept fewer ids than parts: 4, 5, 6, 28 and 29 are valid in a part but rejected
    // here. Id 7 is left out because an effect can have a parent.
    for (int id : {4, 5, 6, 8, 28, 29, 255}) {
        const auto result = read_zsc(write_zsc(
            one_part_one_effect(), {.extra_effect_properties = {{static_cast<std::uint8_t>(id), 2, Bytes(16, 0)}}}));
        EXPECT_EQ(error_text(result), fmt::format("Invalid ZscObjectEffect property_id: {}", id));
    }
}

TEST(ZscFile, effect_count_zero_or_negative_still_skips_the_trailing_bytes) {
    for (std::int16_t count : {0, -1, -32768}) {
        ZscFile list;
        // The second object can only be read correctly if the first one skips its 24 trailing
        // bytes. A negative count must act like 0 and not turn into a large unsigned loop bound.
        list.objects = {ZscObject{{ZscObjectPart{}}, {}}, ZscObject{{ZscObjectPart{}}, {}}};
        const auto result = read_zsc(write_zsc(list, {.effect_count = count}));
        ASSERT_TRUE(result) << count << ": " << result.error().full_text();
        EXPECT_EQ(*result, list) << count;
    }
}

TEST(ZscFile, effect_types) {
    for (std::uint16_t raw : {0, 1, 2, 3, 7, 0xFFFF}) {
        const ZscEffectType type = ZscEffectType::from_raw(raw);
        // 0 to 2 have named kinds with the same number. Higher values become Other and keep the
        // raw number.
        if (raw <= 2) {
            EXPECT_EQ(static_cast<std::uint16_t>(type.kind), raw);
        } else {
            EXPECT_EQ(type, (ZscEffectType{ZscEffectType::Kind::Other, raw}));
        }
    }
}

TEST(ZscFile, every_cut_and_huge_count_fails_with_unexpected_eof) {
    const Bytes whole = write_zsc(model_list());
    // The last 24 bytes are skipped, not decoded, but a cut inside them must fail as well, so
    // skipping has to respect the end of the data.
    for (std::size_t size = 0; size < whole.size(); ++size) {
        const auto result = read_zsc(Bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(size)));
        ASSERT_FALSE(result) << size << " bytes";
        EXPECT_NE(result.error().as<ReadError>(), nullptr) << size << ": " << result.error().full_text();
    }
    // Each zero byte reads as an empty path, so 100 of them supply 100 meshes of the 65535
    // announced.
    EXPECT_EQ(error_text(read_zsc(ByteWriter{}.u16(0xFFFF).zeros(100).take())), "Unexpected end of file");
    // No meshes but three materials: the 100 zeros run out before the materials and the counts
    // after them have been read.
    EXPECT_EQ(error_text(read_zsc(ByteWriter{}.u16(0).u16(3).zeros(100).take())), "Unexpected end of file");
}

} // namespace
