/*
 * Serialises a model list as four counted sections: mesh paths, materials, effect paths and
 * objects. Objects nest further, into parts and then effects, each of which ends in a list of
 * tagged properties closed by a zero id. The options are passed down to the helpers, which swap in
 * raw field values or append raw properties so that tests can produce files the record alone could
 * not express. Counts are cast to 16 bits.
 */
#include "testing/files/zsc_writer.hpp"

#include <cmath>

namespace vosk_testing_files {

namespace {

using namespace vosk_file_readers;

// Maps the glow kind to its file number, with 0 for no glow. The numbers do not follow a simple
// sequence, so the enum value cannot be cast instead.
std::uint16_t glow_type(const std::optional<ZscMaterialGlow>& glow) {
    if (!glow) {
        return 0;
    }
    switch (glow->kind) {
    case ZscMaterialGlow::Kind::Simple:
        return 2;
    case ZscMaterialGlow::Kind::Light:
        return 3;
    case ZscMaterialGlow::Kind::Texture:
        return 6;
    case ZscMaterialGlow::Kind::TextureLight:
        return 4;
    case ZscMaterialGlow::Kind::Alpha:
        return 5;
    }
    return 6;
}

void write_material(ByteWriter& out, const ZscMaterial& m, const ZscWriteOptions& options) {
    // The threshold is stored in 256ths: 0.5 becomes 128. Without an alpha test it is 0, and the
    // separate flag below tells that apart from a real threshold of 0.
    const auto reference = static_cast<std::uint16_t>(std::lround(m.alpha_test.value_or(0.0f) * 256.0f));
    out.null_terminated(m.path.text());
    out.i16(m.is_skin).i16(m.alpha_enabled).i16(m.two_sided);
    out.i16(m.alpha_test.has_value()).u16(options.alpha_reference.value_or(reference));
    out.i16(m.z_test_enabled).i16(m.z_write_enabled);
    out.i16(options.blend.value_or(m.blend == ZscMaterialBlend::Lighten ? 1 : 0));
    out.i16(m.specular_enabled).f32(m.alpha);
    // The colour is written even without a glow, as a default vector, because the field has a
    // fixed place in the material.
    const Vec3<float> color = m.glow ? m.glow->color : Vec3<float>{};
    out.u16(options.glow_type.value_or(glow_type(m.glow))).vec3(color.x, color.y, color.z);
}

// Writes the properties that parts and effects share, each as an id byte, a size byte and the
// value. The sizes are literal and must match what follows: 12 for three floats, 16 for four, 2
// for a 16-bit number.
template <class T>
void write_common_properties(ByteWriter& out, const T& t) {
    if (t.position != Vec3<float>{}) {
        out.u8(1).u8(12).vec3(t.position.x, t.position.y, t.position.z);
    }
    if (t.rotation != Quat4<float>{0, 0, 0, 1}) {
        out.u8(2).u8(16).vec4(t.rotation.w, t.rotation.x, t.rotation.y, t.rotation.z);
    }
    if (t.scale != Vec3<float>{1, 1, 1}) {
        out.u8(3).u8(12).vec3(t.scale.x, t.scale.y, t.scale.z);
    }
    // Parents are stored one higher than in the record, so parent 0 goes out as 1. No parent means
    // no property at all.
    if (t.parent) {
        out.u8(7).u8(2).i16(static_cast<std::int16_t>(*t.parent + 1));
    }
}

void write_raw(ByteWriter& out, const std::vector<ZscRawProperty>& properties) {
    for (const ZscRawProperty& p : properties) {
        out.u8(p.id).u8(p.size).bytes(p.value);
    }
    // The zero id ends the property list. It is written even when there are no extra properties,
    // and nothing may be added to the list after this call.
    out.u8(0);
}

void write_part(ByteWriter& out, const ZscObjectPart& part, const ZscWriteOptions& options) {
    out.i16(part.mesh_id).i16(part.material_id);
    write_common_properties(out, part);
    if (part.bone_index) {
        out.u8(5).u8(2).u16(*part.bone_index);
    }
    if (part.dummy_index) {
        out.u8(6).u8(2).u16(*part.dummy_index);
    }
    // Shape and flags share one 16-bit value. The shape is stored as its enum value plus one,
    // leaving 0 for flags without a shape, so the flag bits must not overlap the shape's low bits.
    if (part.collision_shape || part.collision_flags.bits != 0) {
        const std::uint32_t shape = part.collision_shape ? static_cast<std::uint32_t>(*part.collision_shape) + 1 : 0;
        out.u8(28).u8(2).u16(static_cast<std::uint16_t>(shape | part.collision_flags.bits));
    }
    if (part.animation_path) {
        const std::string_view text = part.animation_path->text();
        // The size is a single byte, so the path must be at most 255 bytes long for it to match
        // the text.
        out.u8(29).u8(static_cast<std::uint8_t>(text.size())).bytes(text);
    }
    write_raw(out, options.extra_part_properties);
}

void write_effect(ByteWriter& out, const ZscObjectEffect& effect, const ZscWriteOptions& options) {
    // The kind Other carries its own raw number; the remaining kinds are written as their enum
    // values.
    const std::uint16_t type = effect.effect_type.kind == ZscEffectType::Kind::Other
                                   ? effect.effect_type.other
                                   : static_cast<std::uint16_t>(effect.effect_type.kind);
    out.i16(effect.effect_id).u16(type);
    write_common_properties(out, effect);
    write_raw(out, options.extra_effect_properties);
}

void write_object(ByteWriter& out, const ZscObject& object, const ZscWriteOptions& options) {
    out.zeros(12).u16(static_cast<std::uint16_t>(object.parts.size()));
    // An object without parts ends after its part count: no effect count, no effects and no
    // trailing zeros. Its effects in the record, if present, are not written.
    if (object.parts.empty()) {
        return;
    }
    for (const ZscObjectPart& part : object.parts) {
        write_part(out, part, options);
    }
    out.i16(options.effect_count.value_or(static_cast<std::int16_t>(object.effects.size())));
    for (const ZscObjectEffect& effect : object.effects) {
        write_effect(out, effect, options);
    }
    out.zeros(24);
}

} // namespace

Bytes write_zsc(const ZscFile& list, const ZscWriteOptions& options) {
    ByteWriter out;
    out.u16(static_cast<std::uint16_t>(list.meshes.size()));
    for (const VfsPathBuf& path : list.meshes) {
        out.null_terminated(path.text());
    }
    out.u16(static_cast<std::uint16_t>(list.materials.size()));
    for (const ZscMaterial& material : list.materials) {
        write_material(out, material, options);
    }
    out.u16(static_cast<std::uint16_t>(list.effects.size()));
    for (const VfsPathBuf& path : list.effects) {
        out.null_terminated(path.text());
    }
    out.u16(static_cast<std::uint16_t>(list.objects.size()));
    for (const ZscObject& object : list.objects) {
        write_object(out, object, options);
    }
    return out.take();
}

} // namespace vosk_testing_files
