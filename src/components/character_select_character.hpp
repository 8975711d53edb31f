#pragma once

// Marks a slot entity of the character-select row with its slot number (the list index towards the
// world server).

#include <cstddef>

#include "engine/ecs/reflect.hpp"

namespace vosk_client {

struct CharacterSelectCharacter {
    std::size_t index = 0;
};
ENGINE_REFLECT(CharacterSelectCharacter, index)

} // namespace vosk_client
