/*
 * Tests reading, setting and adding to a character's figures through an ability type that selects
 * the component and field. Reading takes the components as pointers and gives an empty result when
 * the needed one is absent; the writing forms find them in an ECS world or get them from a query.
 * The tests pin down the number rules, which differ from field to field: truncation, wrapping,
 * caps and saturation. They also fix what the returned bool of a write means, namely that the type
 * is handled and not that something was stored, and which components count as changed afterwards.
 */
#include "src/bundles/ability_values.hpp"

#include <cstdint>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "engine/ecs/query.hpp"
#include "vosk-core/src/log.hpp"

namespace vosk_client {
namespace {

using vosk_data::AbilityType;
using namespace vosk_game_common;

// Every component an accessor reads, with distinct values.
struct Character {
    AbilityValues values;
    CharacterInfo info;
    // Larger than 32 bits on purpose: the getter returns the low half, so 0x1'0000'0005 reads as
    // 5. The money below works the same way and reads as 0x10.
    ExperiencePoints xp{0x1'0000'0005};
    HealthPoints hp{150};
    Inventory inventory;
    Level level{42};
    ManaPoints mp{60};
    MoveSpeed speed{425.9f};
    SkillPoints skill_points{7};
    Stamina stamina{4000};
    StatPoints stat_points{11};
    Team team{2};
    UnionMembership union_membership;

    // Base and adjustment figures are both nonzero, so a getter that left one out would show:
    // maximum health is 3000 + 200 = 3200 and maximum mana 900 - 100 = 800.
    Character() {
        values.strength = 31;
        values.sense = 17;
        values.max_health = 3000;
        values.adjust.max_health = 200;
        values.max_mana = 900;
        values.adjust.max_mana = -100;
        values.attack_power = 80;
        values.vehicle_attack_power = 50;
        values.adjust.attack_power = 10;
        values.resistance = 12;
        values.adjust.resistance = 3;
        info.gender = CharacterGender::Female;
        info.race = 3;
        info.job = 111;
        info.face = 4;
        info.fame_g = 9;
        inventory.money.value = 0x1'0000'0010;
        union_membership.current_union = 3;
        // The array counts from 0 and the ability types from 1, so this is the value of
        // UnionPoint10.
        union_membership.points[9] = 77;
    }

