/*
 * Runs the login form one frame at a time: it copies the presets in once, binds the widgets to
 * `UiStateLogin`, draws, then acts on the answers. Typed text and the check box live in that
 * persistent state, so the code after `show` reads the state and not the widgets. The focus
 * travels between frames in `focus_next` and `focus_requested`. Clicks and Enter are handled after
 * drawing, because they are collected while the window is shown.
 */
#include "src/ui/login/ui_login_system.hpp"

#include <imgui.h>

#include "vosk-network-zarn/src/packets/login_client_packets.hpp"

namespace vosk_client {

namespace {

constexpr std::int32_t username_box = 2;
constexpr std::int32_t password_box = 3;
constexpr std::int32_t login_button = 4;
constexpr std::int32_t exit_button = 5;
constexpr std::int32_t remember_box = 10;
constexpr float edge_margin = 100.0f;

// Stores the user name to remember in the settings and saves them, when it changed.
void remember(const UiStateLogin& state, engine::MaybeWrite<Config>& config,
              const engine::MaybeRead<ConfigSaver>& saver) {
    if (!config || config.get().auto_login.enabled) {
        return;
    }
    // An unticked box yields the empty text, so it also erases a name stored earlier: with "anna"
    // stored and the box cleared, "" differs from "anna" and gets written.
    const std::string remembered = state.remember_username ? state.username : std::string();
    if (remembered == config.get().account.username) {
        return;
    }
    config->account.username = remembered;
    // Without a saver the new name still changes the settings in memory; it is just not saved from
    // here.
    if (saver && saver->save) {
        saver->save(config.get());
    }
}

} // namespace

DialogWindow UiStateLogin::login_window() {
    DialogWindow window;
    window.title = "Login";
    window.dialog = DialogInstance("DLGLOGIN.XML");
    return window;
}

void ui_login_system(engine::Write<engine::GuiContext> gui, engine::Persistent<UiStateLogin> state,
                     engine::EventOut<UiSoundEvent> sounds, engine::Read<engine::Assets<Dialog>> dialogs,
                     engine::MaybeRead<LoginState> login_state, engine::Read<ServerConfiguration> server,
                     engine::MaybeWrite<Config> config, engine::MaybeRead<UiResources> ui,
                     engine::EventOut<engine::ExitEvent> exit_events, engine::EventOut<LoginEvent> login_events,
                     engine::MaybeRead<ConfigSaver> config_saver) {
    // Leaving the input state re-arms the default focus, so the next visit puts the keyboard in a
    // box again.
    if (!login_state || *login_state != LoginState::Input) {
        state->focus_requested = false;
        return;
    }
    Dialog* dialog = ui ? state->window.dialog.get_mut(*dialogs, *ui) : nullptr;
    if (dialog == nullptr || !gui->in_frame()) {
        return;
    }
    // Runs only once the layout is there and a GUI frame is open. The flag keeps later frames from
    // overwriting what the player typed. A preset name also ticks the box.
    if (!state->initialised) {
        state->username = server->preset_username;
        state->remember_username = !state->username.empty();
        state->password = server->preset_password;
        state->initialised = true;
    }
    // The password is masked whatever the layout says.
    if (Widget* field = dialog->get_widget_mut(password_box); field != nullptr) {
        if (auto* editbox = field->as<Editbox>()) {
            editbox->password = 1;
        }
    }
    // Worked out anew in each frame, so the form follows a resized screen: 1280 wide with a 300
    // wide dialog gives x = 1280 - 300 - 100 = 880.
    state->window.placement =
        WindowPlacement::fixed(engine::Vec2{gui->screen_size().x - dialog->width - edge_margin, edge_margin});

    // The bindings keep the addresses of these locals, so they must stay alive until `show` has
    // returned.
    std::optional<engine::Response> username, password, login, exit;
    DataBindings bindings;
    bindings.sound = sounds;
    bindings.checkbox.emplace_back(remember_box, &state->remember_username);
    bindings.text.emplace_back(username_box, &state->username);
    bindings.text.emplace_back(password_box, &state->password);
    bindings.response.emplace_back(username_box, &username);
    bindings.response.emplace_back(password_box, &password);
    bindings.response.emplace_back(login_button, &login);
    bindings.response.emplace_back(exit_button, &exit);
    // A request holds until its edit box has the keyboard: a window's first frame only measures
    // its widgets, and a focus asked for then is lost.
    std::optional<std::int32_t> focus = state->focus_next;
    // An explicit request wins over this default. A preset name sends the keyboard straight to the
    // password, an empty one to the name.
    if (!focus && !state->focus_requested) {
        focus = state->username.empty() ? username_box : password_box;
    }
    // The user name holds no more than the login request carries: a longer one would be refused
    // by the connection, and the form would wait for an answer that never comes.
    bindings.edit.emplace_back(username_box,
                               EditRequest{.focus = focus == username_box,
                                           .max_bytes = vosk_network_zarn::login_client_packets::max_username_bytes});
    // The name box gets a request in each frame for its byte limit; the password box needs one
    // only for the focus.
    if (focus == password_box) {
        bindings.edit.emplace_back(password_box, EditRequest{.focus = true});
    }
    bool enter = false;
    (void)state->window.show(*gui, *dialogs, *ui, nullptr, bindings, [&](engine::GuiContext& g, DataBindings&) {
        enter = g.input().key_pressed(engine::GuiKey::Enter);
    });
    if (focus) {
        const auto& focused = *focus == username_box ? username : password;
        if (focused && focused->has_focus) {
            state->focus_requested = true;
            state->focus_next.reset();
        }
    }

    // The name is tested first, so with both boxes empty it gets the focus. The request takes
    // effect in the next frame, since this one is already drawn.
    if (enter || clicked(login)) {
        if (state->username.empty()) {
            state->focus_next = username_box;
        } else if (state->password.empty()) {
            state->focus_next = password_box;
        } else {
            remember(*state, config, config_saver);
            login_events.send({LoginEvent::Login{state->username, state->password}});
        }
    }
    if (clicked(exit)) {
        exit_events.send(engine::ExitEvent{0});
    }
}

} // namespace vosk_client

ENGINE_INSTANTIATE_SYSTEM(vosk_client::ui_login_system)
