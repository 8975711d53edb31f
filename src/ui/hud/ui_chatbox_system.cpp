/*
 * Keeps the chat history, draws it with the input line inside the chat dialog, and sends what the
 * player enters. Each frame the system appends new events to the history, builds bindings that
 * point into the persistent state and a local set of responses, shows the window, and then acts on
 * the responses. Focus runs over two frames: a request stored now reaches the input field the next
 * time the window is shown.
 */
#include "src/ui/hud/ui_chatbox_system.hpp"

#include <algorithm>
#include <array>
#include <ctime>
#include <optional>
#include <utility>

#include <fmt/format.h>
#include <imgui.h>

#include "engine/gui/gui_area.hpp"
#include "engine/gui/gui_key.hpp"
#include "engine/gui/response.hpp"
#include "src/ui/shell/ui_window.hpp"
#include "src/ui/widgets/dialog.hpp"
#include "vosk-core/src/overloaded.hpp"
#include "vosk-network-zarn/src/packets/game_client_packets_social.hpp"

namespace vosk_client {

namespace {

constexpr std::int32_t input_id = 15;
constexpr std::int32_t mode_radio_box_id = 50;
// Button i has the id 51 + i and takes `mode_prefixes[i]`, so the ids must stay consecutive and in
// that order.
constexpr std::int32_t first_mode_id = 51;
constexpr std::array<std::int32_t, 13> hidden_ids = {6, 20, 21, 25, 26, 30, 31, 35, 36, 40, 41, 45, 46};
// What each chat-mode button (51 to 56) puts in the input line.
constexpr std::array<std::string_view, 6> mode_prefixes = {"", "@", "", "#", "&", "~"};
constexpr engine::Color32 time_stamp_color{150, 150, 150, 255};
constexpr engine::Vec2 history_offset{1.0f, 0.0f};
constexpr engine::Vec2 history_size{390.0f, 179.0f};
constexpr float history_font_size = 14.0f;

std::string local_time_stamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // Eight characters and the terminator fit in 16; `strftime` returns the length without the
    // terminator.
    std::array<char, 16> text{};
    const std::size_t n = std::strftime(text.data(), text.size(), "%H:%M:%S", &local);
    return std::string(text.data(), n);
}

std::string sender_line(std::string_view name, std::string_view text) {
    return fmt::format("{}> {}\n", name, text);
}

// Drops the oldest section; every 100 dropped sections the text before the first held one goes.
void drop_oldest_section(UiStateChatbox& state) {
    ChatHistory& history = state.history;
    // Only the section goes. Its text stays, so the offsets of the other sections hold until the
    // cut below.
    history.sections.erase(history.sections.begin());
    if (++state.removed_sections < chat_history_max_sections) {
        return;
    }
    const std::size_t cut = history.sections.empty() ? history.text.size() : history.sections.front().start;
    history.text.erase(0, cut);
    for (ChatSection& section : history.sections) {
        // Offsets count from the start of the text: after a cut of 900 bytes a section at 900 to
        // 911 stands at 0 to 11.
        section.start -= cut;
        section.end -= cut;
    }
    state.removed_sections = 0;
}

// The history in a child area that keeps to its bottom while the player has not scrolled up.
void draw_history(engine::GuiContext& gui, const ChatHistory& history) {
    const engine::Vec2 at = engine::area_origin(gui) + history_offset;
    ImGui::SetCursorScreenPos(ImVec2(at.x, at.y));
    if (ImGui::BeginChild("history", ImVec2(history_size.x, history_size.y), false)) {
        engine::LayoutJob job = history.layout_job();
        // Wraps at the child's inner width, so a long line grows downwards and not out of view.
        job.wrap_width = ImGui::GetContentRegionAvail().x;
        const engine::Galley galley = engine::layout_text(gui, std::move(job));
        const ImVec2 top_left = ImGui::GetCursorScreenPos();
        engine::paint_galley(gui, galley, engine::Vec2{top_left.x, top_left.y});
        // The dummy claims the text's size as an ImGui item, which gives the child its scroll
        // range.
        ImGui::Dummy(ImVec2(galley.size.x, galley.size.y));
        // The maximum still comes from the previous frame's content, so a view at the old bottom
        // passes the test and follows new lines to the end.
        if (ImGui::GetScrollY() >= ImGui::GetScrollMaxY()) {
            ImGui::SetScrollHereY(1.0f);
        }
    }
    ImGui::EndChild();
}

// Slots filled while the dialog is shown. The bindings hold their addresses, so this object must
// outlive them.
struct ChatResponses {
    std::optional<engine::Response> input;
    std::array<std::optional<engine::Response>, mode_prefixes.size()> modes;
};

DataBindings chat_bindings(UiStateChatbox& state, ChatResponses& r, const engine::EventOut<UiSoundEvent>& sounds,
                           bool focus_input) {
    DataBindings bindings;
    bindings.sound = sounds;
    for (const std::int32_t id : hidden_ids) {
        bindings.visible.emplace_back(id, false);
    }
    bindings.text = {{input_id, &state.input_text}};
    // The line the field holds is the most one chat packet carries: a longer one would be refused
    // by the connection after the field had been emptied.
    bindings.edit = {{input_id, EditRequest{focus_input, false, vosk_network_zarn::max_chat_text_bytes}}};
    bindings.radio = {{mode_radio_box_id, &state.selected_mode}};
    bindings.response = {{input_id, &r.input}};
    for (std::size_t i = 0; i < r.modes.size(); ++i) {
        bindings.response.emplace_back(first_mode_id + static_cast<std::int32_t>(i), &r.modes[i]);
    }
    // Chosen before the field takes this frame's typing, so a new first character changes the
    // colour one frame later.
    bindings.text_color = chat_input_color(state.input_text);
    return bindings;
}

// Sends the input line; it stays when there is no connection or the connection has closed.
void send_input(UiStateChatbox& state, GameConnection* connection) {
    if (state.input_text.empty() || connection == nullptr) {
        return;
    }
    auto sent = connection->client_message_tx.send(
        vosk_game_common::ClientMessage{vosk_game_common::client_message::Chat{state.input_text}});
    if (sent) {
        state.input_text.clear();
    }
}

engine::Color32 theme_fill_at_half(engine::GuiContext& gui) {
    gui.activate();
    const ImVec4 fill = ImGui::GetStyle().Colors[ImGuiCol_WindowBg];
    // Adding 0.5 rounds to the nearest step: 0.5 * 255 + 0.5 = 128. The clamp keeps the cast
    // within 0 to 255.
    auto channel = [](float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    return engine::Color32{channel(fill.x), channel(fill.y), channel(fill.z), 128};
}

} // namespace

void ChatHistory::append(std::string_view added, engine::Color32 color) {
    // A section is the byte range from `start` up to but not including `end`: a first stamp
    // "[12:00:00] " takes 0 to 11, and the next section starts at 11.
    const std::size_t start = text.size();
    text.append(added);
    sections.push_back(ChatSection{start, text.size(), color});
}

engine::LayoutJob ChatHistory::layout_job() const {
    engine::LayoutJob job;
    // Walks the sections and not the text, so the text of dropped sections that still awaits its
    // cut is not shown.
    for (const ChatSection& section : sections) {
        job.append(text.substr(section.start, section.end - section.start),
                   engine::TextFormat{engine::FontFamily::proportional(), history_font_size, section.color, false});
    }
    return job;
}

std::pair<std::string, engine::Color32> chat_line(const ChatboxEvent& event) {
    using Line = std::pair<std::string, engine::Color32>;
    // Each line ends with a newline because the sections are joined without a separator. There is
    // no catch-all handler, so a new kind of event does not compile until it gets its line and
    // colour here.
    return std::visit(vosk_core::Overloaded{
                          [](const ChatboxEvent::Say& e) -> Line {
                              return {sender_line(e.name, e.text), {255, 255, 255, 255}};
                          },
                          [](const ChatboxEvent::Shout& e) -> Line {
                              return {sender_line(e.name, e.text), {189, 250, 255, 255}};
                          },
                          [](const ChatboxEvent::Whisper& e) -> Line {
                              return {sender_line(e.name, e.text), {201, 255, 144, 255}};
                          },
                          [](const ChatboxEvent::Announce& e) -> Line {
                              return {e.name ? sender_line(*e.name, e.text) : e.text + "\n", {255, 188, 172, 255}};
                          },
                          [](const ChatboxEvent::System& e) -> Line {
                              return {e.text + "\n", {255, 224, 229, 255}};
                          },
                          [](const ChatboxEvent::Quest& e) -> Line {
                              return {e.text + "\n", {151, 221, 241, 255}};
                          },
                      },
                      event.value);
}

void add_chat_line(UiStateChatbox& state, const ChatboxEvent& event, std::string_view time_stamp) {
    // Room is made before the append. The limit counts sections, and one event takes two: the grey
    // stamp and the coloured line.
    while (state.history.sections.size() >= chat_history_max_sections) {
        drop_oldest_section(state);
    }
    state.history.append(fmt::format("[{}] ", time_stamp), time_stamp_color);
    const auto [line, color] = chat_line(event);
    state.history.append(line, color);
}

engine::Color32 chat_input_color(std::string_view input_text) noexcept {
    // An empty line has no front character to read, so '\0' sends it to the default colour. The
    // colours for '!' and '@' equal those `chat_line` gives Shout and Whisper.
    switch (input_text.empty() ? '\0' : input_text.front()) {
    case '!':
        return {189, 250, 255, 255};
    case '@':
        return {201, 255, 144, 255};
    case '#':
        return {255, 237, 140, 255};
    case '&':
    case '~':
        return {255, 228, 122, 255};
    default:
        return engine::Color32::white();
    }
}

DialogWindow chatbox_window() {
    DialogWindow window;
    window.title = "Chat Box";
    window.placement = WindowPlacement::anchored(engine::Vec2{0.0f, 1.0f}, engine::Vec2{0.0f});
    // `ui_chatbox_system` draws nothing until it can get this dialog from the assets.
    window.dialog = DialogInstance("DLGCHAT.XML");
    return window;
}

void ui_chatbox_system(engine::Write<engine::GuiContext> gui, engine::Persistent<UiStateChatbox> state,
                       engine::EventIn<ChatboxEvent> events, engine::MaybeWrite<GameConnection> game_connection,
                       engine::MaybeRead<UiResources> ui, engine::Read<engine::Assets<Dialog>> dialogs,
                       engine::EventOut<UiSoundEvent> sounds) {
    // Checked before the events are read, so a frame that returns here reads none.
    if (!ui || !gui->in_frame() || state->window.dialog.get_mut(*dialogs, *ui) == nullptr) {
        return;
    }
    const auto new_events = events.read();
    if (!new_events.empty()) {
        // Taken once, so all events of one frame carry the same time.
        const std::string time_stamp = local_time_stamp();
        for (const ChatboxEvent& event : new_events) {
            add_chat_line(*state, event, time_stamp);
        }
    }

    ChatResponses r;
    DataBindings bindings = chat_bindings(*state, r, sounds, state->focus_input);
    // The request is already in the bindings; clearing it here keeps it from taking the focus
    // again next frame.
    state->focus_input = false;
    state->window.fill = theme_fill_at_half(*gui);
    (void)state->window.show(*gui, *dialogs, *ui, nullptr, bindings,
                             [&](engine::GuiContext& g, DataBindings&) { draw_history(g, state->history); });

    const bool had_focus = state->input_had_focus;
    state->input_had_focus = r.input && r.input->has_focus;
    // Enter ends the field's focus, so a focus lost in this frame means send; the comparison with
    // the last frame also catches a loss that `lost_focus` does not report. If the field had no
    // focus in either frame, Enter asks for it instead.
    if (r.input && gui->input().key_pressed(engine::GuiKey::Enter)) {
        if (r.input->lost_focus || (had_focus && !r.input->has_focus)) {
            send_input(*state, game_connection ? &*game_connection : nullptr);
        } else if (!r.input->has_focus) {
            state->focus_input = true;
        }
    }
    for (std::size_t i = 0; i < r.modes.size(); ++i) {
        if (engine::clicked(r.modes[i])) {
            // Replaces the whole line, typed text included; the buttons 51 and 53 have an empty
            // prefix and so clear it.
            state->input_text = std::string(mode_prefixes[i]);
        }
    }
}

} // namespace vosk_client

ENGINE_INSTANTIATE_SYSTEM(vosk_client::ui_chatbox_system)
