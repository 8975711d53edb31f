#pragma once

// The world's price and craft rates, as the game server gave them when the player last joined a
// zone. Absent before the first zone join; replaced on every join. Plain value, no lock of its own.

#include <cstdint>

namespace vosk_client {

struct WorldRates {
    std::int32_t craft_rate = 0;
    std::int32_t world_price_rate = 0;
    std::int32_t item_price_rate = 0;
    std::int32_t town_price_rate = 0;
    friend bool operator==(const WorldRates&, const WorldRates&) = default;
};

} // namespace vosk_client
