/*
 * Draws both blink durations once, at construction; the closed one takes the generator's first
 * value.
 */
#include "src/components/model_support.hpp"

#include "src/components/thread_rng.hpp"

namespace vosk_client {

CharacterBlinkTimer::CharacterBlinkTimer(std::mt19937& rng)
    : closed_duration(draw_half_open(rng, 0.01f, 0.11f)), open_duration(draw_half_open(rng, 0.1f, 3.0f)) {}

} // namespace vosk_client
