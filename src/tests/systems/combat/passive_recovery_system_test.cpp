/*
 * Steps the passive recovery system through chosen frame lengths and compares health and mana with
 * what the game's own calculator gives. A timer on each entity gathers frame time and triggers a
 * recovery once it passes four seconds, keeping the remainder. The command decides between the
 * seated and the standing rate, death blocks the gain, and the maxima cap it.
 */
#include "src/systems/combat/passive_recovery_system.hpp"

#include <gtest/gtest.h>

#include "engine/app/system_config.hpp"
#include "testing/app/test_app.hpp"
#include "testing/game/synthetic_game_data.hpp"

namespace vosk_client {
namespace {

struct RecoveryApp : engine::TestApp {
    RecoveryApp() {
        insert_resource(vosk_testing_game::sample_game_data());
        add_systems(engine::Update, engine::system<&passive_recovery_system>());
    }
    // Expected gains come from the same calculator that the sample game data holds, so the tests
    // do not fix its formulas.
    const vosk_game_zarn::AbilityValueCalculator& rules() {
        return *world().resource<GameData>()->ability_value_calculator;
    }
};

AbilityValues recovering_values() {
    AbilityValues v;
    // Far above the starting 100, so the caps do not interfere unless a test lowers them.
    v.max_health = 1000;
    v.max_mana = 1000;
    v.level = 30;
    v.charm = 40;
    v.concentration = 40;
    return v;
}

TEST(PassiveRecoverySystem, recovers_once_after_more_than_four_seconds_by_command) {
    struct Case {
        Command command;
        bool dead;
        // Only the Sit state earns the seated rate; Sitting still recovers at the standing one.
        bool seated;
    };
    for (const Case& c :
         {Case{Command{Command::Stop{}}, false, false}, Case{Command{CommandSit::Sit}, false, true},
          Case{Command{CommandSit::Sitting}, false, false}, Case{Command{Command::Die{}}, true, false}}) {
        RecoveryApp app;
        const AbilityValues v = recovering_values();
        const engine::Entity e =
            app.world().spawn(PassiveRecoveryTime{}, v, c.command, HealthPoints{100}, ManaPoints{100});
        if (c.dead) {
            app.world().insert(e, Dead{});
        }
        ASSERT_TRUE(app.step(0.0));
        // The timer now stands at exactly four seconds, which is not yet more than four, so
        // nothing is recovered.
        ASSERT_TRUE(app.step(4.0));
        EXPECT_EQ(app.world().get<HealthPoints>(e)->hp, 100);
        ASSERT_TRUE(app.step(0.5));
        const std::int32_t hp = c.dead ? 100 : 100 + app.rules().calculate_passive_recover_hp(v, c.seated);
        const std::int32_t mp = c.dead ? 100 : 100 + app.rules().calculate_passive_recover_mp(v, c.seated);
        EXPECT_EQ(app.world().get<HealthPoints>(e)->hp, hp);
        EXPECT_EQ(app.world().get<ManaPoints>(e)->mp, mp);
        // 4.5 s minus the four used leaves 500 ms. This holds for the dead entity too: its timer
        // runs on although it gains nothing.
        EXPECT_EQ(app.world().get<PassiveRecoveryTime>(e)->time, std::chrono::milliseconds(500));
    }
}

// A stopped process (a debugger, a suspended terminal) comes back with one long frame.
TEST(PassiveRecoverySystem, a_stall_gives_one_recovery_and_then_one_every_four_seconds) {
    RecoveryApp app;
    const AbilityValues v = recovering_values();
    const engine::Entity e =
        app.world().spawn(PassiveRecoveryTime{}, v, Command{Command::Stop{}}, HealthPoints{100}, ManaPoints{100});
    const std::int32_t per_recovery = app.rules().calculate_passive_recover_hp(v, false);
    ASSERT_GT(per_recovery, 0);
    ASSERT_TRUE(app.step(0.0));
    // 3600.31 s holds 900 whole periods, but only one recovery is given and 0.31 s stays on the
    // timer.
    ASSERT_TRUE(app.step(3600.31));
    EXPECT_EQ(app.world().get<HealthPoints>(e)->hp, 100 + per_recovery);
    for (int frame = 1; frame <= 240; ++frame) { // four seconds at 60 frames a second
        ASSERT_TRUE(app.step(1.0 / 60.0));
        // From 0.31 s the timer needs more than 3.69 s to pass four again. 221 frames give 3.683 s
        // and 222 give 3.7 s, so the second recovery falls on frame 222. A backlog of periods
        // would instead show up as extra health in the first frames.
        EXPECT_EQ(app.world().get<HealthPoints>(e)->hp, 100 + (frame < 222 ? 1 : 2) * per_recovery) << frame;
    }
}

TEST(PassiveRecoverySystem, stops_at_the_maxima) {
    RecoveryApp app;
    AbilityValues v = recovering_values();
    // Health has room for one point and mana for none, so the first checks a gain that is cut
    // short and the second a gain that is dropped.
    v.max_health = 101;
    v.max_mana = 100;
    const engine::Entity e =
        app.world().spawn(PassiveRecoveryTime{}, v, Command{CommandSit::Sit}, HealthPoints{100}, ManaPoints{100});
    ASSERT_TRUE(app.step(0.0));
    ASSERT_TRUE(app.step(4.5));
    EXPECT_EQ(app.world().get<HealthPoints>(e)->hp, 101);
    EXPECT_EQ(app.world().get<ManaPoints>(e)->mp, 100);
}

} // namespace
} // namespace vosk_client
