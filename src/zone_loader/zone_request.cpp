/*
 * Maps zone numbers to asset paths and to two-byte requests, and back again. Parsing accepts more
 * spellings than formatting produces, so several paths can name one zone.
 */
#include "src/zone_loader/zone_request.hpp"

#include <fmt/format.h>

namespace vosk_client {

std::string zone_request_path(std::uint16_t number) {
    return fmt::format("{}{}", number, zone_request_suffix);
}

std::optional<std::uint16_t> zone_request_number(std::string_view path) noexcept {
    if (!path.ends_with(zone_request_suffix)) {
        return std::nullopt;
    }
    std::string_view digits = path;
    // Strips every trailing suffix: "7.zone_loader.zone_loader" leaves "7".
    while (digits.ends_with(zone_request_suffix)) {
        digits.remove_suffix(zone_request_suffix.size());
    }
    if (digits.starts_with('+')) {
        digits.remove_prefix(1);
    }
    if (digits.empty()) {
        return std::nullopt;
    }
    unsigned value = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        value = value * 10 + static_cast<unsigned>(c - '0');
        // Checked after each digit, so the value is at most 65535 before the next multiplication
        // and cannot wrap, however long the input is.
        if (value > 0xFFFF) {
            return std::nullopt;
        }
    }
    return static_cast<std::uint16_t>(value);
}

engine::Bytes zone_request_bytes(std::uint16_t number) {
    return engine::Bytes{static_cast<std::uint8_t>(number & 0xFF), static_cast<std::uint8_t>(number >> 8)};
}

std::optional<vosk_data::ZoneId> requested_zone(std::span<const std::uint8_t> request) {
    if (request.size() != 2) {
        return std::nullopt;
    }
    // Low byte first: {0x2C, 0x01} gives 0x012C, zone 300.
    return vosk_data::ZoneId::make(static_cast<std::uint16_t>(request[0] | (request[1] << 8)));
}

} // namespace vosk_client
