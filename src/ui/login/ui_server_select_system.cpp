/*
 * Shows two dependent lists, world servers and the channels of the selected one, and turns a
 * confirmation into a request to join. The lists fetch their rows through callbacks while the
 * window is drawn, and the selection is held as two row indices in `UiStateServerSelect`. Those
 * indices outlive changes of the list, so they are turned into servers through the bounds check in
 * `row` and not used directly.
 */
#include "src/ui/login/ui_server_select_system.hpp"

#include <string_view>

#include "engine/gui/response.hpp"
#include "src/resources/server_connection.hpp"

namespace vosk_client {

namespace {

constexpr std::int32_t world_server_list = 2;
constexpr std::int32_t channel_list = 3;
constexpr std::int32_t confirm_server_button = 10;
constexpr std::int32_t cancel_server_button = 11;
constexpr float right_margin = 60.0f;
constexpr float top_margin = 100.0f;

// Gives a pointer into `rows`, or null for an index out of range: with three rows, 2 gives the
// last one, while 3 and -1 give null. The pointer holds only while the vector is unchanged, so use
// it at once and do not store it.
template <class T>
const T* row(const std::vector<T>& rows, std::int32_t index) {
    return index >= 0 && static_cast<std::size_t>(index) < rows.size() ? &rows[static_cast<std::size_t>(index)]
                                                                       : nullptr;
}

// Changes only the text on screen, as the request carries the id: "@Alpha" becomes "Alpha", and
// "@@Alpha" becomes "@Alpha".
std::string shown_server_name(std::string_view name) {
    if (name.starts_with('@')) {
        name.remove_prefix(1);
    }
    return std::string(name);
}

} // namespace

DialogWindow UiStateServerSelect::server_select_window() {
    DialogWindow window;
    window.title = "Select Server";
    window.dialog = DialogInstance("DLGSELSVR.XML");
    return window;
}

void ui_server_select_system(engine::Commands commands, engine::Persistent<UiStateServerSelect> state,
                             engine::EventOut<UiSoundEvent> sounds, engine::Write<engine::GuiContext> gui,
                             engine::MaybeRead<LoginState> login_state, engine::Read<engine::Assets<Dialog>> dialogs,
                             engine::MaybeRead<ServerList> server_list, engine::MaybeRead<UiResources> ui,
                             engine::EventOut<LoginEvent> login_events) {
    if (!login_state || *login_state != LoginState::ServerSelect || !server_list) {
        return;
    }
    const Dialog* dialog = ui ? state->window.dialog.get_mut(*dialogs, *ui) : nullptr;
    if (dialog == nullptr || !gui->in_frame()) {
        return;
    }
    // Follows the screen width in each frame: 1280 wide with a 400 wide dialog gives x = 1280 -
    // 400 - 60 = 820.
    state->window.placement =
        WindowPlacement::fixed(engine::Vec2{gui->screen_size().x - dialog->width - right_margin, top_margin});
    const ServerList& list = *server_list;
    UiStateServerSelect& s = *state;

    std::optional<engine::Response> confirm_click, cancel_click, channel_click;
    DataBindings bindings;
    bindings.sound = sounds;
    // No row count is passed: the callback answers `nullopt` for a row that does not exist.
    bindings.list.emplace_back(world_server_list,
                               ListBinding{&s.world_server_index, [&](std::int32_t r) -> std::optional<std::string> {
                                               const auto* server = row(list.world_servers, r);
                                               return server ? std::optional(shown_server_name(server->name))
                                                             : std::nullopt;
                                           }});
    // The world index is read at the moment of the call, through the reference `s`, so the rows
    // follow the current selection.
    bindings.list.emplace_back(channel_list,
                               ListBinding{&s.game_server_index, [&](std::int32_t r) -> std::optional<std::string> {
                                               const auto* server = row(list.world_servers, s.world_server_index);
                                               const auto* channel = server ? row(server->game_servers, r) : nullptr;
                                               return channel ? std::optional(channel->name) : std::nullopt;
                                           }});
    bindings.response.emplace_back(confirm_server_button, &confirm_click);
    bindings.response.emplace_back(cancel_server_button, &cancel_click);
    // The channel list is bound a second time, for its response, because the list binding alone
    // does not report a double click.
    bindings.response.emplace_back(channel_list, &channel_click);
    bool enter = false;
    (void)s.window.show(*gui, *dialogs, *ui, nullptr, bindings, [&](engine::GuiContext& g, DataBindings&) {
        enter = g.input().key_pressed(engine::GuiKey::Enter);
    });

    // The order of these tests decides who wins: cancel clears a confirmation made by Enter or the
    // button in the same frame, and a double click, tested last, sets it again.
    bool confirm = enter || engine::clicked(confirm_click);
    if (engine::clicked(cancel_click)) {
        confirm = false;
        commands.remove_resource<LoginConnection>();
    }
    if (channel_click && channel_click->double_clicked) {
        confirm = true;
    }
    if (!confirm) {
        return;
    }
    // The channel index is not reset when another world is selected. With index 4 kept and a world
    // of two channels, `row` gives null and no event is sent.
    const auto* server = row(list.world_servers, s.world_server_index);
    const auto* channel = server ? row(server->game_servers, s.game_server_index) : nullptr;
    if (channel != nullptr) {
        login_events.send({LoginEvent::SelectServer{server->id, channel->id}});
    }
}

} // namespace vosk_client

ENGINE_INSTANTIATE_SYSTEM(vosk_client::ui_server_select_system)
