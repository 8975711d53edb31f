#pragma once

// The character-select screen's step and its slot models. Both exist only while the application
// is on that screen: inserted when it is entered, removed when it is left.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/asset/handle.hpp"
#include "engine/ecs/entity.hpp"
#include "src/motion_asset/zmo_asset.hpp"

namespace vosk_client {

// The camera motions into and out of the creation window.
inline constexpr const char* character_create_camera_motion = "3DDATA/TITLE/CAMERA01_CREATE01.ZMO";
inline constexpr const char* character_create_leave_camera_motion = "3DDATA/TITLE/CAMERA01_OUTCREATE01.ZMO";

struct CharacterSelectState {
    enum class Step : std::uint8_t {
        SelectingCharacter,   // the list is shown; `selected` is the picked list index, if any
        CharacterSelectStart, // the entry camera motion plays
        CharacterCreate,      // the creation window is open
        CharacterCreating,    // a creation request awaits its answer
        ConnectingGameServer, // the play request was sent; the game connection is awaited
        Leaving,              // the camera motion towards the game plays
        Loading,              // the game zone was requested
    };
    Step step = Step::CharacterSelectStart;
    std::optional<std::size_t> selected; // SelectingCharacter only

    [[nodiscard]] static CharacterSelectState selecting(std::optional<std::size_t> index = std::nullopt) {
        return {Step::SelectingCharacter, index};
    }
    [[nodiscard]] static CharacterSelectState at(Step step) { return {step, std::nullopt}; }
    [[nodiscard]] bool is(Step s) const noexcept { return step == s; }
    // The selected index while characters are being selected.
    [[nodiscard]] std::optional<std::size_t> selection() const noexcept {
        return step == Step::SelectingCharacter ? selected : std::nullopt;
    }
    friend bool operator==(const CharacterSelectState&, const CharacterSelectState&) = default;
};

// One slot of the row: the character whose data its entity shows (none until set) and the entity.
struct CharacterSelectModel {
    std::optional<std::string> name;
    engine::Entity entity;
};

struct CharacterSelectModelList {
    engine::Handle<ZmoAsset> select_motion;   // played by the selected character
    std::vector<CharacterSelectModel> models; // in slot order
};

} // namespace vosk_client
