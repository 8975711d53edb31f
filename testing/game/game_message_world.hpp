#pragma once

// A frame-stepped world for game-server message tests: `game_connection_system` in a test app,
// with small synthetic game data, a `GameConnection` whose channels the test holds (it sends the
// server's messages and reads what the client sent), every event the system writes collected
// frame after frame, and the log captured. Not thread-safe: one test drives it.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "engine/ecs/world.hpp"
#include "engine/tasks/channel.hpp"
#include "src/components/command_debug_format.hpp"
#include "src/core/app_state.hpp"
#include "src/events/chatbox_event.hpp"
#include "src/resources/client_entity_list.hpp"
#include "src/resources/game_data.hpp"
#include "testing/app/test_app.hpp"
#include "testing/game/synthetic_game_data.hpp"
#include "vosk-game-common/src/item.hpp"
#include "vosk-game-common/src/messages/client_message.hpp"
#include "vosk-game-common/src/messages/server_message.hpp"

namespace vosk_testing_game {

// The server id the game-message tests place their player under (`place_player`).
inline constexpr std::size_t player_id = 1;

// `quantity` of the sample's named potion, as an inventory item.
[[nodiscard]] inline vosk_game_common::Item named_potions(std::uint32_t quantity) {
    return vosk_game_common::Item{
        vosk_game_common::StackableItem{{vosk_data::ItemType::Consumable, named_potion_number}, quantity}};
}

// The events of one kind that the app saw, in send order, over every frame so far.
template <class E>
struct Collected {
    std::vector<E> events;
};

// Message boxes are move-only; their texts are kept.
struct CollectedMessageBoxes {
    std::vector<std::string> messages;
};

// Makes `app` apply game-server messages as the client does: the state, the game data, the entity
// table, `game_connection_system` in the pre-update stage and the collectors of its events (read
// back through `Collected<E>` and `CollectedMessageBoxes`). The connection itself is not inserted.
void add_game_message_handling(engine::App& app, vosk_client::GameData game_data, vosk_client::AppState state);

class GameMessageWorld {
public:
    explicit GameMessageWorld(vosk_client::GameData game_data = sample_game_data(),
                              vosk_client::AppState state = vosk_client::AppState::GameCharacterSelect);

    // Queues a message on the connection's channel; the next frame drains it.
    void send(vosk_game_common::ServerMessage message);
    template <class M>
    void send(M payload) {
        send(vosk_game_common::ServerMessage{std::move(payload)});
    }
    // Ends the server's side: the channel reports itself closed once the waiting messages are read.
    void close_channel();
    // Runs one frame; a failed frame fails the test.
    void frame();
    // Queues the messages in order, then runs one frame.
    void apply(std::vector<vosk_game_common::ServerMessage> messages);

    [[nodiscard]] bool connected() const;
    [[nodiscard]] engine::World& world() { return app.world(); }
    [[nodiscard]] const vosk_client::ClientEntityList& entity_list() const;
    // The entity recorded under a server id.
    [[nodiscard]] std::optional<engine::Entity> entity(std::size_t server_id) const;
    [[nodiscard]] std::optional<engine::Entity> player() const { return entity_list().local_player; }
    template <class C>
    [[nodiscard]] const C* get(engine::Entity entity) const {
        return view().get<C>(entity);
    }
    // The current state, and the one requested for the next transition (none requested: nothing).
    [[nodiscard]] vosk_client::AppState state() const;

    template <class E>
    [[nodiscard]] const std::vector<E>& events() const {
        return view().resource<Collected<E>>()->events;
    }
    [[nodiscard]] const std::vector<std::string>& message_boxes() const;
    // The texts of the chat box's system lines so far, in send order.
    [[nodiscard]] std::vector<std::string> system_lines() const;
    // The client messages sent since the last call (the connection request of the set-up excluded).
    [[nodiscard]] std::vector<vosk_game_common::ClientMessage> client_messages();
    // The text of every line the game connection system logged, in order.
    [[nodiscard]] std::vector<std::string> log_lines();

    // Spawns an entity with `components` directly and records it under `server_id`, for tests of
    // messages about existing entities.
    template <class... Cs>
    engine::Entity place(std::size_t server_id, Cs&&... components) {
        const engine::Entity e = app.world().spawn(std::forward<Cs>(components)...);
        app.world().resource_mut<vosk_client::ClientEntityList>()->add({server_id}, e);
        return e;
    }
    // The same, recorded as the local player under `server_id`.
    template <class... Cs>
    engine::Entity place_player(std::size_t server_id, Cs&&... components) {
        const engine::Entity e = place(server_id, std::forward<Cs>(components)...);
        auto* list = app.world().resource_mut<vosk_client::ClientEntityList>();
        list->local_player = e;
        list->local_player_id = vosk_game_common::ClientEntityId{server_id};
        return e;
    }

    engine::TestApp app;

private:
    // The app gives its world only mutably; reading through this changes nothing.
    [[nodiscard]] const engine::World& view() const { return const_cast<engine::TestApp&>(app).world(); }

    std::optional<engine::Sender<vosk_game_common::ServerMessage>> server_tx_;
    std::optional<engine::Receiver<vosk_game_common::ClientMessage>> client_rx_;
};

} // namespace vosk_testing_game

namespace vosk_client {

// Test failures print commands as their debug text.
inline void PrintTo(const Command& command, std::ostream* out) {
    *out << debug_text(command);
}
inline void PrintTo(const NextCommand& next_command, std::ostream* out) {
    *out << debug_text(next_command);
}

} // namespace vosk_client
