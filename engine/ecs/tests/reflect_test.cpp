#include "engine/ecs/type_registry.hpp"

#include <string>

#include <gtest/gtest.h>

#include "engine/ecs/query.hpp"

namespace reflect_test {

// The reflected test struct and enum of chunk 1.
enum class TestCategory { BackgroundMusic, PlayerFootstep, Ui };
ENGINE_REFLECT_ENUM(TestCategory, BackgroundMusic, PlayerFootstep, Ui)

struct TestRecord {
    float speed = 0;
    std::string label;
    engine::Entity target;
    TestCategory category = TestCategory::BackgroundMusic;
    int hidden = 0; // not reflected
};
ENGINE_REFLECT(TestRecord, speed, label, target, category)

struct TestMarker {};
ENGINE_REFLECT(TestMarker)

} // namespace reflect_test

namespace {

using namespace engine;
using reflect_test::TestCategory;
using reflect_test::TestRecord;

static_assert(reflect::ReflectedStruct<TestRecord>);
static_assert(reflect::ReflectedEnum<TestCategory>);
static_assert(reflect::info<TestRecord>().field_names[2] == "target");

TEST(Reflection, struct_fields_in_order_with_typed_get_and_set) {
    TypeRegistry registry;
    const TypeInfo& info = registry.register_type<TestRecord>();
    EXPECT_EQ(info.name, "TestRecord");
    EXPECT_EQ(info.kind, TypeKind::Struct);
    std::vector<std::string_view> names;
    for (const FieldInfo& f : info.fields) {
        names.push_back(f.name);
    }
    EXPECT_EQ(names, (std::vector<std::string_view>{"speed", "label", "target", "category"}));

    TestRecord record{1.5F, "hi", Entity{3, 1}, TestCategory::Ui, 7};
    void* erased = &record;
    EXPECT_EQ(*info.field("speed")->get<float>(erased), 1.5F);
    EXPECT_EQ(info.field("speed")->get<double>(erased), nullptr) << "wrong type";
    EXPECT_TRUE(info.field("label")->set(erased, std::string("changed")));
    EXPECT_FALSE(info.field("label")->set(erased, 5));
    EXPECT_TRUE(info.field("target")->set(erased, Entity{9, 2}));
    EXPECT_EQ(record.label, "changed");
    EXPECT_EQ(record.target, (Entity{9, 2}));
    EXPECT_EQ(info.field("hidden"), nullptr);

    const TypeInfo& marker = registry.register_type<reflect_test::TestMarker>();
    EXPECT_TRUE(marker.fields.empty());
    EXPECT_EQ(marker.kind, TypeKind::Struct);
}

TEST(Reflection, enum_variants_read_and_set) {
    TypeRegistry registry;
    const TypeInfo& info = registry.register_type<TestCategory>();
    EXPECT_EQ(info.kind, TypeKind::Enum);
    EXPECT_EQ(info.variants, (std::vector<std::string_view>{"BackgroundMusic", "PlayerFootstep", "Ui"}));
    TestCategory value = TestCategory::PlayerFootstep;
    EXPECT_EQ(info.variant_name(&value), "PlayerFootstep");
    EXPECT_TRUE(info.set_variant(&value, "Ui"));
    EXPECT_EQ(value, TestCategory::Ui);
    EXPECT_FALSE(info.set_variant(&value, "Nope"));

    // An enum field reached through its struct's entry.
    const TypeInfo& record_info = registry.register_type<TestRecord>();
    TestRecord record;
    const FieldInfo* category = record_info.field("category");
    const TypeInfo* category_info = registry.find(category->type_hash);
    ASSERT_EQ(category_info, &info);
    EXPECT_TRUE(category_info->set_variant(category->address(&record), "PlayerFootstep"));
    EXPECT_EQ(record.category, TestCategory::PlayerFootstep);
}

TEST(Reflection, registration_order_and_component_access_marking_changed) {
    World world;
    register_type<TestCategory>(world);
    register_type<TestRecord>(world);
    register_type<float>(world);
    register_type<TestCategory>(world); // again: keeps its place
    const TypeRegistry& registry = *world.resource<TypeRegistry>();
    ASSERT_EQ(registry.size(), 3U);
    EXPECT_EQ(registry[0].name, "TestCategory");
    EXPECT_EQ(registry[1].name, "TestRecord");
    EXPECT_EQ(registry[2].kind, TypeKind::Value);
    EXPECT_EQ(registry.find_by_name("TestRecord"), &registry[1]);

    const Entity e = world.spawn(TestRecord{});
    const TypeInfo& info = registry[1];
    auto changed = world.query<Data<Entity>, Changed<TestRecord>>();
    const Tick seen = world.increment_change_tick() + 1;
    void* component = info.component_mut(world, e);
    ASSERT_NE(component, nullptr);
    EXPECT_TRUE(info.field("speed")->set(component, 4.0F));
    EXPECT_EQ(world.get<TestRecord>(e)->speed, 4.0F);
    auto after = Query<Data<Entity>, Changed<TestRecord>>(world, decltype(changed)::init_state(world), seen - 1, seen);
    EXPECT_EQ(after.count(), 1U);
    EXPECT_EQ(info.component(world, Entity{42, 0}), nullptr);
    EXPECT_TRUE(info.remove(world, e));
    EXPECT_FALSE(world.has<TestRecord>(e));
    EXPECT_TRUE(info.insert_default(world, e));
    EXPECT_TRUE(world.has<TestRecord>(e));
}

} // namespace
