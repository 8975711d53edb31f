#pragma once

// The whole client, headless, on the small generated data, fed server messages the way its network
// thread feeds them: through the receiving end of a connection's channel, drained by the client's
// own systems once per frame. Shared by the targets that drive the client's message handling as a
// whole. Building the client costs far more than an input, so a target keeps one client for the
// process: each input opens its connections anew and ends with their loss, which takes the client
// back to the login screen and must leave nothing of the session behind (the targets check it).

#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

#include "engine/app/state.hpp"
#include "engine/tasks/channel.hpp"
#include "src/app/client_app.hpp"
#include "src/resources/network_thread_codec_keys.hpp"
#include "src/resources/server_connection.hpp"
#include "src/startup/network_thread_start.hpp"
#include "testing/app/test_app.hpp"
#include "testing/files/memory_device.hpp"
#include "testing/sample_data/sample_data.hpp"
#include "vosk-game-common/src/messages/client_message.hpp"
#include "vosk-game-common/src/messages/server_message.hpp"

namespace vosk_fuzz {

// The longest a frame may take: a frame of these inputs takes milliseconds, tens of them under the
// sanitizers on a loaded machine; one past this bound is a hang.
inline constexpr std::chrono::milliseconds frame_time_bound{10000};

inline std::shared_ptr<const vosk_file_readers::VirtualFilesystem> sample_filesystem() {
    static const auto vfs = [] {
        auto device = std::make_unique<vosk_testing_files::MemoryDevice>();
        vosk_testing_sample_data::add_to_device(
            vosk_testing_sample_data::build_sample_data(vosk_testing_sample_data::SampleSize::Small), *device);
        std::vector<std::unique_ptr<vosk_file_readers::VirtualFilesystemDevice>> devices;
        devices.push_back(std::move(device));
        return std::make_shared<const vosk_file_readers::VirtualFilesystem>(std::move(devices));
    }();
    return vfs;
}

[[noreturn]] inline void fail(const char* what) {
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

class FuzzClient {
public:
    explicit FuzzClient(vosk_client::AppState first_state) {
        auto built = vosk_client::build_client_app(app, sample_filesystem(), nullptr, vosk_client::Config{},
                                                   first_state, {}, {.headless = true});
        if (!built) {
            fail("the client did not build");
        }
        network_.emplace(std::move(*built));
        // Without codec keys every connection the messages ask for fails before a socket opens.
        if (const auto* keys = app.world().resource<vosk_client::PacketCodecKeysResource>(); keys && keys->keys) {
            fail("the client has packet codec keys");
        }
    }

    // Inserts connection `C` (a login, world or game connection) with channels this object holds;
    // the server's side is `send<C>`.
    template <class C>
    void connect() {
        auto [server_tx, server_rx] = engine::channel<vosk_game_common::ServerMessage>();
        auto [client_tx, client_rx] = engine::channel<vosk_game_common::ClientMessage>();
        ends<C>() = Ends{std::move(server_tx), std::move(client_rx)};
        app.insert_resource(C(std::move(client_tx), std::move(server_rx), vosk_client::connection_request(1, "x")));
    }

    template <class C = vosk_client::GameConnection>
    void send(vosk_game_common::ServerMessage message) {
        if (auto& e = ends<C>()) {
            (void)e->server_tx.send(std::move(message));
        }
    }
    // The server's side closes: the client sees the connection end once it has read what waits.
    template <class C = vosk_client::GameConnection>
    void close() {
        ends<C>().reset();
    }

    // One frame of every system, timed; a failed or overlong frame ends the process.
    void frame(double seconds = 1.0 / 30.0) {
        const auto start = std::chrono::steady_clock::now();
        if (!app.step(seconds)) {
            fail("a frame failed");
        }
        if (std::chrono::steady_clock::now() - start > frame_time_bound) {
            fail("a frame took longer than the bound");
        }
        // What the client sends is read and dropped, as a server would.
        for (auto* e : {&login_, &world_, &game_}) {
            if (*e) {
                while ((*e)->client_rx.try_recv()) {
                }
            }
        }
    }

    [[nodiscard]] std::size_t entity_count() { return app.world().entity_count(); }
    [[nodiscard]] vosk_client::AppState state() {
        return app.world().resource<engine::Current<vosk_client::AppState>>()->get();
    }

    engine::TestApp app;

private:
    struct Ends {
        engine::Sender<vosk_game_common::ServerMessage> server_tx;
        engine::Receiver<vosk_game_common::ClientMessage> client_rx;
    };
    template <class C>
    std::optional<Ends>& ends() {
        if constexpr (std::is_same_v<C, vosk_client::LoginConnection>) {
            return login_;
        } else if constexpr (std::is_same_v<C, vosk_client::WorldConnection>) {
            return world_;
        } else {
            return game_;
        }
    }

    std::optional<vosk_client::NetworkThreadHandle> network_;
    std::optional<Ends> login_;
    std::optional<Ends> world_;
    std::optional<Ends> game_;
};

} // namespace vosk_fuzz
