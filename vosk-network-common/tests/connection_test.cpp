/*
 * Exercises a connection over a real loopback socket pair, with a simple codec whose frames the
 * tests can build and damage by hand. The server end writes raw bytes synchronously, while the
 * client's coroutines run on the same thread and only while a helper runs the io_context. Both
 * ways of reading are covered, the awaited single packet and the batch of buffered frames, along
 * with cancelled reads, interrupted waits, bad frames and the limits on outgoing packets. Expected
 * results depend on the head layout being the same in the codec's methods and in its frame
 * builder.
 */
#include "vosk-network-common/src/connection.hpp"

#include <functional>
#include <random>

#include <asio/co_spawn.hpp>
#include <asio/detached.hpp>
#include <asio/experimental/awaitable_operators.hpp>
#include <asio/io_context.hpp>
#include <asio/read.hpp>
#include <asio/steady_timer.hpp>
#include <asio/use_awaitable.hpp>
#include <asio/write.hpp>
#include <gtest/gtest.h>

#include "vosk-core/src/log.hpp"

namespace {

using namespace std::chrono_literals;
using vosk_network_common::Connection;
using vosk_network_common::ConnectionError;
using vosk_network_common::Packet;
using vosk_network_common::PacketCodec;
using tcp = asio::ip::tcp;
using Bytes = std::vector<std::uint8_t>;

// A transparent scrambler for the framing tests: head = u16 total length, u16 command, u8 padding,
// u8 sum of the payload bytes; payload XORed with 0x5A. It counts head decodes so that a test can
// tell that a head is never unscrambled twice.
class TestCodec final : public PacketCodec {
public:
    // The counter is borrowed and must outlive the codec; null turns counting off. It is reached
    // through a pointer because the codec's operations are const.
    explicit TestCodec(int* head_decodes = nullptr) : head_decodes_(head_decodes) {}
    std::uint32_t get_seed() const override { return 0; }
    std::size_t decrypt_packet_header(std::span<std::uint8_t> b) const override {
        if (head_decodes_) {
            ++*head_decodes_;
        }
        // Only the low length byte is masked, and XOR undoes itself, so unscrambling the same head
        // twice would bring the masked value back and give a wrong length.
        b[0] ^= 0xA5;
        return std::size_t{b[0]} | std::size_t{b[1]} << 8;
    }
    // Expects a head that decrypt_packet_header has already unmasked. Padding is left out of both
    // the XOR and the sum, and a mismatch is reported only after the buffer was changed.
    bool decrypt_packet_body(std::span<std::uint8_t> b) const override {
        const std::size_t length = std::size_t{b[0]} | std::size_t{b[1]} << 8;
        const std::size_t size = length - b[4];
        std::uint8_t sum = 0;
        // The second bound keeps the loop inside the buffer when the pad count exceeds the length
        // and the unsigned subtraction above wraps.
        for (std::size_t i = 6; i < size && i < b.size(); ++i) {
            b[i] ^= 0x5A;
            sum = static_cast<std::uint8_t>(sum + b[i]);
        }
        // Replaces the wire length with the plain size, as the codec interface requires: a frame
        // of 309 bytes with 3 of padding leaves 306 here.
        b[0] = static_cast<std::uint8_t>(size);
        b[1] = static_cast<std::uint8_t>(size >> 8);
        return sum == b[5];
    }
    void encrypt_packet(std::span<std::uint8_t> b) const override {
        std::uint8_t sum = 0;
        for (std::size_t i = 6; i < b.size(); ++i) {
            // Summed before the XOR, because the receiving side adds up the bytes after it has
            // restored them.
            sum = static_cast<std::uint8_t>(sum + b[i]);
            b[i] ^= 0x5A;
        }
        // Outgoing frames carry no padding, so the wire length and the plain size are equal.
        b[4] = 0;
        b[5] = sum;
        b[0] ^= 0xA5;
    }

    // A server-side frame as the test codec scrambles it, with optional padding.
    static Bytes frame(std::uint16_t command, Bytes payload, std::uint8_t padding = 0) {
        // The length counts head, payload and padding: 300 payload bytes with 3 of padding give
        // 309, stored as 35 01 before the low byte is masked.
        const std::size_t length = payload.size() + 6 + padding;
        Bytes out = {static_cast<std::uint8_t>(length),
                     static_cast<std::uint8_t>(length >> 8),
                     static_cast<std::uint8_t>(command),
                     static_cast<std::uint8_t>(command >> 8),
                     padding,
                     0};
        std::uint8_t sum = 0;
        for (auto b : payload) {
            sum = static_cast<std::uint8_t>(sum + b);
            out.push_back(b ^ 0x5A);
        }
        // The filler is not part of the sum, so a reader that took it for payload would fail the
        // checksum.
        out.insert(out.end(), padding, 0xEE);
        out[5] = sum;
        out[0] ^= 0xA5;
        return out;
    }

private:
    int* head_decodes_;
};

// A client connection and the server's end of the same loopback socket pair.
struct Loopback {
    // Declared first and so destroyed last: both sockets use this context and must be gone before
    // it.
    asio::io_context io;
    tcp::socket server{io};
    std::unique_ptr<Connection> client;

