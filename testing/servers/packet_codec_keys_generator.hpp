#pragma once

#include <cstdint>
#include <string>

#include "vosk-network-zarn/src/packet_codec_keys.hpp"

namespace vosk_testing_servers {

// Made-up, valid codec keys from a seed: tests talk to their own fake servers, so any values do,
// as long as both sides use the same ones.
[[nodiscard]] vosk_network_zarn::PacketCodecKeys generate_packet_codec_keys(std::uint32_t seed);

// The keys as the `[packet_codec]` table of a keys file, for a client started against fake servers.
[[nodiscard]] std::string packet_codec_keys_file(const vosk_network_zarn::PacketCodecKeys& keys);

} // namespace vosk_testing_servers
