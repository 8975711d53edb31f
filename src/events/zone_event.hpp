#pragma once

// A zone whose spawn has completed and whose meshes have loaded.

#include "vosk-data/src/ids.hpp"

namespace vosk_client {

struct ZoneEvent {
    vosk_data::ZoneId id;
};

} // namespace vosk_client
