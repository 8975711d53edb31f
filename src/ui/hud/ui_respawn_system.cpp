/*
 * Shows the respawn window for as long as the dead player query matches, and turns its two buttons
 * into revive messages for the server. It changes no game state itself: the window goes away once
 * the query is empty.
 */
#include "src/ui/hud/ui_respawn_system.hpp"

#include <optional>

#include "engine/gui/response.hpp"
#include "src/resources/send_server_message.hpp"

namespace vosk_client {

namespace {

// Control ids that have to agree with the buttons in DLGRESTART.XML.
constexpr std::int32_t save_zone_button = 3;
constexpr std::int32_t current_zone_button = 4;

} // namespace

DialogWindow UiStateRespawn::respawn_window() {
    DialogWindow window;
    window.title = "Respawn";
    window.placement = WindowPlacement::centred();
    window.dialog = DialogInstance("DLGRESTART.XML");
    return window;
}

void ui_respawn_system(engine::Write<engine::GuiContext> gui, engine::Persistent<UiStateRespawn> state,
                       engine::MaybeRead<UiResources> ui, engine::Read<engine::Assets<Dialog>> dialogs,
                       engine::EventOut<UiSoundEvent> sounds, engine::MaybeRead<GameConnection> game_connection,
                       DeadPlayerQuery dead_players) {
    if (!ui || !gui->in_frame() || dead_players.is_empty()) {
        return;
    }
    // `bindings` holds pointers to these two, so they must live until `show` has returned and are
    // read only after it.
    std::optional<engine::Response> save_zone;
    std::optional<engine::Response> current_zone;
    DataBindings bindings;
    bindings.sound = sounds;
    bindings.response.emplace_back(save_zone_button, &save_zone);
    bindings.response.emplace_back(current_zone_button, &current_zone);
    (void)state->window.show(*gui, *dialogs, *ui, nullptr, bindings, [](engine::GuiContext&, DataBindings&) {});
    // The two buttons are tested independently, and each sends its own message without waiting for
    // an answer.
    if (engine::clicked(save_zone)) {
        send_server_message(game_connection,
                            vosk_game_common::ClientMessage{vosk_game_common::client_message::ReviveSaveZone{}});
    }
    if (engine::clicked(current_zone)) {
        send_server_message(game_connection,
                            vosk_game_common::ClientMessage{vosk_game_common::client_message::ReviveCurrentZone{}});
    }
}

} // namespace vosk_client

ENGINE_INSTANTIATE_SYSTEM(vosk_client::ui_respawn_system)
