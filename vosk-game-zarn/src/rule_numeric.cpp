/*
 * Draws from a generator kept per thread, so concurrent callers need no lock; lo must not exceed
 * hi.
 */
#include "vosk-game-zarn/src/rule_numeric.hpp"

#include <random>

namespace vosk_game_zarn::rules {

std::int32_t thread_draw(std::int32_t lo, std::int32_t hi) {
    thread_local std::mt19937 generator{std::random_device{}()};
    return std::uniform_int_distribution<std::int32_t>{lo, hi}(generator);
}

} // namespace vosk_game_zarn::rules
