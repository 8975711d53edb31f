/*
 * Checks the tagged union that says what kind of zone object an entity is, and the reflection data
 * of its payload types. Factory functions wrap an id or a part description in the matching
 * variant, and the tests look at the variant's index or payload. The reflection test then edits a
 * part by field name and reads the change back from the object.
 */
#include "src/components/zone_object.hpp"

#include <gtest/gtest.h>

#include "engine/ecs/type_registry.hpp"
#include "src/components/zone_interactive_object.hpp"

namespace vosk_client {
namespace {

std::vector<std::string_view> field_names(const engine::TypeInfo& info) {
    std::vector<std::string_view> names;
    for (const engine::FieldInfo& f : info.fields) {
        names.push_back(f.name);
    }
    return names;
}

// Several kinds carry the same id type, so the payload can't tell them apart and only the variant
// index can.
TEST(ZoneObject, constructors_pick_the_named_variant) {
    const ZoneObjectId id{4, 9};
    struct Case {
        ZoneObject object;
        std::size_t index;
    };
    // The numbers are positions in the variant's type list, so inserting a kind in the middle
    // changes the ones after it.
    for (const Case& c : {Case{ZoneObject::warp_object(id), 1}, Case{ZoneObject::event_object(id), 3},
                          Case{ZoneObject::cnst_object(id), 5}, Case{ZoneObject::deco_object(id), 7},
                          Case{ZoneObject::terrain({2, 3}), 9}, Case{ZoneObject::water(), 12}}) {
        EXPECT_EQ(c.object.value.index(), c.index);
    }
    // The index alone would not show a lost id, so one payload is compared too.
    EXPECT_EQ(std::get<ZoneObject::CnstObject>(ZoneObject::cnst_object(id).value).payload, id);
}

TEST(ZoneObject, part_without_collision_shape_is_still_tagged_and_parts_differ_by_part_and_mesh) {
    // The collision shape is left out on purpose, so the default has to come through as None.
    const ZoneObjectPart first{.ifo_object_id = 2, .zsc_object_id = 5, .zsc_part_id = 0, .mesh_path = "A.ZMS"};
    ZoneObjectPart second = first;
    second.zsc_part_id = 1;
    second.mesh_path = "B.ZMS";
    const ZoneObject tagged = ZoneObject::deco_object_part(first);
    EXPECT_EQ(std::get<ZoneObject::DecoObjectPart>(tagged.value).payload.collision_shape,
              ZoneObjectPartCollisionShape::None);
    // Both parts belong to the same object, 2 and 5, and differ only in part id and mesh path,
    // which must be enough to make them unequal.
    EXPECT_NE(tagged, ZoneObject::deco_object_part(second));
}

TEST(ZoneObjectReflection, part_fields_and_shape_variants_in_order_round_trip) {
    engine::TypeRegistry registry;
    const engine::TypeInfo& part = registry.register_type<ZoneObjectPart>();
    EXPECT_EQ(field_names(part),
              (std::vector<std::string_view>{"ifo_object_id", "zsc_object_id", "zsc_part_id", "mesh_path",
                                             "collision_shape", "collision_not_moveable", "collision_not_pickable",
                                             "collision_height_only", "collision_no_camera"}));
    const engine::TypeInfo& shape = registry.register_type<ZoneObjectPartCollisionShape>();
    EXPECT_EQ(shape.variants, (std::vector<std::string_view>{"None", "Sphere", "AxisAlignedBoundingBox",
                                                             "ObjectOrientedBoundingBox", "Polygon"}));
    ZoneObjectPart value;
    EXPECT_TRUE(part.field("mesh_path")->set(&value, std::string("X.ZMS")));
    // The enum description knows nothing of the struct around it, so the part description supplies
    // the address of the field first.
    EXPECT_TRUE(shape.set_variant(part.field("collision_shape")->address(&value), "Polygon"));
    EXPECT_EQ(value.mesh_path, "X.ZMS");
    EXPECT_EQ(value.collision_shape, ZoneObjectPartCollisionShape::Polygon);
    EXPECT_EQ(field_names(registry.register_type<EventObject>()),
              (std::vector<std::string_view>{"quest_trigger_name", "script_function_name", "last_collision"}));
}

} // namespace
} // namespace vosk_client
