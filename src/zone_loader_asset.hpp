#pragma once

// Stand-in: one loaded zone as the zone asset loader produces it.

namespace vosk_client {

struct ZoneLoaderAsset {};

} // namespace vosk_client
