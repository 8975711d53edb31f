#pragma once

// Values a built model carries besides its parts: where its dummy bones start, its height, and the
// eye blinks of a character face. Plain values.

#include <cstddef>
#include <random>

#include "engine/ecs/reflect.hpp"

namespace vosk_client {

// Index of the first dummy bone among the joints of the model's skeleton.
struct DummyBoneOffset {
    std::size_t index = 0;
};
ENGINE_REFLECT(DummyBoneOffset, index)

// Metres; places name tags, health bars and damage numbers above the model.
struct ModelHeight {
    float height = 0.0f;
};
ENGINE_REFLECT(ModelHeight, height)

// Time spent in the current eye state, whether the eyes are open, and how long they stay closed
// and open (seconds). A new timer starts closed with durations drawn from the given generator (the
// main schedule's `RandomSource`): closed in [0.01, 0.11), open in [0.1, 3.0).
struct CharacterBlinkTimer {
    float timer = 0.0f;
    bool is_open = false;
    float closed_duration = 0.0f;
    float open_duration = 0.0f;

    CharacterBlinkTimer() = default;
    explicit CharacterBlinkTimer(std::mt19937& rng);
};
ENGINE_REFLECT(CharacterBlinkTimer, timer, is_open, closed_duration, open_duration)

} // namespace vosk_client
