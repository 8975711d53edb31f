#pragma once

// The asset loader of zones (extension "zone_loader"). The request's content is the zone id as two
// little-endian bytes, which the asset reader answers for "{}.zone_loader" paths. The loader reads
// the zone's ZON and model lists, then every one of the 64 × 64 possible terrain blocks, in runs of
// slots shared out to the loading thread and the I/O pool, and yields one `ZoneLoaderAsset`. Loads
// may run on several I/O workers at once: the loader only reads its immutable zone list.

#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/asset/asset_loader.hpp"
#include "engine/asset/load_context.hpp"
#include "src/zone_loader/zone_loader_asset.hpp"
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

// The zone of a request: its content is the id as two little-endian bytes. Fails with
// `ZoneLoadError::InvalidZoneId` for another length, id 0, or an id without a zone-list entry; with
// the read error when the ZON or a model list cannot be read.
[[nodiscard]] vosk_core::Result<ZoneLoaderAsset>
load_zone(const vosk_data::ZoneList& zone_list, std::span<const std::uint8_t> request, engine::LoadContext& context);

} // namespace vosk_client
