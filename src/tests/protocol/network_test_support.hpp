#pragma once

// What the network tests share: codec keys made up for the run (their seed printed, so a failure
// can be replayed), a network thread owned by one test, bounded receives on the game side's
// channels, and an app with `network_thread_system` over that thread.

#include <chrono>
#include <cstdio>
#include <functional>
#include <optional>
#include <random>
#include <thread>

#include <gtest/gtest.h>

#include "engine/app/schedule_label.hpp"
#include "engine/app/system_config.hpp"
#include "src/events/message_box_event.hpp"
#include "src/events/network_event.hpp"
#include "src/protocol/socket_addr.hpp"
#include "src/resources/network_thread.hpp"
#include "src/resources/network_thread_codec_keys.hpp"
#include "src/resources/server_connection.hpp"
#include "src/systems/network_thread/network_thread_system.hpp"
#include "testing/app/test_app.hpp"
#include "testing/servers/packet_codec_keys_generator.hpp"

namespace vosk_client::testing {

// The longest any blocking receive of these tests waits.
inline constexpr std::chrono::seconds receive_bound{10};

inline vosk_network_zarn::PacketCodecKeys make_test_keys() {
    const std::uint32_t seed = std::random_device{}();
    std::fprintf(stderr, "packet codec keys seed: %u\n", seed);
    return vosk_testing_servers::generate_packet_codec_keys(seed);
}

// The next value, or none when the channel closed or nothing came within the bound.
template <class T>
std::optional<T> receive(engine::Receiver<T>& receiver) {
    auto value = receiver.recv_timeout(receive_bound);
    if (!value) {
        return std::nullopt;
    }
    return std::move(*value);
}

// Runs frames until `done` holds, waiting for the network thread between them; false when the
// bound passes first.
inline bool frames_until(engine::TestApp& app, const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + receive_bound;
    while (std::chrono::steady_clock::now() < deadline) {
        EXPECT_TRUE(app.update());
        if (done()) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
}

// True once the channel is disconnected within the bound; values that arrive first are skipped.
template <class T>
bool disconnects(engine::Receiver<T>& receiver) {
    const auto deadline = std::chrono::steady_clock::now() + receive_bound;
    while (std::chrono::steady_clock::now() < deadline) {
        auto value = receiver.recv_timeout(receive_bound);
        if (!value && value.error() == engine::TryRecvError::Disconnected) {
            return true;
        }
    }
    return false;
}

// A network thread for one test; stopped (Exit, then joined) at the latest by the destructor.
class NetworkThreadRunner {
public:
    NetworkThreadRunner() {
        auto [tx, rx] = engine::channel<NetworkThreadMessage>();
        auto [done_tx, done_rx] = engine::channel<bool>();
        sender.emplace(std::move(tx));
        done_ = std::make_unique<engine::Receiver<bool>>(std::move(done_rx));
        thread_ = std::thread([rx = std::move(rx), done = std::move(done_tx)]() mutable {
            run_network_thread(std::move(rx));
            (void)done.send(true);
        });
    }
    ~NetworkThreadRunner() {
        if (thread_.joinable()) {
            (void)stop();
        }
    }
    NetworkThreadRunner(const NetworkThreadRunner&) = delete;
    NetworkThreadRunner& operator=(const NetworkThreadRunner&) = delete;

    void run(std::unique_ptr<ProtocolClient> client) {
        (void)sender->send(NetworkThreadMessage{NetworkThreadMessage::RunProtocolClient{std::move(client)}});
    }
    // Sends Exit; true when the thread returned within the bound.
    bool stop() {
        if (sender) {
            (void)sender->send(NetworkThreadMessage{NetworkThreadMessage::Exit{}});
        }
        return wait_for_end();
    }
    // Drops the control channel's sender; true when the thread returned within the bound.
    bool drop_sender() {
        sender.reset();
        return wait_for_end();
    }

    std::optional<engine::Sender<NetworkThreadMessage>> sender;

private:
    bool wait_for_end() {
        const bool ended = done_->recv_timeout(receive_bound).has_value();
        if (ended) {
            thread_.join();
        } else {
            thread_.detach();
        }
        return ended;
    }

    std::unique_ptr<engine::Receiver<bool>> done_;
    std::thread thread_;
};

// The network thread system over that thread's channel, with the keys given.
inline void add_network_thread(engine::App& app, engine::Sender<NetworkThreadMessage> sender,
                               vosk_core::Result<vosk_network_zarn::PacketCodecKeys> keys) {
    if (!app.world().contains_resource<engine::Events<NetworkEvent>>()) {
        app.add_event<NetworkEvent>();
    }
    if (!app.world().contains_resource<engine::Events<MessageBoxEvent>>()) {
        app.add_event<MessageBoxEvent>();
    }
    app.insert_resource(NetworkThread{std::move(sender)});
    app.insert_resource(PacketCodecKeysResource{std::move(keys)});
    app.add_systems(engine::PostUpdate, engine::system<&network_thread_system>());
}

// A frame-stepped app with the network thread system; the thread's channel and the keys are given.
struct NetworkApp : engine::TestApp {
    NetworkApp(engine::Sender<NetworkThreadMessage> sender,
               vosk_core::Result<vosk_network_zarn::PacketCodecKeys> keys) {
        add_network_thread(*this, std::move(sender), std::move(keys));
    }

    // Sends the events and runs one frame.
    void request(std::initializer_list<NetworkEvent> events) {
        for (const auto& event : events) {
            world().resource_mut<engine::Events<NetworkEvent>>()->send(event);
        }
        const auto updated = update();
        EXPECT_TRUE(updated) << updated.error().full_text();
    }

    std::vector<MessageBoxEvent> message_boxes() {
        return world().resource_mut<engine::Events<MessageBoxEvent>>()->drain();
    }

    template <class Connection>
    Connection* connection() {
        return world().resource_mut<Connection>();
    }
};

} // namespace vosk_client::testing
