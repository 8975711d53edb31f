// Chat from the server: local talk, shouts, announcements and whispers, passed on unchanged.

#include <utility>

#include "src/components/client_entity.hpp"
#include "src/systems/game_connection/game_message_handlers.hpp"

namespace vosk_client {

void handle(GameMessageContext& context, sm::ShoutChat message) {
    context.chatbox_events.send(ChatboxEvent{ChatboxEvent::Shout{std::move(message.name), std::move(message.text)}});
}

void handle(GameMessageContext& context, sm::AnnounceChat message) {
    context.chatbox_events.send(ChatboxEvent{ChatboxEvent::Announce{std::move(message.name), std::move(message.text)}});
}

void handle(GameMessageContext& context, sm::Whisper message) {
    context.chatbox_events.send(ChatboxEvent{ChatboxEvent::Whisper{std::move(message.from), std::move(message.text)}});
}

// The speaker is named when the step runs, so a name given earlier in the same frame is seen.
void handle(GameMessageContext& context, sm::LocalChat message) {
    context.entity_step(message.entity_id, [text = std::move(message.text)](engine::EntityWorld& world) mutable {
        if (const auto* name = world.get<ClientEntityName>()) {
            send_event(world.world(), ChatboxEvent{ChatboxEvent::Say{name->name, std::move(text)}});
        }
    });
}

} // namespace vosk_client
