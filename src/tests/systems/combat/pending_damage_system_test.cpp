/*
 * Covers damage that no hit event ever claims. Such an entry waits in the defender's list and is
 * applied once it is older than five seconds, or at once if it is immediate, has no attacker or
 * its attacker is dead. Applying it lowers health without showing a number, and a killing entry
 * also ends the defender's client record where its kind calls for that.
 */
#include "src/systems/combat/pending_damage_system.hpp"

#include <gtest/gtest.h>

#include "src/tests/systems/combat/combat_fixture.hpp"

namespace vosk_client {
namespace {

TEST(PendingDamageSystem, releases_unclaimed_damage_by_age_and_attacker) {
    enum class Attacker { Alive, Dead, Despawned, None };
    struct Case {
        const char* name;
        Attacker attacker;
        bool immediate;
        // Frame lengths add up to the entry's age: 1.0 + 3.0 is 4 s and still waits, another 1.5
        // makes 5.5 s and releases it, while 2.5 + 2.5 is exactly 5 s and does not.
        std::vector<double> frames;
        std::int32_t hp_after;
    };
    const std::vector<Case> cases{
        {"a living attacker's damage waits", Attacker::Alive, false, {1.0, 3.0}, 100},
        {"and is released after five seconds", Attacker::Alive, false, {1.0, 3.0, 1.5}, 60},
        {"exactly five seconds is not older", Attacker::Alive, false, {2.5, 2.5}, 100},
        {"a dead attacker's damage goes at once", Attacker::Dead, false, {0.01}, 60},
        {"a despawned attacker's damage waits", Attacker::Despawned, false, {1.0, 3.0}, 100},
        {"out its five seconds", Attacker::Despawned, false, {1.0, 3.0, 1.5}, 60},
        {"damage without attacker goes at once", Attacker::None, false, {0.01}, 60},
        {"immediate damage goes at once", Attacker::Alive, true, {0.01}, 60},
    };
    for (const Case& c : cases) {
        CombatApp app;
        const engine::Entity attacker = app.attacker();
        PendingDamage entry = damage_from(c.attacker == Attacker::None ? std::nullopt : std::optional(attacker), 40);
        entry.is_immediate = c.immediate;
        const engine::Entity target = app.defender(7, 100, ClientEntityType::Monster, {entry});
        // The attacker's fate is set after the entry was made, so the entry still names it. A dead
        // attacker still exists and releases the damage at once; a despawned one is treated like a
        // living one and the age decides.
        if (c.attacker == Attacker::Dead) {
            app.world().insert(attacker, Dead{});
        } else if (c.attacker == Attacker::Despawned) {
            app.world().despawn(attacker);
        }
        for (const double dt : c.frames) {
            ASSERT_TRUE(app.step(dt));
        }
        EXPECT_EQ(app.hp(target), c.hp_after) << c.name;
        // Health still at 100 means the entry was not applied and must still be in the list;
        // otherwise it must be gone, so it cannot be applied twice.
        EXPECT_EQ(app.pending(target), c.hp_after == 100 ? 1u : 0u) << c.name;
        EXPECT_TRUE(app.digits().empty()) << c.name;
    }
}

// A killed creature goes by itself once it has played its death, so its record ends at once; a
// killed character stays until the server removes it by its id, so its record stays.
TEST(PendingDamageSystem, a_released_kill_ends_the_record_of_a_creature_and_keeps_a_characters) {
    for (const ClientEntityType kind : {ClientEntityType::Monster, ClientEntityType::Character}) {
        const bool character = kind == ClientEntityType::Character;
        CombatApp app;
        // No attacker, so the entry is released in the first frame. 400 damage against 100 health
        // stops at 0.
        const engine::Entity target = app.defender(7, 100, kind, {damage_from(std::nullopt, 400, std::nullopt, true)});
        ASSERT_TRUE(app.step(0.01));
        EXPECT_EQ(app.hp(target), 0);
        EXPECT_NE(app.world().get<Dead>(target), nullptr);
        EXPECT_EQ(app.world().get<ClientEntity>(target) != nullptr, character);
        EXPECT_EQ(app.entity_list().get({7}) == target, character);
    }
}

TEST(PendingDamageSystem, a_death_leaves_a_slot_that_now_names_another_entity) {
    CombatApp app;
    const engine::Entity attacker = app.attacker();
    // The attacker stays alive, so this killing entry waits until the second step brings its age
    // to 5.5 s, well after id 7 has passed to the new monster.
    const engine::Entity old = app.defender(7, 100, ClientEntityType::Monster, {damage_from(attacker, 400, {}, true)});
    // The server reused id 7 for a new monster before the old one's damage ran out.
    const engine::Entity reused = app.defender(7, 100);
    ASSERT_TRUE(app.step(2.0));
    ASSERT_TRUE(app.step(3.5));
    EXPECT_NE(app.world().get<Dead>(old), nullptr);
    // The death may clear the list slot only while it still names the dying entity; clearing it by
    // id alone would cut off the new monster.
    EXPECT_EQ(app.entity_list().get({7}), reused);
    EXPECT_NE(app.world().get<ClientEntity>(reused), nullptr);
}

} // namespace
} // namespace vosk_client
