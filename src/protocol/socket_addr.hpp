#pragma once

// Turning a configured server address (host name or numeric address, and port) into the socket
// address a connection task connects to. The host-name lookup is injectable so that tests need no
// name service.

#include <cstdint>
#include <expected>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <asio/ip/tcp.hpp>

#include "vosk-core/src/error.hpp"

namespace vosk_client {

// Every address the name service gives for a host, in its order, or the name service's own
// message, which `resolve_socket_addr` carries as the cause of its error.
using HostResolver =
    std::function<std::expected<std::vector<asio::ip::tcp::endpoint>, std::string>(const std::string&, std::uint16_t)>;

// The operating system's resolver. Blocks the calling thread until it answers.
[[nodiscard]] std::expected<std::vector<asio::ip::tcp::endpoint>, std::string> system_resolve(const std::string& host,
                                                                                              std::uint16_t port);

// A numeric IPv4 or bracketed IPv6 address is taken as it is; otherwise the host name is resolved
// and its first IPv4 address wins, else its first address of any kind. The error's full text is
// what the player is shown.
[[nodiscard]] std::expected<asio::ip::tcp::endpoint, vosk_core::Error>
resolve_socket_addr(std::string_view ip, std::uint16_t port, const HostResolver& resolver = system_resolve);

// Resource: replaces the system resolver for `network_thread_system` (tests).
struct SocketAddrResolver {
    HostResolver resolve;
};

} // namespace vosk_client