    explicit Loopback(std::unique_ptr<PacketCodec> codec = std::make_unique<TestCodec>(),
                      vosk_network_common::SecretPayloads is_secret = nullptr) {
        // Port 0 lets the system pick a free port. The blocking connect can finish before accept
        // is called because the listening socket queues the connection, so one thread can do both.
        tcp::acceptor acceptor(io, tcp::endpoint(asio::ip::address_v4::loopback(), 0));
        tcp::socket socket(io);
        socket.connect(acceptor.local_endpoint());
        acceptor.accept(server);
        client = std::make_unique<Connection>(std::move(socket), std::move(codec), is_secret);
    }

    void send_raw(const Bytes& bytes) { asio::write(server, asio::buffer(bytes)); }

    // Runs one read_packet to its end and returns its result. A read still waiting after five
    // seconds is reported as ConnectionLost, the same value as a closed stream.
    std::expected<Packet, ConnectionError> read() {
        std::optional<std::expected<Packet, ConnectionError>> result;
        asio::co_spawn(
            io, [&]() -> asio::awaitable<void> { result = co_await client->read_packet(); }, asio::detached);
        // A context that ran out of work stays stopped, and without the restart a second call
        // would return at once without running the read.
        io.restart();
        io.run_for(5s);
        return result.value_or(std::unexpected(ConnectionError::ConnectionLost));
    }
};

Bytes concat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const auto& p : parts) {
        out.insert(out.end(), p.begin(), p.end());
    }
    return out;
}

Bytes payload_of(const Packet& p) {
    return Bytes(p.payload().begin(), p.payload().end());
}

TEST(Connection, reads_frames_split_and_joined_at_awkward_offsets) {
    Loopback loop;
    // The frames take 9, 309 and 6 bytes. The first write ends after 321 of the 324, which is
    // halfway through the third head.
    const Bytes a = TestCodec::frame(0x701, {1, 2, 3});
    const Bytes b = TestCodec::frame(0x702, Bytes(300, 7), 3);
    const Bytes c = TestCodec::frame(0x703, {});
    const Bytes all = concat({a, b, c});
    // Two frames and a piece of the third's head in one write, then the rest.
    loop.send_raw(Bytes(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(a.size() + b.size() + 3)));
    auto first = loop.read();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->command, 0x701);
    EXPECT_EQ(payload_of(*first), (Bytes{1, 2, 3}));
    auto second = loop.read();
    ASSERT_TRUE(second);
    EXPECT_EQ(second->command, 0x702);
    EXPECT_EQ(payload_of(*second), Bytes(300, 7)) << "padding is discarded";
    loop.send_raw(Bytes(all.begin() + static_cast<std::ptrdiff_t>(a.size() + b.size() + 3), all.end()));
    auto third = loop.read();
    ASSERT_TRUE(third);
    EXPECT_EQ(third->command, 0x703);
    EXPECT_TRUE(third->payload().empty());
}

TEST(Connection, an_abandoned_read_resumes_without_losing_bytes_or_unscrambling_twice) {
    int head_decodes = 0;
    Loopback loop(std::make_unique<TestCodec>(&head_decodes));
    // The frame is 2006 bytes long, so the first 1000 hold the whole head but only part of the
    // payload.
    const Bytes frame = TestCodec::frame(0x7FF, Bytes(2000, 9));
    loop.send_raw(Bytes(frame.begin(), frame.begin() + 1000));

    bool timer_won = false;
    asio::co_spawn(
        loop.io,
        [&]() -> asio::awaitable<void> {
            using namespace asio::experimental::awaitable_operators;
            asio::steady_timer timer(loop.io, 200ms);
            // The operator finishes with whichever side completes first and cancels the other;
            // index 1 is the timer, so the read was abandoned while waiting for the rest.
            auto winner = co_await (loop.client->read_packet() || timer.async_wait(asio::use_awaitable));
            timer_won = winner.index() == 1;
        },
        asio::detached);
    loop.io.run_for(5s);
    ASSERT_TRUE(timer_won);
    // One decode by now shows that the head was handled before the read was cancelled; the same
    // count at the end shows that the second read reused it.
    EXPECT_EQ(head_decodes, 1);

    loop.send_raw(Bytes(frame.begin() + 1000, frame.end()));
    auto packet = loop.read();
    ASSERT_TRUE(packet);
    EXPECT_EQ(packet->command, 0x7FF);
    EXPECT_EQ(payload_of(*packet), Bytes(2000, 9));
    EXPECT_EQ(head_decodes, 1);
}

