/*
 * Runs a TCP server on the loopback address whose blocking calls hide an asynchronous runtime, so
 * that a test can act as the server line by line. Each call hands a coroutine to
 * `ServerContext::run`, which drives the one io context until the coroutine ends or its time is
 * up. `FakeServer::accept` turns a connected socket into a `FakeSession`, which shares that
 * context, so the server and its sessions must not be driven from two threads at once. Sending
 * goes through the connection, or past it with raw bytes for deliberately damaged frames.
 * `run_script` plays whole exchanges on top.
 */
#include "testing/servers/fake_server.hpp"

#include <cstring>

#include <asio.hpp>
#include <asio/experimental/as_tuple.hpp>
#include <fmt/format.h>

#include "vosk-network-common/src/connection.hpp"
#include "vosk-network-zarn/src/packet_codec.hpp"
#include "vosk-network-zarn/src/packets/secret_payloads.hpp"

namespace vosk_testing_servers {
namespace detail {

struct ServerContext {
    explicit ServerContext(std::uint16_t port)
        : acceptor(io, asio::ip::tcp::endpoint(asio::ip::address_v4::loopback(), port)) {}

    // Declared before the acceptor, which is built on it and must be destroyed first.
    asio::io_context io{1};
    asio::ip::tcp::acceptor acceptor;

