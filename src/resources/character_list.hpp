#pragma once

// The account's characters exactly as the world server last listed them. Replaced by every list
// the world server sends; removed when the character-select screen is left.

#include <vector>

#include "vosk-game-common/src/messages/character_list_item.hpp"

namespace vosk_client {

struct CharacterList {
    std::vector<vosk_game_common::CharacterListItem> characters;
    friend bool operator==(const CharacterList&, const CharacterList&) = default;
};

} // namespace vosk_client
