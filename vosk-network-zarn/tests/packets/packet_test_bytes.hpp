#pragma once

// Helpers for the packet tests: a payload as bytes, and a reader over a byte list.

#include <cstdint>
#include <vector>

#include "vosk-network-common/src/packet.hpp"

namespace vosk_network_zarn_test {

using Bytes = std::vector<std::uint8_t>;

// Runs `write` on a fresh writer and returns the payload.
template <class F>
Bytes written(F&& write) {
    vosk_network_common::PacketWriter writer(0);
    write(writer);
    return writer.data();
}

// A successful read of `value`, for comparisons where the value itself is optional.
template <class T>
vosk_network_common::PacketResult<T> ok(T value) {
    return value;
}

} // namespace vosk_network_zarn_test