    // Runs `operation` on the server's runtime until it finishes or `wait` passes; on a time-out
    // the sockets' pending operations are cancelled (`cancel`) and the result is an error.
    template <class T>
    std::expected<T, std::string> run(asio::awaitable<T> operation, std::chrono::milliseconds wait,
                                      const std::function<void()>& cancel) {
        // The completion handler writes to these locals by reference, so `run` may not return
        // before the handler has been called, not even after a time-out.
        std::optional<T> result;
        std::string failure;
        bool finished = false;
        asio::co_spawn(io, std::move(operation), [&](std::exception_ptr error, T value) {
            finished = true;
            if (error) {
                try {
                    std::rethrow_exception(error);
                } catch (const std::exception& e) {
                    failure = e.what();
                }
            } else {
                result.emplace(std::move(value));
            }
        });
        // A context that ran out of work in an earlier call stays stopped, and would run nothing
        // now without a restart.
        io.restart();
        const auto deadline = std::chrono::steady_clock::now() + wait;
        while (!finished && io.run_one_until(deadline) > 0) {
        }
        if (!finished) {
            // Cancelling makes the pending operation complete with an error; the context is then
            // driven without a deadline until the coroutine has ended and let go of the locals
            // above. The call reports the time-out whatever that late completion brings.
            cancel();
            io.restart();
            while (!finished && io.run_one() > 0) {
            }
            return std::unexpected(fmt::format("nothing within {} ms", wait.count()));
        }
        if (!result) {
            return std::unexpected(failure);
        }
        return std::move(*result);
    }
};

// The session shares the context, so it can outlive the `FakeServer` that accepted it. The context
// is declared first and thus released last, after the connection whose socket depends on it.
// `scrambler` is a second codec with the connection's keys and seed, for frames built by hand.
struct SessionState {
    std::shared_ptr<ServerContext> context;
    std::unique_ptr<vosk_network_zarn::ServerPacketCodec> scrambler;
    std::unique_ptr<vosk_network_common::Connection> connection;
};

} // namespace detail

namespace {

constexpr auto use_tuple = asio::experimental::as_tuple(asio::use_awaitable);

// The presence of a seed decides, not its value: a seed of 0 still selects the seeded codec.
std::unique_ptr<vosk_network_zarn::ServerPacketCodec> make_codec(const vosk_network_zarn::PacketCodecKeys& keys,
                                                                 std::optional<std::uint32_t> seed) {
    return seed ? vosk_network_zarn::ServerPacketCodec::init(keys, *seed)
                : vosk_network_zarn::ServerPacketCodec::default_codec(keys);
}

// Lays out a frame before encryption: total size, command, two bytes left at zero, then the
// payload from byte 6. The size includes the header, so a payload of 4 bytes gives a frame of 10.
// It is stored in 16 bits, which limits the payload to 65529 bytes.
std::vector<std::uint8_t> plain_frame(const vosk_network_common::Packet& packet) {
    const auto payload = packet.payload();
    std::vector<std::uint8_t> frame(payload.size() + 6);
    const auto size = static_cast<std::uint16_t>(frame.size());
    std::memcpy(frame.data(), &size, 2);
    std::memcpy(frame.data() + 2, &packet.command, 2);
    if (!payload.empty()) {
        std::memcpy(frame.data() + 6, payload.data(), payload.size());
    }
    return frame;
}

// Takes the bytes by value so that they live in the coroutine until the write is done. The text of
// the error is the result, and an empty string means success.
asio::awaitable<std::string> write_bytes(asio::ip::tcp::socket& socket, std::vector<std::uint8_t> bytes) {
    auto [ec, n] = co_await asio::async_write(socket, asio::buffer(bytes), use_tuple);
    (void)n;
    co_return ec ? ec.message() : std::string();
}

} // namespace

FakeSession::FakeSession(std::unique_ptr<detail::SessionState> state) : state_(std::move(state)) {}
FakeSession::~FakeSession() = default;
FakeSession::FakeSession(FakeSession&&) noexcept = default;
FakeSession& FakeSession::operator=(FakeSession&&) noexcept = default;

// Failure has two layers: the outer one is a time-out or an exception from `run`, the inner one an
// error that the connection itself reports. Both end up as text.
std::expected<vosk_network_common::Packet, std::string> FakeSession::receive(std::chrono::milliseconds wait) {
    auto& connection = *state_->connection;
    auto read = state_->context->run(connection.read_packet(), wait, [&] { connection.socket().cancel(); });
    if (!read) {
        return std::unexpected(read.error());
    }
    if (!*read) {
        return std::unexpected(fmt::format("{}", read->error()));
    }
    return std::move(**read);
}

std::expected<void, std::string> FakeSession::send(const vosk_network_common::Packet& packet) {
    auto& connection = *state_->connection;
    auto written =
        state_->context->run(connection.write_packet(packet), default_wait, [&] { connection.socket().cancel(); });
    if (!written) {
        return std::unexpected(written.error());
    }
    if (!*written) {
        return std::unexpected(fmt::format("{}", written->error()));
    }
    return {};
}

std::expected<void, std::string> FakeSession::send_raw(std::span<const std::uint8_t> bytes) {
    auto& socket = state_->connection->socket();
    auto written = state_->context->run(write_bytes(socket, std::vector<std::uint8_t>(bytes.begin(), bytes.end())),
                                        default_wait, [&] { socket.cancel(); });
    if (!written) {
        return std::unexpected(written.error());
    }
    if (!written->empty()) {
        return std::unexpected(*written);
    }
    return {};
}

std::vector<std::uint8_t> FakeSession::scramble(const vosk_network_common::Packet& packet) const {
    auto frame = plain_frame(packet);
    state_->scrambler->encrypt_packet(frame);
    return frame;
}

// A length beyond the frame sends it whole; a frame of 10 bytes cut to 4 lets the client read 4
// bytes and then the end of the stream. The session is closed even when the sending failed.
std::expected<void, std::string> FakeSession::send_cut_and_close(const vosk_network_common::Packet& packet,
                                                                 std::size_t length) {
    auto frame = scramble(packet);
    frame.resize(std::min(length, frame.size()));
    auto sent = send_raw(frame);
    close();
    return sent;
}

std::expected<void, std::string> FakeSession::send_with_bad_checksum(const vosk_network_common::Packet& packet) {
    auto frame = scramble(packet);
    if (frame.size() <= 6) {
        return std::unexpected(std::string("a damaged checksum needs a payload"));
    }
    // The change is made after encryption, so the checksum no longer fits the bytes. A frame of 6
    // bytes is refused above because its last byte would belong to the header.
    frame.back() ^= 0x5A;
    return send_raw(frame);
}

void FakeSession::close() {
    // Errors are dropped so that closing also works when the client has already gone or the socket
    // is closed.
    asio::error_code ignored;
    auto& socket = state_->connection->socket();
    socket.shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
    socket.close(ignored);
}

// Reads and discards packets until the connection ends. The deadline is fixed once, so traffic
// cannot prolong the wait: with 500 ms, a packet after 300 ms leaves 200 for the next.
bool FakeSession::wait_for_close(std::chrono::milliseconds wait) {
    const auto deadline = std::chrono::steady_clock::now() + wait;
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            return false;
        }
        auto packet = receive(left);
        if (!packet) {
            // Only this exact error text counts as a close, so it must match what the connection
            // reports; a time-out or another error gives false.
            return packet.error() == "connection lost";
        }
    }
}

