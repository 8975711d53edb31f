#pragma once

// A request to play one interface sound: an index into the game data's sound list.

#include <cstdint>

namespace vosk_client {

struct UiSoundEvent {
    std::uint16_t id = 0;
};

} // namespace vosk_client
