#pragma once

// While the local player is dead: the respawn window ("DLGRESTART.XML"), centred when first shown,
// with its two ways back. Button 3 asks the game server to revive the player at the save point,
// button 4 where the player fell; each click sends one request (the window stays until the revive
// removes `Dead`). Without a game connection the buttons still draw and sound and nothing is sent.
// Update, `UiSystemSets::Ui`, in the game.

#include "engine/asset/assets.hpp"
#include "engine/ecs/query.hpp"
#include "engine/ecs/system.hpp"
#include "engine/ecs/system_param.hpp"
#include "engine/gui/gui_context.hpp"
#include "src/components/client_entity.hpp"
#include "src/events/ui_sound_event.hpp"
#include "src/resources/server_connection.hpp"
#include "src/resources/ui_resources.hpp"
#include "src/ui/shell/ui_window.hpp"

namespace vosk_client {

struct UiStateRespawn {
    DialogWindow window = respawn_window();

    [[nodiscard]] static DialogWindow respawn_window();
};

using DeadPlayerQuery = engine::Query<engine::Data<engine::Entity>, engine::With<PlayerCharacter>, engine::With<Dead>>;

void ui_respawn_system(engine::Write<engine::GuiContext> gui, engine::Persistent<UiStateRespawn> state,
                       engine::MaybeRead<UiResources> ui, engine::Read<engine::Assets<Dialog>> dialogs,
                       engine::EventOut<UiSoundEvent> sounds, engine::MaybeRead<GameConnection> game_connection,
                       DeadPlayerQuery dead_players);

} // namespace vosk_client

ENGINE_EXTERN_SYSTEM(vosk_client::ui_respawn_system)
