#pragma once

// Opens the connections that `NetworkEvent`s ask for: resolves the address, builds the protocol
// client with a fresh pair of channels, hands it to the network thread and inserts the connection
// resource with the game side's ends, replacing any of its kind. A failure shows a message box.
// Main thread.

#include "engine/app/events.hpp"
#include "engine/ecs/system.hpp"
#include "engine/ecs/system_param.hpp"
#include "src/events/message_box_event.hpp"
#include "src/events/network_event.hpp"
#include "src/protocol/socket_addr.hpp"
#include "src/resources/network_thread.hpp"
#include "src/resources/network_thread_codec_keys.hpp"

namespace vosk_client {

// `keys` missing or holding an error fails every request; `resolver` replaces the system's name
// service when present.
void network_thread_system(engine::Commands commands, engine::Read<NetworkThread> network_thread,
                           engine::EventIn<NetworkEvent> network_events,
                           engine::EventOut<MessageBoxEvent> message_box_events,
                           engine::MaybeRead<PacketCodecKeysResource> keys,
                           engine::MaybeRead<SocketAddrResolver> resolver);

} // namespace vosk_client

ENGINE_EXTERN_SYSTEM(vosk_client::network_thread_system)
