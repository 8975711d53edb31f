#pragma once

// The zone spawned last, with a strong handle to its loaded asset. Absent until the first zone is
// spawned; removed while a request that despawns the other zones waits for its spawn.

#include "engine/asset/handle.hpp"
#include "src/zone_loader/zone_loader_asset.hpp"
#include "vosk-data/src/ids.hpp"

namespace vosk_client {

struct CurrentZone {
    vosk_data::ZoneId id;
    engine::Handle<ZoneLoaderAsset> handle;
};

} // namespace vosk_client
