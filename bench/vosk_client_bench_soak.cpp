// A soak run: the whole client (headless) on the small generated data against the local servers on
// 127.0.0.1, playing the road in a loop for a fixed time: the automatic login, the server list,
// the character list and the selection, the zone join, a few seconds in the game with a walk, and
// back to the login screen. Not a timing of one operation: the figures are the frames per second
// and the resident memory over the first and the last minute of the run, the memory's growth
// between them, and the machine's load average at both ends (the frame rate follows it). The run
// lasts VOSK_SOAK_SECONDS (default 1800); it is not run by CI. Under the sanitizer build, run with
// ASAN_OPTIONS=quarantine_size_mb=16 so that the allocator's quarantine does not read as growth.
//
//     VOSK_SOAK_SECONDS=1800 vosk_client_bench --benchmark_filter=soak

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include "engine/app/events.hpp"
#include "src/app/client_app.hpp"
#include "src/core/app_state.hpp"
#include "src/events/character_select_event.hpp"
#include "src/resources/auto_login.hpp"
#include "src/resources/character_list.hpp"
#include "src/resources/character_select_state.hpp"
#include "src/resources/client_entity_list.hpp"
#include "src/resources/login_resources.hpp"
#include "src/resources/network_thread_codec_keys.hpp"
#include "src/resources/server_connection.hpp"
#include "src/settings/config.hpp"
#include "testing/app/test_app.hpp"
#include "testing/files/memory_device.hpp"
#include "testing/sample_data/sample_data.hpp"
#include "testing/servers/local_servers.hpp"
#include "testing/servers/packet_codec_keys_generator.hpp"
#include "vosk-game-common/src/messages/client_message.hpp"

namespace {

using Clock = std::chrono::steady_clock;
using vosk_client::AppState;

constexpr auto window = std::chrono::seconds(60);
constexpr auto in_game = std::chrono::seconds(8);
constexpr auto road_bound = std::chrono::seconds(120);

double resident_mib() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// The machine's one-minute load average: frames per second on a shared machine follow it.
double load_average() {
    std::ifstream loadavg("/proc/loadavg");
    double one_minute = 0.0;
    loadavg >> one_minute;
    return one_minute;
}

std::chrono::seconds soak_time() {
    const char* text = std::getenv("VOSK_SOAK_SECONDS");
    const long seconds = text != nullptr ? std::strtol(text, nullptr, 10) : 1800;
    return std::chrono::seconds(seconds > 0 ? seconds : 1800);
}

std::shared_ptr<const vosk_file_readers::VirtualFilesystem> small_tree() {
    auto device = std::make_unique<vosk_testing_files::MemoryDevice>();
    vosk_testing_sample_data::add_to_device(
        vosk_testing_sample_data::build_sample_data(vosk_testing_sample_data::SampleSize::Small), *device);
    std::vector<std::unique_ptr<vosk_file_readers::VirtualFilesystemDevice>> devices;
    devices.push_back(std::move(device));
    return std::make_shared<const vosk_file_readers::VirtualFilesystem>(std::move(devices));
}

// Frames and memory over one window of the run.
struct Window {
    Clock::time_point start;
    std::uint64_t frames_at_start = 0;
    double fps = 0.0;
    double resident = 0.0;
    double load = 0.0;
    bool done = false;
};

class SoakClient {
public:
    SoakClient(std::uint16_t port, const vosk_network_zarn::PacketCodecKeys& keys) {
        vosk_client::Config config;
        config.server.ip = "127.0.0.1";
        config.server.port = port;
        auto built = vosk_client::build_client_app(app, small_tree(), nullptr, config, AppState::GameLogin, {},
                                                   {.headless = true});
        if (built) {
            network = std::make_unique<vosk_client::NetworkThreadHandle>(std::move(*built));
            app.insert_resource(vosk_client::PacketCodecKeysResource{keys});
        }
    }

    AppState state() { return app.world().resource<engine::Current<AppState>>()->get(); }

    // Where a road stopped, for the error.
    std::string where() {
        auto& world = app.world();
        const auto* login = world.resource<vosk_client::LoginState>();
        const auto* select = world.resource<vosk_client::CharacterSelectState>();
        return fmt::format(
            "state {}, login step {}, selection step {}, login {}, world {}, game {}, auto-login {}",
            static_cast<int>(state()), login ? static_cast<int>(*login) : -1,
            select ? static_cast<int>(select->step) : -1, world.contains_resource<vosk_client::LoginConnection>(),
            world.contains_resource<vosk_client::WorldConnection>(),
            world.contains_resource<vosk_client::GameConnection>(), world.contains_resource<vosk_client::AutoLogin>());
    }

    // One frame with the time that really passed since the last.
    bool frame() {
        const auto now = Clock::now();
        const double dt = std::chrono::duration<double>(now - last_).count();
        last_ = now;
        ++frames;
        return app.step(dt).has_value();
    }

