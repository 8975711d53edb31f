// The character-select screen in the whole client, drawn on llvmpipe from the generated data, end to
// end against scripted fake login, world and game servers on 127.0.0.1: the listed characters stand
// on their slots with their models, the creation window shows its preview model on its own spot, a
// click selects the second character and marks it with its name plate, a second click within a
// quarter second plays it, and the client arrives in the game with the character's zone loaded.
// Each shot is written as a PNG to be looked at.

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/input/mouse.hpp"
#include "engine/input/raw_event.hpp"
#include "engine/render/camera_math.hpp"
#include "engine/render/components.hpp"
#include "engine/window/window.hpp"
#include "src/app/run_client.hpp"
#include "src/components/character_model.hpp"
#include "src/components/collider.hpp"
#include "src/events/login_event.hpp"
#include "src/resources/character_list.hpp"
#include "src/resources/character_select_state.hpp"
#include "src/resources/client_entity_list.hpp"
#include "src/resources/game_data.hpp"
#include "src/resources/network_thread_codec_keys.hpp"
#include "src/resources/server_configuration.hpp"
#include "src/settings/config.hpp"
#include "src/tests/protocol/network_test_support.hpp"
#include "src/tests/render/client_render.hpp"
#include "src/tests/render/generated_tree.hpp"
#include "src/tests/systems/login/login_test_world.hpp"
#include "src/zone_loader/current_zone.hpp"
#include "testing/servers/fake_game_server.hpp"
#include "testing/servers/fake_login_server.hpp"
#include "vosk-network-zarn/src/packets/game_client_packets_session.hpp"
#include "vosk-network-zarn/src/packets/world_client_packets.hpp"

