/*
 * Types declared with the reflect macros are registered in a TypeRegistry, and their values are
 * then read and written through its TypeInfo and FieldInfo entries, with the object passed as an
 * untyped pointer. The sample types cover a struct, an empty struct, an enum, a variant with data
 * and a type from a foreign namespace. Compile-time checks come first, then tests on a registry of
 * their own. The last test goes through a World, where the same entries also fetch, remove and
 * insert components.
 */
#include "engine/ecs/type_registry.hpp"

#include <string>
#include <variant>

#include <gtest/gtest.h>

#include "engine/ecs/query.hpp"

namespace reflect_test {

// A reflected enum, and a reflected record with one field left out of its reflection.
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

// An enum with data: a unit variant, a struct variant, a newtype and a plain payload.
struct TestMove {
    float speed = 0;
    engine::Entity target;
};
ENGINE_REFLECT(TestMove, speed, target)

struct TestNoDefault {
    // Without a default constructor there is no value to build when a variant is switched to this
    // alternative by name, the case that must fail for TestCommand.
    explicit TestNoDefault(int v) : value(v) {}
    int value;
};

struct TestCommand {
    struct Stop {};
    struct Pickup {
        engine::Entity item;
    };
    // The macro below pairs its names with these alternatives by position, not by type: index 1 is
    // Move for TestMove, index 3 is Sit for TestCategory, index 4 is Fixed for TestNoDefault.
    // Reordering one list needs the same change in the other.
    std::variant<Stop, TestMove, Pickup, TestCategory, TestNoDefault> value;
};
ENGINE_REFLECT_NEWTYPE(TestCommand::Pickup, item)
ENGINE_REFLECT_VARIANT(TestCommand, value, Stop, Move, Pickup, Sit, Fixed)

} // namespace reflect_test

// A type from a library without engine dependencies, reflected by its user.
namespace foreign_library {
struct ForeignId {
    std::size_t value = 0;
};
} // namespace foreign_library
namespace engine::reflect {
using foreign_library::ForeignId;
// The using declaration above lets the macro take the bare name, and the type is registered as
// "ForeignId", without its namespace.
ENGINE_REFLECT(ForeignId, value)
} // namespace engine::reflect

namespace {

using namespace engine;
using reflect_test::TestCategory;
using reflect_test::TestRecord;

static_assert(reflect::ReflectedStruct<TestRecord>);
static_assert(reflect::ReflectedEnum<TestCategory>);
static_assert(reflect::info<TestRecord>().field_names[2] == "target");
// A variant with data satisfies both concepts, so a branch on ReflectedEnum alone takes it too;
// code that treats the two differently has to ask for ReflectedVariant.
static_assert(reflect::ReflectedVariant<reflect_test::TestCommand> &&
              reflect::ReflectedEnum<reflect_test::TestCommand>);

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
    // The requested type must be the field's own: double does not read a float, and the int
    // offered to label below is refused, so label still holds "changed" afterwards.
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
    // This compares addresses: the reference was taken before TestRecord was registered, so an
    // entry must stay where it is while the registry grows.
    ASSERT_EQ(category_info, &info);
    EXPECT_TRUE(category_info->set_variant(category->address(&record), "PlayerFootstep"));
    EXPECT_EQ(record.category, TestCategory::PlayerFootstep);
}

