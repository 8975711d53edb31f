#pragma once

// Shared pieces of the command, movement and collision tests: a game connection whose client side
// the test reads (and whose server side it may write), a collector of one event type, and a zone
// asset with no terrain (height 0).

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "engine/app/app.hpp"
#include "engine/app/events.hpp"
#include "engine/app/system_config.hpp"
#include "engine/asset/asset_plugin.hpp"
#include "engine/asset/assets.hpp"
#include "engine/ecs/system_param.hpp"
#include "engine/gui/gui_area.hpp"
#include "engine/gui/gui_context.hpp"
#include "engine/tasks/channel.hpp"
#include "src/resources/server_connection.hpp"
#include "src/zone_loader/current_zone.hpp"

namespace vosk_client::testing {

// The team of the tests' player character.
inline constexpr std::uint32_t player_team = 2;

// Inserts a `GameConnection` into `app` and reads what the client sends on it.
class SentMessages {
public:
    explicit SentMessages(engine::App& app) {
        auto [server_tx, server_rx] = engine::channel<vosk_game_common::ServerMessage>();
        auto [client_tx, client_rx] = engine::channel<vosk_game_common::ClientMessage>();
        server_tx_.emplace(std::move(server_tx));
        client_rx_.emplace(std::move(client_rx));
        app.insert_resource(GameConnection(std::move(client_tx), std::move(server_rx), connection_request(1, "x")));
        (void)take(); // the connection request
    }

    // Every message sent since the last call, in order.
    std::vector<vosk_game_common::ClientMessage> take() {
        std::vector<vosk_game_common::ClientMessage> out;
        while (auto m = client_rx_->try_recv()) {
            out.push_back(std::move(*m));
        }
        return out;
    }

    // Queues a message from the server; the game connection system, where the test runs it, reads
    // it in the next frame.
    void reply(vosk_game_common::ServerMessage message) { (void)server_tx_->send(std::move(message)); }

private:
    std::optional<engine::Sender<vosk_game_common::ServerMessage>> server_tx_;
    std::optional<engine::Receiver<vosk_game_common::ClientMessage>> client_rx_;
};

template <class E>
struct Collected {
    std::vector<E> events;
};

template <class E>
void collect_events(engine::EventIn<E> in, engine::Write<Collected<E>> out) {
    for (const E& e : in.read()) {
        out->events.push_back(e);
    }
}

// Registers `E` and collects every event of it in `Collected<E>` at the end of each frame.
template <class E>
void add_collector(engine::App& app) {
    app.add_event<E>();
    app.init_resource<Collected<E>>();
    app.add_systems(engine::Last, engine::system<&collect_events<E>>());
}

// A loaded zone without terrain blocks, made current. Adds the asset plugin.
inline void insert_flat_zone(engine::App& app) {
    app.add_plugin(engine::AssetPlugin{});
    engine::init_asset<ZoneLoaderAsset>(app);
    ZoneLoaderAsset zone;
    zone.zon.grid_per_patch = 4.0f;
    zone.zon.grid_size = 250.0f;
    auto* assets = app.world().resource_mut<engine::Assets<ZoneLoaderAsset>>();
    app.insert_resource(CurrentZone{vosk_data::ZoneId(1), assets->add(std::move(zone))});
}

// A GUI whose window lies under the pointer, so that it wants the pointer.
inline engine::GuiContext gui_wanting_pointer() {
    engine::GuiContext gui;
    for (int i = 0; i < 3; ++i) {
        gui.begin_frame(engine::GuiFrameInput{
            engine::Vec2(1280.0f, 720.0f), 1.0f / 60.0f, {engine::GuiPointerMoved{engine::Vec2(30.0f, 12.0f)}}});
        engine::AreaOptions options;
        options.id = "window";
        options.fixed_pos = engine::Vec2(0.0f, 0.0f);
        options.fixed_size = engine::Vec2(300.0f, 100.0f);
        engine::begin_area(gui, options);
        engine::end_area(gui);
        gui.end_frame();
    }
    return gui;
}

} // namespace vosk_client::testing