    // Passes a pointer for each component, so an empty result from here is due to the type and not
    // to a missing component.
    std::optional<std::int32_t> get(AbilityType type) const {
        return ability_values_get_value(type, values, &info, &xp, &hp, &inventory, &level, &mp, &speed, &skill_points,
                                        &stamina, &stat_points, &team, &union_membership);
    }
};

TEST(AbilityValuesGet, reads_the_field_each_type_names) {
    const Character c;
    // Several expected values are not plain copies. Attack is 80 + 10, resistance 12 + 3, speed
    // drops the fraction of 425.9, and the stored race 3 is reported as 1.
    const struct {
        AbilityType type;
        std::int32_t expected;
    } cases[] = {
        {AbilityType::Gender, 1},      {AbilityType::Job, 111},         {AbilityType::Union, 3},
        {AbilityType::Face, 4},        {AbilityType::Strength, 31},     {AbilityType::Sense, 17},
        {AbilityType::Health, 150},    {AbilityType::Mana, 60},         {AbilityType::Attack, 90},
        {AbilityType::Resistance, 15}, {AbilityType::Speed, 425},       {AbilityType::Experience, 5},
        {AbilityType::Level, 42},      {AbilityType::BonusPoint, 11},   {AbilityType::TeamNumber, 2},
        {AbilityType::Skillpoint, 7},  {AbilityType::MaxHealth, 3200},  {AbilityType::MaxMana, 800},
        {AbilityType::Money, 0x10},    {AbilityType::Race, 1},          {AbilityType::FameG, 9},
        {AbilityType::Stamina, 4000},  {AbilityType::UnionPoint10, 77},
    };
    for (const auto& [type, expected] : cases) {
        EXPECT_EQ(c.get(type), expected) << vosk_data::enum_name(type);
    }
}

TEST(AbilityValuesGet, vehicle_figures_apply_while_driving) {
    Character c;
    EXPECT_EQ(c.get(AbilityType::Attack), 90);
    // Driving replaces the base of 80 with the vehicle's 50, while the adjustment of 10 still
    // applies: 60.
    c.values.is_driving = true;
    EXPECT_EQ(c.get(AbilityType::Attack), 60);
    // Sums wrap in 32 bits.
    c.values.vehicle_attack_power = std::numeric_limits<std::int32_t>::max();
    // The adjustment adds 10 to the maximum: the first step wraps to the minimum and the other
    // nine give minimum + 9.
    EXPECT_EQ(c.get(AbilityType::Attack), std::numeric_limits<std::int32_t>::min() + 9);
}

TEST(AbilityValuesGet, speed_truncates_clamps_and_reads_nan_as_zero) {
    Character c;
    // In C++ a plain cast of NaN or 1e20 to a 32-bit integer is undefined, so these results need
    // explicit handling. Truncation goes toward zero: -3.7 becomes -3, not -4.
    for (const auto& [speed, expected] :
         {std::pair{-3.7f, -3}, std::pair{1e20f, std::numeric_limits<std::int32_t>::max()},
          std::pair{std::numeric_limits<float>::quiet_NaN(), 0}}) {
        c.speed.speed = speed;
        EXPECT_EQ(c.get(AbilityType::Speed), expected) << speed;
    }
}

TEST(AbilityValuesGet, missing_component_is_silent_and_unhandled_type_warns) {
    // Has to exist before the calls below, or their log lines would not be captured.
    vosk_core::LogCapture logs;
    const AbilityValues values;
    // Health is a handled type, but its component pointer is null: the result is empty and nothing
    // is logged.
    EXPECT_FALSE(ability_values_get_value(AbilityType::Health, values, nullptr, nullptr, nullptr, nullptr, nullptr,
                                          nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(logs.lines().size(), 0U);

    const Character c;
    for (const AbilityType type : {AbilityType::Weight, AbilityType::PassiveDropRate, AbilityType::GuildNumber,
                                   AbilityType::PassiveImmunity, AbilityType::Immunity}) {
        EXPECT_FALSE(c.get(type));
    }
    // The count matches part of a line: the full text finds one warning, and the shared beginning
    // finds five, one for each type in the loop.
    EXPECT_EQ(
        logs.count("ability_values_get_value unimplemented for ability type PassiveDropRate", spdlog::level::warn), 1U);
    EXPECT_EQ(logs.count("ability_values_get_value unimplemented"), 5U);
}

// An entity with every component of `Character`.
engine::Entity spawn(engine::World& world, const Character& c) {
    // BasicStats is not part of `Character`. It is added here because setting or adding to a stat
    // such as strength writes to it.
    return world.spawn(c.values, BasicStats{}, c.info, c.xp, c.hp, c.inventory, c.level, c.mp, c.speed, c.skill_points,
                       c.stamina, c.stat_points, c.team, c.union_membership);
}

TEST(AbilityValuesSet, writes_base_stats_identity_and_capped_points) {
    engine::World world;
    const engine::Entity e = spawn(world, Character{});
    const auto set = [&](AbilityType type, std::int32_t value) {
        return ability_values_set_value_exclusive(type, value, world, e);
    };
    EXPECT_TRUE(set(AbilityType::Strength, 55));
    EXPECT_EQ(world.get<BasicStats>(e)->strength, 55);
    EXPECT_EQ(world.get<AbilityValues>(e)->strength, 31) << "set changes the base, not the derived stat";
    // Capped at the adjusted maximum, 3000 + 200. The mana of 500 below stays under its cap of 800
    // and is stored as given.
    EXPECT_TRUE(set(AbilityType::Health, 5000));
    EXPECT_EQ(world.get<HealthPoints>(e)->hp, 3200);
    EXPECT_TRUE(set(AbilityType::Mana, 500));
    EXPECT_EQ(world.get<ManaPoints>(e)->mp, 500);
    EXPECT_TRUE(set(AbilityType::Gender, 0));
    EXPECT_EQ(world.get<CharacterInfo>(e)->gender, CharacterGender::Male);
    // The job keeps the low 16 bits, so 0x12345 becomes 0x2345; clamping would have given 0xFFFF.
    EXPECT_TRUE(set(AbilityType::Job, 0x12345));
    EXPECT_EQ(world.get<CharacterInfo>(e)->job, 0x2345);
    EXPECT_TRUE(set(AbilityType::Hair, 0x1FF));
    EXPECT_EQ(world.get<CharacterInfo>(e)->hair, 0xFF);
    // The -1 is widened to 64 bits with its sign before it turns unsigned, so all 64 bits are set
    // and not just the low 32.
    EXPECT_TRUE(set(AbilityType::Experience, -1));
    EXPECT_EQ(world.get<ExperiencePoints>(e)->xp, std::numeric_limits<std::uint64_t>::max());
    // Setting wraps a negative level to a huge unsigned one, whereas adding, tested further down,
    // stops at 0.
    EXPECT_TRUE(set(AbilityType::Level, -2));
    EXPECT_EQ(world.get<Level>(e)->level, 0xFFFF'FFFEU);
    EXPECT_TRUE(set(AbilityType::TeamNumber, 100));
    EXPECT_EQ(world.get<Team>(e)->id, 100U);
    EXPECT_TRUE(set(AbilityType::UnionPoint1, 9));
    EXPECT_EQ(world.get<UnionMembership>(e)->points[0], 9U);

    // Zero stands for no union: the optional is cleared instead of holding 0, and the getter turns
    // the empty optional back into 0.
    EXPECT_TRUE(set(AbilityType::Union, 0));
    EXPECT_FALSE(world.get<UnionMembership>(e)->current_union);
    const AbilityValues none;
    EXPECT_EQ(ability_values_get_value(AbilityType::Union, none, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                       nullptr, nullptr, nullptr, nullptr, nullptr, world.get<UnionMembership>(e)),
              0);
    EXPECT_TRUE(set(AbilityType::Union, 5));
    EXPECT_EQ(world.get<UnionMembership>(e)->current_union, 5U);
}

TEST(AbilityValuesAdd, clamps_each_field_by_its_rule) {
    engine::World world;
    Character c;
    // The starting values lie close to their limits, so that a single small add crosses them.
    c.hp.hp = 50;
    c.stamina.stamina = 4950;
    c.level.level = 3;
    c.skill_points.points = 4294967290U;
    const engine::Entity e = spawn(world, c);
    const auto add = [&](AbilityType type, std::int32_t value) {
        EXPECT_TRUE(ability_values_add_value_exclusive(type, value, world, e)) << vosk_data::enum_name(type);
    };
    add(AbilityType::Health, -100);
    EXPECT_EQ(world.get<HealthPoints>(e)->hp, -50) << "no lower clamp";
    // -50 + 10000 = 9950, which the adjusted maximum cuts to 3200.
    add(AbilityType::Health, 10000);
    EXPECT_EQ(world.get<HealthPoints>(e)->hp, 3200);
    add(AbilityType::Stamina, 100);
    EXPECT_EQ(world.get<Stamina>(e)->stamina, 5000U);
    // 5000 - 4997 leaves 3, and taking 10 more stops at 0 instead of wrapping the unsigned value.
    add(AbilityType::Stamina, -4997);
    add(AbilityType::Stamina, -10);
    EXPECT_EQ(world.get<Stamina>(e)->stamina, 0U);
    add(AbilityType::Level, -5);
    EXPECT_EQ(world.get<Level>(e)->level, 0U);
    // 4294967290 + 10 would be 4294967300, beyond 32 bits, so the points stay at the largest value
    // that fits.
    add(AbilityType::Skillpoint, 10);
    EXPECT_EQ(world.get<SkillPoints>(e)->points, 4294967295U);
    add(AbilityType::BonusPoint, -1);
    EXPECT_EQ(world.get<StatPoints>(e)->points, 10U);
    // The sum is done in 64 bits: 0x1'0000'0005 - 6 borrows from the upper half and leaves
    // 0xFFFF'FFFF.
    add(AbilityType::Experience, -6);
    EXPECT_EQ(world.get<ExperiencePoints>(e)->xp, 0x0'FFFF'FFFFU);
    // Going below the 32-bit minimum stays at the minimum, unlike the attack sum, which wraps.
    add(AbilityType::Dexterity, std::numeric_limits<std::int32_t>::min());
    add(AbilityType::Dexterity, -1);
    EXPECT_EQ(world.get<BasicStats>(e)->dexterity, std::numeric_limits<std::int32_t>::min());
    add(AbilityType::UnionPoint3, -1);
    EXPECT_EQ(world.get<UnionMembership>(e)->points[2], 0U);
}

TEST(AbilityValuesAdd, money_refuses_a_gain_that_does_not_fit_but_always_applies_a_loss) {
    engine::World world;
    const engine::Entity e = world.spawn(Inventory{});
    const auto money = [&]() { return world.get<Inventory>(e)->money.value; };
    const std::int64_t max = std::numeric_limits<std::int64_t>::max();
    // Leaves room for 500 more. A gain of 1000 is refused as a whole, not cut down to fit, and the
    // call still returns true; a gain of exactly 500 is accepted.
    world.get_mut<Inventory>(e)->money.value = max - 500;
    EXPECT_TRUE(ability_values_add_value_exclusive(AbilityType::Money, 1000, world, e));
    EXPECT_EQ(money(), max - 500);
    EXPECT_TRUE(ability_values_add_value_exclusive(AbilityType::Money, 500, world, e));
    EXPECT_EQ(money(), max);
    world.get_mut<Inventory>(e)->money.value = 200;
    // A loss may exceed what is owned: 200 - 1000 leaves a debt of 800.
    EXPECT_TRUE(ability_values_add_value_exclusive(AbilityType::Money, -1000, world, e));
    EXPECT_EQ(money(), -800);
    world.get_mut<Inventory>(e)->money.value = std::numeric_limits<std::int64_t>::min() + 5;
    // The balance is 5 above the minimum, so a loss of 10 is applied as far as it goes and stops
    // there.
    EXPECT_TRUE(ability_values_add_value_exclusive(AbilityType::Money, -10, world, e));
    EXPECT_EQ(money(), std::numeric_limits<std::int64_t>::min());
}

TEST(AbilityValuesExclusive, refusals_missing_components_and_uncapped_points) {
    vosk_core::LogCapture logs;
    engine::World world;
    const engine::Entity bare = world.spawn(HealthPoints{100}, ManaPoints{5});
    EXPECT_FALSE(ability_values_set_value_exclusive(AbilityType::Birthstone, 1, world, bare));
    EXPECT_EQ(logs.count("ability_values_set_value unimplemented for ability type Birthstone", spdlog::level::warn),
              1U);
    // A team number can be set, as an earlier test does, but adding to it is not handled.
    EXPECT_FALSE(ability_values_add_value_exclusive(AbilityType::TeamNumber, 1, world, bare));
    EXPECT_EQ(logs.count("ability_values_add_value unimplemented for ability type TeamNumber", spdlog::level::warn),
              1U);

    // True although the entity has no CharacterInfo: the type is handled, and the absent component
    // is not created. A caller cannot learn from the result whether anything was written.
    EXPECT_TRUE(ability_values_set_value_exclusive(AbilityType::Face, 9, world, bare));
    EXPECT_FALSE(world.has<CharacterInfo>(bare));
    // Without AbilityValues there is no cap.
    EXPECT_TRUE(ability_values_add_value_exclusive(AbilityType::Health, 1'000'000, world, bare));
    EXPECT_EQ(world.get<HealthPoints>(bare)->hp, 1'000'100);
    EXPECT_TRUE(ability_values_set_value_exclusive(AbilityType::Mana, 70'000, world, bare));
    EXPECT_EQ(world.get<ManaPoints>(bare)->mp, 70'000);

    const engine::Entity stale = bare;
    world.despawn(bare);
    // A despawned entity gives the same result as one that lacks the component.
    EXPECT_TRUE(ability_values_set_value_exclusive(AbilityType::Level, 3, world, stale));
}

TEST(AbilityValuesWrites, mark_only_the_written_component_changed_even_when_equal) {
    engine::World world;
    const engine::Entity e = spawn(world, Character{});
    // The spawn lies before this tick, so adding the components does not count as a change. Both
    // halves of the test measure from here.
    const engine::Tick before = world.increment_change_tick();
    // The tag carries the component type as an ordinary argument, which spares the caller the
    // awkward syntax for naming a lambda's template argument.
    const auto changed = [&](auto tag) {
        using T = typename decltype(tag)::type;
        return world.get_tracked<T>(e, before, before).is_changed();
    };
    ASSERT_TRUE(ability_values_set_value_exclusive(AbilityType::Face, 4, world, e)); // the stored value
    EXPECT_TRUE(changed(std::type_identity<CharacterInfo>{}));
    EXPECT_FALSE(changed(std::type_identity<HealthPoints>{}));
    EXPECT_FALSE(changed(std::type_identity<BasicStats>{}));

    // The query forms: a system's Tracked components, marked at the system's tick.
    auto query =
        world.query<engine::Data<const AbilityValues&, engine::Opt<BasicStats&>, engine::Opt<ExperiencePoints&>,
                                 engine::Opt<HealthPoints&>, engine::Opt<Inventory&>, engine::Opt<Level&>,
                                 engine::Opt<ManaPoints&>, engine::Opt<SkillPoints&>, engine::Opt<Stamina&>,
                                 engine::Opt<StatPoints&>, engine::Opt<UnionMembership&>>>();
    // Must stay in scope while the names below are used, since they refer into it.
    auto item = query.get(e);
    ASSERT_TRUE(item);
    // The names bind by position, so their order has to follow the type list of the query above.
    auto& [values, basic_stats, xp, hp, inventory, level, mp, skill_points, stamina, stat_points, membership] = *item;
    // Adding 0 leaves the mana at 60, yet the component is marked as changed. Stamina is handed to
    // the same call and stays unmarked, so passing a mutable component does not mark it by itself.
    ASSERT_TRUE(ability_values_add_value(AbilityType::Mana, 0, values, basic_stats, xp, hp, inventory, level, mp,
                                         skill_points, stamina, stat_points, membership));
    EXPECT_EQ(world.get<ManaPoints>(e)->mp, 60);
    EXPECT_TRUE(changed(std::type_identity<ManaPoints>{}));
    EXPECT_FALSE(changed(std::type_identity<Stamina>{}));
}

} // namespace
} // namespace vosk_client
