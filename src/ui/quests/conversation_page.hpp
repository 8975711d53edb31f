#pragma once

// What a conversation shows: the pages built from a conversation file's menus by its script's
// condition functions, the placeholders and brace markup of their texts, and the script results
// read as integers. The window lays out and draws a page's message and answers. Used
// by the conversation window on the main thread; the script VM and its host belong to the caller.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/gui/text_layout.hpp"
#include "src/resources/game_data.hpp"
#include "src/scripting/lua4/lua4_vm.hpp"
#include "vosk-file-readers/src/con.hpp"

namespace vosk_client {

// The styled text of a message or an answer, black on the window's paper, wrapped at 300 points;
// answers start with their number, a dot and a space.
[[nodiscard]] engine::LayoutJob message_layout_job(std::optional<std::size_t> answer_number, std::string_view text);

// "<NAME>" and "<LEVEL>" become the player's name and level when there is a player; every other
// angle-bracket tag, and those without a player, stay as written.
[[nodiscard]] std::string resolve_message_placeholders(std::string_view text, const std::string* player_name,
                                                       std::optional<std::uint32_t> player_level);

// The first result of a script check as an integer: numbers truncated (0 outside the 32-bit
// range), text read as a number and saturated, anything else or nothing 0.
[[nodiscard]] std::int32_t conversation_result(std::span<const lua4::Lua4Value> results);

struct GeneratedDialogResponse {
    engine::LayoutJob text;
    std::string action_function;
    std::int32_t menu_index = 0;
    std::optional<engine::Galley> galley; // laid out in the frame that draws it
};

struct GeneratedDialog {
    engine::LayoutJob message;
    std::vector<GeneratedDialogResponse> responses;

    // Adds menu `menu_index`'s passing entries to the page: a message replaces the message and
    // the answers and continues with its own menu; an answer is appended. True when any entry
    // passed. Menus that lead back to one being built, chains deeper than the conversation menu
    // limit and builds that visit more entries than the entry limit stop there with what the page
    // holds and log an error.
    bool run_menu(lua4::Lua4VM& vm, lua4::Lua4VMHostClosures& host, const vosk_file_readers::ConFile& con,
                  const lua4::Lua4Value& owner, const GameData& game_data, std::int32_t menu_index,
                  const std::string* player_name = nullptr, std::optional<std::uint32_t> player_level = {});
};

} // namespace vosk_client