// Waits on the client's socket until it is readable (or `meanwhile`, run once the wait has begun,
// interrupts it) and reports whether the wait returned within the bound.
bool wait_readable(Loopback& loop, std::function<void()> meanwhile = {}) {
    bool returned = false;
    asio::co_spawn(
        loop.io,
        [&]() -> asio::awaitable<void> {
            co_await loop.client->wait_readable();
            returned = true;
        },
        asio::detached);
    asio::steady_timer later(loop.io, 20ms); // once the wait has begun
    if (meanwhile) {
        // The handler runs inside run_for on this same thread, which is where interrupt_wait has
        // to be called. Without a handler the timer is never waited on and does not prolong the
        // run.
        later.async_wait([meanwhile = std::move(meanwhile)](asio::error_code) { meanwhile(); });
    }
    loop.io.restart();
    loop.io.run_for(5s);
    // Still false when the wait did not end within the five seconds.
    return returned;
}

TEST(Connection, batch_reads_take_every_whole_frame_then_stop_at_a_bad_one) {
    Loopback loop;
    EXPECT_FALSE(loop.client->next_buffered_packet());
    const auto nothing = loop.client->read_available();
    ASSERT_TRUE(nothing);
    EXPECT_EQ(*nothing, 0u) << "nothing there yet";

    Bytes bad = TestCodec::frame(3, {9});
    // Byte 6 is the first payload byte. The flip turns the plain 9 into 8 while the head still
    // says 9, so the checksum fails but the framing stays intact.
    bad[6] ^= 0x01;
    const Bytes last = TestCodec::frame(5, {5});
    const Bytes all = concat({TestCodec::frame(1, {1}), TestCodec::frame(2, {}, 3), bad, last});
    loop.send_raw(all);
    ASSERT_TRUE(wait_readable(loop));
    std::size_t received = 0;
    // TCP may deliver the 30 bytes in several pieces, so reading goes on until all have arrived; a
    // result of 0 just means another try.
    while (received < all.size()) {
        auto n = loop.client->read_available();
        ASSERT_TRUE(n);
        received += *n;
    }
    auto first = loop.client->next_buffered_packet();
    // Two levels are checked: the optional says that a whole frame was there, the expected inside
    // it that it was a packet and not an error.
    ASSERT_TRUE(first && *first);
    EXPECT_EQ((*first)->command, 1);
    EXPECT_EQ(payload_of(**first), Bytes{1});
    auto second = loop.client->next_buffered_packet();
    ASSERT_TRUE(second && *second);
    EXPECT_EQ((*second)->command, 2);
    EXPECT_TRUE((*second)->payload().empty()) << "padding is discarded";
    EXPECT_EQ(payload_of(**first), Bytes{1}) << "a packet still held keeps its payload while later frames are read";
    auto third = loop.client->next_buffered_packet();
    ASSERT_TRUE(third && !*third);
    EXPECT_EQ(third->error(), ConnectionError::DecryptBodyFailed);
}

TEST(Connection, a_batch_read_reports_the_end_of_the_stream_after_the_frames_before_it) {
    Loopback loop;
    Bytes cut = TestCodec::frame(2, {1, 2, 3});
    // Leaves 8 of the frame's 9 bytes, so it never becomes whole.
    cut.pop_back();
    loop.send_raw(concat({TestCodec::frame(1, {7}), cut}));
    loop.server.shutdown(tcp::socket::shutdown_send);
    ASSERT_TRUE(wait_readable(loop));
    std::optional<ConnectionError> error;
    std::vector<std::uint16_t> commands;
    while (!error) {
        auto n = loop.client->read_available();
        if (!n) {
            error = n.error();
        }
        // Runs even after the read has failed, so frames that arrived before the end of the stream
        // are still taken. The cut frame yields nothing here, neither a packet nor an error.
        while (auto packet = loop.client->next_buffered_packet()) {
            ASSERT_TRUE(*packet);
            commands.push_back((*packet)->command);
        }
    }
    EXPECT_EQ(commands, std::vector<std::uint16_t>{1});
    EXPECT_EQ(*error, ConnectionError::ConnectionLost);
}

