#pragma once

// Model lists: mesh paths, materials, effect paths, and objects made of parts (a mesh drawn with a
// material, placed relative to a parent part, bone or dummy) with effects attached.

#include <cstdint>
#include <optional>
#include <vector>

#include "vosk-core/src/expected.hpp"
#include "vosk-file-readers/src/reader.hpp"
#include "vosk-file-readers/src/vfs_path.hpp"

namespace vosk_file_readers {

enum class ZscMaterialBlend { Normal, Lighten };

// A material's glow: its kind and colour. No file value gives `Texture`.
struct ZscMaterialGlow {
    enum class Kind { Simple, Light, Texture, TextureLight, Alpha };
    Kind kind = Kind::Simple;
    Vec3<float> color;

    friend bool operator==(const ZscMaterialGlow&, const ZscMaterialGlow&) = default;
};

struct ZscMaterial {
    VfsPathBuf path;
    bool is_skin = false;
    bool alpha_enabled = false;
    bool two_sided = false;
    bool z_test_enabled = false;
    bool z_write_enabled = false;
    bool specular_enabled = false;
    // The alpha reference / 256, present when alpha testing is enabled.
    std::optional<float> alpha_test;
    ZscMaterialBlend blend = ZscMaterialBlend::Normal;
    float alpha = 0.0f;
    std::optional<ZscMaterialGlow> glow;

    friend bool operator==(const ZscMaterial&, const ZscMaterial&) = default;
};

enum class ZscCollisionShape { Sphere, AxisAlignedBoundingBox, ObjectOrientedBoundingBox, Polygon };

struct ZscCollisionFlags {
    static constexpr std::uint32_t NOT_MOVEABLE = 0x08;
    static constexpr std::uint32_t NOT_PICKABLE = 0x10;
    static constexpr std::uint32_t HEIGHT_ONLY = 0x20;
    static constexpr std::uint32_t NOT_CAMERA_COLLISION = 0x40;
    static constexpr std::uint32_t PASSTHROUGH = 0x80;

    std::uint32_t bits = 0;

    [[nodiscard]] constexpr bool contains(std::uint32_t flags) const noexcept { return (bits & flags) == flags; }
    friend bool operator==(const ZscCollisionFlags&, const ZscCollisionFlags&) = default;
};

struct ZscEffectType {
    enum class Kind { Type0, Type1, Type2, Other };
    Kind kind = Kind::Type0;
    // The raw value when `kind` is `Other`, else 0.
    std::uint16_t other = 0;

    [[nodiscard]] static ZscEffectType from_raw(std::uint16_t raw) noexcept;
    friend bool operator==(const ZscEffectType&, const ZscEffectType&) = default;
};

// Transforms are as stored; loaders convert units and axes.
struct ZscObjectPart {
    // Indexes into `ZscFile::meshes` and `materials`. Stored as i16 and read signed: a negative id is
    // invalid, and loaders skip the part.
    std::int16_t mesh_id = 0;
    std::int16_t material_id = 0;
    Vec3<float> position;
    Quat4<float> rotation{0.0f, 0.0f, 0.0f, 1.0f};
    Vec3<float> scale{1.0f, 1.0f, 1.0f};
    std::optional<std::uint16_t> bone_index;
    std::optional<std::uint16_t> dummy_index;
    // Index of the parent part in the same object.
    std::optional<std::uint16_t> parent;
    std::optional<ZscCollisionShape> collision_shape;
    ZscCollisionFlags collision_flags;
    // A motion that animates the part.
    std::optional<VfsPathBuf> animation_path;

    friend bool operator==(const ZscObjectPart&, const ZscObjectPart&) = default;
};

struct ZscObjectEffect {
    // Index into `ZscFile::effects`; read signed like the part ids (negative is invalid).
    std::int16_t effect_id = 0;
    ZscEffectType effect_type;
    Vec3<float> position;
    Quat4<float> rotation{0.0f, 0.0f, 0.0f, 1.0f};
    Vec3<float> scale{1.0f, 1.0f, 1.0f};
    std::optional<std::uint16_t> parent;

    friend bool operator==(const ZscObjectEffect&, const ZscObjectEffect&) = default;
};

// An object with no parts has no effects.
struct ZscObject {
    std::vector<ZscObjectPart> parts;
    std::vector<ZscObjectEffect> effects;

    friend bool operator==(const ZscObject&, const ZscObject&) = default;
};

// Built once by `read` and not changed afterwards; safe to share read-only between threads. Objects
// are addressed by their index.
struct ZscFile {
    using ReadOptions = NoReadOptions;

    std::vector<VfsPathBuf> meshes;
    std::vector<ZscMaterial> materials;
    std::vector<VfsPathBuf> effects;
    std::vector<ZscObject> objects;

    [[nodiscard]] static vosk_core::Result<ZscFile> read(VoskFileReader& reader, const ReadOptions& options);

    friend bool operator==(const ZscFile&, const ZscFile&) = default;
};

static_assert(VoskFile<ZscFile>);

} // namespace vosk_file_readers
