// The whole client drawing entity models on llvmpipe from the generated data: the model viewer's
// character and NPC, and the game view of a joined player beside a monster on the sample zone. Each
// shot is written as a PNG (to $TMPDIR or /tmp) to be looked at; the checks are that the models are
// drawn, stand on the ground, and move while their motions play.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include <glm/gtc/quaternion.hpp>

#include "engine/gpu/context.hpp"
#include "engine/render/components.hpp"
#include "engine/render/render_plugin.hpp"
#include "engine/transform/visibility.hpp"
#include "src/animation/animation_state.hpp"
#include "src/app/client_app.hpp"
#include "src/app/run_client.hpp"
#include "src/components/character_model.hpp"
#include "src/components/collider.hpp"
#include "src/components/free_camera.hpp"
#include "src/components/npc_model.hpp"
#include "src/events/load_zone_event.hpp"
#include "src/resources/client_entity_list.hpp"
#include "src/resources/server_connection.hpp"
#include "src/systems/commands/orbit_camera_system.hpp"
#include "src/systems/debug_tools/model_viewer_state.hpp"
#include "src/tests/render/client_render.hpp"
#include "src/tests/render/generated_tree.hpp"
#include "src/zone_loader/current_zone.hpp"
#include "testing/game/game_messages.hpp"
#include "testing/render/zone_render_app.hpp"

