#pragma once

// The network thread: one thread running a single-threaded asynchronous runtime on which every
// server connection is one task. The game side talks to it only through the `NetworkThread`
// resource's channel; everything a connection task owns lives on the network thread.

#include <memory>
#include <variant>

#include "engine/tasks/channel.hpp"
#include "src/protocol/protocol_client.hpp"

namespace vosk_client {

struct NetworkThreadMessage {
    struct RunProtocolClient {
        std::unique_ptr<ProtocolClient> client;
    };
    struct Exit {};

    std::variant<RunProtocolClient, Exit> value;
};

// Resource: the game side's end of the network thread's control channel. Sends never block and
// change nothing the game side sees, so they go through shared access.
struct NetworkThread {
    mutable engine::Sender<NetworkThreadMessage> sender;
};

// Body of the network thread. Returns after `Exit` or once every sender is gone; connection
// tasks still running are ended (their clients dropped, so their channels close) before it returns.
void run_network_thread(engine::Receiver<NetworkThreadMessage> receiver);

} // namespace vosk_client
