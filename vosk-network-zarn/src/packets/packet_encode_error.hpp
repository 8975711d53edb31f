#pragma once

// What an encoder answers when a value does not fit its wire field. The caller drops that one
// message; the connection stays up.

#include <string_view>

#include <fmt/format.h>

#include "vosk-core/src/expected.hpp"

namespace vosk_network_zarn {

using PacketEncodeResult = vosk_core::Result<void>;

// "value out of bounds for field <Record>.<field>".
[[nodiscard]] inline vosk_core::Error out_of_bounds(std::string_view field) {
    return vosk_core::Error(fmt::format("value out of bounds for field {}", field));
}

} // namespace vosk_network_zarn
