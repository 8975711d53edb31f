/*
 * Runs the client's message handling in a test app and records what comes out of it. A test queues
 * server messages on a channel, steps a frame, and the connection system in the pre-update stage
 * handles them; collector systems in the last stage then append the frame's events to resources
 * that grow over the world's lifetime. The accessors read those resources, the entity list, the
 * state or the captured log. The world keeps the server's sender and the client's receiver, while
 * the connection resource owns the opposite ends.
 */
#include "testing/game/game_message_world.hpp"

#include <gtest/gtest.h>

#include "engine/app/events.hpp"
#include "engine/app/system_config.hpp"
#include "src/events/bank_event.hpp"
#include "src/events/client_entity_event.hpp"
#include "src/events/game_connection_event.hpp"
#include "src/events/load_zone_event.hpp"
#include "src/events/message_box_event.hpp"
#include "src/events/party_event.hpp"
#include "src/events/personal_store_event.hpp"
#include "src/events/player_command_event.hpp"
#include "src/events/quest_trigger_event.hpp"
#include "src/events/use_item_event.hpp"
#include "src/resources/server_connection.hpp"
#include "src/systems/game_connection/game_connection_system.hpp"

namespace vosk_testing_game {
namespace {

using vosk_client::AppState;

// Appends copies of the newly read events to the resource, so they stay available to the test
// after the app has moved on to later frames.
template <class E>
void collect_system(engine::EventIn<E> events, engine::Write<Collected<E>> collected) {
    for (const E& event : events.read()) {
        collected->events.push_back(event);
    }
}

void collect_message_boxes(engine::EventIn<vosk_client::MessageBoxEvent> events,
                           engine::Write<CollectedMessageBoxes> collected) {
    for (const vosk_client::MessageBoxEvent& event : events.read()) {
        collected->messages.push_back(event.message);
    }
}

// Registers the event type, its collecting resource and the collector together, since the
// collector needs both of the others. An event type without this call cannot be read back through
// its collected list.
template <class E>
void add_collected_event(engine::App& app) {
    app.add_event<E>();
    app.init_resource<Collected<E>>();
    app.add_systems(engine::Last, engine::system<&collect_system<E>>());
}

} // namespace

void add_game_message_handling(engine::App& app, vosk_client::GameData game_data, vosk_client::AppState state) {
    app.add_state<AppState>(state);
    app.insert_resource(std::move(game_data));
    app.init_resource<vosk_client::ClientEntityList>();
    add_collected_event<vosk_client::ChatboxEvent>(app);
    add_collected_event<vosk_client::GameConnectionEvent>(app);
    add_collected_event<vosk_client::LoadZoneEvent>(app);
    add_collected_event<vosk_client::UseItemEvent>(app);
    add_collected_event<vosk_client::ClientEntityEvent>(app);
    add_collected_event<vosk_client::PartyEvent>(app);
    add_collected_event<vosk_client::PersonalStoreEvent>(app);
    add_collected_event<vosk_client::QuestTriggerEvent>(app);
    add_collected_event<vosk_client::PlayerCommandEvent>(app);
    add_collected_event<vosk_client::BankEvent>(app);
    // Message boxes are registered by hand because the generic collector copies whole events,
    // which a move-only type does not allow.
    app.add_event<vosk_client::MessageBoxEvent>();
    app.init_resource<CollectedMessageBoxes>();
    app.add_systems(engine::Last, engine::system<&collect_message_boxes>());
    app.add_systems(engine::PreUpdate, engine::system<&vosk_client::game_connection_system>());
}

// Sets up the handling first, then creates the two channels and splits their ends between this
// object and the connection resource. The final drain discards what the set-up queued, so a test's
// first read holds only messages sent afterwards.
GameMessageWorld::GameMessageWorld(vosk_client::GameData game_data, vosk_client::AppState state) {
    add_game_message_handling(app, std::move(game_data), state);
    auto [server_tx, server_rx] = engine::channel<vosk_game_common::ServerMessage>();
    auto [client_tx, client_rx] = engine::channel<vosk_game_common::ClientMessage>();
    server_tx_.emplace(std::move(server_tx));
    client_rx_.emplace(std::move(client_rx));
    app.insert_resource(vosk_client::GameConnection(std::move(client_tx), std::move(server_rx),
                                                    vosk_client::connection_request(1, "secret")));
    (void)client_messages();
}

// A failed assertion returns from this function only, so a caller such as apply still goes on to
// run its frame, with the failure already recorded.
void GameMessageWorld::send(vosk_game_common::ServerMessage message) {
    ASSERT_TRUE(server_tx_) << "the channel was closed";
    ASSERT_TRUE(server_tx_->send(std::move(message)));
}

void GameMessageWorld::close_channel() {
    // Destroying the only sender held here ends the server's side. A later send then fails the
    // test at its first assertion.
    server_tx_.reset();
}

void GameMessageWorld::frame() {
    auto result = app.update();
    ASSERT_TRUE(result) << result.error().full_text();
}

// All messages are queued before the single frame runs, so they reach the system as one batch. To
// see the state between two messages, call send and frame for each.
void GameMessageWorld::apply(std::vector<vosk_game_common::ServerMessage> messages) {
    for (auto& message : messages) {
        send(std::move(message));
    }
    frame();
}

// Judged by the presence of the connection resource, not by the state of the channel, so closing
// the channel changes nothing here until a frame has run.
bool GameMessageWorld::connected() const {
    return view().contains_resource<vosk_client::GameConnection>();
}

const vosk_client::ClientEntityList& GameMessageWorld::entity_list() const {
    // Dereferenced without a check, relying on the constructor having inserted the list.
    return *view().resource<vosk_client::ClientEntityList>();
}

std::optional<engine::Entity> GameMessageWorld::entity(std::size_t server_id) const {
    return entity_list().get({server_id});
}

vosk_client::AppState GameMessageWorld::state() const {
    return view().resource<engine::Current<AppState>>()->get();
}

// Refers to the live resource, so the list grows with later frames; copy it to compare before and
// after.
const std::vector<std::string>& GameMessageWorld::message_boxes() const {
    return view().resource<CollectedMessageBoxes>()->messages;
}

// Keeps only the chat events whose variant holds a system line and skips the other kinds. The
// result is a fresh copy covering every frame so far.
std::vector<std::string> GameMessageWorld::system_lines() const {
    std::vector<std::string> out;
    for (const vosk_client::ChatboxEvent& event : events<vosk_client::ChatboxEvent>()) {
        if (const auto* line = std::get_if<vosk_client::ChatboxEvent::System>(&event.value)) {
            out.push_back(line->text);
        }
    }
    return out;
}

// Takes messages until the channel has none waiting, without blocking. Each message is moved out
// and returned once, so a second call right away gives an empty list.
std::vector<vosk_game_common::ClientMessage> GameMessageWorld::client_messages() {
    std::vector<vosk_game_common::ClientMessage> out;
    while (auto message = client_rx_->try_recv()) {
        out.push_back(std::move(*message));
    }
    return out;
}

std::vector<std::string> GameMessageWorld::log_lines() {
    std::vector<std::string> out;
    for (const vosk_core::CapturedLine& line : app.logs().lines()) {
        // Matches the log target as exact text. If the system logged under another target, this
        // would return nothing rather than fail.
        if (line.target == "vosk_offline_client::systems::game_connection_system") {
            out.push_back(line.text);
        }
    }
    return out;
}

} // namespace vosk_testing_game
