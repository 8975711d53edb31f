#pragma once

// A framed, scrambled packet stream over one TCP socket. Used by one asynchronous task at a time.
// A read may be abandoned (its coroutine cancelled while it waits for bytes) and started again:
// bytes already received and a head already unscrambled are kept in the connection, so the next
// read continues where the abandoned one stopped.

#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <vector>

#include <asio/awaitable.hpp>
#include <asio/ip/tcp.hpp>

#include "vosk-network-common/src/packet.hpp"
#include "vosk-network-common/src/packet_codec.hpp"

namespace spdlog {
class logger;
}

namespace vosk_network_common {

enum class ConnectionError {
    ConnectionLost,
    DecryptHeaderFailed,
    DecryptBodyFailed,
    // The frame's size or command does not fit the 11-bit fields of the head. Only that packet
    // is refused; the connection stays usable.
    PacketTooLarge,
};

// The largest frame on the wire, and the largest size and command an outgoing head can carry.
inline constexpr std::size_t max_frame_length = 4096;
inline constexpr std::size_t max_head_field = 2047;

// Whether a command's payload carries a secret (a password, a login token) and so is never written
// to a log. The edition's packets decide; without one, no payload is secret.
using SecretPayloads = bool (*)(std::uint16_t command) noexcept;

class Connection {
public:
    Connection(asio::ip::tcp::socket stream, std::unique_ptr<PacketCodec> codec, SecretPayloads is_secret = nullptr);

    // Waits for bytes as long as no whole frame is buffered.
    asio::awaitable<std::expected<Packet, ConnectionError>> read_packet();
    asio::awaitable<std::expected<void, ConnectionError>> write_packet(const Packet& packet);

    // The batch side of reading, for a task that serves everything that is there before it waits:
    // take every buffered frame, read what the socket holds without waiting, take again, and wait
    // for the socket only when both came up empty. A frame is never taken twice, and bytes that
    // follow a bad frame are never looked at.
    //
    // The next whole frame already buffered as a packet, its error, or nothing when more bytes are
    // needed.
    std::optional<std::expected<Packet, ConnectionError>> next_buffered_packet();
    // Appends what the socket holds now without waiting: the number of bytes, 0 when none are there
    // yet, `ConnectionLost` at the end of the stream or on an error.
    std::expected<std::size_t, ConnectionError> read_available();
    // Returns once the socket has bytes or an error to report, or the wait was interrupted by
    // `interrupt_wait`; it reads nothing.
    asio::awaitable<void> wait_readable();
    // Ends a pending `wait_readable` early (on the connection's own thread).
    void interrupt_wait();

    [[nodiscard]] asio::ip::tcp::socket& socket() noexcept { return stream_; }

private:
    // Compacts or grows the buffer so that at least `free` bytes fit after the received ones.
    void make_room(std::size_t free);
    // A received packet's payload. The last one's storage is reused when its packet and every copy
    // of it are gone, as they are once a frame is decoded, so a frame allocates nothing.
    std::shared_ptr<const std::vector<std::uint8_t>> take_payload(const std::uint8_t* begin, const std::uint8_t* end);

    asio::ip::tcp::socket stream_;
    std::unique_ptr<PacketCodec> codec_;
    SecretPayloads is_secret_;
    spdlog::logger& packets_log_;
    std::vector<std::uint8_t> buffer_;
    std::shared_ptr<std::vector<std::uint8_t>> spare_payload_;
    std::size_t begin_ = 0; // first unconsumed byte
    std::size_t end_ = 0;   // one past the last received byte
    std::size_t needed_ = 6;
    bool head_decrypted_ = false;
};

} // namespace vosk_network_common

template <>
struct fmt::formatter<vosk_network_common::ConnectionError> : fmt::formatter<std::string_view> {
    auto format(vosk_network_common::ConnectionError e, format_context& ctx) const {
        using vosk_network_common::ConnectionError;
        std::string_view text = "connection lost";
        switch (e) {
        case ConnectionError::ConnectionLost:
            break;
        case ConnectionError::DecryptHeaderFailed:
            text = "failed to decrypt packet header";
            break;
        case ConnectionError::DecryptBodyFailed:
            text = "failed to decrypt packet body";
            break;
        case ConnectionError::PacketTooLarge:
            text = "packet too large to send";
            break;
        }
        return fmt::formatter<std::string_view>::format(text, ctx);
    }
};
