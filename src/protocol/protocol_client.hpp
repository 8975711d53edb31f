#pragma once

// What the network thread runs: one connection task per protocol client, and the error a task
// ends with when the game side closed its channel.

#include <string_view>

#include <asio/awaitable.hpp>
#include <fmt/format.h>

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

} // namespace vosk_client

template <>
struct fmt::formatter<vosk_client::ProtocolClientError> : fmt::formatter<std::string_view> {
    auto format(vosk_client::ProtocolClientError, format_context& ctx) const {
        return fmt::formatter<std::string_view>::format("client initiated disconnect", ctx);
    }
};
