/*
 * Turns a conversation file's menus into a page of one message and numbered answers. run_menu
 * starts a MenuRun, which walks a menu's entries in order, asks the script whether each one
 * passes, fetches its text, fills in the placeholders and then styles the brace markup. A message
 * leads straight on into its own menu by recursion, while an answer only stores its action and
 * menu index for later. The recursion shares one path of open menus and one entry count, and these
 * stop scripts or files that loop.
 */
#include "src/ui/quests/conversation_page.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <limits>

#include <fmt/format.h>

#include "vosk-core/src/limits.hpp"
#include "vosk-core/src/log.hpp"
#include "vosk-core/src/numeric.hpp"

namespace vosk_client {

namespace {

spdlog::logger& page_log() {
    return vosk_core::logger("con");
}

constexpr engine::Color32 opaque_black = engine::Color32::black();

constexpr std::array<std::uint32_t, 18> markup_colours{
    0x800000, 0x008000, 0x000080, 0x808000, 0x800080, 0x008080, 0x808080, 0xC0C0C0, 0xC0DCC0,
    0xC0C0DC, 0xA6CAF0, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0x00FFFF, 0xFFFBF0, 0xFFFFFF,
};

// N of a colour tag "fc=N" (lower-cased, braces removed): an optional sign and decimal digits;
// none when the tag is not a colour tag.
std::optional<engine::Color32> colour_tag(std::string_view tag) {
    if (!tag.starts_with("fc=")) {
        return std::nullopt;
    }
    std::string_view number = tag.substr(3);
    bool negative = false;
    if (!number.empty() && (number.front() == '+' || number.front() == '-')) {
        negative = number.front() == '-';
        number.remove_prefix(1);
    }
    if (number.empty() || !std::ranges::all_of(number, [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    std::uint64_t n = 0;
    for (const char c : number) {
        // Clamping at 1000 on every digit keeps a long digit string from overflowing, and 1000 is
        // still far outside the table, so such a number ends up black.
        n = std::min<std::uint64_t>(n * 10 + static_cast<std::uint64_t>(c - '0'), 1000);
    }
    // A well-formed number outside 1 to 18 yields black, so "fc=0" or "fc=-3" changes the colour,
    // while "fc=red" returned none above and leaves the current colour alone.
    if (negative || n < 1 || n > markup_colours.size()) {
        return opaque_black;
    }
    // The tag counts from 1 and the table from 0: "fc=12" reads entry 11, 0xFF0000, which splits
    // into red 255, green 0, blue 0.
    const std::uint32_t rgb = markup_colours[n - 1];
    return engine::Color32{static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8),
                           static_cast<std::uint8_t>(rgb), 255};
}

std::string lower(std::string_view text) {
    std::string out(text);
    // The parameter is unsigned char because std::tolower is undefined for negative values, which
    // a plain char can hold for non-ASCII bytes.
    std::ranges::transform(out, out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

void append(engine::LayoutJob& job, std::string_view text, engine::Color32 colour, bool italic) {
    if (!text.empty()) {
        job.append(std::string(text), engine::TextFormat{engine::FontFamily::proportional(), 14.0f, colour, italic});
    }
}

bool is_message(vosk_file_readers::ConMessageType type) {
    return type == vosk_file_readers::ConMessageType::Type1 || type == vosk_file_readers::ConMessageType::Type2;
}

// State of one page build, shared by all levels of the recursion. The references are borrowed and
// need to last only for the run_menu call. `building` is the path of menus currently open, while
// `visited` and `exhausted` cover the whole build rather than one menu.
struct MenuRun {
    lua4::Lua4VM& vm;
    lua4::Lua4VMHostClosures& host;
    const vosk_file_readers::ConFile& con;
    const lua4::Lua4Value& owner;
    const GameData& game_data;
    const std::string* player_name;
    std::optional<std::uint32_t> player_level;
    GeneratedDialog& page;
    std::vector<std::int32_t> building;
    std::size_t visited = 0;
    bool exhausted = false;

    bool run(std::int32_t m);
};

bool MenuRun::run(std::int32_t m) {
    // A negative or too large index, or a menu without entries, leaves the page untouched; this is
    // also how a chain of messages ends normally.
    if (m < 0 || static_cast<std::size_t>(m) >= con.menus.size() ||
        con.menus[static_cast<std::size_t>(m)].messages.empty()) {
        return false;
    }
    // Only menus on the current path are refused. One that has finished was popped, so two entries
    // of the same menu may both lead to it.
    if (std::ranges::find(building, m) != building.end() ||
        building.size() >= vosk_core::limits::conversation_menu_depth) {
        page_log().error("Conversation menu {} leads back into the menus being built or lies too deep; stopping there",
                         m);
        return false;
    }
    building.push_back(m);
    bool shown = false;
    const std::array<lua4::Lua4Value, 1> arguments{owner};
    for (const vosk_file_readers::ConMessage& entry : con.menus[static_cast<std::size_t>(m)].messages) {
        // Entries whose check fails count too. Once a nested run sets `exhausted`, every outer
        // loop stops at its next entry, and the error is logged only once.
        if (exhausted || ++visited > vosk_core::limits::conversation_menu_entries) {
            if (!exhausted) {
                page_log().error("Conversation menu {} visits more than {} entries; stopping there", m,
                                 vosk_core::limits::conversation_menu_entries);
            }
            exhausted = true;
            break;
        }
        // An entry without a condition function passes unconditionally. A script error skips just
        // this entry, like a result of 0, and the later ones are still tried.
        if (!entry.condition_function.empty()) {
            auto results = vm.call_global_closure(host, entry.condition_function, arguments);
            if (!results) {
                page_log().error("Error running conversation script function {}: {}", entry.condition_function,
                                 results.error());
                continue;
            }
            const std::int32_t value = conversation_result(*results);
            if (value == 0) {
                page_log().trace("Menu check function {} failed with result: {}", entry.condition_function, value);
                continue;
            }
            page_log().trace("Menu check function {} passed with result: {}", entry.condition_function, value);
        }
        // Set before the text is looked up, so an entry that passes but has no text still makes
        // the menu count as shown. A message without text does not continue into its menu.
        shown = true;
        const bool message = is_message(entry.message_type);
        std::optional<std::string> text;
        if (game_data.event_language_table && entry.string_id >= 0) {
            text = game_data.event_language_table->get_string(static_cast<std::size_t>(entry.string_id), 2);
        }
        if (!text) {
            if (message) {
                page_log().debug("Failed to get LTB message string in menu_idx {} with string_id {}", m,
                                 entry.string_id);
            } else {
                page_log().debug("Failed to get LTB response string in menu_idx {} with string_id {}", m,
                                 entry.string_id);
            }
            continue;
        }
        const std::string resolved = resolve_message_placeholders(*text, player_name, player_level);
        if (message) {
            // Answers gathered so far are dropped, then the message's menu adds its own. Answers
            // that follow in this menu come after those: if the nested menu adds two, the next one
            // here is number 3.
            page.message = message_layout_job(std::nullopt, resolved);
            page.responses.clear();
            (void)run(entry.menu_index);
        } else {
            // The number is the count before insertion plus one, so numbering runs on across
            // nested menus. The answer's menu is only recorded here, not run.
            page.responses.push_back(GeneratedDialogResponse{message_layout_job(page.responses.size() + 1, resolved),
                                                             entry.action_function, entry.menu_index, std::nullopt});
        }
    }
    // Reached after a break as well, so the path is balanced for the caller's loop.
    building.pop_back();
    return shown;
}

} // namespace

// Scans left to right and closes a run at each tag with the style in force before it. "Go
// {fc=12}north{/fc}!" becomes black "Go ", red "north" and black "!". Tags that match nothing are
// removed from the text without effect.
engine::LayoutJob message_layout_job(std::optional<std::size_t> answer_number, std::string_view text) {
    engine::LayoutJob runs;
    runs.wrap_width = 300.0f;
    runs.overflow_character = U'\u2026';
    engine::Color32 colour = opaque_black;
    bool italic = false;
    if (answer_number) {
        append(runs, fmt::format("{}. ", *answer_number), colour, italic);
    }
    while (!text.empty()) {
        const std::size_t open = text.find('{');
        if (open == std::string_view::npos) {
            break;
        }
        const std::size_t close = text.find('}', open);
        if (close == std::string_view::npos) {
            break; // the rest, this brace included, is plain text
        }
        append(runs, text.substr(0, open), colour, italic);
        const std::string tag = lower(text.substr(open + 1, close - open - 1));
        // The "b" tag switches to italic, as the text format used here carries no weight.
        if (tag == "b") {
            italic = true;
        } else if (tag == "/b") {
            italic = false;
        } else if (tag == "br") {
            runs.append("\n", engine::TextFormat{engine::FontFamily::proportional(), 14.0f, colour, italic});
        } else if (tag == "/fc") {
            colour = opaque_black;
        } else if (const auto c = colour_tag(tag)) {
            colour = *c;
        }
        text.remove_prefix(close + 1);
    }
    append(runs, text, colour, italic);
    return runs;
}

std::string resolve_message_placeholders(std::string_view text, const std::string* player_name,
                                         std::optional<std::uint32_t> player_level) {
    std::string out;
    while (!text.empty()) {
        const std::size_t open = text.find('<');
        // Without a '<' this repeats npos, so the one test below covers both a missing opening and
        // a missing closing bracket.
        const std::size_t close = open == std::string_view::npos ? open : text.find('>', open);
        if (close == std::string_view::npos) {
            break;
        }
        out.append(text.substr(0, open));
        // The tag runs from the first '<' to the first '>' and must match exactly, case included.
        // In "<a <NAME>" the whole string is one unknown tag and is kept as written.
        const std::string_view tag = text.substr(open, close - open + 1);
        if (tag == "<NAME>" && player_name != nullptr) {
            out.append(*player_name);
        } else if (tag == "<LEVEL>" && player_level) {
            out.append(fmt::format("{}", *player_level));
        } else {
            out.append(tag);
        }
        text.remove_prefix(close + 1);
    }
    out.append(text);
    return out;
}

std::int32_t conversation_result(std::span<const lua4::Lua4Value> results) {
    if (results.empty()) {
        return 0;
    }
    const lua4::Lua4Value& first = results.front();
    if (const auto* number = std::get_if<lua4::Lua4Value::Number>(&first.value)) {
        const double x = number->value;
        // The bounds are exclusive because the cast truncates: -2147483648.9 still fits as
        // -2147483648. NaN fails both comparisons and gives 0, which avoids an undefined cast.
        return x > -2147483649.0 && x < 2147483648.0 ? static_cast<std::int32_t>(x) : 0;
    }
    if (std::holds_alternative<lua4::Lua4Value::String>(first.value)) {
        const auto text = first.to_string();
        if (!text) {
            return 0;
        }
        const auto parsed = lua4::parse_lua4_number(*text);
        // Unlike a number value, numeric text beyond the 32-bit range is held at the nearest limit
        // instead of becoming 0.
        return parsed ? vosk_core::saturating_cast<std::int32_t>(*parsed) : 0;
    }
    return 0;
}

bool GeneratedDialog::run_menu(lua4::Lua4VM& vm, lua4::Lua4VMHostClosures& host, const vosk_file_readers::ConFile& con,
                               const lua4::Lua4Value& owner, const GameData& game_data, std::int32_t menu_index,
                               const std::string* player_name, std::optional<std::uint32_t> player_level) {
    // The page is not cleared first, so entries add to what it already holds. The path and the
    // entry count start afresh, which makes the limits apply per call.
    MenuRun run{vm, host, con, owner, game_data, player_name, player_level, *this, {}};
    return run.run(menu_index);
}

} // namespace vosk_client
