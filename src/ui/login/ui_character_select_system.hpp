#pragma once

// The character-select screen's own GUI, while the application is on that screen:
// - the button bar ("DLGSELAVATAR.XML", the window's own copy), while characters are being
//   selected: back, create, delete and play centred on the fifths of the screen width, 64 points
//   above the bottom edge. Create opens the creation window (camera motion towards it) unless
//   every slot is taken; the others become `CharacterSelectEvent`s.
// - the name plate above the selected character: its name (red while it waits for deletion, else
//   yellow), level and job, and while it waits for deletion the time left.
// Update, `UiSystemSets::Ui`. Main thread.

#include <chrono>
#include <string>
#include <vector>

#include "engine/app/events.hpp"
#include "engine/asset/asset_server.hpp"
#include "engine/asset/assets.hpp"
#include "engine/ecs/commands.hpp"
#include "engine/ecs/query.hpp"
#include "engine/ecs/system.hpp"
#include "engine/ecs/system_param.hpp"
#include "engine/gui/gui_context.hpp"
#include "engine/render/components.hpp"
#include "engine/transform/transform.hpp"
#include "src/events/character_select_event.hpp"
#include "src/events/ui_sound_event.hpp"
#include "src/resources/character_list.hpp"
#include "src/resources/character_select_state.hpp"
#include "src/resources/game_data.hpp"
#include "src/resources/ui_resources.hpp"
#include "src/ui/shell/ui_window.hpp"

namespace vosk_client {

// The bar's buttons: create, delete, play and back to the login screen.
inline constexpr std::int32_t character_select_create_button = 10;
inline constexpr std::int32_t character_select_delete_button = 11;
inline constexpr std::int32_t character_select_play_button = 12;
inline constexpr std::int32_t character_select_back_button = 13;

struct UiStateCharacterSelect {
    DialogWindow window = character_select_window();

    [[nodiscard]] static DialogWindow character_select_window();
};

// The plate's lines below the name: level, job and, while the character waits for deletion, the
// whole minutes and seconds left.
[[nodiscard]] std::vector<std::string> character_plate_lines(const vosk_game_common::CharacterListItem& character,
                                                             std::string_view job_name,
                                                             std::chrono::system_clock::time_point now);

using CharacterSelectUiCameraQuery = engine::Query<engine::Data<engine::Entity>, engine::With<engine::Camera3DTag>>;
using CharacterPlateCameraQuery = engine::Query<engine::Data<const engine::GlobalTransform&, const engine::Projection&>,
                                                engine::With<engine::Camera3DTag>>;

void ui_character_select_system(engine::Commands commands, engine::Persistent<UiStateCharacterSelect> ui_state,
                                engine::MaybeWrite<CharacterSelectState> state, engine::Write<engine::GuiContext> gui,
                                CharacterSelectUiCameraQuery cameras, engine::MaybeRead<CharacterList> character_list,
                                engine::Read<engine::AssetServer> asset_server,
                                engine::Read<engine::Assets<Dialog>> dialogs, engine::MaybeRead<GameData> game_data,
                                engine::MaybeRead<UiResources> ui, engine::EventOut<UiSoundEvent> sounds,
                                engine::EventOut<CharacterSelectEvent> character_select_events);

void ui_character_select_name_tag_system(engine::Write<engine::GuiContext> gui, CharacterPlateCameraQuery cameras,
                                         engine::MaybeRead<CharacterList> character_list,
                                         engine::MaybeRead<CharacterSelectState> state,
                                         engine::MaybeRead<GameData> game_data);

} // namespace vosk_client

ENGINE_EXTERN_SYSTEM(vosk_client::ui_character_select_system)
ENGINE_EXTERN_SYSTEM(vosk_client::ui_character_select_name_tag_system)
