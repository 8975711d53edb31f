// A server lost at each step of the road: the whole client (headless) on the small generated data
// against the local servers on 127.0.0.1, one of which ends its session at that step. Every loss
// shows its message, brings the login form back without a connection left open, saves nothing and
// changes none of the settings (the remembered user name, the inventory page order), and the next
// login reaches the character list. A loss during the logout of a quit ends the program as the
// logout would have, without a message. Sessions repeated (a return to the character list and
// back, a loss and a new login) leave the client holding no more than after the first repeat.

#include <gtest/gtest.h>

#include <imgui.h>
#include <imgui_internal.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>

#include "engine/app/events.hpp"
#include "engine/app/state.hpp"
#include "engine/app/system_config.hpp"
#include "engine/gui/gui_context.hpp"
#include "engine/input/input_injector.hpp"
#include "engine/render/cpu/image.hpp"
#include "engine/render/cpu/mesh.hpp"
#include "engine/window/window.hpp"
#include "src/app/client_app.hpp"
#include "src/audio/audio_source.hpp"
#include "src/components/client_entity.hpp"
#include "src/components/effect.hpp"
#include "src/components/name_tag.hpp"
#include "src/components/zone_interactive_object.hpp"
#include "src/components/zone_object.hpp"
#include "src/events/character_select_event.hpp"
#include "src/events/login_event.hpp"
#include "src/events/message_box_event.hpp"
#include "src/motion_asset/zmo_asset.hpp"
#include "src/render/object_material.hpp"
#include "src/resources/auto_login.hpp"
#include "src/resources/character_list.hpp"
#include "src/resources/character_select_state.hpp"
#include "src/resources/client_entity_list.hpp"
#include "src/resources/login_resources.hpp"
#include "src/resources/name_tag_cache.hpp"
#include "src/resources/network_thread_codec_keys.hpp"
#include "src/resources/server_connection.hpp"
#include "src/settings/config.hpp"
#include "src/settings/config_saver.hpp"
#include "src/tests/render/generated_tree.hpp"
#include "src/ui/shell/ui_message_box_system.hpp"
#include "src/ui/shell/ui_state_windows.hpp"
#include "src/zone_loader/zone_loader_asset.hpp"
#include "testing/app/test_app.hpp"
#include "testing/servers/local_servers.hpp"
#include "testing/servers/packet_codec_keys_generator.hpp"
#include "vosk-game-common/src/messages/client_message.hpp"
#include "vosk-network-zarn/src/packets/game_client_packets_session.hpp"
#include "vosk-network-zarn/src/packets/login_client_packets.hpp"
#include "vosk-network-zarn/src/packets/world_client_packets.hpp"

namespace vosk_client {
namespace {

namespace cm = vosk_game_common::client_message;
using Clock = std::chrono::steady_clock;

constexpr std::uint16_t login_request = vosk_network_zarn::login_client_packets::PacketClientLoginRequest::command;
constexpr std::uint16_t join_request = vosk_network_zarn::login_client_packets::PacketClientSelectServer::command;
constexpr std::uint16_t character_list_request =
    vosk_network_zarn::world_client_packets::PacketClientCharacterList::command;
constexpr std::uint16_t create_request = vosk_network_zarn::world_client_packets::PacketClientCreateCharacter::command;
constexpr std::uint16_t game_connect_request =
    vosk_network_zarn::game_client_packets::PacketClientConnectRequest::command;
constexpr std::uint16_t logout_request = vosk_network_zarn::PacketClientLogoutRequest::command;
constexpr std::uint16_t character_select_request = vosk_network_zarn::PacketClientReturnToCharacterSelect::command;

struct SeenBoxes {
    std::vector<std::string> texts;
};

void see_boxes(engine::EventIn<MessageBoxEvent> events, engine::Write<SeenBoxes> seen) {
    for (const MessageBoxEvent& event : events.read()) {
        seen->texts.push_back(event.message);
    }
}

// Where the road goes before the loss.
enum class Goal { Login, CharacterList, Game };
// What the player does in the game, through the exit window.
enum class Leave { Stay, Quit, CharacterSelect };

struct Step {
    const char* name;
    const char* server; // the server that ends its session
    std::uint16_t at;   // at this request; 0: at the connection, or after the zone join on the game
    Goal goal;
    bool create = false; // asks for a new character first
    const char* box;     // null: the program ends without one
    Leave leave = Leave::Stay;
    bool every_session = false; // not only the first session of that server is lost
};

class Road {
public:
    explicit Road(const Step& step) : servers_(options(step)), serving_([this] { (void)servers_.run(); }) {
        Config config;
        config.server.ip = "127.0.0.1";
        config.server.port = servers_.login_port();
        config.account.username = "keeper";
        std::swap(config.character["Aldric"].slots[0][0], config.character["Aldric"].slots[0][5]);
        auto built = build_client_app(app, vosk_testing_sample_data::small_sample_filesystem(), nullptr, config,
                                      AppState::GameLogin, {}, {.headless = true});
        if (!built) {
            ADD_FAILURE() << built.error().message();
            return;
        }
        network = std::make_unique<NetworkThreadHandle>(std::move(*built));
        app.insert_resource(PacketCodecKeysResource{keys_});
        app.insert_resource(ConfigSaver{[this](const Config&) { ++saves; }});
        settings = *app.world().resource<Config>();
        app.init_resource<SeenBoxes>();
        // The message box window drains the events: their texts are taken before it runs.
        app.add_systems(engine::Update, engine::system<&see_boxes>().before(&ui_message_box_system));
    }
    ~Road() {
        network.reset();
        servers_.stop();
        serving_.join();
    }

