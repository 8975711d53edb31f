#pragma once

// The network thread: one thread running a single-threaded asynchronous runtime on which every
// server connection is one task. The game side talks to it only through the `NetworkThread`
// resource's channel; everything a connection task owns lives on the network thread.

#include <memory>
#include <string_view>
#include <variant>

#include <asio/awaitable.hpp>
#include <fmt/format.h>

#include "engine/tasks/channel.hpp"
#include "vosk-core/src/expected.hpp"

namespace vosk_client {

enum class ProtocolClientError {
    // The game side closed the connection's ClientMessage channel.
    ClientInitiatedDisconnect,
};

// One connection task. `run_connection` connects and runs the connection until it ends; every way
// out is an error (a typed `ProtocolClientError`, `ConnectionError` or `PacketError` where there
// is one). Built on the main thread, then moved whole to the network thread and used only there.
class ProtocolClient {
public:
    virtual ~ProtocolClient() = default;
    virtual asio::awaitable<vosk_core::Result<void>> run_connection() = 0;
};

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

template <>
struct fmt::formatter<vosk_client::ProtocolClientError> : fmt::formatter<std::string_view> {
    auto format(vosk_client::ProtocolClientError, format_context& ctx) const {
        return fmt::formatter<std::string_view>::format("client initiated disconnect", ctx);
    }
};
