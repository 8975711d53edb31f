#pragma once

// The asset loader of zones (extension "zone_loader"). The request's content is one byte, the zone
// number, which the asset reader answers for "{}.zone_loader" paths. It shares the zone list that
// `GameData` holds. Stand-in: it checks the zone id against the list; building the zone asset
// from the zone's files comes with zone loading, so every load fails for now. Loads may run on
// several I/O workers at once: the loader only reads its immutable zone list.

#include <memory>
#include <string>
#include <vector>

#include "engine/asset/asset_loader.hpp"
#include "vosk-data/src/zone_list.hpp"

namespace vosk_client {

class ZoneLoader final : public engine::AssetLoader {
public:
    explicit ZoneLoader(std::shared_ptr<const vosk_data::ZoneList> zone_list) : zone_list_(std::move(zone_list)) {}

    [[nodiscard]] std::vector<std::string> extensions() const override { return {"zone_loader"}; }
    vosk_core::Result<void> load(std::span<const std::uint8_t> bytes, engine::LoadContext& context) const override;

    [[nodiscard]] const std::shared_ptr<const vosk_data::ZoneList>& zone_list() const noexcept { return zone_list_; }

private:
    std::shared_ptr<const vosk_data::ZoneList> zone_list_;
};

} // namespace vosk_client
