#pragma once

// Resource: the packet codec's constants from the user's keys file, or why they are missing (the
// error names the missing table). Holds secrets: never formatted or logged. Read by
// `network_thread_system` for every connection it opens.

#include "vosk-core/src/expected.hpp"
#include "vosk-network-zarn/src/packet_codec_keys.hpp"

namespace vosk_client {

struct PacketCodecKeysResource {
    vosk_core::Result<vosk_network_zarn::PacketCodecKeys> keys;
};

} // namespace vosk_client
