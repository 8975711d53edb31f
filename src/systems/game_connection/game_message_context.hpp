#pragma once

// What the game-server message handlers work with: the parameters of `game_connection_system` for
// one frame, and the few rules every handler shares (resolving and recording server ids, despawning
// quietly). Handlers read no components themselves; they change existing entities through deferred
// world steps, which look their entity up again when they run and skip an entity that is gone.
// Main thread, one frame.

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "engine/app/events.hpp"
#include "engine/app/state.hpp"
#include "engine/ecs/commands.hpp"
#include "engine/ecs/system_param.hpp"
#include "engine/transform/transform.hpp"
#include "src/core/app_state.hpp"
#include "src/events/chatbox_event.hpp"
#include "src/events/client_entity_event.hpp"
#include "src/events/game_connection_event.hpp"
#include "src/events/load_zone_event.hpp"
#include "src/events/message_box_event.hpp"
#include "src/events/party_event.hpp"
#include "src/events/personal_store_event.hpp"
#include "src/events/player_command_event.hpp"
#include "src/events/quest_trigger_event.hpp"
#include "src/events/use_item_event.hpp"
#include "src/resources/client_entity_list.hpp"
#include "src/resources/game_data.hpp"
#include "vosk-file-readers/src/reader.hpp"

namespace vosk_client {

inline constexpr std::string_view game_connection_log_target = "vosk_offline_client::systems::game_connection_system";

struct GameMessageContext {
    engine::Commands& commands;
    const GameData& game_data;
    AppState app_state;
    engine::Write<engine::Pending<AppState>>& next_app_state;
    engine::Write<ClientEntityList>& client_entity_list;
    engine::EventOut<ChatboxEvent> chatbox_events;
    engine::EventOut<GameConnectionEvent> game_connection_events;
    engine::EventOut<LoadZoneEvent> load_zone_events;
    engine::EventOut<UseItemEvent> use_item_events;
    engine::EventOut<ClientEntityEvent> client_entity_events;
    engine::EventOut<PartyEvent> party_events;
    engine::EventOut<PersonalStoreEvent> personal_store_events;
    engine::EventOut<QuestTriggerEvent> quest_trigger_events;
    engine::EventOut<MessageBoxEvent> message_box_events;
    engine::EventOut<PlayerCommandEvent> player_command_events;

    // Reading does not mark the list changed; every write through `entity_list_mut` does.
    [[nodiscard]] const ClientEntityList& entity_list() const noexcept { return client_entity_list.get(); }
    [[nodiscard]] ClientEntityList& entity_list_mut() noexcept { return *client_entity_list; }

    // True when the table has a slot for `id`; otherwise false, with a thinned-out warning.
    [[nodiscard]] bool has_slot(vosk_game_common::ClientEntityId id);
    // The entity recorded under a server id: none for an empty slot, and none (with a thinned-out
    // warning) for an id the table has no slot for.
    [[nodiscard]] std::optional<engine::Entity> resolve(vosk_game_common::ClientEntityId id);
    // The entity recorded under an optional server id; none when the id is absent.
    [[nodiscard]] std::optional<engine::Entity> resolve(std::optional<vosk_game_common::ClientEntityId> id);
    [[nodiscard]] std::optional<engine::Entity> player() const noexcept { return entity_list().local_player; }
    // True when the slot of `id` holds the local player.
    [[nodiscard]] bool is_player_slot(vosk_game_common::ClientEntityId id) const noexcept;
    // True when a newly spawned entity may be recorded under `id`: the table has a slot for it and
    // that slot does not hold the local player (warned about), whose entity keeps its id until the
    // next zone join.
    [[nodiscard]] bool can_record(vosk_game_common::ClientEntityId id);

    // Records a newly spawned entity under `id`. An entity recorded there before is despawned with
    // its children, so that no unrecorded copy stays in the world, unless it is the player's own.
    void record_spawn(vosk_game_common::ClientEntityId id, engine::Entity entity);
    // Queues the despawn of `entity` and its descendants; nothing happens when it is gone by then.
    void despawn(engine::Entity entity);

    // Sends a chat-box system line now.
    void system_line(std::string text) { chatbox_events.send(ChatboxEvent{ChatboxEvent::System{std::move(text)}}); }

    // Queues `step` (taking `engine::EntityWorld&`) on the player; false, and nothing queued, when
    // no player is recorded. The step does not run when the player is gone by then.
    template <class F>
    bool player_step(F&& step) {
        const auto entity = player();
        if (entity) {
            commands.entity(*entity).add(std::forward<F>(step));
        }
        return entity.has_value();
    }
    // The same on the entity recorded under a server id; false when none is.
    template <class F>
    bool entity_step(vosk_game_common::ClientEntityId id, F&& step) {
        const auto entity = resolve(id);
        if (entity) {
            commands.entity(*entity).add(std::forward<F>(step));
        }
        return entity.has_value();
    }
};

// Sends `event` from a deferred step; nothing when the world keeps no such events.
template <class E>
void send_event(engine::World& world, E event) {
    if (auto* events = world.resource_mut<engine::Events<E>>()) {
        events->send(std::move(event));
    }
}

inline void send_system_line(engine::World& world, std::string text) {
    send_event(world, ChatboxEvent{ChatboxEvent::System{std::move(text)}});
}

// A server position (centimetres, Z up) as a vector of the same numbers.
[[nodiscard]] inline engine::Vec3 to_vec3(const vosk_file_readers::Vec3<float>& position) noexcept {
    return {position.x, position.y, position.z};
}

// The local transform of an entity at a server position, lifted `lift` metres above it so that
// the collision systems can put it on the ground: metres, Y up.
[[nodiscard]] inline engine::Transform transform_above(const vosk_file_readers::Vec3<float>& position,
                                                       float lift) noexcept {
    return engine::Transform::from_xyz(position.x / 100.0f, position.z / 100.0f + lift, -position.y / 100.0f);
}

} // namespace vosk_client
