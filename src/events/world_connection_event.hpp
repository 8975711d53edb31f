#pragma once

// What the world server answered to the character-select screen's requests, written by
// `world_connection_system` and read by the character-select flow.

#include <cstdint>
#include <string>
#include <variant>

// The message field types bring the error values after the game enumerations' text form, the
// include order their two formatters need.
#include "vosk-game-common/src/messages/message_field_types.hpp"

namespace vosk_client {

struct WorldConnectionEvent {
    // A character was created in that list slot.
    struct CharacterCreated {
        std::uint64_t slot = 0;
        friend bool operator==(const CharacterCreated&, const CharacterCreated&) = default;
    };
    struct CharacterCreateFailed {
        vosk_game_common::CreateCharacterError error{};
        friend bool operator==(const CharacterCreateFailed&, const CharacterCreateFailed&) = default;
    };
    // The named character now waits for deletion.
    struct CharacterDeleteStart {
        std::string name;
        vosk_game_common::CharacterDeleteTime delete_time{};
        friend bool operator==(const CharacterDeleteStart&, const CharacterDeleteStart&) = default;
    };
    struct CharacterDeleteCancel {
        std::string name;
        friend bool operator==(const CharacterDeleteCancel&, const CharacterDeleteCancel&) = default;
    };
    // Deleting or undeleting the named character failed.
    struct CharacterDeleteFailed {
        std::string name;
        friend bool operator==(const CharacterDeleteFailed&, const CharacterDeleteFailed&) = default;
    };

    std::variant<CharacterCreated, CharacterCreateFailed, CharacterDeleteStart, CharacterDeleteCancel,
                 CharacterDeleteFailed>
        value;
    friend bool operator==(const WorldConnectionEvent&, const WorldConnectionEvent&) = default;
};

} // namespace vosk_client