    AppState state() { return app.world().resource<engine::Current<AppState>>()->get(); }
    const std::vector<std::string>& boxes() { return app.world().resource<SeenBoxes>()->texts; }

    bool until(const std::function<bool()>& done, std::chrono::seconds bound = std::chrono::seconds(60)) {
        const auto deadline = Clock::now() + bound;
        while (Clock::now() < deadline) {
            if (!app.step(1.0 / 60.0)) {
                return false;
            }
            if (done()) {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }

    // The first login is the automatic one, up to the server choice.
    void log_in_automatically() { app.insert_resource(AutoLogin{"tester", "any-password", 1, 1, std::nullopt}); }
    // A later one as the login form sends it: the login, then the first channel once listed.
    bool log_in_again() {
        send(LoginEvent{LoginEvent::Login{"tester", "any-password"}});
        const bool listed = until([&] {
            const auto* login = app.world().resource<LoginState>();
            return state() != AppState::GameLogin || (login != nullptr && *login == LoginState::ServerSelect &&
                                                      app.world().contains_resource<ServerList>());
        });
        if (listed && state() == AppState::GameLogin) {
            send(LoginEvent{LoginEvent::SelectServer{1, 1}});
        }
        return listed;
    }
    void send(LoginEvent event) { app.world().resource_mut<engine::Events<LoginEvent>>()->send(std::move(event)); }
    bool at_character_list() {
        const auto* select = app.world().resource<CharacterSelectState>();
        return state() == AppState::GameCharacterSelect && select != nullptr &&
               select->is(CharacterSelectState::Step::SelectingCharacter) &&
               app.world().contains_resource<CharacterList>();
    }
    void play_first_character() {
        auto* events = app.world().resource_mut<engine::Events<CharacterSelectEvent>>();
        events->send({CharacterSelectEvent::SelectCharacter{0}});
        events->send({CharacterSelectEvent::PlaySelected{}});
    }
    bool in_game() {
        const auto* list = app.world().resource<ClientEntityList>();
        return state() == AppState::Game && list->local_player_id.has_value();
    }
    bool at_login_form() {
        const auto* login = app.world().resource<LoginState>();
        return state() == AppState::GameLogin && login != nullptr && *login == LoginState::Input;
    }
    // Opens the exit window and clicks at `offset` from its corner, as a player would.
    bool click_exit_window(engine::Vec2 offset) {
        app.world().resource_mut<UiStateWindows>()->exit_open = true;
        std::optional<engine::Vec2> corner;
        if (!until([&] { return (corner = window_corner("System Exit")).has_value(); }, std::chrono::seconds(10))) {
            return false;
        }
        return click_at(*corner + offset);
    }
    // Clicks the OK button of the first message box (alone in the middle of its bottom row).
    bool close_message_box() {
        std::optional<engine::Vec2> corner;
        if (!until([&] { return (corner = window_corner("msgbox_0")).has_value(); }, std::chrono::seconds(10))) {
            return false;
        }
        const engine::Vec2 size = *window_size("msgbox_0");
        return click_at(*corner + engine::Vec2{size.x * 0.5f, size.y - 59.0f * 0.5f}) &&
               until([&] { return !window_corner("msgbox_0").has_value(); }, std::chrono::seconds(10));
    }
    // A press and a release at `at`: pointer events into the primary window, a frame each.
    bool click_at(engine::Vec2 at) {
        engine::Entity window = engine::Entity::placeholder();
        app.world().for_each_entity([&](engine::Entity e) {
            if (app.world().has<engine::PrimaryWindow>(e)) {
                window = e;
            }
        });
        engine::InputInjector in(app.world(), window);
        in.move_cursor(at);
        bool stepped = app.step(1.0 / 60.0).has_value();
        in.press_button(engine::MouseButton::Left);
        stepped = stepped && app.step(1.0 / 60.0).has_value();
        in.release_button(engine::MouseButton::Left);
        return stepped && app.step(1.0 / 60.0).has_value();
    }
    bool no_connection() {
        auto& world = app.world();
        return !world.contains_resource<LoginConnection>() && !world.contains_resource<WorldConnection>() &&
               !world.contains_resource<GameConnection>();
    }

    engine::TestApp app;
    std::unique_ptr<NetworkThreadHandle> network;
    Config settings;
    int saves = 0;

private:
    // The GUI window of that title in the last frame, when it was shown.
    const ImGuiWindow* shown_window(const std::string& title) {
        app.world().resource_mut<engine::GuiContext>()->activate();
        const ImGuiWindow* window = ImGui::FindWindowByName((title + "###" + title).c_str());
        if (window == nullptr) {
            window = ImGui::FindWindowByName(title.c_str());
        }
        return window != nullptr && window->Active ? window : nullptr;
    }
    std::optional<engine::Vec2> window_corner(const std::string& title) {
        const ImGuiWindow* window = shown_window(title);
        return window != nullptr ? std::optional(engine::Vec2{window->Pos.x, window->Pos.y}) : std::nullopt;
    }
    std::optional<engine::Vec2> window_size(const std::string& title) {
        const ImGuiWindow* window = shown_window(title);
        return window != nullptr ? std::optional(engine::Vec2{window->Size.x, window->Size.y}) : std::nullopt;
    }

    vosk_testing_servers::LocalServersOptions options(const Step& step) {
        vosk_testing_servers::LocalServersOptions o;
        o.keys = keys_;
        o.login_port = 0;
        o.time_limit = std::chrono::seconds(120);
        o.idle_limit = std::chrono::seconds(60);
        const std::string server = step.server;
        const std::uint16_t at = step.at;
        // Only the first session of that server is lost (or every one), so a next login goes through.
        auto fired = std::make_shared<bool>(false);
        const bool every_session = step.every_session;
        const auto once = [fired, every_session] { return !std::exchange(*fired, true) || every_session; };
        o.hooks.on_connect = [=](std::string_view s, std::size_t, vosk_testing_servers::FakeSession&) {
            return at == 0 && server != "game" && s == server && once();
        };
        o.hooks.on_request = [=](std::string_view s, std::uint16_t command, vosk_testing_servers::FakeSession&) {
            return at != 0 && s == server && command == at && once();
        };
        o.hooks.after_join_zone = [=](std::size_t, vosk_testing_servers::FakeSession&) {
            return at == 0 && server == "game" && once();
        };
        return o;
    }

    vosk_network_zarn::PacketCodecKeys keys_ = vosk_testing_servers::generate_packet_codec_keys(0x105E);
    vosk_testing_servers::LocalServers servers_;
    std::thread serving_;
};

TEST(LostConnectionSteps, every_step_lost_shows_its_message_comes_back_to_the_login_and_keeps_the_settings) {
    const Step steps[] = {
        {"the login", "login", 0, Goal::Login, false, "Login error: connection lost"},
        {"the server list", "login", login_request, Goal::Login, false, "Login error: connection lost"},
        {"the channel join", "login", join_request, Goal::Login, false, "Login error: connection lost"},
        {"the character list", "world", character_list_request, Goal::Login, false,
         "World server error: connection lost"},
        {"the character creation", "world", create_request, Goal::CharacterList, true,
         "World server error: connection lost"},
        {"the game join", "game", game_connect_request, Goal::CharacterList, false,
         "Game server error: connection lost"},
        {"in the game", "game", 0, Goal::Game, false, "Game server error: connection lost"},
        // The world server never answers a return whose game session was lost.
        {"the return to character select", "game", character_select_request, Goal::Game, false,
         "Game server error: connection lost", Leave::CharacterSelect},
        {"the logout", "game", logout_request, Goal::Game, false, nullptr, Leave::Quit},
    };
    // Where the exit window's buttons are.
    const engine::Vec2 quit_button{100.0f, 46.0f};
    const engine::Vec2 character_select_button{100.0f, 82.0f};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        Road road(step);
        ASSERT_TRUE(road.network);
        road.log_in_automatically();
        if (step.goal != Goal::Login) {
            ASSERT_TRUE(road.until([&] { return road.at_character_list(); }));
            if (step.create) {
                auto* world = road.app.world().resource_mut<WorldConnection>();
                ASSERT_NE(world, nullptr);
                (void)world->client_message_tx.send(vosk_game_common::ClientMessage{
                    cm::CreateCharacter{vosk_game_common::CharacterGender::Female, 1, 1, "Newcomer", 0, 0, 0, 0}});
            } else {
                road.play_first_character();
            }
        }
        if (step.leave != Leave::Stay) {
            ASSERT_TRUE(road.until([&] { return road.in_game(); }));
            ASSERT_TRUE(road.click_exit_window(step.leave == Leave::Quit ? quit_button : character_select_button));
        }
        if (step.box == nullptr) {
            ASSERT_TRUE(road.until([&] { return road.app.exit_code().has_value(); })) << "the program goes on";
            EXPECT_EQ(road.app.exit_code(), 0);
            EXPECT_TRUE(road.boxes().empty());
            EXPECT_EQ(road.saves, 0);
            EXPECT_TRUE(*road.app.world().resource<Config>() == road.settings) << "the settings changed";
            continue;
        }
        ASSERT_TRUE(road.until([&] { return !road.boxes().empty(); })) << "no message";
        EXPECT_EQ(road.boxes(), std::vector<std::string>{step.box});
        ASSERT_TRUE(road.until([&] { return road.at_login_form() && road.no_connection(); }));
        EXPECT_FALSE(road.app.world().contains_resource<AutoLogin>()) << "the automatic login ends with its road";
        EXPECT_EQ(road.saves, 0);
        EXPECT_TRUE(*road.app.world().resource<Config>() == road.settings)
            << "the settings (the remembered user name, the inventory page order) changed";

        // Nothing is left stuck: the next login reaches the character list.
        ASSERT_TRUE(road.log_in_again());
        EXPECT_TRUE(road.until([&] { return road.at_character_list(); }));
        EXPECT_EQ(road.boxes().size(), 1u);
    }
}

// What the client holds at one moment, by name, for comparing one visit to the game with many.
using Holdings = std::map<std::string, std::size_t>;

template <class T>
std::size_t assets_of(engine::World& world) {
    const auto* store = world.resource<engine::Assets<T>>();
    return store == nullptr ? 0 : store->size();
}

template <class... C>
std::size_t entities_with(engine::World& world) {
    std::size_t count = 0;
    world.query<engine::Data<engine::Entity>, engine::With<C...>>().for_each([&](engine::Entity) { ++count; });
    return count;
}

std::size_t files_in(const char* folder) {
    std::error_code error;
    std::size_t count = 0;
    for (auto it = std::filesystem::directory_iterator(folder, error);
         !error && it != std::filesystem::directory_iterator(); it.increment(error)) {
        ++count;
    }
    return count;
}

Holdings holdings(engine::World& world) {
    auto& gui = *world.resource_mut<engine::GuiContext>();
    gui.activate();
    std::size_t slots = 0;
    for (const auto& slot : world.resource<ClientEntityList>()->entities) {
        slots += slot.has_value() ? 1 : 0;
    }
    return {
        {"entities", world.entity_count()},
        {"server entities", entities_with<ClientEntity>(world)},
        {"entity list slots", slots},
        {"zone roots", entities_with<Zone>(world)},
        {"zone objects", entities_with<ZoneObject>(world)},
        {"name tags", entities_with<NameTag>(world)},
        {"effects", entities_with<Effect>(world)},
        {"cached name tags", world.resource<NameTagCache>()->cache.size()},
        {"images", assets_of<engine::Image>(world)},
        {"meshes", assets_of<engine::Mesh>(world)},
        {"object materials", assets_of<ObjectMaterial>(world)},
        {"motions", assets_of<ZmoAsset>(world)},
        {"sounds", assets_of<AudioSource>(world)},
        {"zones", assets_of<ZoneLoaderAsset>(world)},
        {"gui textures", gui.texture_count()},
        {"imgui windows", static_cast<std::size_t>(ImGui::GetCurrentContext()->Windows.Size)},
        {"threads", files_in("/proc/self/task")},
        {"open files", files_in("/proc/self/fd")},
    };
}

// What the client holds once it has settled: loads and closings still under way on other threads
// (slower on a busy machine) have ended when two looks half a second of frames apart agree.
Holdings settled_holdings(engine::TestApp& app) {
    Holdings last = holdings(app.world());
    for (int look = 0; look < 40; ++look) {
        for (int frame = 0; frame < 30; ++frame) {
            if (!app.step(1.0 / 60.0)) {
                ADD_FAILURE() << "the app stopped";
                return last;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        Holdings now = holdings(app.world());
        if (now == last) {
            return now;
        }
        last = std::move(now);
    }
    ADD_FAILURE() << "what the client holds did not settle";
    return last;
}

TEST(RepeatedSessions, going_back_to_character_select_and_playing_again_holds_no_more_than_the_first_return) {
    const Step none{"nothing lost", "none", 0, Goal::Game, false, nullptr};
    const engine::Vec2 character_select_button{100.0f, 82.0f};
    Road road(none);
    ASSERT_TRUE(road.network);
    road.log_in_automatically();
    ASSERT_TRUE(road.until([&] { return road.at_character_list(); }));
    std::vector<Holdings> visits;
    for (int visit = 0; visit < 4; ++visit) {
        SCOPED_TRACE(visit);
        road.play_first_character();
        ASSERT_TRUE(road.until([&] { return road.in_game(); }));
        // Let the zone, the models and their sounds settle.
        for (int frame = 0; frame < 120; ++frame) {
            ASSERT_TRUE(road.app.step(1.0 / 60.0));
        }
        visits.push_back(settled_holdings(road.app));
        ASSERT_TRUE(road.click_exit_window(character_select_button));
        ASSERT_TRUE(road.until([&] { return road.at_character_list(); }));
        visits.push_back(settled_holdings(road.app));
    }
    // The second visit may make what the first return made lazily; from then on nothing grows.
    EXPECT_EQ(visits[6], visits[2]) << "in the game";
    EXPECT_EQ(visits[7], visits[3]) << "back at the character list";
}

TEST(RepeatedSessions, a_game_connection_lost_again_and_again_leaves_no_more_than_the_first_loss) {
    Step lost_in_game{"in the game", "game", 0, Goal::Game, false, "Game server error: connection lost"};
    lost_in_game.every_session = true;
    Road road(lost_in_game);
    ASSERT_TRUE(road.network);
    road.log_in_automatically();
    std::vector<Holdings> losses;
    for (int session = 0; session < 4; ++session) {
        SCOPED_TRACE(session);
        if (session > 0) {
            ASSERT_TRUE(road.log_in_again());
        }
        ASSERT_TRUE(road.until([&] { return road.at_character_list(); }));
        road.play_first_character();
        ASSERT_TRUE(road.until([&] { return road.boxes().size() == static_cast<std::size_t>(session) + 1; }));
        ASSERT_TRUE(road.until([&] { return road.at_login_form() && road.no_connection(); }));
        ASSERT_TRUE(road.close_message_box());
        losses.push_back(settled_holdings(road.app));
    }
    for (const Holdings& loss : losses) {
        EXPECT_EQ(loss.at("server entities"), 0u) << "the lost session's entities stay behind the login form";
        EXPECT_EQ(loss.at("entity list slots"), 0u);
    }
    // Whether a lost session got as far as the game view before the loss is a race, and the first
    // view of the game's windows, images and sounds stays cached for the run: those are compared
    // only by what the world, the threads and the files hold.
    const auto world_part = [](Holdings loss) {
        for (const char* cached :
             {"gui textures", "images", "imgui windows", "meshes", "motions", "object materials", "sounds", "zones"}) {
            loss.erase(cached);
        }
        return loss;
    };
    EXPECT_EQ(world_part(losses[3]), world_part(losses[1]));
}

} // namespace
} // namespace vosk_client