TEST(Connection, a_wait_for_bytes_can_be_interrupted_and_reads_nothing) {
    Loopback loop;
    EXPECT_TRUE(wait_readable(loop, [&] { loop.client->interrupt_wait(); }));
    loop.send_raw(TestCodec::frame(9, {4, 2}));
    // This wait ends because bytes arrived, and read_packet then still finds the whole frame, so
    // the wait consumed none of it.
    ASSERT_TRUE(wait_readable(loop));
    auto packet = loop.read();
    ASSERT_TRUE(packet);
    EXPECT_EQ(packet->command, 9);
    EXPECT_EQ(payload_of(*packet), (Bytes{4, 2}));
}

TEST(Connection, batch_reads_restore_every_frame_size_whatever_the_stream_is_cut_into) {
    Loopback loop;
    // A fixed seed makes a failing run repeatable with the same standard library.
    std::mt19937 rng(7);
    // The smallest and largest frames, then frames of random size and padding.
    std::vector<std::pair<std::uint16_t, Bytes>> sent = {{1, {}}, {2, Bytes(4090, 3)}, {3, {}}};
    std::vector<std::uint8_t> paddings = {0, 0, 0};
    for (std::uint16_t i = 4; i < 400; ++i) {
        // 4090 payload bytes and the 6-byte head make 4096, the largest frame allowed.
        const std::size_t size = std::uniform_int_distribution<std::size_t>(0, 4090)(rng);
        Bytes payload(size);
        for (auto& b : payload) {
            b = static_cast<std::uint8_t>(rng());
        }
        // The pad count is a single byte and the padded frame must stay within 4096: a payload of
        // 4000 leaves room for 90, a small one for the full 255.
        const std::size_t room = std::min<std::size_t>(255, 4090 - size);
        paddings.push_back(static_cast<std::uint8_t>(std::uniform_int_distribution<std::size_t>(0, room)(rng)));
        sent.emplace_back(i, std::move(payload));
    }
    Bytes stream;
    for (std::size_t i = 0; i < sent.size(); ++i) {
        const Bytes f = TestCodec::frame(sent[i].first, sent[i].second, paddings[i]);
        stream.insert(stream.end(), f.begin(), f.end());
    }
    std::vector<std::pair<std::uint16_t, Bytes>> got;
    std::size_t written = 0;
    std::size_t received = 0;
    while (written < stream.size()) {
        // A chunk can be a single byte, which splits heads, or hold more than two of the largest
        // frames.
        const std::size_t chunk =
            std::min(stream.size() - written, std::uniform_int_distribution<std::size_t>(1, 9000)(rng));
        loop.send_raw(Bytes(stream.begin() + static_cast<std::ptrdiff_t>(written),
                            stream.begin() + static_cast<std::ptrdiff_t>(written + chunk)));
        written += chunk;
        // Each chunk is received in full before the next is sent. Writer and reader share this
        // thread, so a blocking write into full socket buffers would have nobody to empty them.
        while (received < written) {
            while (auto packet = loop.client->next_buffered_packet()) {
                ASSERT_TRUE(*packet) << "after " << got.size() << " frames";
                got.emplace_back((*packet)->command, payload_of(**packet));
            }
            auto n = loop.client->read_available();
            ASSERT_TRUE(n);
            if (*n == 0) {
                ASSERT_TRUE(wait_readable(loop));
            }
            received += *n;
        }
    }
    // The loop above ends as soon as the last byte is received, before the frames completed by
    // that read were taken, so they are collected here.
    while (auto packet = loop.client->next_buffered_packet()) {
        ASSERT_TRUE(*packet);
        got.emplace_back((*packet)->command, payload_of(**packet));
    }
    ASSERT_EQ(got.size(), sent.size());
    for (std::size_t i = 0; i < sent.size(); ++i) {
        ASSERT_EQ(got[i], sent[i]) << "frame " << i;
    }
}

