/*
 * Turns a TCP byte stream into packets and packets into encrypted frames. Received bytes are added
 * at end_, and next_buffered_packet decrypts the frame at begin_, head first and then body, and
 * copies its payload out. needed_ and head_decrypted_ carry a half-received frame from one call to
 * the next. A caller can await read_packet, or use wait_readable and read_available and then take
 * packets until next_buffered_packet returns nullopt.
 */
#include "vosk-network-common/src/connection.hpp"

#include <atomic>
#include <cstring>

#include <asio/experimental/as_tuple.hpp>
#include <asio/use_awaitable.hpp>
#include <asio/write.hpp>

#include "vosk-core/src/log.hpp"

namespace vosk_network_common {
namespace {

// A failed operation then returns its error code beside the result and does not throw.
constexpr auto use_tuple = asio::experimental::as_tuple(asio::use_awaitable);

// A frame can start at any address, so the bytes are copied and not read through a cast pointer.
// They are taken in the machine's byte order.
std::uint16_t load_u16(const std::uint8_t* p) {
    std::uint16_t v;
    std::memcpy(&v, p, 2);
    return v;
}

// Reads ask for at least this much room, so that one read takes many small frames at once.
constexpr std::size_t read_chunk = 16384;

void trace_frame(spdlog::logger& log, const char* direction, std::uint16_t command, PacketBytes payload,
                 SecretPayloads is_secret) {
    if (!log.should_log(spdlog::level::trace)) {
        return;
    }
    // A secret payload is logged as empty, while its direction and command stay visible.
    const bool secret = is_secret != nullptr && is_secret(command);
    log.trace("{} [{:03X}] {}", direction, command, format_payload(secret ? PacketBytes() : payload));
}

} // namespace

Connection::Connection(asio::ip::tcp::socket stream, std::unique_ptr<PacketCodec> codec, SecretPayloads is_secret)
    : stream_(std::move(stream)), codec_(std::move(codec)), is_secret_(is_secret),
      packets_log_(vosk_core::logger("packets")), buffer_(4096) {}

// Moves the unread bytes to the front before it grows the buffer, then doubles: an empty 4096-byte
// buffer asked for 16384 goes to 8192 and then 16384. Either step makes earlier pointers into the
// buffer useless.
void Connection::make_room(std::size_t free) {
    if (buffer_.size() - end_ >= free) {
        return;
    }
    if (begin_ > 0) {
        std::memmove(buffer_.data(), buffer_.data() + begin_, end_ - begin_);
        end_ -= begin_;
        begin_ = 0;
    }
    while (buffer_.size() - end_ < free) {
        buffer_.resize(buffer_.size() * 2);
    }
}

std::shared_ptr<const std::vector<std::uint8_t>> Connection::take_payload(const std::uint8_t* begin,
                                                                          const std::uint8_t* end) {
    // Only this connection holds the last payload once its packet is gone, so nobody can see the
    // bytes change. The fence orders the rewrite after the reads of a thread that dropped a copy.
    if (!spare_payload_ || spare_payload_.use_count() != 1) {
        spare_payload_ = std::make_shared<std::vector<std::uint8_t>>();
    } else {
        std::atomic_thread_fence(std::memory_order_acquire);
    }
    spare_payload_->assign(begin, end);
    return spare_payload_;
}

std::optional<std::expected<Packet, ConnectionError>> Connection::next_buffered_packet() {
    const std::size_t available = end_ - begin_;
    std::uint8_t* frame = buffer_.data() + begin_;
    if (!head_decrypted_) {
        if (available < 6) {
            return std::nullopt;
        }
        // Decrypts in place, so it must run once per frame. head_decrypted_ stops later calls from
        // repeating it while the body is still arriving.
        const std::size_t length = codec_->decrypt_packet_header(std::span<std::uint8_t>(frame, available));
        // This also limits how far the buffer grows for one frame, since needed_ is taken from
        // length.
        if (length < 6 || length > max_frame_length) {
            return std::unexpected(ConnectionError::DecryptHeaderFailed);
        }
        head_decrypted_ = true;
        needed_ = length;
    }
    if (available < needed_) {
        return std::nullopt;
    }
    const std::size_t length = needed_;
    if (!codec_->decrypt_packet_body(std::span<std::uint8_t>(frame, length))) {
        return std::unexpected(ConnectionError::DecryptBodyFailed);
    }
    // length is what the frame occupies in the stream, size what its head declares as used. With
    // length 16 and size 13 the payload is 7 bytes, yet begin_ advances by 16. A size above length
    // would reach past the frame.
    const std::size_t size = load_u16(frame);
    const std::uint16_t command = load_u16(frame + 2);
    if (size < 6 || size > length) {
        return std::unexpected(ConnectionError::DecryptBodyFailed);
    }
    Packet packet(command, take_payload(frame + 6, frame + size));
    begin_ += length;
    if (begin_ == end_) {
        begin_ = end_ = 0;
    }
    needed_ = 6;
    head_decrypted_ = false;
    trace_frame(packets_log_, "RECV", packet.command, packet.payload(), is_secret_);
    return packet;
}

std::expected<std::size_t, ConnectionError> Connection::read_available() {
    make_room(read_chunk);
    asio::error_code ec;
    if (!stream_.non_blocking()) {
        stream_.non_blocking(true, ec);
        if (ec) {
            return std::unexpected(ConnectionError::ConnectionLost);
        }
    }
    const std::size_t n = stream_.read_some(asio::buffer(buffer_.data() + end_, buffer_.size() - end_), ec);
    // Having nothing to read is not an error: 0 tells the caller to wait, while a closed stream
    // gives ConnectionLost.
    if (ec == asio::error::would_block || ec == asio::error::try_again) {
        return 0;
    }
    end_ += n;
    if (ec || n == 0) {
        return std::unexpected(ConnectionError::ConnectionLost);
    }
    return n;
}

asio::awaitable<void> Connection::wait_readable() {
    // Errors are left to the read that follows, which sees them for itself.
    auto [ec] = co_await stream_.async_wait(asio::socket_base::wait_read, use_tuple);
    (void)ec;
}

void Connection::interrupt_wait() {
    asio::error_code ignored;
    // This cancels every pending asynchronous operation on the socket, so a read_packet or
    // write_packet under way ends with ConnectionLost.
    stream_.cancel(ignored);
}

asio::awaitable<std::expected<Packet, ConnectionError>> Connection::read_packet() {
    for (;;) {
        if (auto packet = next_buffered_packet()) {
            co_return std::move(*packet);
        }
        // No packet was ready, so fewer than needed_ bytes are buffered and the subtraction cannot
        // wrap.
        make_room(needed_ - (end_ - begin_));
        auto [ec, n] =
            co_await stream_.async_read_some(asio::buffer(buffer_.data() + end_, buffer_.size() - end_), use_tuple);
        // Count what arrived before looking at the error: an abandoned read keeps its bytes.
        end_ += n;
        if (ec || n == 0) {
            co_return std::unexpected(ConnectionError::ConnectionLost);
        }
    }
}

asio::awaitable<std::expected<void, ConnectionError>> Connection::write_packet(const Packet& packet) {
    const PacketBytes payload = packet.payload();
    const std::size_t size = payload.size() + 6;
    // Checked before the codec is used, so a refused packet sends nothing and leaves the cipher
    // state as it was.
    if (size > max_head_field || packet.command > max_head_field) {
        packets_log_.error("Refused to send packet {:03X} of {} bytes: too large for one frame", packet.command, size);
        co_return std::unexpected(ConnectionError::PacketTooLarge);
    }
    trace_frame(packets_log_, "SEND", packet.command, payload, is_secret_);
    // The vector is zero-filled, so bytes 4 and 5 of the head are 0 until encryption.
    std::vector<std::uint8_t> frame(size);
    const auto size16 = static_cast<std::uint16_t>(size);
    std::memcpy(frame.data(), &size16, 2);
    std::memcpy(frame.data() + 2, &packet.command, 2);
    // An empty payload may have a null data pointer, which memcpy must not be given.
    if (!payload.empty()) {
        std::memcpy(frame.data() + 6, payload.data(), payload.size());
    }
    codec_->encrypt_packet(frame);
    // The frame may go out in several pieces, so another write_packet must not start before this
    // one ends, or their bytes could mix.
    auto [ec, n] = co_await asio::async_write(stream_, asio::buffer(frame), use_tuple);
    (void)n;
    if (ec) {
        co_return std::unexpected(ConnectionError::ConnectionLost);
    }
    co_return std::expected<void, ConnectionError>{};
}

} // namespace vosk_network_common
