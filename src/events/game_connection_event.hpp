#pragma once

// The player's character has entered the game: sent once per character data from the game server,
// with the zone the character is in. Read by the character-select screen.

#include "vosk-data/src/ids.hpp"

namespace vosk_client {

struct GameConnectionEvent {
    vosk_data::ZoneId zone_id;
};

} // namespace vosk_client
