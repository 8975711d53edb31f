#pragma once

// The whole client, headless, on the small generated data, fed server messages the way its network
// thread feeds them: through the receiving end of a connection's channel, drained by the client's
// own systems once per frame. Shared by the targets that drive the client's message handling as a
// whole. Building the client costs far more than an input, so a target keeps one client for the
// process: each input opens its connections anew and ends with their loss, which takes the client
// back to the login screen and must leave nothing of the session behind (`run_session` checks it).

#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

#include "engine/app/state.hpp"
#include "engine/tasks/channel.hpp"
#include "fuzz/server_message_input.hpp"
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

    // What a target's input is made into: the connections opened before the first message, and a
    // message read from the bytes and sent where it goes.
    struct Session {
        std::function<void(FuzzClient&)> open;
        std::function<void(FuzzClient&, ByteSource&)> route;
        // The most entities one message and its frames may add.
        std::size_t entities_per_message;
    };
    // Messages read from one input, and frames run after each.
    static constexpr std::size_t max_messages = 64;
    static constexpr int frames_per_message = 2;

    // One input: `open`, then up to `max_messages` messages routed from the bytes, each followed by
    // `frames_per_message` frames, with no more entities than the messages could have made. Then
    // every server goes away: the client must be back at the login screen and, once what ends by
    // itself has had three seconds, hold no more entities than after the process's first input.
    void run_session(const std::uint8_t* data, std::size_t size, const Session& session) {
        session.open(*this);
        const std::size_t baseline = entity_count();
        ByteSource in(data, size);
        std::size_t messages = 0;
        while (!in.empty() && messages < max_messages) {
            session.route(*this, in);
            ++messages;
            for (int i = 0; i < frames_per_message; ++i) {
                frame();
            }
            if (entity_count() > baseline + messages * session.entities_per_message) {
                fail("more entities than the messages could have made");
            }
        }
        close<vosk_client::LoginConnection>();
        close<vosk_client::WorldConnection>();
        close<vosk_client::GameConnection>();
        for (int i = 0; i < 4; ++i) {
            frame();
        }
        if (state() != vosk_client::AppState::GameLogin) {
            fail("the lost connections did not lead back to the login screen");
        }
        // What ends by itself (a damage number still rising from the session's last hits) is given
        // time to end: only what stays counts as having outlived the session.
        for (int i = 0; i < 3; ++i) {
            frame(1.0);
        }
        if (!at_login_) {
            at_login_ = entity_count();
        } else if (entity_count() > *at_login_) {
            std::fprintf(stderr, "%zu entities at the login screen, %zu after the first session\n", entity_count(),
                         *at_login_);
            fail("entities of an earlier session outlived it");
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
    // The entities at the login screen after the first input.
    std::optional<std::size_t> at_login_;
};

} // namespace vosk_fuzz
