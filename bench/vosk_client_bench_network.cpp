// The game connection's receive path over loopback: 10,000 mixed server frames (monster spawns,
// moves and damage) sent by the fake game server, read, unscrambled, decoded and delivered as
// `ServerMessage` values on the game side's channel. One iteration is the whole batch; the
// "frames/s" counter is the rate. The server writes from a thread of its own, as a server is a
// process of its own: written from the receiving thread, the frames would wait for it, and the game
// side would take nothing while the write blocked. "network_ns/frame" and "game_side_ns/frame" are
// the processor time per frame of the network thread and of the receiving thread: on a busy machine
// they stay put while the rate follows the scheduler, and the larger of the two bounds what a second
// core can add.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <thread>

#include <pthread.h>

#include <asio/ip/address.hpp>

#include "src/protocol/zarn/game_client.hpp"
#include "src/resources/network_thread.hpp"
#include "testing/servers/fake_game_server.hpp"
#include "testing/servers/packet_codec_keys_generator.hpp"

namespace {

using vosk_game_common::ClientMessage;
using vosk_game_common::ServerMessage;

constexpr std::size_t frame_count = 10'000;
constexpr std::uint32_t game_seed = 0x5EED;

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "network benchmark: %s\n", what);
    std::abort();
}

double cpu_seconds(clockid_t clock) {
    timespec t{};
    if (clock_gettime(clock, &t) != 0) {
        fail("a thread's processor time could not be read");
    }
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

void BM_game_server_frames_to_messages(benchmark::State& state) {
    const auto keys = vosk_testing_servers::generate_packet_codec_keys(1);
    vosk_testing_servers::FakeServer server(keys, game_seed);

    auto [control_tx, control_rx] = engine::channel<vosk_client::NetworkThreadMessage>();
    std::thread network([rx = std::move(control_rx)]() mutable { vosk_client::run_network_thread(std::move(rx)); });
    auto [server_tx, server_rx] = engine::channel<ServerMessage>();
    auto [client_tx, client_rx] = engine::channel<ClientMessage>();
    const asio::ip::tcp::endpoint address(asio::ip::make_address("127.0.0.1"), server.port());
    (void)control_tx.send(
        {vosk_client::NetworkThreadMessage::RunProtocolClient{std::make_unique<vosk_client::GameClient>(
            address, keys, game_seed, std::move(server_tx), std::move(client_rx))}});
    auto session = server.accept();
    if (!session) {
        fail("the client did not connect");
    }

    std::vector<std::uint8_t> stream;
    for (const auto& frame : vosk_testing_servers::mixed_entity_frames(frame_count)) {
        const auto bytes = session->scramble(frame);
        stream.insert(stream.end(), bytes.begin(), bytes.end());
    }

    // One batch written per token received; the writer ends when the token channel closes.
    auto [write_tx, write_rx] = engine::channel<int>();
    std::thread writer([&session = *session, &stream, rx = std::move(write_rx)]() mutable {
        while (rx.recv()) {
            if (!session.send_raw(stream)) {
                fail("the frames could not be sent");
            }
        }
    });

    clockid_t network_clock{};
    if (pthread_getcpuclockid(network.native_handle(), &network_clock) != 0) {
        fail("the network thread's clock could not be read");
    }
    const double network_start = cpu_seconds(network_clock);
    const double game_side_start = cpu_seconds(CLOCK_THREAD_CPUTIME_ID);
    for (auto _ : state) {
        (void)write_tx.send(0);
        for (std::size_t i = 0; i < frame_count; ++i) {
            auto message = server_rx.recv_timeout(std::chrono::seconds(30));
            if (!message) {
                fail("a message did not arrive");
            }
            benchmark::DoNotOptimize(message);
        }
    }
    const double frames = static_cast<double>(state.iterations() * frame_count);
    state.counters["network_ns/frame"] = (cpu_seconds(network_clock) - network_start) * 1e9 / frames;
    state.counters["game_side_ns/frame"] = (cpu_seconds(CLOCK_THREAD_CPUTIME_ID) - game_side_start) * 1e9 / frames;
    state.counters["frames/s"] = benchmark::Counter(frames, benchmark::Counter::kIsRate);

    { auto close_writes = std::move(write_tx); }
    writer.join();

    (void)control_tx.send({vosk_client::NetworkThreadMessage::Exit{}});
    network.join();
}
BENCHMARK(BM_game_server_frames_to_messages)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
