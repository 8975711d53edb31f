#pragma once

// One character of the character-selection list. A plain value.

#include <optional>

#include "vosk-game-common/src/character_delete_time.hpp"
#include "vosk-game-common/src/character_info.hpp"
#include "vosk-game-common/src/character_state.hpp"
#include "vosk-game-common/src/equipment.hpp"

namespace vosk_game_common {

struct CharacterListItem {
    CharacterInfo info;
    Level level;
    // Present while the character is being deleted.
    std::optional<CharacterDeleteTime> delete_time;
    Equipment equipment;
    friend bool operator==(const CharacterListItem&, const CharacterListItem&) = default;
};

} // namespace vosk_game_common
