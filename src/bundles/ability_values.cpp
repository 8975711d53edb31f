/*
 * Reads, sets and adds to character figures selected at run time by an `AbilityType`, which a
 * chain of range checks and switches maps to one component field. The public functions are thin:
 * the query forms forward the components they are given, and the exclusive forms first fetch them
 * from the world, so both run the same three internal functions. Reading draws on `AbilityValues`
 * for derived figures, while writing goes to the underlying components and uses `AbilityValues`
 * just for the health and mana caps. The three operations cover different sets of types, so a new
 * type has to be added to each one that should support it.
 */
#include "src/bundles/ability_values.hpp"

#include <algorithm>
#include <cstddef>
#include <limits>

#include "vosk-core/src/log.hpp"
#include "vosk-core/src/numeric.hpp"

namespace vosk_client {
namespace {

using vosk_data::AbilityType;
using namespace vosk_game_common;

// Applied by `add_value` after the addition: 4900 plus 200 is stored as 5000. Reading does not
// apply it.
constexpr std::uint32_t max_stamina = 5000;

spdlog::logger& log() {
    return vosk_core::logger("vosk_offline_client::bundles::ability_values");
}

// Keeps the low 32 bits and reads them as signed, so large values wrap instead of clamping:
// 4,294,967,301 gives 5, and 3,000,000,000 gives -1,294,967,296.
std::int32_t low_32(std::uint64_t value) noexcept {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
}

// The same sum answers a MaxHealth read and caps Health in `set_value` and `add_value`; change it
// here so that the displayed maximum and the cap stay equal.
std::int32_t current_max_health(const AbilityValues& values) noexcept {
    return vosk_core::wrapping_add(values.max_health, values.adjust.max_health);
}
std::int32_t current_max_mana(const AbilityValues& values) noexcept {
    return vosk_core::wrapping_add(values.max_mana, values.adjust.max_mana);
}

// adjust + (vehicle figure or personal figure), wrapping.
std::int32_t by_vehicle(const AbilityValues& values, std::int32_t adjust, std::int32_t vehicle,
                        std::int32_t personal) noexcept {
    // The adjustment counts in both states. With an adjustment of 10, a vehicle figure of 200 and
    // a personal figure of 50, the result is 210 while driving and 60 otherwise.
    return vosk_core::wrapping_add(adjust, values.is_driving ? vehicle : personal);
}

// A negative value's magnitude is subtracted, clamped at 0.
template <class U>
U add_unsigned(U field, std::int32_t value) noexcept {
    if (value >= 0) {
        // The value is known to be non-negative here, so the cast keeps it, and the sum stops at
        // the largest U instead of wrapping to a small number.
        return vosk_core::saturating_add(field, static_cast<U>(value));
    }
    // Widened before negating, because -2,147,483,648 has no positive counterpart in 32 signed
    // bits; its magnitude 2,147,483,648 does fit an unsigned 32-bit field. For a field of 3 and a
    // value of -5 the magnitude is 5 and the result 0.
    const auto magnitude = static_cast<U>(-static_cast<std::int64_t>(value));
    return vosk_core::saturating_sub(field, magnitude);
}

// Points into `stats`, so the result lives only as long as that object. It is null for other
// types, and callers test `is_basic_stat` first because they dereference without a check.
std::int32_t* basic_stat(BasicStats& stats, AbilityType type) noexcept {
    switch (type) {
    case AbilityType::Strength:
        return &stats.strength;
    case AbilityType::Dexterity:
        return &stats.dexterity;
    case AbilityType::Intelligence:
        return &stats.intelligence;
    case AbilityType::Concentration:
        return &stats.concentration;
    case AbilityType::Charm:
        return &stats.charm;
    case AbilityType::Sense:
        return &stats.sense;
    default:
        return nullptr;
    }
}

// Relies on the enumerators from Strength to Sense being consecutive and being exactly the six
// that `basic_stat` handles. A type added between them without a case there would pass this test
// and yield a null pointer that the writers dereference.
bool is_basic_stat(AbilityType type) noexcept {
    return type >= AbilityType::Strength && type <= AbilityType::Sense;
}

// Relies on the ten union point enumerators being consecutive. The result runs from 0 to 9
// (UnionPoint3 gives 2) and indexes `UnionMembership::points` directly, without a further bounds
// check.
std::optional<std::size_t> union_point_index(AbilityType type) noexcept {
    if (type >= AbilityType::UnionPoint1 && type <= AbilityType::UnionPoint10) {
        return static_cast<std::size_t>(type) - static_cast<std::size_t>(AbilityType::UnionPoint1);
    }
    return std::nullopt;
}

// Limits from above only: with a cap of 100, 120 becomes 100 and -5 stays -5. Without a cap the
// value passes unchanged.
std::int32_t capped(std::int32_t value, std::optional<std::int32_t> cap) noexcept {
    return cap ? std::min(value, *cap) : value;
}

// Writes through `field` (marking it changed) when the entity has the component.
template <class T, class F>
bool write(AbilityWrite<T>& field, F&& fn) {
    if (field) {
        fn(*field);
    }
    // Says that the type is handled, not that something was stored, so a caller cannot detect a
    // missing component from it.
    return true;
}

// The value of a type the ability values hold, or none for any other type.
std::optional<std::int32_t> ability_value_of(AbilityType type, const AbilityValues& av) {
    switch (type) {
    // The six basic stats are read from the ability values, whereas `set_value` and `add_value`
    // write them to `BasicStats`. A written stat therefore shows up here only once the ability
    // values themselves have been updated.
    case AbilityType::Strength:
        return av.strength;
    case AbilityType::Dexterity:
        return av.dexterity;
    case AbilityType::Intelligence:
        return av.intelligence;
    case AbilityType::Concentration:
        return av.concentration;
    case AbilityType::Charm:
        return av.charm;
    case AbilityType::Sense:
        return av.sense;
    case AbilityType::Attack:
        return by_vehicle(av, av.adjust.attack_power, av.vehicle_attack_power, av.attack_power);
    case AbilityType::Defence:
        return by_vehicle(av, av.adjust.defence, av.vehicle_defence, av.defence);
    case AbilityType::Hit:
        return by_vehicle(av, av.adjust.hit, av.vehicle_hit, av.hit);
    case AbilityType::Resistance:
        // Has no vehicle figure, so driving makes no difference to it.
        return vosk_core::wrapping_add(av.adjust.resistance, av.resistance);
    case AbilityType::Avoid:
        return by_vehicle(av, av.adjust.avoid, av.vehicle_avoid, av.avoid);
    case AbilityType::AttackSpeed:
        return by_vehicle(av, av.adjust.attack_speed, av.vehicle_attack_speed, av.attack_speed);
    case AbilityType::Critical:
        return by_vehicle(av, av.adjust.critical, av.vehicle_critical, av.critical);
    case AbilityType::MaxHealth:
        return current_max_health(av);
    case AbilityType::MaxMana:
        return current_max_mana(av);
    default:
        // Not an error: it tells `get_value` to look among the types backed by other components.
        return std::nullopt;
    }
}

// Looks in three places in turn: union points, ability values, then the remaining components. An
// empty result means either that the component is absent, which is silent, or that the type is not
// handled, which is logged.
std::optional<std::int32_t> get_value(AbilityType type, const AbilityValues& av, const CharacterInfo* info,
                                      const ExperiencePoints* xp, const HealthPoints* hp, const Inventory* inventory,
                                      const Level* level, const ManaPoints* mp, const MoveSpeed* speed,
                                      const SkillPoints* skill_points, const Stamina* stamina,
                                      const StatPoints* stat_points, const Team* team,
                                      const UnionMembership* union_membership) {
    // Puts the null check in one place, so the readers below can take their component by
    // reference. Whatever a reader returns is converted to a signed 32-bit value.
    const auto from = [](const auto* component, auto&& read) -> std::optional<std::int32_t> {
        if (component == nullptr) {
            return std::nullopt;
        }
        return static_cast<std::int32_t>(read(*component));
    };
    if (const auto index = union_point_index(type)) {
        return from(union_membership, [&](const UnionMembership& u) { return low_32(u.points[*index]); });
    }
    // Has to come before the switch, whose default would otherwise log a warning for types such as
    // Attack or MaxHealth.
    if (const auto value = ability_value_of(type, av)) {
        return value;
    }
    switch (type) {
    case AbilityType::Gender:
        // The 0 and 1 used here match what `set_value` accepts, so a gender that is read can be
        // set back unchanged.
        return from(info, [](const CharacterInfo& c) { return c.gender == CharacterGender::Male ? 0 : 1; });
    case AbilityType::Birthstone:
        return from(info, [](const CharacterInfo& c) { return c.birth_stone; });
    case AbilityType::Job:
        return from(info, [](const CharacterInfo& c) { return c.job; });
    case AbilityType::Union:
        // Having no union reads as 0, and `set_value` turns 0 back into no union.
        return from(union_membership, [](const UnionMembership& u) { return low_32(u.current_union.value_or(0)); });
    case AbilityType::Rank:
        return from(info, [](const CharacterInfo& c) { return c.rank; });
    case AbilityType::Fame:
        return from(info, [](const CharacterInfo& c) { return c.fame; });
    case AbilityType::Face:
        return from(info, [](const CharacterInfo& c) { return c.face; });
    case AbilityType::Hair:
        return from(info, [](const CharacterInfo& c) { return c.hair; });
    case AbilityType::Health:
        return from(hp, [](const HealthPoints& h) { return h.hp; });
    case AbilityType::Mana:
        return from(mp, [](const ManaPoints& m) { return m.mp; });
    case AbilityType::Speed:
        // Clamped to the signed 32-bit range, unlike the counters below, which keep their low 32
        // bits.
        return from(speed, [](const MoveSpeed& s) { return vosk_core::saturating_cast<std::int32_t>(s.speed); });
    case AbilityType::Experience:
        return from(xp, [](const ExperiencePoints& x) { return low_32(x.xp); });
    case AbilityType::Level:
        return from(level, [](const Level& l) { return low_32(l.level); });
    case AbilityType::BonusPoint:
        return from(stat_points, [](const StatPoints& s) { return low_32(s.points); });
    case AbilityType::TeamNumber:
        return from(team, [](const Team& t) { return low_32(t.id); });
    case AbilityType::Skillpoint:
        return from(skill_points, [](const SkillPoints& s) { return low_32(s.points); });
    case AbilityType::Money:
        // Money is held in 64 bits, so a large sum does not read back whole: 5,000,000,000 gives
        // 705,032,704. Do not use this result to decide what the player can afford.
        return from(inventory, [](const Inventory& i) { return low_32(static_cast<std::uint64_t>(i.money.value)); });
    case AbilityType::Race:
        // The fraction is dropped, so races 2 and 3 both read as 1.
        return from(info, [](const CharacterInfo& c) { return c.race / 2; });
    case AbilityType::FameG:
        return from(info, [](const CharacterInfo& c) { return c.fame_g; });
    case AbilityType::FameB:
        return from(info, [](const CharacterInfo& c) { return c.fame_b; });
    case AbilityType::Stamina:
        return from(stamina, [](const Stamina& s) { return low_32(s.stamina); });
    default:
        log().warn("ability_values_get_value unimplemented for ability type {}", type);
        return std::nullopt;
    }
}

// `ability_values` null: health and mana are stored uncapped.
bool set_value(AbilityType type, std::int32_t value, const AbilityValues* av, AbilityWrite<BasicStats>& basic_stats,
               AbilityWrite<CharacterInfo>& info, AbilityWrite<HealthPoints>& hp, AbilityWrite<ManaPoints>& mp,
               AbilityWrite<ExperiencePoints>& xp, AbilityWrite<Level>& level, AbilityWrite<Team>& team,
               AbilityWrite<UnionMembership>& union_membership) {
    // This test is what makes the dereference of `basic_stat` valid. The value is stored as given,
    // with no lower or upper limit.
    if (is_basic_stat(type)) {
        return write(basic_stats, [&](BasicStats& s) { *basic_stat(s, type) = value; });
    }
    if (const auto index = union_point_index(type)) {
        // A negative value wraps, so -1 is stored as 4,294,967,295, which `get_value` reads back
        // as -1.
        return write(union_membership,
                     [&](UnionMembership& u) { u.points[*index] = static_cast<std::uint32_t>(value); });
    }
    switch (type) {
    case AbilityType::Gender:
        // Any value other than 0 selects Female, not just 1.
        return write(
            info, [&](CharacterInfo& c) { c.gender = value == 0 ? CharacterGender::Male : CharacterGender::Female; });
    case AbilityType::Job:
        // Keeps the low 16 bits: 65,537 is stored as job 1.
        return write(info, [&](CharacterInfo& c) { c.job = static_cast<std::uint16_t>(value); });
    case AbilityType::Union:
        return write(union_membership, [&](UnionMembership& u) {
            u.current_union =
                value == 0 ? std::nullopt
                           : std::optional<std::size_t>(static_cast<std::size_t>(static_cast<std::int64_t>(value)));
        });
    case AbilityType::Face:
        // Keeps the low 8 bits, here and for Hair: 256 is stored as 0.
        return write(info, [&](CharacterInfo& c) { c.face = static_cast<std::uint8_t>(value); });
    case AbilityType::Hair:
        return write(info, [&](CharacterInfo& c) { c.hair = static_cast<std::uint8_t>(value); });
    case AbilityType::Health:
        return write(hp, [&](HealthPoints& h) {
            // Just the maximum is enforced; a negative value is stored as it is.
            h.hp = capped(value, av != nullptr ? std::optional(current_max_health(*av)) : std::nullopt);
        });
    case AbilityType::Mana:
        return write(mp, [&](ManaPoints& m) {
            m.mp = capped(value, av != nullptr ? std::optional(current_max_mana(*av)) : std::nullopt);
        });
    case AbilityType::Experience:
        // Sign-extended to 64 bits: -1 becomes the largest unsigned value, not 0, and reads back
        // as -1.
        return write(xp,
                     [&](ExperiencePoints& x) { x.xp = static_cast<std::uint64_t>(static_cast<std::int64_t>(value)); });
    case AbilityType::Level:
        return write(level, [&](Level& l) { l.level = static_cast<std::uint32_t>(value); });
    case AbilityType::TeamNumber:
        return write(team, [&](Team& t) { t.id = static_cast<std::uint32_t>(value); });
    default:
        // Money, Stamina, BonusPoint and Skillpoint end up here too: they can be read and added
        // to, but not set.
        log().warn("ability_values_set_value unimplemented for ability type {}", type);
        return false;
    }
}

// Grows the money by a positive value only when the whole value fits; a negative value always
// applies, clamped at the 64-bit lower limit.
void add_money(Money& money, std::int32_t value) noexcept {
    const std::int64_t added = vosk_core::saturating_add(money.value, static_cast<std::int64_t>(value));
    // A saturated sum grew by less than was asked. With the balance 50 below the 64-bit maximum
    // and a value of 100, the growth is 50, so the balance is left alone instead of being partly
    // credited.
    if (value > 0 && added - money.value < value) {
        return;
    }
    money.value = added;
}

bool add_value(AbilityType type, std::int32_t value, const AbilityValues* av, AbilityWrite<BasicStats>& basic_stats,
               AbilityWrite<ExperiencePoints>& xp, AbilityWrite<HealthPoints>& hp, AbilityWrite<Inventory>& inventory,
               AbilityWrite<Level>& level, AbilityWrite<ManaPoints>& mp, AbilityWrite<SkillPoints>& skill_points,
               AbilityWrite<Stamina>& stamina, AbilityWrite<StatPoints>& stat_points,
               AbilityWrite<UnionMembership>& union_membership) {
    if (is_basic_stat(type)) {
        return write(basic_stats, [&](BasicStats& s) {
            std::int32_t& field = *basic_stat(s, type);
            // Stops at the signed 32-bit limits: 2,147,483,640 plus 10 gives 2,147,483,647. A
            // negative amount can take the stat below 0.
            field = vosk_core::saturating_add(field, value);
        });
    }
    if (const auto index = union_point_index(type)) {
        // Unlike setting, adding does not wrap: 3 points plus -5 leaves 0.
        return write(union_membership,
                     [&](UnionMembership& u) { u.points[*index] = add_unsigned(u.points[*index], value); });
    }
    switch (type) {
    case AbilityType::Health:
        return write(hp, [&](HealthPoints& h) {
            // Saturates first, so the sum cannot wrap past the cap, then caps: 90 plus 30 with a
            // maximum of 100 gives 100. There is no floor, so 10 plus -30 gives -20. Health
            // already above the maximum is brought down to it even by adding 0.
            h.hp = capped(vosk_core::saturating_add(h.hp, value),
                          av != nullptr ? std::optional(current_max_health(*av)) : std::nullopt);
        });
    case AbilityType::Mana:
        return write(mp, [&](ManaPoints& m) {
            m.mp = capped(vosk_core::saturating_add(m.mp, value),
                          av != nullptr ? std::optional(current_max_mana(*av)) : std::nullopt);
        });
    case AbilityType::Experience:
        return write(xp, [&](ExperiencePoints& x) { x.xp = add_unsigned(x.xp, value); });
    case AbilityType::Level:
        return write(level, [&](Level& l) { l.level = add_unsigned(l.level, value); });
    case AbilityType::BonusPoint:
        return write(stat_points, [&](StatPoints& s) { s.points = add_unsigned(s.points, value); });
    case AbilityType::Skillpoint:
        return write(skill_points, [&](SkillPoints& s) { s.points = add_unsigned(s.points, value); });
    case AbilityType::Money:
        // Still answers true and marks the inventory changed when `add_money` declines the amount,
        // so success has to be judged from the balance.
        return write(inventory, [&](Inventory& i) { add_money(i.money, value); });
    case AbilityType::Stamina:
        // The minimum is taken last, so stored stamina above the limit is lowered to it by any add
        // that leaves it above, including an add of 0.
        return write(stamina, [&](Stamina& s) { s.stamina = std::min(add_unsigned(s.stamina, value), max_stamina); });
    default:
        // Gender, Job, Union, Face, Hair and TeamNumber can be set but not added to, so they are
        // refused here.
        log().warn("ability_values_add_value unimplemented for ability type {}", type);
        return false;
    }
}

// The entity's component for writing through (marks at the world's current tick); empty when absent.
template <class T>
AbilityWrite<T> fetch(engine::World& world, engine::Entity entity) {
    return world.get_tracked<T>(entity, world.change_tick(), world.change_tick());
}

} // namespace

std::optional<std::int32_t> ability_values_get_value(
    AbilityType ability_type, const AbilityValues& ability_values, const CharacterInfo* character_info,
    const ExperiencePoints* experience_points, const HealthPoints* health_points, const Inventory* inventory,
    const Level* level, const ManaPoints* mana_points, const MoveSpeed* move_speed, const SkillPoints* skill_points,
    const Stamina* stamina, const StatPoints* stat_points, const Team* team, const UnionMembership* union_membership) {
    return get_value(ability_type, ability_values, character_info, experience_points, health_points, inventory, level,
                     mana_points, move_speed, skill_points, stamina, stat_points, team, union_membership);
}

bool ability_values_set_value(AbilityType ability_type, std::int32_t value, const AbilityValues& ability_values,
                              AbilityWrite<BasicStats>& basic_stats, AbilityWrite<CharacterInfo>& character_info,
                              AbilityWrite<HealthPoints>& health_points, AbilityWrite<ManaPoints>& mana_points,
                              AbilityWrite<ExperiencePoints>& experience_points, AbilityWrite<Level>& level,
                              AbilityWrite<Team>& team, AbilityWrite<UnionMembership>& union_membership) {
    // The reference becomes a non-null pointer, so health and mana are capped in this form; a null
    // one can come only from the exclusive forms.
    return set_value(ability_type, value, &ability_values, basic_stats, character_info, health_points, mana_points,
                     experience_points, level, team, union_membership);
}

bool ability_values_add_value(AbilityType ability_type, std::int32_t value, const AbilityValues& ability_values,
                              AbilityWrite<BasicStats>& basic_stats, AbilityWrite<ExperiencePoints>& experience_points,
                              AbilityWrite<HealthPoints>& health_points, AbilityWrite<Inventory>& inventory,
                              AbilityWrite<Level>& level, AbilityWrite<ManaPoints>& mana_points,
                              AbilityWrite<SkillPoints>& skill_points, AbilityWrite<Stamina>& stamina,
                              AbilityWrite<StatPoints>& stat_points, AbilityWrite<UnionMembership>& union_membership) {
    return add_value(ability_type, value, &ability_values, basic_stats, experience_points, health_points, inventory,
                     level, mana_points, skill_points, stamina, stat_points, union_membership);
}

bool ability_values_set_value_exclusive(AbilityType ability_type, std::int32_t value, engine::World& world,
                                        engine::Entity entity) {
    // Everything `set_value` might need is fetched before the type is examined. Only the handle
    // that matches the type is written through, so the other components are not marked changed.
    auto basic_stats = fetch<BasicStats>(world, entity);
    auto character_info = fetch<CharacterInfo>(world, entity);
    auto health_points = fetch<HealthPoints>(world, entity);
    auto mana_points = fetch<ManaPoints>(world, entity);
    auto experience_points = fetch<ExperiencePoints>(world, entity);
    auto level = fetch<Level>(world, entity);
    auto team = fetch<Team>(world, entity);
    auto union_membership = fetch<UnionMembership>(world, entity);
    // The ability values are looked up as a plain pointer that may be null, in which case a set of
    // health or mana goes in uncapped.
    return set_value(ability_type, value, world.get<AbilityValues>(entity), basic_stats, character_info, health_points,
                     mana_points, experience_points, level, team, union_membership);
}

// Fetches a different group of components from the set form, matching what `add_value` can change.
// For an entity with 90 health and no ability values, adding 30 stores 120, since there is no
// maximum to apply.
bool ability_values_add_value_exclusive(AbilityType ability_type, std::int32_t value, engine::World& world,
                                        engine::Entity entity) {
    auto basic_stats = fetch<BasicStats>(world, entity);
    auto experience_points = fetch<ExperiencePoints>(world, entity);
    auto health_points = fetch<HealthPoints>(world, entity);
    auto inventory = fetch<Inventory>(world, entity);
    auto level = fetch<Level>(world, entity);
    auto mana_points = fetch<ManaPoints>(world, entity);
    auto skill_points = fetch<SkillPoints>(world, entity);
    auto stamina = fetch<Stamina>(world, entity);
    auto stat_points = fetch<StatPoints>(world, entity);
    auto union_membership = fetch<UnionMembership>(world, entity);
    return add_value(ability_type, value, world.get<AbilityValues>(entity), basic_stats, experience_points,
                     health_points, inventory, level, mana_points, skill_points, stamina, stat_points,
                     union_membership);
}

} // namespace vosk_client
