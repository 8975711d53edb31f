/*
 * Checks what using a consumable does to its user. A UseItemEvent names an item; the item points
 * to a potion row and a total, and that row lists the status effects to apply, each with a rate.
 * The system then fills the user's StatusEffects slot with an expiry time, starts the regen entry
 * that pays out the total, and asks for the item's visual effect. The tests build this chain of
 * tables by hand and read all three results after a single step.
 */
#include "src/systems/combat/use_item_event_system.hpp"

#include <gtest/gtest.h>

#include "engine/app/system_config.hpp"
#include "src/systems/effects/effect_requests.hpp"
#include "src/tests/systems/combat/combat_test_support.hpp"
#include "testing/game/synthetic_game_data.hpp"

namespace vosk_client {
namespace {

using namespace std::chrono_literals;
using vosk_data::StatusEffectData;
using vosk_data::StatusEffectId;
using vosk_data::StatusEffectType;
using vosk_game_common::ActiveStatusEffect;
using vosk_game_common::StatusEffects;
using vosk_game_common::StatusEffectsRegen;

constexpr std::size_t tonic = 7;         // total 300 through status effect 20, with effect file 9
constexpr std::uint16_t potion_row = 20; // applies 21 at rate 50 and 22 at rate 0
constexpr std::uint16_t heal_row = 21;   // IncreaseHp; re-applies up to a value of 10
constexpr std::uint16_t mana_row = 22;   // IncreaseMp

// Builds the tables in two stages: the item is changed before build() turns the tables into game
// data, and the status effect database is put in afterwards, replacing the one in the result.
GameData potion_data() {
    vosk_testing_game::SyntheticGameData tables = vosk_testing_game::sample_tables();
    tables.add_consumable(tonic, "Tonic");
    // The item tables are a tuple indexed by item type, so the type has to be a constant known at
    // compile time. The entry exists because add_consumable has just created it.
    auto& item = *std::get<static_cast<std::size_t>(vosk_data::ItemType::Consumable)>(tables.items)[tonic];
    item.apply_status_effect = std::pair{StatusEffectId(potion_row), 300};
    item.use_effect_id = vosk_data::EffectId(9);
    GameData data = tables.build();
    std::unordered_map<std::uint16_t, StatusEffectData> rows;
    StatusEffectData potion;
    potion.id = StatusEffectId(potion_row);
    potion.apply_status_effects.push_back({StatusEffectId(heal_row), 50});
    potion.apply_status_effects.push_back({StatusEffectId(mana_row), 0});
    StatusEffectData heal;
    heal.id = StatusEffectId(heal_row);
    heal.status_effect_type = StatusEffectType::IncreaseHp;
    heal.flag_2 = true;
    heal.value_9 = 10;
    // The mana row is a copy of the heal row with another id and type. The rate of 0 is then the
    // one thing besides these that sets the two apart, and so the reason why mana is not applied.
    StatusEffectData mana = heal;
    mana.id = StatusEffectId(mana_row);
    mana.status_effect_type = StatusEffectType::IncreaseMp;
    rows.emplace(potion_row, potion);
    rows.emplace(heal_row, heal);
    rows.emplace(mana_row, mana);
    data.status_effect_database =
        std::make_shared<vosk_data::StatusEffectDatabase>(std::move(rows), StatusEffectId(heal_row), nullptr);
    return data;
}

// Runs the item system alone, so nothing pays out or expires between the use of an item and the
// checks.
struct UseItemApp : engine::TestApp {
    UseItemApp() {
        add_event<UseItemEvent>();
        add_event<SpawnEffectEvent>();
        insert_resource(potion_data());
        add_systems(engine::Update, engine::system<&use_item_event_system>());
    }
    // Starts with an empty regen, so an entry found there later must come from the item.
    engine::Entity user(StatusEffects effects = {}) {
        return world().spawn(std::move(effects), StatusEffectsRegen{}, engine::GlobalTransform{});
    }
};

TEST(UseItemEventSystem, a_potion_shows_its_effect_and_runs_for_total_over_rate_seconds) {
    UseItemApp app;
    const engine::Entity e = app.user();
    ASSERT_TRUE(app.step(0.0));
    send_event(app, UseItemEvent{e, {vosk_data::ItemType::Consumable, tonic}});
    ASSERT_TRUE(app.step(0.1));
    const auto& effects = *app.world().get<StatusEffects>(e);
    const auto& active = effects.active[static_cast<std::size_t>(StatusEffectType::IncreaseHp)];
    ASSERT_TRUE(active);
    EXPECT_EQ(active->id, StatusEffectId(heal_row));
    // No step follows the one that used the item, so this is still the instant from which the
    // system counted.
    const auto now = app.world().resource<engine::Time>()->frame_instant();
    // A total of 300 at a rate of 50 runs for six seconds.
    EXPECT_EQ(effects.expire_times[static_cast<std::size_t>(StatusEffectType::IncreaseHp)], now + 6s);
    const auto& regen = app.world().get<StatusEffectsRegen>(e)->regens[0];
    ASSERT_TRUE(regen);
    EXPECT_EQ(regen->total_value, 300);
    EXPECT_EQ(regen->value_per_second, 50);
    // The pair with rate 0 is skipped.
    EXPECT_FALSE(effects.active[static_cast<std::size_t>(StatusEffectType::IncreaseMp)]);
    EXPECT_EQ(take_events<SpawnEffectEvent>(app), std::vector{effect_on(e, effect_file(vosk_data::EffectFileId(9)))});
}

TEST(UseItemEventSystem, re_application_depends_on_the_active_value_and_the_limit) {
    struct Case {
        std::int32_t active_value;
        bool restarts;
    };
    // The limit of 10 is inclusive: an active value of 10 still lets the potion start anew, while
    // 11 keeps the running effect and the item starts no regen.
    for (const Case& c : {Case{10, true}, Case{11, false}}) {
        UseItemApp app;
        StatusEffects effects;
        // Sets the slot by hand without a regen entry, so the entry checked below can only come
        // from a new application.
        effects.active[0] = ActiveStatusEffect{StatusEffectId(heal_row), c.active_value};
        const engine::Entity e = app.user(effects);
        ASSERT_TRUE(app.step(0.0));
        send_event(app, UseItemEvent{e, {vosk_data::ItemType::Consumable, tonic}});
        ASSERT_TRUE(app.step(0.1));
        EXPECT_EQ(app.world().get<StatusEffectsRegen>(e)->regens[0].has_value(), c.restarts) << c.active_value;
    }
}

TEST(UseItemEventSystem, ignores_other_items_unknown_numbers_and_users_without_status_effects) {
    UseItemApp app;
    const engine::Entity e = app.user();
    const engine::Entity bare = app.world().spawn(engine::GlobalTransform{});
    ASSERT_TRUE(app.step(0.0));
    // Uses the tonic's number with another item type, so a lookup that ignored the type would find
    // the potion.
    send_event(app, UseItemEvent{e, {vosk_data::ItemType::Weapon, tonic}});
    send_event(app, UseItemEvent{e, {vosk_data::ItemType::Consumable, 999}});
    // The item is valid here, but the user has no status effects. Not even the visual effect may
    // appear, so the user has to be checked before the effect is requested.
    send_event(app, UseItemEvent{bare, {vosk_data::ItemType::Consumable, tonic}});
    ASSERT_TRUE(app.step(0.1));
    EXPECT_TRUE(take_events<SpawnEffectEvent>(app).empty());
    EXPECT_FALSE(app.world().get<StatusEffectsRegen>(e)->regens[0]);
}

} // namespace
} // namespace vosk_client