namespace vosk_client {
namespace {

using testing::ClientRender;
using testing::height;
using testing::lowest_point;
using testing::width;

// Pixels of `a` and `b` that differ by more than a small tolerance.
std::size_t changed_pixels(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
    std::size_t changed = 0;
    for (std::size_t i = 0; i + 3 < a.size() && i + 3 < b.size(); i += 4) {
        const int d = std::abs(a[i] - b[i]) + std::abs(a[i + 1] - b[i + 1]) + std::abs(a[i + 2] - b[i + 2]);
        changed += d > 24 ? 1 : 0;
    }
    return changed;
}

TEST(EntityModelsRender, the_model_viewer_shows_its_character_and_npc_moving) {
    ClientRender client(model_viewer_start());
    if (client.unavailable()) {
        if (client.may_skip()) {
            GTEST_SKIP() << "no EGL: " << client.error;
        }
        FAIL() << client.error;
    }
    client.frames(3);
    auto& world = client.app.world();
    const ModelViewerState& state = *world.resource<ModelViewerState>();
    ASSERT_EQ(state.characters.size(), 1u);
    ASSERT_EQ(state.npcs.size(), 1u);
    const engine::Entity character = state.characters[0];
    const engine::Entity npc = state.npcs[0];
    ASSERT_TRUE(client.app.run_until(
        [&](engine::TestApp&) {
            return world.get<ColliderEntity>(character) != nullptr && world.get<ColliderEntity>(npc) != nullptr;
        },
        300));
    // What the "Stop" button of the animation window does: every model plays its first motion.
    world.insert(character,
                 SkeletalAnimation::repeat(world.get<CharacterModel>(character)->action_motions[0], std::nullopt));
    world.insert(npc, SkeletalAnimation::repeat(world.get<NpcModel>(npc)->action_motions[0], std::nullopt));
    client.place_camera({0.0f, 1.2f, 9.0f}, {-1.2f, 0.9f, 0.0f});
    client.frames(20);
    const auto first = client.shot("model_viewer_1");
    client.frames(10, 0.05);
    const auto second = client.shot("model_viewer_2");

    // Both models stand on the viewer's floor line (y = 0) and are drawn at their places: the
    // character on the left half, the NPC on the right.
    const auto& character_model = *world.get<CharacterModel>(character);
    std::vector<engine::Entity> feet = character_model.part_entities(CharacterModelPart::Feet);
    const auto low = lowest_point(world, feet);
    ASSERT_TRUE(low);
    EXPECT_NEAR(*low, 0.0f, 0.15f);
    const auto npc_low = lowest_point(world, world.get<NpcModel>(npc)->model_parts);
    ASSERT_TRUE(npc_low);
    EXPECT_NEAR(*npc_low, 0.0f, 0.15f);
    EXPECT_GT(changed_pixels(first, second), 10u) << "the motions move the models";
}

TEST(EntityModelsRender, the_game_view_shows_the_player_and_a_monster_standing_on_the_zone) {
    ClientRender client(game_start({}));
    if (client.unavailable()) {
        if (client.may_skip()) {
            GTEST_SKIP() << "no EGL: " << client.error;
        }
        FAIL() << client.error;
    }
    auto& world = client.app.world();
    auto [server_tx, server_rx] = engine::channel<vosk_game_common::ServerMessage>();
    auto [client_tx, client_rx] = engine::channel<vosk_game_common::ClientMessage>();
    client.app.insert_resource(
        GameConnection(std::move(client_tx), std::move(server_rx), connection_request(1, "secret")));
    // The character arrives, its zone loads (what the game's zone change will do), then the server
    // lets it join and shows a monster.
    ASSERT_TRUE(server_tx.send(
        vosk_game_common::ServerMessage{vosk_testing_game::character_data("Tester", {520000.0f, 520000.0f, 0.0f}, 1)}));
    world.resource_mut<engine::Events<LoadZoneEvent>>()->send(LoadZoneEvent{vosk_data::ZoneId(1), true});
    ASSERT_TRUE(client.app.run_until([&](engine::TestApp&) { return world.resource<CurrentZone>() != nullptr; }, 600));
    client.frames(10);
    ASSERT_TRUE(server_tx.send(vosk_game_common::ServerMessage{vosk_testing_game::join_zone(7)}));
    auto monster = vosk_testing_game::monster(8, 3);
    monster.position = {520250.0f, 520000.0f, 0.0f};
    ASSERT_TRUE(server_tx.send(vosk_game_common::ServerMessage{monster}));

    const auto* list = world.resource<ClientEntityList>();
    ASSERT_TRUE(client.app.run_until(
        [&](engine::TestApp&) {
            const auto player = list->local_player;
            const auto other = list->get({8});
            return player && other && world.get<ColliderEntity>(*player) != nullptr &&
                   world.get<ColliderEntity>(*other) != nullptr;
        },
        600));
    const engine::Entity player = *list->local_player;
    const engine::Entity monster_entity = *list->get({8});
    client.frames(30); // settle on the ground and start the idle motions
    const engine::Vec3 at = world.get<engine::GlobalTransform>(player)->affine().translation;
    client.place_camera(at + engine::Vec3(1.25f, 1.5f, 6.0f), at + engine::Vec3(1.25f, 0.8f, 0.0f));
    client.frames(5);
    const auto first = client.shot("game_view_1");
    client.frames(10, 0.05);
    const auto second = client.shot("game_view_2");

    // Both stand on the terrain: their lowest mesh points are at their ground heights.
    const auto& model = *world.get<CharacterModel>(player);
    const auto low = lowest_point(world, model.part_entities(CharacterModelPart::Feet));
    ASSERT_TRUE(low);
    EXPECT_NEAR(*low, world.get<engine::GlobalTransform>(player)->affine().translation.y, 0.15f);
    const auto monster_low = lowest_point(world, world.get<NpcModel>(monster_entity)->model_parts);
    ASSERT_TRUE(monster_low);
    EXPECT_NEAR(*monster_low, world.get<engine::GlobalTransform>(monster_entity)->affine().translation.y, 0.15f);
    // ... and their ground is the terrain: well below the height they were spawned at.
    EXPECT_LT(world.get<engine::GlobalTransform>(player)->affine().translation.y, 1000.0f);
    EXPECT_GT(changed_pixels(first, second), 10u) << "the idle motions move the models";
    // The sky above, the terrain below, the models between: many colours in the picture.
    EXPECT_GT(changed_pixels(first, std::vector<std::uint8_t>(first.size(), 0)), width * height / 2);
}

} // namespace
} // namespace vosk_client
