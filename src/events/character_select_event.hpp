#pragma once

// A request of the character-select screen, from its windows, its mouse picking or automatic
// login: select a character by list index, play the selected one, delete or undelete it, or leave.

#include <cstdint>
#include <variant>

namespace vosk_client {

struct CharacterSelectEvent {
    struct SelectCharacter {
        std::uint64_t index = 0;
        friend bool operator==(const SelectCharacter&, const SelectCharacter&) = default;
    };
    struct PlaySelected {
        friend bool operator==(const PlaySelected&, const PlaySelected&) = default;
    };
    // Deletes the selected character, or undeletes it when it already waits for deletion.
    struct DeleteSelected {
        friend bool operator==(const DeleteSelected&, const DeleteSelected&) = default;
    };
    struct Exit {
        friend bool operator==(const Exit&, const Exit&) = default;
    };

    std::variant<SelectCharacter, PlaySelected, DeleteSelected, Exit> value;
    friend bool operator==(const CharacterSelectEvent&, const CharacterSelectEvent&) = default;
};

} // namespace vosk_client
