#pragma once

// The character creation window ("DLGCREATEAVATAR.XML"), while the creation step is open and the
// world server is connected: the name, the gender, face, hair, start point and birth stone rows
// (each value stepped by its previous and next buttons, wrapping round), confirm and cancel. A
// name longer than three bytes is sent as a creation request; cancel flies the camera back to the
// row. A preview model (its own entity, apart from the slots) shows the chosen look; it exists
// exactly while the creation step is open, so it also goes when the screen is left. The choices and
// the name survive leaving the window. Update, `UiSystemSets::Ui`, in every state. Main thread.

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "engine/app/events.hpp"
#include "engine/asset/asset_server.hpp"
#include "engine/asset/assets.hpp"
#include "engine/ecs/commands.hpp"
#include "engine/ecs/query.hpp"
#include "engine/ecs/system.hpp"
#include "engine/ecs/system_param.hpp"
#include "engine/gui/gui_context.hpp"
#include "engine/render/components.hpp"
#include "src/events/ui_sound_event.hpp"
#include "src/resources/character_select_state.hpp"
#include "src/resources/server_connection.hpp"
#include "src/resources/ui_resources.hpp"
#include "src/ui/shell/ui_window.hpp"
#include "vosk-game-common/src/character_info.hpp"

namespace vosk_client {

// The values sent for each hair and face choice, and the names shown for the start points and
// birth stones.
inline constexpr std::array<std::uint8_t, 5> character_create_hair_values{0, 5, 10, 15, 20};
inline constexpr std::array<std::uint8_t, 7> character_create_face_values{1, 8, 15, 22, 29, 36, 43};
inline constexpr std::array<std::string_view, 5> character_create_start_points{"Brave", "Wisdom", "Faith", "Justice",
                                                                               "Liberty"};
inline constexpr std::array<std::string_view, 12> character_create_birth_stones{
    "Garnet", "Amethyst", "Aquamarine", "Diamond", "Emerald", "Pearl",
    "Rubi",   "Peridot",  "Sapphire",   "Opal",    "Topaz",   "Turquoise"};

struct UiStateCharacterCreate {
    DialogWindow window = character_create_window();
    std::string name;
    std::size_t hair_index = 0;
    std::size_t face_index = 0;
    std::size_t start_point_index = 0;
    std::size_t birth_stone_index = 0;
    std::uint8_t gender = 0; // 0 male, 1 female
    std::optional<engine::Entity> preview_entity;
    bool focus_requested = false;

    [[nodiscard]] static DialogWindow character_create_window();
};

using CharacterCreateCameraQuery = engine::Query<engine::Data<engine::Entity>, engine::With<engine::Camera3DTag>>;
using CharacterCreatePreviewQuery = engine::Query<engine::Data<vosk_game_common::CharacterInfo&>>;

void ui_character_create_system(engine::Commands commands, engine::Persistent<UiStateCharacterCreate> ui_state,
                                engine::EventOut<UiSoundEvent> sounds, engine::MaybeWrite<CharacterSelectState> state,
                                engine::Write<engine::GuiContext> gui, CharacterCreateCameraQuery cameras,
                                CharacterCreatePreviewQuery previews, engine::Read<engine::AssetServer> asset_server,
                                engine::Read<engine::Assets<Dialog>> dialogs, engine::MaybeRead<UiResources> ui,
                                engine::MaybeRead<WorldConnection> world_connection);

} // namespace vosk_client

ENGINE_EXTERN_SYSTEM(vosk_client::ui_character_create_system)