TEST(Reflection, variants_with_data_name_their_alternatives_and_reach_the_held_fields) {
    using reflect_test::TestCommand;
    TypeRegistry registry;
    const TypeInfo& info = registry.register_type<TestCommand>();
    EXPECT_EQ(info.name, "TestCommand");
    EXPECT_EQ(info.kind, TypeKind::Enum);
    EXPECT_EQ(info.variants, (std::vector<std::string_view>{"Stop", "Move", "Pickup", "Sit", "Fixed"}));
    // variant_fields runs parallel to variants, so the index of a name is also the index of its
    // field list.
    const auto names = [&](std::size_t variant) {
        std::vector<std::string_view> out;
        for (const FieldInfo& f : info.variant_fields[variant]) {
            out.push_back(f.name);
        }
        return out;
    };
    EXPECT_TRUE(names(0).empty()) << "unit variant";
    EXPECT_EQ(names(1), (std::vector<std::string_view>{"speed", "target"})) << "struct variant";
    EXPECT_EQ(names(2), (std::vector<std::string_view>{"0"})) << "newtype";
    EXPECT_EQ(info.variant_fields[2][0].type_hash, type_hash<Entity>());
    EXPECT_EQ(names(3), (std::vector<std::string_view>{"0"})) << "plain payload";
    EXPECT_EQ(info.variant_fields[3][0].type_hash, type_hash<reflect_test::TestCategory>());

    TestCommand command{reflect_test::TestMove{2.5F, Entity{4, 1}}};
    EXPECT_EQ(info.variant_name(&command), "Move");
    // These fields take the address of the whole command, not of its payload. That is how one of
    // them can notice that another alternative is held and answer null or false.
    const std::vector<FieldInfo>* fields = info.current_variant_fields(&command);
    ASSERT_EQ(fields, &info.variant_fields[1]);
    EXPECT_EQ(*(*fields)[0].get<float>(&command), 2.5F);
    EXPECT_TRUE((*fields)[1].set(&command, Entity{8, 3}));
    EXPECT_EQ(std::get<reflect_test::TestMove>(command.value).target, (Entity{8, 3}));
    // Fields of another variant are not there while this one is held.
    EXPECT_EQ(info.variant_fields[2][0].get<Entity>(&command), nullptr);
    EXPECT_FALSE(info.variant_fields[2][0].set(&command, Entity{1, 1}));

    EXPECT_TRUE(info.set_variant(&command, "Pickup"));
    EXPECT_EQ(command.value.index(), 2U);
    EXPECT_TRUE(info.variant_fields[2][0].set(&command, Entity{5, 2}));
    EXPECT_EQ(std::get<TestCommand::Pickup>(command.value).item, (Entity{5, 2}));
    EXPECT_TRUE(info.set_variant(&command, "Sit"));
    // Sit starts from a value-initialized enum, which is zero and therefore BackgroundMusic, the
    // first enumerator.
    EXPECT_EQ(*info.variant_fields[3][0].get<reflect_test::TestCategory>(&command),
              reflect_test::TestCategory::BackgroundMusic);
    // A refused switch must leave the held value alone: the command is still Sit on the next line.
    EXPECT_FALSE(info.set_variant(&command, "Fixed")) << "no default value to start from";
    EXPECT_EQ(info.variant_name(&command), "Sit");
    EXPECT_FALSE(info.write_variant(&command, 9));
}

TEST(Reflection, foreign_types_are_reflected_by_their_user) {
    TypeRegistry registry;
    const TypeInfo& info = registry.register_type<foreign_library::ForeignId>();
    EXPECT_EQ(info.name, "ForeignId");
    ASSERT_EQ(info.fields.size(), 1U);
    EXPECT_EQ(info.fields[0].name, "value");
}

TEST(Reflection, registration_order_and_component_access_marking_changed) {
    World world;
    register_type<TestCategory>(world);
    register_type<TestRecord>(world);
    register_type<float>(world);
    register_type<TestCategory>(world); // again: keeps its place
    // The free register_type keeps its entries in this resource of the world, indexed by first
    // registration, hence three entries after four calls.
    const TypeRegistry& registry = *world.resource<TypeRegistry>();
    ASSERT_EQ(registry.size(), 3U);
    EXPECT_EQ(registry[0].name, "TestCategory");
    EXPECT_EQ(registry[1].name, "TestRecord");
    EXPECT_EQ(registry[2].kind, TypeKind::Value);
    EXPECT_EQ(registry.find_by_name("TestRecord"), &registry[1]);

    const Entity e = world.spawn(TestRecord{});
    const TypeInfo& info = registry[1];
    auto changed = world.query<Data<Entity>, Changed<TestRecord>>();
    // The query built below takes the tick returned here, seen - 1, as its last run. The spawn
    // before it lies outside that window, so the single hit has to come from the write through
    // component_mut.
    const Tick seen = world.increment_change_tick() + 1;
    // The result is a bare pointer, and the field's set knows neither world nor entity, so the
    // component has to be marked changed when it is fetched here.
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
