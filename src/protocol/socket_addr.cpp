/*
 * Turns a host text and a port into one endpoint. Numeric text is answered without any lookup;
 * other text goes to the given resolver, and one address is picked from its list. Failures are
 * returned as values, with an empty list reported apart from a failed lookup.
 */
#include "src/protocol/socket_addr.hpp"

#include <algorithm>
#include <optional>

#include <asio.hpp>
#include <fmt/format.h>

namespace vosk_client {
namespace {

std::optional<asio::ip::address> numeric_address(std::string_view ip) {
    asio::error_code ec;
    // "[::1]" is parsed without its brackets. A bare "::1" fails the IPv4 parse below and goes to
    // the resolver as a host name.
    if (ip.size() >= 2 && ip.front() == '[' && ip.back() == ']') {
        auto v6 = asio::ip::make_address_v6(std::string(ip.substr(1, ip.size() - 2)), ec);
        // An address with a scope, such as "[fe80::1%2]", is not taken as numeric and reaches the
        // resolver with its brackets.
        if (!ec && v6.scope_id() == 0) {
            return asio::ip::address(v6);
        }
        return std::nullopt;
    }
    auto v4 = asio::ip::make_address_v4(std::string(ip), ec);
    if (!ec) {
        return asio::ip::address(v4);
    }
    return std::nullopt;
}

} // namespace

std::expected<std::vector<asio::ip::tcp::endpoint>, std::string> system_resolve(const std::string& host,
                                                                                std::uint16_t port) {
    // The context is never run, because the synchronous resolve does its work in the calling
    // thread.
    asio::io_context io;
    asio::ip::tcp::resolver resolver(io);
    asio::error_code ec;
    auto results = resolver.resolve(host, std::to_string(port), ec);
    if (ec) {
        return std::unexpected(ec.message());
    }
    std::vector<asio::ip::tcp::endpoint> endpoints;
    for (const auto& entry : results) {
        endpoints.push_back(entry.endpoint());
    }
    return endpoints;
}

std::expected<asio::ip::tcp::endpoint, vosk_core::Error> resolve_socket_addr(std::string_view ip, std::uint16_t port,
                                                                             const HostResolver& resolver) {
    if (auto address = numeric_address(ip)) {
        return asio::ip::tcp::endpoint(*address, port);
    }
    auto resolved = resolver(std::string(ip), port);
    if (!resolved) {
        return std::unexpected(
            vosk_core::Error(resolved.error()).context(fmt::format("DNS resolution failed for {}:{}", ip, port)));
    }
    const auto& endpoints = *resolved;
    // For a list of IPv6 A, IPv4 B, IPv4 C this picks B.
    const auto v4 = std::find_if(endpoints.begin(), endpoints.end(), [](const auto& e) { return e.address().is_v4(); });
    if (v4 != endpoints.end()) {
        return *v4;
    }
    if (!endpoints.empty()) {
        return endpoints.front();
    }
    return std::unexpected(vosk_core::Error(fmt::format("No socket addresses resolved for {}:{}", ip, port)));
}

} // namespace vosk_client