namespace vosk_client {
namespace {

namespace wcp = vosk_network_zarn::world_client_packets;
using testing::ClientRender;
using vosk_testing_servers::FakeServer;
using vosk_testing_servers::FakeSession;
using vosk_testing_servers::ServerThread;

constexpr std::uint32_t shot_width = 640;
constexpr std::uint32_t shot_height = 360;
constexpr std::uint32_t game_seed = 0x5EED5EED;

// The server waits long for that request: it comes after steps that draw the whole client.
void patient(std::vector<vosk_testing_servers::ScriptStep>& steps, std::uint16_t command) {
    for (auto& step : steps) {
        if (auto* expect = std::get_if<vosk_testing_servers::Expect>(&step); expect && expect->command == command) {
            expect->wait = std::chrono::minutes(2);
        }
    }
}

// Frames until `done` holds, waiting for the servers between them.
bool until(ClientRender& client, const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (std::chrono::steady_clock::now() < deadline) {
        if (!client.app.step(1.0 / 60.0)) {
            return false;
        }
        if (done()) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

// Where a world point shows in the shot, in pixels from the top-left corner.
std::optional<engine::Vec2> on_screen(engine::World& world, engine::Vec3 point) {
    auto cameras = world.query<engine::Data<const engine::GlobalTransform&, const engine::Projection&>,
                               engine::With<engine::Camera3DTag>>();
    std::optional<engine::Vec2> at;
    cameras.for_each([&](const engine::GlobalTransform& transform, const engine::Projection& projection) {
        if (const auto ndc = engine::world_to_ndc(transform, projection, point)) {
            at = engine::Vec2{(ndc->x + 1.0f) * 0.5f * shot_width, (1.0f - ndc->y) * 0.5f * shot_height};
        }
    });
    return at;
}

// A press and release of the left button at that pixel, a frame of 50 ms each, as the platform
// reports them.
void click_at(ClientRender& client, engine::Vec2 at) {
    auto& world = client.app.world();
    engine::Entity window;
    world.query<engine::Data<engine::Entity>, engine::With<engine::PrimaryWindow>>().for_each(
        [&](engine::Entity e) { window = e; });
    auto& queue = world.resource_mut<engine::RawEventQueue>()->events;
    queue.emplace_back(engine::RawCursorMoved{window, at});
    queue.emplace_back(engine::RawMouseButton{window, engine::MouseButton::Left, true});
    ASSERT_TRUE(client.app.step(0.05));
    world.resource_mut<engine::RawEventQueue>()->events.emplace_back(
        engine::RawMouseButton{window, engine::MouseButton::Left, false});
    ASSERT_TRUE(client.app.step(0.05));
}

// Yellow pixels (text of the plate's name, anti-aliased) in a box around a point.
int yellow_near(const std::vector<std::uint8_t>& shot, engine::Vec2 at, float half) {
    int count = 0;
    for (float y = std::max(0.0f, at.y - half); y < std::min<float>(shot_height, at.y + half); y += 1.0f) {
        for (float x = std::max(0.0f, at.x - half); x < std::min<float>(shot_width, at.x + half); x += 1.0f) {
            const auto p =
                testing::pixel_in(shot, shot_width, static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y));
            count += (p.r > 160 && p.g > 160 && p.b < 120) ? 1 : 0;
        }
    }
    return count;
}

TEST(CharacterSelectRender, the_row_stands_on_its_slots_and_the_second_character_is_picked_and_played) {
    ClientRender client(game_start({}), shot_width, shot_height);
    if (client.unavailable()) {
        if (client.may_skip()) {
            GTEST_SKIP() << "no EGL: " << client.error;
        }
        FAIL() << client.error;
    }
    auto& world = client.app.world();
    const auto keys = testing::make_test_keys();
    world.insert_resource(PacketCodecKeysResource{keys});
    FakeServer login(keys, std::nullopt);
    FakeServer world_server_socket(keys, test::world_seed);
    FakeServer game(keys, game_seed);
    world.insert_resource(ServerConfiguration{"127.0.0.1", std::to_string(login.port()), "", ""});
    // The window as big as the shots, in the settings too: the client keeps its window at the
    // configured size.
    world.query<engine::Data<engine::Window&>, engine::With<engine::PrimaryWindow>>().for_each(
        [&](engine::Tracked<engine::Window> window) { window->resolution.set_physical(shot_width, shot_height); });
    world.resource_mut<Config>()->graphics.mode.value =
        GraphicsModeConfig::Window{static_cast<float>(shot_width), static_cast<float>(shot_height)};

    const vosk_testing_servers::WorldHandover to_world{world_server_socket.port(), 0xC0FFEE, test::world_seed};
    const vosk_testing_servers::GameHandover to_game{game.port(), 0xBEEF, game_seed};
    ServerThread login_server(login, [&](FakeSession& s) {
        return run_script(s, vosk_testing_servers::steps({vosk_testing_servers::login_steps(test::account),
                                                          vosk_testing_servers::server_list_steps(test::offer),
                                                          vosk_testing_servers::join_steps(9, 1, to_world)}));
    });
    // Each server waits for its client a bounded time, so it starts listening only once the client
    // is about to come (drawing the whole client on a busy machine is slow).
    std::optional<ServerThread> world_server;
    std::optional<ServerThread> game_server;

    world.resource_mut<engine::Events<LoginEvent>>()->send(
        {LoginEvent::Login{test::account.username, test::account.password}});
    ASSERT_TRUE(until(client, [&] { return world.contains_resource<ServerList>(); }))
        << vosk_testing_servers::outcome(login_server.finish());
    world_server.emplace(world_server_socket, [&](FakeSession& s) {
        auto steps = vosk_testing_servers::steps(
            {vosk_testing_servers::world_steps(to_world, test::account.password, test::characters()),
             vosk_testing_servers::select_character_steps(1, "Sidekick", to_game)});
        patient(steps, wcp::PacketClientSelectCharacter::command);
        return run_script(s, steps);
    });
    world.resource_mut<engine::Events<LoginEvent>>()->send({LoginEvent::SelectServer{9, 1}});
    const auto models_ready = [&] {
        const auto* models = world.resource<CharacterSelectModelList>();
        const auto* state = world.resource<CharacterSelectState>();
        if (models == nullptr || state == nullptr || state->step != CharacterSelectState::Step::SelectingCharacter) {
            return false;
        }
        for (std::size_t i = 0; i < 2; ++i) {
            if (world.get<ColliderEntity>(models->models[i].entity) == nullptr) {
                return false;
            }
        }
        return true;
    };
    ASSERT_TRUE(until(client, models_ready)) << vosk_testing_servers::outcome(world_server->finish());
    const auto& models = world.resource<CharacterSelectModelList>()->models;
    const GameData& data = *world.resource<GameData>();

    // A view of the row from in front of it.
    client.place_camera({5200.0f, 2.4f, -5195.0f}, {5200.0f, 1.8f, -5206.0f});
    client.frames(20);
    const auto row = client.shot("character_select_row");
    for (std::size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const auto* model = world.get<CharacterModel>(models[i].entity);
        ASSERT_NE(model, nullptr);
        const auto* global = world.get<engine::GlobalTransform>(models[i].entity);
        EXPECT_EQ(global->affine().translation, data.character_slot_transforms[i].translation) << "on its slot";
        // Its feet are on the slot's floor (the slot's height).
        const auto low = testing::lowest_point(world, model->part_entities(CharacterModelPart::Feet));
        ASSERT_TRUE(low);
        EXPECT_NEAR(*low, data.character_slot_transforms[i].translation.y, 0.15f);
    }
    EXPECT_FALSE(world.get<vosk_game_common::CharacterInfo>(models[2].entity)) << "the third slot is empty";

    // The creation window with its preview model, apart from the row, and back to the row.
    *world.resource_mut<CharacterSelectState>() = CharacterSelectState::at(CharacterSelectState::Step::CharacterCreate);
    const auto preview = [&]() -> std::optional<engine::Entity> {
        std::optional<engine::Entity> found;
        world.query<engine::Data<engine::Entity, const vosk_game_common::CharacterInfo&>>().for_each(
            [&](engine::Entity e, const vosk_game_common::CharacterInfo& info) {
                if (info.name == "CreateCharacter") {
                    found = e;
                }
            });
        return found;
    };
    ASSERT_TRUE(until(client, [&] {
        const auto shown = preview();
        const auto* model = shown ? world.get<CharacterModel>(*shown) : nullptr;
        return model != nullptr && !model->part_entities(CharacterModelPart::Feet).empty();
    }));
    const engine::Vec3 preview_at{5200.05f, 7.47f, -5200.18f};
    client.place_camera(preview_at + engine::Vec3(0.0f, 1.4f, 5.0f), preview_at + engine::Vec3(0.0f, 1.0f, 0.0f));
    client.frames(5);
    (void)client.shot("character_select_create");
    {
        const auto* model = world.get<CharacterModel>(*preview());
        const auto low = testing::lowest_point(world, model->part_entities(CharacterModelPart::Feet));
        ASSERT_TRUE(low);
        EXPECT_NEAR(*low, preview_at.y, 0.15f) << "the preview stands on its own spot";
    }
    *world.resource_mut<CharacterSelectState>() = CharacterSelectState::selecting();
    client.frames(2);
    EXPECT_FALSE(preview()) << "the preview goes with the window";
    client.place_camera({5200.0f, 2.4f, -5195.0f}, {5200.0f, 1.8f, -5206.0f});
    client.frames(2);

    // A click on the second character selects it and its plate shows above it in yellow.
    const auto second = on_screen(world, data.character_slot_transforms[1].translation + engine::Vec3(0, 1.2f, 0));
    ASSERT_TRUE(second);
    client.frames(1);
    click_at(client, *second);
    client.frames(2);
    ASSERT_EQ(*world.resource<CharacterSelectState>(), CharacterSelectState::selecting(1));
    const auto picked = client.shot("character_select_picked");
    const auto plate = on_screen(world, data.character_slot_transforms[1].translation + engine::Vec3(0, 4.0f, 0));
    ASSERT_TRUE(plate);
    EXPECT_GT(yellow_near(picked, *plate + engine::Vec2{0.0f, 8.0f}, 48.0f), 5)
        << "the selected character's name in yellow";

    // A second click at once plays it: the world server hands over to the game server, whose zone loads.
    game_server.emplace(game, [&](FakeSession& s) {
        auto steps = vosk_testing_servers::join_script(vosk_testing_servers::sample_game_join(0x20));
        patient(steps, vosk_network_zarn::PacketClientJoinZone::command);
        return run_script(s, steps);
    });
    click_at(client, *second);
    ASSERT_TRUE(until(client,
                      [&] {
                          const CurrentZone* zone = world.resource<CurrentZone>();
                          const ClientEntityList* list = world.resource<ClientEntityList>();
                          return world.resource<engine::Current<AppState>>()->get() == AppState::Game &&
                                 zone != nullptr && list != nullptr && list->current_zone_id &&
                                 zone->id == *list->current_zone_id;
                      }))
        << vosk_testing_servers::outcome(world_server->finish()) << " / "
        << vosk_testing_servers::outcome(game_server->finish());
    EXPECT_FALSE(world.contains_resource<CharacterSelectState>());
    EXPECT_FALSE(world.contains_resource<CharacterSelectModelList>());
    client.frames(5);
    (void)client.shot("character_select_in_game");
    EXPECT_EQ(vosk_testing_servers::outcome(login_server.finish()), "played");
    EXPECT_EQ(vosk_testing_servers::outcome(world_server->finish()), "played");
    EXPECT_EQ(vosk_testing_servers::outcome(game_server->finish()), "played");
}

} // namespace
} // namespace vosk_client
