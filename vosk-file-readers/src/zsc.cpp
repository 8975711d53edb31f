/*
 * Reads a model list: mesh paths, materials, effect paths and objects, in that order, each list
 * behind a u16 count. Objects hold parts and effects, which start with fixed fields and go on with
 * tagged properties up to an id of 0. `read_properties` runs that loop and gives each id to a
 * handler; both handlers try `read_common_property` first, and the one for parts then goes on to
 * its own ids. Mesh, material, effect and parent numbers are stored without being compared with
 * the lists they point into.
 */
#include "vosk-file-readers/src/zsc.hpp"

#include <string>

#include "vosk-file-readers/src/count_check.hpp"

namespace vosk_file_readers {

namespace {

using vosk_core::Error;
using vosk_core::Result;

// Smallest records, used to refuse counts the data cannot hold.
constexpr std::size_t min_path_size = 1;                          // the NUL
// The nine 2-byte fields are seven flags, the alpha reference and the blend mode. The sum is 37
// bytes, so a count of 100 needs at least 3700 bytes of data.
constexpr std::size_t min_material_size = 1 + 9 * 2 + 4 + 2 + 12; // path, flags, alpha, glow
// An object without parts ends after its part count, so 14 bytes is a complete record; a larger
// minimum would refuse files that end in such objects.
constexpr std::size_t min_object_size = 12 + 2;                   // reserved bytes, part count
constexpr std::size_t min_part_size = 2 + 2 + 1;                  // ids, terminator
constexpr std::size_t min_effect_size = 2 + 2 + 1;

Error value_error(std::string message) {
    return Error(std::move(message));
}

ReadResult<VfsPathBuf> read_path(VoskFileReader& reader) {
    VOSK_TRY(const std::string text, reader.read_null_terminated_string());
    return VfsPathBuf(text);
}

// Serves both the mesh and the effect list. An empty path still takes one byte, which is what lets
// the count be checked before memory is reserved.
ReadResult<std::vector<VfsPathBuf>> read_paths(VoskFileReader& reader) {
    VOSK_TRY(const std::uint16_t count, reader.read_u16());
    VOSK_CHECK(check_count_fits(reader, count, min_path_size));
    std::vector<VfsPathBuf> paths;
    paths.reserve(count);
    for (std::uint16_t i = 0; i < count; ++i) {
        VOSK_TRY(VfsPathBuf path, read_path(reader));
        paths.push_back(std::move(path));
    }
    return paths;
}

// Any value other than 0 counts as true, negative ones included.
ReadResult<bool> read_flag(VoskFileReader& reader) {
    VOSK_TRY(const std::int16_t value, reader.read_i16());
    return value != 0;
}

// Types 0 and 1 both mean no glow, and the colour is then dropped. A type above 5 is an error.
Result<std::optional<ZscMaterialGlow>> glow_for_type(std::uint16_t type, Vec3<float> color) {
    using Kind = ZscMaterialGlow::Kind;
    switch (type) {
    case 0:
    case 1:
        return std::nullopt;
    case 2:
        return ZscMaterialGlow{Kind::Simple, color};
    case 3:
        return ZscMaterialGlow{Kind::Light, color};
    case 4:
        return ZscMaterialGlow{Kind::TextureLight, color};
    case 5:
        return ZscMaterialGlow{Kind::Alpha, color};
    default:
        return std::unexpected(value_error(fmt::format("Invalid ZscMaterialGlow {}", type)));
    }
}

Result<ZscMaterial> read_material(VoskFileReader& reader) {
    ZscMaterial material;
    VOSK_TRY(material.path, read_path(reader));
    VOSK_TRY(material.is_skin, read_flag(reader));
    VOSK_TRY(material.alpha_enabled, read_flag(reader));
    VOSK_TRY(material.two_sided, read_flag(reader));
    VOSK_TRY(const bool alpha_test_enabled, read_flag(reader));
    // Stored whether or not the test is enabled, so it has to be read in both cases to keep the
    // stream in step.
    VOSK_TRY(const std::uint16_t alpha_reference, reader.read_u16());
    if (alpha_test_enabled) {
        // Scales by 256, not 255: a reference of 128 gives 0.5 and 255 gives just under 1.0.
        material.alpha_test = static_cast<float>(alpha_reference) / 256.0f;
    }
    VOSK_TRY(material.z_test_enabled, read_flag(reader));
    VOSK_TRY(material.z_write_enabled, read_flag(reader));
    VOSK_TRY(const std::int16_t blend, reader.read_i16());
    // The message shows the value as unsigned, so a stored -1 is reported as 65535.
    if (blend != 0 && blend != 1) {
        return std::unexpected(
            value_error(fmt::format("Invalid ZscMaterialBlend {}", static_cast<std::uint16_t>(blend))));
    }
    material.blend = blend == 0 ? ZscMaterialBlend::Normal : ZscMaterialBlend::Lighten;
    VOSK_TRY(material.specular_enabled, read_flag(reader));
    VOSK_TRY(material.alpha, reader.read_f32());
    VOSK_TRY(const std::uint16_t glow_type, reader.read_u16());
    // Read before the type is looked at, because the colour is in the file for every glow type,
    // even those without glow.
    VOSK_TRY(const Vec3<float> glow_color, reader.read_vector3_f32());
    VOSK_TRY(material.glow, glow_for_type(glow_type, glow_color));
    return material;
}

// (u8 id, u8 size, value) until an id of 0, which has no size byte. Every round consumes at least
// two bytes, so the loop ends with the data.
template <class Handle>
Result<void> read_properties(VoskFileReader& reader, Handle&& handle) {
    for (;;) {
        VOSK_TRY(const std::uint8_t id, reader.read_u8());
        if (id == 0) {
            return {};
        }
        // The size is passed on but not used here to move the stream. The handler must consume
        // exactly the value's bytes, or the next round would take an id from the wrong place.
        VOSK_TRY(const std::uint8_t size, reader.read_u8());
        VOSK_CHECK(handle(id, size));
    }
}

// The file counts parts from 1 and uses 0 for none.
ReadResult<std::optional<std::uint16_t>> read_parent(VoskFileReader& reader) {
    VOSK_TRY(const std::int16_t value, reader.read_i16());
    if (value == 0) {
        return std::nullopt;
    }
    // Part 1 in the file becomes index 0, part 3 becomes 2. The result isn't compared with the
    // part count, and a negative number wraps: -1 gives 65534.
    return static_cast<std::uint16_t>(value - 1);
}

// Bone and dummy numbers are stored as i16 and kept as their 16-bit pattern: a negative number
// becomes a large one that no skeleton has.
ReadResult<std::optional<std::uint16_t>> read_index(VoskFileReader& reader) {
    // Unlike in `read_parent`, 0 is an ordinary number here and comes back as 0, not as none.
    VOSK_TRY(const std::int16_t value, reader.read_i16());
    return static_cast<std::uint16_t>(value);
}

// Splits one number into a shape in the low three bits and flags in bits 3 to 7. The value 10 has
// shape 10 & 7 = 2, stored as enum value 1, and flags 8. The value 13 fails, since 13 & 7 is 5.
Result<void> apply_collision(std::uint16_t value, ZscObjectPart& part) {
    const unsigned shape = value & 7u;
    if (shape >= 5) {
        return std::unexpected(value_error(fmt::format("Invalid ZscCollisionShape {}", shape)));
    }
    if (value >= 256) {
        return std::unexpected(value_error(fmt::format("Invalid ZscCollisionFlags {}", value & 0xFFF8u)));
    }
    // The file counts shapes from 1 and the enum from 0, with a stored 0 meaning no shape.
    part.collision_shape = shape == 0 ? std::nullopt : std::optional(static_cast<ZscCollisionShape>(shape - 1));
    // Values of 256 and up were refused above, so this mask removes just the shape bits.
    part.collision_flags.bits = value & 0xF8u;
    return {};
}

// The properties parts and effects share: position, rotation, scale, parent.
template <class T>
ReadResult<bool> read_common_property(VoskFileReader& reader, std::uint8_t id, T& target) {
    // True means that the value was consumed and stored. False means that nothing was read, so the
    // caller can still read the value under an id of its own. An id that occurs twice overwrites
    // the earlier value.
    switch (id) {
    case 1: {
        VOSK_TRY(target.position, reader.read_vector3_f32());
        return true;
    }
    case 2: {
        VOSK_TRY(target.rotation, reader.read_quat4_wxyz_f32());
        return true;
    }
    case 3: {
        VOSK_TRY(target.scale, reader.read_vector3_f32());
        return true;
    }
    case 7: {
        VOSK_TRY(target.parent, read_parent(reader));
        return true;
    }
    default:
        return false;
    }
}

// The shared ids are tried first. The size matters to id 29 alone, whose string has no other
// length; the other accepted ids have a fixed width and ignore it.
Result<void> read_part_property(VoskFileReader& reader, std::uint8_t id, std::uint8_t size, ZscObjectPart& part) {
    VOSK_TRY(const bool common, read_common_property(reader, id, part));
    if (common) {
        return {};
    }
    switch (id) {
    case 4:
        // Passed over without being kept, but consumed so that the next id is found.
        VOSK_CHECK(reader.read_fixed_length_bytes(16));
        return {};
    case 5: {
        VOSK_TRY(part.bone_index, read_index(reader));
        return {};
    }
    case 6: {
        VOSK_TRY(part.dummy_index, read_index(reader));
        return {};
    }
    case 28: {
        VOSK_TRY(const std::uint16_t value, reader.read_u16());
        return apply_collision(value, part);
    }
    case 29: {
        VOSK_TRY(const std::string text, reader.read_fixed_length_string(size));
        part.animation_path = VfsPathBuf(text);
        return {};
    }
    case 30:
    case 31:
    case 32:
        VOSK_CHECK(reader.read_fixed_length_bytes(2));
        return {};
    default: // 8 to 27 are not supported, 33 and up are undefined
        return std::unexpected(value_error(fmt::format("Invalid ZscObjectPart property_id: {}", id)));
    }
}

Result<ZscObjectPart> read_part(VoskFileReader& reader) {
    ZscObjectPart part;
    // Read signed and kept signed: a negative id is invalid and left for the loaders to skip.
    VOSK_TRY(part.mesh_id, reader.read_i16());
    VOSK_TRY(part.material_id, reader.read_i16());
    VOSK_CHECK(read_properties(
        reader, [&](std::uint8_t id, std::uint8_t size) { return read_part_property(reader, id, size, part); }));
    return part;
}

// Accepts the four shared properties and no others: an id such as 5, which is valid in a part, is
// an error here.
Result<ZscObjectEffect> read_effect(VoskFileReader& reader) {
    ZscObjectEffect effect;
    VOSK_TRY(effect.effect_id, reader.read_i16());
    VOSK_TRY(const std::int16_t type, reader.read_i16());
    // A negative type turns into its unsigned pattern, so -1 is kept as `Other` with 65535.
    effect.effect_type = ZscEffectType::from_raw(static_cast<std::uint16_t>(type));
    VOSK_CHECK(read_properties(reader, [&](std::uint8_t id, std::uint8_t) -> Result<void> {
        VOSK_TRY(const bool known, read_common_property(reader, id, effect));
        if (!known) {
            return std::unexpected(value_error(fmt::format("Invalid ZscObjectEffect property_id: {}", id)));
        }
        return {};
    }));
    return effect;
}

Result<ZscObject> read_object(VoskFileReader& reader) {
    ZscObject object;
    VOSK_CHECK(reader.read_fixed_length_bytes(12));
    VOSK_TRY(const std::uint16_t part_count, reader.read_u16());
    // Nothing more is stored for such an object, neither an effect count nor the 24 trailing
    // bytes. Reading on would eat into the next object.
    if (part_count == 0) {
        return object;
    }
    VOSK_CHECK(check_count_fits(reader, part_count, min_part_size));
    object.parts.reserve(part_count);
    for (std::uint16_t i = 0; i < part_count; ++i) {
        VOSK_TRY(ZscObjectPart part, read_part(reader));
        object.parts.push_back(std::move(part));
    }
    // Stored as i16 and read signed: a negative count means no effects.
    VOSK_TRY(const std::int16_t effect_count, reader.read_i16());
    // The sign is tested before the casts below, which would turn -1 into an enormous count.
    if (effect_count > 0) {
        VOSK_CHECK(check_count_fits(reader, static_cast<std::uint64_t>(effect_count), min_effect_size));
        object.effects.reserve(static_cast<std::size_t>(effect_count));
        for (std::int16_t i = 0; i < effect_count; ++i) {
            VOSK_TRY(ZscObjectEffect effect, read_effect(reader));
            object.effects.push_back(std::move(effect));
        }
    }
    // Reserved; checked like a read, so that a file cut inside them, even after the last
    // object, is a short file.
    VOSK_CHECK(reader.read_fixed_length_bytes(24));
    return object;
}

} // namespace

// The three known types carry 0 beside their kind; another number is kept as it is, so 7 gives
// `Other` with 7.
ZscEffectType ZscEffectType::from_raw(std::uint16_t raw) noexcept {
    switch (raw) {
    case 0:
        return {Kind::Type0, 0};
    case 1:
        return {Kind::Type1, 0};
    case 2:
        return {Kind::Type2, 0};
    default:
        return {Kind::Other, raw};
    }
}

// Each count is checked against its smallest record before `reserve`, so a short file with a large
// count fails without a large allocation. An error in one record drops the whole list, including
// what was already read.
Result<ZscFile> ZscFile::read(VoskFileReader& reader, const ReadOptions&) {
    ZscFile list;
    VOSK_TRY(list.meshes, read_paths(reader));

    VOSK_TRY(const std::uint16_t material_count, reader.read_u16());
    VOSK_CHECK(check_count_fits(reader, material_count, min_material_size));
    list.materials.reserve(material_count);
    for (std::uint16_t i = 0; i < material_count; ++i) {
        VOSK_TRY(ZscMaterial material, read_material(reader));
        list.materials.push_back(std::move(material));
    }

    // The effect paths lie between the materials and the objects, so they must be read at this
    // point.
    VOSK_TRY(list.effects, read_paths(reader));

    VOSK_TRY(const std::uint16_t object_count, reader.read_u16());
    VOSK_CHECK(check_count_fits(reader, object_count, min_object_size));
    list.objects.reserve(object_count);
    for (std::uint16_t i = 0; i < object_count; ++i) {
        VOSK_TRY(ZscObject object, read_object(reader));
        list.objects.push_back(std::move(object));
    }
    return list;
}

} // namespace vosk_file_readers
