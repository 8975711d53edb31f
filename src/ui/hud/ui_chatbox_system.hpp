#pragma once

// The chat box ("DLGCHAT.XML"), always shown in the game, anchored to the bottom-left corner: a
// coloured, time-stamped history of every `ChatboxEvent` and the input line whose text Enter sends
// to the game server as one chat message, unchanged (prefixes and slash commands included). Enter
// in an unfocused chat box focuses the input line. Without a connection, or when the connection has
// closed, the text stays in the input line. The chat-mode buttons replace the input with their
// prefix, and the input's first character colours the widget text. The history holds at most 100
// sections (a time stamp and a line each, about 50 lines) and scrolls to new lines while it is at
// its bottom. Until the layout has loaded no event is read. Update, `UiSystemSets::Ui`, in the game.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/app/events.hpp"
#include "engine/asset/assets.hpp"
#include "engine/ecs/system.hpp"
#include "engine/ecs/system_param.hpp"
#include "engine/gui/gui_context.hpp"
#include "engine/gui/text_layout.hpp"
#include "src/events/chatbox_event.hpp"
#include "src/events/ui_sound_event.hpp"
#include "src/resources/server_connection.hpp"
#include "src/resources/ui_resources.hpp"
#include "src/ui/shell/ui_window.hpp"

namespace vosk_client {

// One coloured byte range of the history's text.
struct ChatSection {
    std::size_t start = 0;
    std::size_t end = 0;
    engine::Color32 color;
    bool operator==(const ChatSection&) const = default;
};

// All lines in one string and their sections in order. Text before the first held section is no
// longer shown; it is cut away once 100 sections have been dropped, in one copy.
struct ChatHistory {
    std::string text;
    std::vector<ChatSection> sections;

    void append(std::string_view text, engine::Color32 color);
    // The shown text as a layout job: each held section in the proportional font at size 14.
    [[nodiscard]] engine::LayoutJob layout_job() const;
};

// The chat box's window: "Chat Box", bottom-left corner on the screen's, of "DLGCHAT.XML".
[[nodiscard]] DialogWindow chatbox_window();

struct UiStateChatbox {
    std::string input_text;
    ChatHistory history;
    std::size_t removed_sections = 0;
    std::int32_t selected_mode = 51;
    bool input_had_focus = false; // last frame
    bool focus_input = false;     // Enter asked for the input line's focus
    DialogWindow window = chatbox_window();
};

inline constexpr std::size_t chat_history_max_sections = 100;

// Adds one event's time-stamp and line sections, first dropping the oldest sections down to 99.
void add_chat_line(UiStateChatbox& state, const ChatboxEvent& event, std::string_view time_stamp);
// The line text of an event, ending in a line break, and its colour.
[[nodiscard]] std::pair<std::string, engine::Color32> chat_line(const ChatboxEvent& event);
// The colour of the widget text for an input line.
[[nodiscard]] engine::Color32 chat_input_color(std::string_view input_text) noexcept;

void ui_chatbox_system(engine::Write<engine::GuiContext> gui, engine::Persistent<UiStateChatbox> state,
                       engine::EventIn<ChatboxEvent> events, engine::MaybeWrite<GameConnection> game_connection,
                       engine::MaybeRead<UiResources> ui, engine::Read<engine::Assets<Dialog>> dialogs,
                       engine::EventOut<UiSoundEvent> sounds);

} // namespace vosk_client

ENGINE_EXTERN_SYSTEM(vosk_client::ui_chatbox_system)