FakeServer::FakeServer(const vosk_network_zarn::PacketCodecKeys& keys, std::optional<std::uint32_t> seed,
                       std::uint16_t port)
    : context_(std::make_shared<detail::ServerContext>(port)), keys_(keys), seed_(seed) {}

FakeServer::~FakeServer() = default;

// Asks the socket instead of keeping the constructor's argument, as the system picks a free port
// when that is 0.
std::uint16_t FakeServer::port() const {
    return context_->acceptor.local_endpoint().port();
}

std::expected<FakeSession, std::string> FakeServer::accept(std::chrono::milliseconds wait) {
    // The acceptor is a parameter, not a capture, because a coroutine keeps its parameters in its
    // own frame while captures stay in the lambda object. The optional gives a failed accept
    // something to return without a socket.
    auto accepted = context_->run(
        [](asio::ip::tcp::acceptor& acceptor) -> asio::awaitable<std::optional<asio::ip::tcp::socket>> {
            auto [ec, socket] = co_await acceptor.async_accept(use_tuple);
            if (ec) {
                co_return std::nullopt;
            }
            co_return std::move(socket);
        }(context_->acceptor),
        wait, [this] { context_->acceptor.cancel(); });
    if (!accepted) {
        return std::unexpected(accepted.error());
    }
    if (!*accepted) {
        return std::unexpected(std::string("accept failed"));
    }
    auto state = std::make_unique<detail::SessionState>();
    state->context = context_;
    state->scrambler = make_codec(keys_, seed_);
    state->connection = std::make_unique<vosk_network_common::Connection>(
        std::move(**accepted), make_codec(keys_, seed_), vosk_network_zarn::payload_is_secret);
    return FakeSession(std::move(state));
}

// Plays the steps strictly in order and stops at the first failure. A packet that was not expected
// is not skipped: a repeated connection request in place of the zone request of `join_script`
// gives "step 5: expected [753], got [70B]". Steps count from 0.
std::expected<void, std::string> run_script(FakeSession& session, std::span<const ScriptStep> steps) {
    for (std::size_t i = 0; i < steps.size(); ++i) {
        if (const auto* reply = std::get_if<Reply>(&steps[i])) {
            if (auto sent = session.send(reply->packet); !sent) {
                return std::unexpected(
                    fmt::format("step {}: sending [{:03X}] failed: {}", i, reply->packet.command, sent.error()));
            }
            continue;
        }
        const auto& expect = std::get<Expect>(steps[i]);
        auto packet = session.receive(expect.wait);
        if (!packet) {
            return std::unexpected(
                fmt::format("step {}: expected [{:03X}], got none: {}", i, expect.command, packet.error()));
        }
        if (packet->command != expect.command) {
            return std::unexpected(
                fmt::format("step {}: expected [{:03X}], got [{:03X}]", i, expect.command, packet->command));
        }
        // A check is optional and runs only once the command matches, so it can parse the packet
        // as that one type.
        if (expect.check) {
            if (auto wrong = expect.check(*packet)) {
                return std::unexpected(fmt::format("step {}: [{:03X}] {}", i, expect.command, *wrong));
            }
        }
    }
    return {};
}

} // namespace vosk_testing_servers