    // Runs frames for at most `bound` until `done` holds; false when it never did.
    template <class F>
    bool frames_until(F done, std::chrono::seconds bound, Window& first, Window& last, Clock::time_point end) {
        const auto deadline = Clock::now() + bound;
        while (Clock::now() < deadline) {
            if (!frame()) {
                return false;
            }
            measure(first, end);
            measure(last, end);
            if (done()) {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }

    void measure(Window& w, Clock::time_point end) {
        const auto now = Clock::now();
        if (w.done || now < w.start) {
            return;
        }
        if (w.frames_at_start == 0) {
            w.frames_at_start = frames;
            w.start = now;
            return;
        }
        if (now - w.start >= window || now >= end) {
            w.fps =
                static_cast<double>(frames - w.frames_at_start) / std::chrono::duration<double>(now - w.start).count();
            w.resident = resident_mib();
            w.load = load_average();
            w.done = true;
        }
    }

    engine::TestApp app;
    std::unique_ptr<vosk_client::NetworkThreadHandle> network;
    std::uint64_t frames = 0;

private:
    Clock::time_point last_ = Clock::now();
};

void BM_soak_road_loop(benchmark::State& state) {
    for (auto _ : state) {
        vosk_testing_servers::LocalServersOptions options;
        options.keys = vosk_testing_servers::generate_packet_codec_keys(0x50A4);
        options.login_port = 0;
        const auto duration = soak_time();
        options.time_limit = duration + std::chrono::seconds(300);
        options.idle_limit = std::chrono::seconds(10);
        const auto keys = options.keys;
        vosk_testing_servers::LocalServers servers(std::move(options));
        std::thread serving([&] { (void)servers.run(); });

        std::size_t roads = 0;
        std::string error;
        {
            SoakClient client(servers.login_port(), keys);
            if (!client.network) {
                error = "the client did not build";
            }
            const auto end = Clock::now() + duration;
            Window first{Clock::now()};
            Window last{end - window};
            while (error.empty() && Clock::now() < end) {
                // The automatic login takes a server list it finds for its own; the one of the last
                // session is gone first, as a typed login drops it too.
                client.app.world().remove_resource<vosk_client::ServerList>();
                // The login and the server choice are automatic; the character is picked as a player
                // picks it, once the selection screen takes input.
                client.app.insert_resource(vosk_client::AutoLogin{"soak", "soak", 1, 1, std::nullopt});
                const bool selecting = client.frames_until(
                    [&] {
                        const auto* select = client.app.world().resource<vosk_client::CharacterSelectState>();
                        return client.state() == AppState::GameCharacterSelect && select != nullptr &&
                               select->is(vosk_client::CharacterSelectState::Step::SelectingCharacter) &&
                               client.app.world().contains_resource<vosk_client::CharacterList>();
                    },
                    road_bound, first, last, end);
                if (!selecting) {
                    error = fmt::format("road {} did not reach the selection ({})", roads + 1, client.where());
                    break;
                }
                auto* events = client.app.world().resource_mut<engine::Events<vosk_client::CharacterSelectEvent>>();
                events->send({vosk_client::CharacterSelectEvent::SelectCharacter{0}});
                events->send({vosk_client::CharacterSelectEvent::PlaySelected{}});
                const bool joined = client.frames_until(
                    [&] {
                        const auto* list = client.app.world().resource<vosk_client::ClientEntityList>();
                        return client.state() == AppState::Game && list != nullptr && list->local_player_id;
                    },
                    road_bound, first, last, end);
                if (!joined) {
                    error = fmt::format("road {} did not reach the game ({})", roads + 1, client.where());
                    break;
                }
                // A walk, then a few seconds of the game's own life.
                if (auto* connection = client.app.world().resource_mut<vosk_client::GameConnection>()) {
                    (void)connection->client_message_tx.send(vosk_game_common::ClientMessage{
                        vosk_game_common::client_message::Move{std::nullopt, 520300.0f, 520200.0f, 0}});
                }
                const auto stay = Clock::now() + in_game;
                (void)client.frames_until([&] { return Clock::now() >= stay; }, in_game + std::chrono::seconds(5),
                                          first, last, end);
                // Back to the login screen, as a logout ends the session.
                if (auto* connection = client.app.world().resource_mut<vosk_client::GameConnection>()) {
                    connection->leaving = vosk_client::Leaving::Logout;
                }
                client.app.world().remove_resource<vosk_client::GameConnection>();
                client.app.world().resource_mut<engine::Pending<AppState>>()->set(AppState::GameLogin);
                if (!client.frames_until([&] { return client.state() == AppState::GameLogin; }, road_bound, first, last,
                                         end)) {
                    error = "the client did not go back to the login screen";
                }
                ++roads;
            }
            client.measure(last, Clock::now());
            state.counters["roads"] = static_cast<double>(roads);
            state.counters["fps_first_minute"] = first.fps;
            state.counters["fps_last_minute"] = last.fps;
            state.counters["rss_first_minute_MiB"] = first.resident;
            state.counters["rss_last_minute_MiB"] = last.resident;
            state.counters["load_first_minute"] = first.load;
            state.counters["load_last_minute"] = last.load;
            state.counters["rss_growth_percent"] =
                first.resident > 0.0 ? (last.resident - first.resident) / first.resident * 100.0 : 0.0;
        }
        servers.stop();
        serving.join();
        if (!error.empty()) {
            state.SkipWithError(error.c_str());
            break;
        }
    }
}
BENCHMARK(BM_soak_road_loop)->Name("soak/road_loop")->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
