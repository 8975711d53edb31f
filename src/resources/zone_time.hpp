#pragma once

// Stand-in: the zone's time of day.

namespace vosk_client {

struct ZoneTime {};

} // namespace vosk_client
