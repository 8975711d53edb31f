#pragma once

// The core of a scripted fake server on 127.0.0.1, for network tests: it listens on a free port,
// accepts clients and speaks to each through a `Connection` with the server's half of the codec.
// Tests drive it from their own thread with blocking calls, each bounded by a generous timeout,
// so a misbehaving client fails the test instead of hanging it. Besides well-formed packets it can
// send raw bytes, a frame cut short followed by a close, or a frame with a damaged checksum.
// Not thread-safe: one test thread uses a server and its sessions.

#include <chrono>
#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "vosk-network-common/src/packet.hpp"
#include "vosk-network-zarn/src/packet_codec_keys.hpp"

namespace vosk_testing_servers {

inline constexpr std::chrono::milliseconds default_wait{10'000};

namespace detail {
struct ServerContext;
struct SessionState;
} // namespace detail

// One accepted client.
class FakeSession {
public:
    explicit FakeSession(std::unique_ptr<detail::SessionState> state);
    ~FakeSession();
    FakeSession(FakeSession&&) noexcept;
    FakeSession& operator=(FakeSession&&) noexcept;

    // The client's next packet, or why none came (a closed stream, an undecodable frame, the timeout).
    std::expected<vosk_network_common::Packet, std::string> receive(std::chrono::milliseconds wait = default_wait);
    std::expected<void, std::string> send(const vosk_network_common::Packet& packet);
    std::expected<void, std::string> send_raw(std::span<const std::uint8_t> bytes);
    // The packet as its scrambled frame, as `send` would write it.
    [[nodiscard]] std::vector<std::uint8_t> scramble(const vosk_network_common::Packet& packet) const;
    // Writes the first `length` bytes of the packet's frame, then closes the stream.
    std::expected<void, std::string> send_cut_and_close(const vosk_network_common::Packet& packet, std::size_t length);
    // Writes the packet's frame with one payload byte flipped, so its checksum fails.
    std::expected<void, std::string> send_with_bad_checksum(const vosk_network_common::Packet& packet);
    void close();
    // True when the client closes its end within `wait`; packets that arrive first are skipped.
    bool wait_for_close(std::chrono::milliseconds wait = default_wait);

private:
    std::unique_ptr<detail::SessionState> state_;
};

class FakeServer {
public:
    // `seed`: the codec of a world or game connection; none: the login codec. Port 0 takes a free
    // one; a port in use throws `std::system_error`.
    FakeServer(const vosk_network_zarn::PacketCodecKeys& keys, std::optional<std::uint32_t> seed,
               std::uint16_t port = 0);
    ~FakeServer();
    FakeServer(const FakeServer&) = delete;
    FakeServer& operator=(const FakeServer&) = delete;

    [[nodiscard]] std::uint16_t port() const;
    std::expected<FakeSession, std::string> accept(std::chrono::milliseconds wait = default_wait);

private:
    std::shared_ptr<detail::ServerContext> context_;
    vosk_network_zarn::PacketCodecKeys keys_;
    std::optional<std::uint32_t> seed_;
};

// A script: packets the client must send (checked by command and, optionally, by a test of the
// whole packet that returns an error text) and the replies the server sends, in order.
struct Expect {
    std::uint16_t command = 0;
    std::function<std::optional<std::string>(const vosk_network_common::Packet&)> check = {};
    std::chrono::milliseconds wait = default_wait; // for the packet to come
};
struct Reply {
    vosk_network_common::Packet packet;
};
using ScriptStep = std::variant<Expect, Reply>;

// Expects the client's packet of record type `P` (one with `command` and `read`) to read back as
// `expected`.
template <class P>
[[nodiscard]] Expect expect_record(P expected, std::chrono::milliseconds wait = default_wait) {
    return Expect{P::command,
                  [expected = std::move(expected)](const vosk_network_common::Packet& packet) {
                      const auto read = P::read(packet);
                      if (!read) {
                          return std::optional<std::string>("the packet does not read as its record");
                      }
                      return *read == expected ? std::nullopt
                                               : std::optional<std::string>("the record differs from the expected one");
                  },
                  wait};
}

// Runs the steps in order; the first mismatch or failure ends it with a text saying which step.
std::expected<void, std::string> run_script(FakeSession& session, std::span<const ScriptStep> steps);

} // namespace vosk_testing_servers
