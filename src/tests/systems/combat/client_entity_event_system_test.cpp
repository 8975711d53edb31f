/*
 * Sends level-up and death events through client_entity_event_system and checks the chat lines and
 * effect requests that result. EntityEventApp supplies the tables and the event queues. Each test
 * spawns its entities, sends its events together and runs one step, so the results are compared as
 * one ordered list.
 */
#include "src/systems/combat/client_entity_event_system.hpp"

#include <gtest/gtest.h>

#include "engine/app/system_config.hpp"
#include "src/systems/effects/effect_requests.hpp"
#include "src/tests/systems/combat/combat_test_support.hpp"
#include "testing/game/synthetic_game_data.hpp"

namespace vosk_client {
namespace {

struct EntityEventApp : engine::TestApp {
    EntityEventApp() {
        add_event<ClientEntityEvent>();
        add_event<ChatboxEvent>();
        add_event<SpawnEffectEvent>();
        vosk_testing_game::SyntheticGameData tables = vosk_testing_game::sample_tables();
        tables.add_npc(30).event_effect_id = vosk_data::EffectId(12);
        // Has no event effect set, which gives the death test an NPC kind with nothing to show.
        tables.add_npc(31);
        insert_resource(tables.build());
        add_systems(engine::Update, engine::system<&client_entity_event_system>());
        EXPECT_TRUE(step(0.0));
    }
};

SpawnEffectEvent level_up_on(engine::Entity e) {
    return effect_on(e, SpawnEffectData{vosk_file_readers::VfsPathBuf("3DDATA/EFFECT/LEVELUP_01.EFT")});
}

// Three level-ups give three effects, in sending order, but a single chat line. The player's
// second event has no level to print, and the other character's level 40 is not announced.
TEST(ClientEntityEventSystem, level_ups_show_the_effect_and_tell_only_the_player_a_known_level) {
    EntityEventApp app;
    const engine::Entity player = app.world().spawn(PlayerCharacter{});
    const engine::Entity other = app.world().spawn(engine::GlobalTransform{});
    send_event(app, ClientEntityEvent{ClientEntityEvent::LevelUp{player, 12}});
    send_event(app, ClientEntityEvent{ClientEntityEvent::LevelUp{player, std::nullopt}});
    send_event(app, ClientEntityEvent{ClientEntityEvent::LevelUp{other, 40}});
    ASSERT_TRUE(app.step(0.1));
    EXPECT_EQ(take_events<ChatboxEvent>(app),
              std::vector{ChatboxEvent{ChatboxEvent::System{"Congratulations! You are now level 12"}}});
    EXPECT_EQ(take_events<SpawnEffectEvent>(app),
              (std::vector{level_up_on(player), level_up_on(player), level_up_on(other)}));
}

TEST(ClientEntityEventSystem, a_dying_npc_shows_its_death_effect_and_characters_nothing) {
    EntityEventApp app;
    const engine::Entity with_effect =
        app.world().spawn(vosk_game_common::Npc{vosk_data::NpcId(30)}, engine::GlobalTransform{});
    const engine::Entity without_effect =
        app.world().spawn(vosk_game_common::Npc{vosk_data::NpcId(31)}, engine::GlobalTransform{});
    // Shares NPC 30 and its effect 12 with the first entity but has no GlobalTransform, so no
    // effect is expected for it.
    const engine::Entity unplaced = app.world().spawn(vosk_game_common::Npc{vosk_data::NpcId(30)});
    const engine::Entity character = app.world().spawn(engine::GlobalTransform{});
    // All four die in the same step, and the single expected effect must belong to with_effect.
    for (const engine::Entity e : {with_effect, without_effect, unplaced, character}) {
        send_event(app, ClientEntityEvent{ClientEntityEvent::Die{e}});
    }
    ASSERT_TRUE(app.step(0.1));
    EXPECT_EQ(take_events<SpawnEffectEvent>(app),
              std::vector{effect_on(with_effect, effect_file(vosk_data::EffectFileId(12)))});
}

} // namespace
} // namespace vosk_client
