// The packet codec: building it for a connection, and scrambling plus unscrambling frames.

#include <benchmark/benchmark.h>

#include "testing/servers/packet_codec_keys_generator.hpp"
#include "vosk-network-zarn/src/packet_codec.hpp"

namespace {

// Generated once during static initialisation, before the benchmarks run, so its cost stays out of
// the timings.
const vosk_network_zarn::PacketCodecKeys keys = vosk_testing_servers::generate_packet_codec_keys(1);

void codec_init(benchmark::State& state) {
    std::uint32_t seed = 1;
    for (auto _ : state) {
        // Each pass takes a new seed, so no pass repeats the one before.
        auto codec = vosk_network_zarn::PacketCodec::init(keys, seed++);
        benchmark::DoNotOptimize(codec);
    }
}
BENCHMARK(codec_init)->Unit(benchmark::kMillisecond);

void encrypt_decrypt(benchmark::State& state) {
    // Both ends share the keys and the seed, so the server can undo what the client did.
    auto client = vosk_network_zarn::PacketCodec::init(keys, 5);
    auto server = vosk_network_zarn::ServerPacketCodec::init(keys, 5);
    const auto size = static_cast<std::size_t>(state.range(0));
    std::vector<std::uint8_t> frame(size, 0x42);
    for (auto _ : state) {
        // The codecs work on this one buffer, so the header is written afresh each pass, low byte
        // of the size first: 2047 is 0x07FF, giving 0xFF and then 0x07.
        frame[0] = static_cast<std::uint8_t>(size);
        frame[1] = static_cast<std::uint8_t>(size >> 8);
        frame[2] = 0x07;
        frame[3] = 0x07;
        client->encrypt_packet(frame);
        benchmark::DoNotOptimize(server->decrypt_packet_header(frame));
        benchmark::DoNotOptimize(server->decrypt_packet_body(frame));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
}
BENCHMARK(encrypt_decrypt)->Arg(100)->Arg(2047);

} // namespace
