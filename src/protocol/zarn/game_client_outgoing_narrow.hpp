#pragma once

// The range check of a message number written into a narrower wire field.

#include <cstddef>
#include <limits>
#include <string_view>

#include "vosk-core/src/expected.hpp"
#include "vosk-network-zarn/src/packets/packet_encode_error.hpp"

namespace vosk_client::game_client_outgoing {

// `value` as `T`, or the out-of-bounds error of `field` when it does not fit.
template <class T>
[[nodiscard]] vosk_core::Result<T> narrow(std::size_t value, std::string_view field) {
    if (value > std::numeric_limits<T>::max()) {
        return std::unexpected(vosk_network_zarn::out_of_bounds(field));
    }
    return static_cast<T>(value);
}

} // namespace vosk_client::game_client_outgoing