TEST(Connection, framing_errors) {
    struct Case {
        const char* name;
        Bytes bytes;
        std::optional<ConnectionError> error; // none: a packet is read
    };
    // Builds an empty frame that claims the given length, then extends it to that many bytes but
    // never below a whole head. The claimed length is thus the only thing wrong, not a lack of
    // bytes.
    auto with_length = [](std::size_t length) {
        Bytes f = TestCodec::frame(1, {});
        f[0] = static_cast<std::uint8_t>(length) ^ 0xA5;
        f[1] = static_cast<std::uint8_t>(length >> 8);
        f.resize(std::max<std::size_t>(length, 6), 0);
        return f;
    };
    Bytes bad_sum = TestCodec::frame(1, {1, 2});
    // Changes the second payload byte from 2 to 3, so the sum is 4 where the head says 3.
    bad_sum[7] ^= 0x01;
    Bytes cut = TestCodec::frame(1, {1, 2, 3});
    cut.pop_back();
    Bytes big_padding = TestCodec::frame(1, {});
    // 6 - 7 wraps, so the codec leaves FF FF as the size, and with no payload its sum of 0 still
    // matches. The codec therefore accepts this frame, and the expected error has to come from the
    // connection's own look at the size.
    big_padding[4] = 7; // pad count larger than the frame: size below 6
    const Case cases[] = {
        {"length 5", with_length(5), ConnectionError::DecryptHeaderFailed},
        {"length 4097", with_length(4097), ConnectionError::DecryptHeaderFailed},
        {"flipped payload bit", bad_sum, ConnectionError::DecryptBodyFailed},
        {"pad count past the payload", big_padding, ConnectionError::DecryptBodyFailed},
        {"end of stream mid-frame", cut, ConnectionError::ConnectionLost},
    };
    // Each case gets a fresh connection, so one error cannot affect the next. A row must name an
    // error, because every read here is asserted to fail.
    for (const auto& c : cases) {
        Loopback loop;
        loop.send_raw(c.bytes);
        // Ends the stream behind the bytes, so the cut frame fails at once instead of running into
        // the time limit of read.
        loop.server.shutdown(tcp::socket::shutdown_send);
        auto got = loop.read();
        ASSERT_FALSE(got) << c.name;
        EXPECT_EQ(got.error(), *c.error) << c.name;
    }
}

// The payloads the edition calls secret stay out of the trace; the others are written.
bool test_secret(std::uint16_t command) noexcept {
    return command == 0x708;
}

TEST(Connection, write_packet_frames_and_refuses_oversized_packets) {
    Loopback loop(std::make_unique<TestCodec>(), test_secret);
    std::vector<std::expected<void, ConnectionError>> results;
    const Packet ok = Packet::with_data(0x708, {'p', 'w'});
    const Packet plain = Packet::with_data(0x707, {'o', 'k'});
    // 2042 payload bytes and the head make 2048, one more than the 11-bit size field holds; the
    // command 0x800 below is likewise one past 2047.
    const Packet too_big = Packet::with_data(0x709, Bytes(2042, 1));
    const Packet big_command = Packet::with_data(0x800, {});
    // Capture and trace level are set up before the writes, since the SEND lines are checked
    // afterwards.
    vosk_core::LogCapture capture;
    vosk_core::set_log_level("packets", spdlog::level::trace);
    asio::co_spawn(
        loop.io,
        [&]() -> asio::awaitable<void> {
            for (const Packet* p : {&ok, &plain, &too_big, &big_command}) {
                results.push_back(co_await loop.client->write_packet(*p));
            }
        },
        asio::detached);
    loop.io.run_for(5s);
    vosk_core::set_log_level("packets", spdlog::level::info);
    ASSERT_EQ(results.size(), 4u);
    EXPECT_TRUE(results[0]);
    EXPECT_TRUE(results[1]);
    EXPECT_EQ(results[2].error(), ConnectionError::PacketTooLarge);
    EXPECT_EQ(results[3].error(), ConnectionError::PacketTooLarge);
    // For a secret command the line still appears with its number, but with an empty payload; the
    // other packet shows its bytes, 6f 6b for "ok".
    EXPECT_TRUE(capture.contains("SEND [708] []")) << "the password payload is not logged";
    EXPECT_TRUE(capture.contains("SEND [707] [6f, 6b]"));

    // The first packet's frame is 6 + 2 bytes, so this reads exactly that one and leaves the
    // second in the socket.
    Bytes received(8);
    asio::read(loop.server, asio::buffer(received));
    // A separate instance can decode the frame because the codec keeps no state between calls. The
    // head has to be unscrambled first, as the body check reads the length from it.
    TestCodec codec;
    (void)codec.decrypt_packet_header(received);
    ASSERT_TRUE(codec.decrypt_packet_body(received));
    EXPECT_EQ(received[0], 8);
    EXPECT_EQ(received[2] | received[3] << 8, 0x708);
    EXPECT_EQ(received[6], 'p');
}

} // namespace
