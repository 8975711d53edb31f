#pragma once

// Tags every entity that the zone loader spawns for a zone with what it is and where in the zone
// files it came from. Plain values, reflected with fixed field and variant orders.

#include <cstddef>
#include <cstdint>
#include <string>
#include <tuple>
#include <variant>

#include "engine/ecs/reflect.hpp"

namespace vosk_client {

// Index in the zone block's object list and index of the model in the model list.
struct ZoneObjectId {
    std::size_t ifo_object_id = 0;
    std::size_t zsc_object_id = 0;
    friend bool operator==(const ZoneObjectId&, const ZoneObjectId&) = default;
};
ENGINE_REFLECT(ZoneObjectId, ifo_object_id, zsc_object_id)

enum class ZoneObjectPartCollisionShape { None, Sphere, AxisAlignedBoundingBox, ObjectOrientedBoundingBox, Polygon };
ENGINE_REFLECT_ENUM(ZoneObjectPartCollisionShape, None, Sphere, AxisAlignedBoundingBox, ObjectOrientedBoundingBox,
                    Polygon)

// One mesh part of a model with the part's collision settings from the model list.
struct ZoneObjectPart {
    std::size_t ifo_object_id = 0;
    std::size_t zsc_object_id = 0;
    std::size_t zsc_part_id = 0;
    std::string mesh_path;
    ZoneObjectPartCollisionShape collision_shape = ZoneObjectPartCollisionShape::None;
    bool collision_not_moveable = false;
    bool collision_not_pickable = false;
    bool collision_height_only = false;
    bool collision_no_camera = false;
    friend bool operator==(const ZoneObjectPart&, const ZoneObjectPart&) = default;
};
ENGINE_REFLECT(ZoneObjectPart, ifo_object_id, zsc_object_id, zsc_part_id, mesh_path, collision_shape,
               collision_not_moveable, collision_not_pickable, collision_height_only, collision_no_camera)

struct ZoneObjectAnimatedObject {
    std::string mesh_path;
    std::string motion_path;
    std::string texture_path;
    friend bool operator==(const ZoneObjectAnimatedObject&, const ZoneObjectAnimatedObject&) = default;
};
ENGINE_REFLECT(ZoneObjectAnimatedObject, mesh_path, motion_path, texture_path)

// Coordinates of the block in the zone's block grid.
struct ZoneObjectTerrain {
    std::uint32_t block_x = 0;
    std::uint32_t block_y = 0;
    friend bool operator==(const ZoneObjectTerrain&, const ZoneObjectTerrain&) = default;
};
ENGINE_REFLECT(ZoneObjectTerrain, block_x, block_y)

struct ZoneObjectEffectObject {
    std::size_t ifo_object_id = 0;
    std::string effect_path;
    friend bool operator==(const ZoneObjectEffectObject&, const ZoneObjectEffectObject&) = default;
};
ENGINE_REFLECT(ZoneObjectEffectObject, ifo_object_id, effect_path)

struct ZoneObjectSoundObject {
    std::size_t ifo_object_id = 0;
    std::string sound_path;
    friend bool operator==(const ZoneObjectSoundObject&, const ZoneObjectSoundObject&) = default;
};
ENGINE_REFLECT(ZoneObjectSoundObject, ifo_object_id, sound_path)

// Variants in the order the inspector shows them. The variant names are `variant_names` below;
// build values through the constructors of the variant's name.
struct ZoneObject {
    // A variant with one unnamed payload; the index keeps variants of one payload type apart.
    template <std::size_t I, class Payload>
    struct Variant {
        Payload payload;
        friend bool operator==(const Variant&, const Variant&) = default;
        friend constexpr auto engine_reflect(engine::reflect::Tag<Variant>) {
            return engine::reflect::make_struct<Variant>("Variant", "0", std::tuple{&Variant::payload});
        }
    };
    struct Water {
        friend bool operator==(Water, Water) = default;
    };
    using AnimatedObject = Variant<0, ZoneObjectAnimatedObject>;
    using WarpObject = Variant<1, ZoneObjectId>;
    using WarpObjectPart = Variant<2, ZoneObjectPart>;
    using EventObject = Variant<3, ZoneObjectId>;
    using EventObjectPart = Variant<4, ZoneObjectPart>;
    using CnstObject = Variant<5, ZoneObjectId>;
    using CnstObjectPart = Variant<6, ZoneObjectPart>;
    using DecoObject = Variant<7, ZoneObjectId>;
    using DecoObjectPart = Variant<8, ZoneObjectPart>;
    using Terrain = Variant<9, ZoneObjectTerrain>;
    using EffectObject = ZoneObjectEffectObject;
    using SoundObject = ZoneObjectSoundObject;

    std::variant<AnimatedObject, WarpObject, WarpObjectPart, EventObject, EventObjectPart, CnstObject, CnstObjectPart,
                 DecoObject, DecoObjectPart, Terrain, EffectObject, SoundObject, Water>
        value;
    friend bool operator==(const ZoneObject&, const ZoneObject&) = default;

    [[nodiscard]] static ZoneObject animated_object(ZoneObjectAnimatedObject v) {
        return {AnimatedObject{std::move(v)}};
    }
    [[nodiscard]] static ZoneObject warp_object(ZoneObjectId v) { return {WarpObject{v}}; }
    [[nodiscard]] static ZoneObject warp_object_part(ZoneObjectPart v) { return {WarpObjectPart{std::move(v)}}; }
    [[nodiscard]] static ZoneObject event_object(ZoneObjectId v) { return {EventObject{v}}; }
    [[nodiscard]] static ZoneObject event_object_part(ZoneObjectPart v) { return {EventObjectPart{std::move(v)}}; }
    [[nodiscard]] static ZoneObject cnst_object(ZoneObjectId v) { return {CnstObject{v}}; }
    [[nodiscard]] static ZoneObject cnst_object_part(ZoneObjectPart v) { return {CnstObjectPart{std::move(v)}}; }
    [[nodiscard]] static ZoneObject deco_object(ZoneObjectId v) { return {DecoObject{v}}; }
    [[nodiscard]] static ZoneObject deco_object_part(ZoneObjectPart v) { return {DecoObjectPart{std::move(v)}}; }
    [[nodiscard]] static ZoneObject terrain(ZoneObjectTerrain v) { return {Terrain{v}}; }
    [[nodiscard]] static ZoneObject effect_object(ZoneObjectEffectObject v) { return {EffectObject{std::move(v)}}; }
    [[nodiscard]] static ZoneObject sound_object(ZoneObjectSoundObject v) { return {SoundObject{std::move(v)}}; }
    [[nodiscard]] static ZoneObject water() { return {Water{}}; }
};
ENGINE_REFLECT_VARIANT(ZoneObject, value, AnimatedObject, WarpObject, WarpObjectPart, EventObject, EventObjectPart,
                       CnstObject, CnstObjectPart, DecoObject, DecoObjectPart, Terrain, EffectObject, SoundObject,
                       Water)

} // namespace vosk_client
