#pragma once

// How a zone travels through the asset server: the zone loader is asked for "<n>.zone_loader";
// the asset reader answers that path from the path alone with the zone number as two
// little-endian bytes, and the zone loader reads the number back from them. Both ends live here.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "engine/asset/asset_reader.hpp"
#include "vosk-data/src/ids.hpp"

namespace vosk_client {

inline constexpr std::string_view zone_request_suffix = ".zone_loader";

// The asset path that loads zone `number`.
[[nodiscard]] std::string zone_request_path(std::uint16_t number);

// The zone number of a "<n>.zone_loader" request ("+" allowed, leading zeros allowed, 0-65535;
// repeated suffixes count once); none for a path that is not a zone request or whose number does
// not fit 16 bits.
[[nodiscard]] std::optional<std::uint16_t> zone_request_number(std::string_view path) noexcept;

// The bytes the asset reader hands the zone loader for zone `number`: the whole 16-bit number,
// little-endian.
[[nodiscard]] engine::Bytes zone_request_bytes(std::uint16_t number);

// The zone those bytes name; none when they are not two bytes or name no valid zone id.
[[nodiscard]] std::optional<vosk_data::ZoneId> requested_zone(std::span<const std::uint8_t> request);

} // namespace vosk_client
