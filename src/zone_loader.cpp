/*
 * Checks the first byte of a zone request against the shared zone list and fails either way, with
 * a message that tells an unlisted id from a listed one.
 */
#include "src/zone_loader.hpp"

#include <optional>

#include <fmt/format.h>

namespace vosk_client {

vosk_core::Result<void> ZoneLoader::load(std::span<const std::uint8_t> bytes, engine::LoadContext&) const {
    // The emptiness test must come first: front() on an empty span is undefined.
    const auto id = bytes.empty() ? std::nullopt : vosk_data::ZoneId::make(bytes.front());
    if (!id || zone_list_->get_zone(*id) == nullptr) {
        return std::unexpected(vosk_core::Error("Invalid Zone Id"));
    }
    return std::unexpected(
        vosk_core::Error(fmt::format("Zone {} cannot be built: zone assets are not available yet", id->get())));
}

} // namespace vosk_client
