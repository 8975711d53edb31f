/*
 * Runs the exit window and the leave sequence behind it as a small state machine spread over
 * frames. A click closes the window, sets a pending flag in `ExitState` and sends the leaving
 * message. The last part of the system then looks at the game connection in each run and finishes
 * the sequence when it is gone. The pending flags are separate from `exit_open`, so the wait goes
 * on while the window is closed.
 */
#include "src/ui/menus/ui_exit_system.hpp"

#include <cfloat>
#include <chrono>

#include <imgui.h>

#include "src/resources/send_server_message.hpp"
#include "vosk-core/src/limits.hpp"

namespace vosk_client {

namespace {

constexpr std::int32_t quit_button = 10;
constexpr std::int32_t cancel_button = 11;
constexpr std::int32_t character_select_button = 12;
constexpr std::int32_t exit_close_button = 13;
// Serves as the window title and as the text measured for the minimum width, so the two stay
// equal.
constexpr const char* disconnecting_title = "Disconnecting...";

void show_disconnecting(engine::GuiContext& gui) {
    gui.activate();
    const engine::Vec2 screen = gui.screen_size();
    // The pivot of 0.5 puts the window's centre, not its corner, at the middle of the screen, and
    // `ImGuiCond_Always` keeps it there when the size changes.
    ImGui::SetNextWindowPos(ImVec2(screen.x * 0.5f, screen.y * 0.5f), ImGuiCond_Always, ImVec2(0.5f, 0.5f));
    // Wide enough for the whole title, which is longer than the line inside.
    const ImGuiStyle& style = ImGui::GetStyle();
    // The padding counts on both sides: a 120 wide text with paddings 4 and 8 needs 120 + (4 + 8)
    // * 2 = 144.
    const float title_width =
        ImGui::CalcTextSize(disconnecting_title).x + (style.FramePadding.x + style.WindowPadding.x) * 2.0f;
    ImGui::SetNextWindowSizeConstraints(ImVec2(title_width, 0.0f), ImVec2(FLT_MAX, FLT_MAX));
    if (ImGui::Begin(disconnecting_title, nullptr,
                     ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoResize |
                         ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoSavedSettings)) {
        ImGui::TextUnformatted("Logging out");
    }
    // ImGui requires `End` for each `Begin`, even when `Begin` returned false.
    ImGui::End();
}

} // namespace

DialogWindow ExitState::exit_window() {
    DialogWindow window;
    window.title = "System Exit";
    window.dialog = DialogInstance("DLGSYSTEM.XML");
    return window;
}

void ui_exit_system(engine::Persistent<ExitState> state, engine::Write<engine::GuiContext> gui,
                    engine::Write<UiStateWindows> windows, engine::EventOut<UiSoundEvent> sounds,
                    engine::EventOut<engine::ExitEvent> exits, engine::MaybeRead<UiResources> ui,
                    engine::Read<engine::Assets<Dialog>> dialogs, engine::MaybeWrite<GameConnection> game_connection,
                    engine::Read<engine::Time> time) {
    // Holds back the pending part below as well as the window.
    if (!ui || !gui->in_frame() || state->window.dialog.get_mut(*dialogs, *ui) == nullptr) {
        return;
    }
    UiStateWindows flags = windows.get();
    std::optional<engine::Response> quit;
    std::optional<engine::Response> cancel;
    std::optional<engine::Response> character_select;
    std::optional<engine::Response> close;
    DataBindings bindings;
    bindings.sound = sounds;
    bindings.response.emplace_back(quit_button, &quit);
    bindings.response.emplace_back(cancel_button, &cancel);
    bindings.response.emplace_back(character_select_button, &character_select);
    bindings.response.emplace_back(exit_close_button, &close);
    (void)state->window.show(*gui, *dialogs, *ui, &flags.exit_open, bindings,
                             [](engine::GuiContext&, DataBindings&) {});

    // Closing the window does not call off a leave already under way, as the pending flags stay
    // set.
    if (clicked(close) || clicked(cancel)) {
        flags.exit_open = false;
    }
    if (clicked(character_select)) {
        flags.exit_open = false;
        state->character_select_pending = true;
        send_leaving_message(game_connection, Leaving::CharacterSelect);
    }
    if (clicked(quit)) {
        flags.exit_open = false;
        state->exit_pending = true;
        // Only the first click starts the clock; a repeated quit must not prolong the wait.
        // Without a connection no time is noted, and the quit completes further down in this same
        // run.
        if (game_connection && !state->logout_sent_at) {
            state->logout_sent_at = time->elapsed();
        }
        send_leaving_message(game_connection, Leaving::Logout);
    }
    if (flags != windows.get()) {
        *windows = flags;
    }

    // Drawn before the flags are cleared below, so the notice appears at least once even without a
    // connection.
    if (state->exit_pending || state->character_select_pending) {
        show_disconnecting(*gui);
    }
    // A logout sent at 100.0 and a clock of 103.5 give 3.5 seconds. The 0.0 is only a filler,
    // since `gave_up` also asks for a sent logout.
    const std::chrono::duration<double> waited{state->logout_sent_at ? time->elapsed() - *state->logout_sent_at : 0.0};
    const bool gave_up = state->logout_sent_at && waited >= vosk_core::limits::exit_logout_wait;
    // The state is cleared together with the event, so one quit sends one `ExitEvent`.
    if (state->exit_pending && (!game_connection || gave_up)) {
        state->exit_pending = false;
        state->logout_sent_at.reset();
        exits.send(engine::ExitEvent{0});
    }
    // The time limit applies to a quit alone; this flag falls only with the connection.
    if (state->character_select_pending && !game_connection) {
        state->character_select_pending = false;
    }
}

} // namespace vosk_client

ENGINE_INSTANTIATE_SYSTEM(vosk_client::ui_exit_system)
