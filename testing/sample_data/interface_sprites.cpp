/*
 * Finds the sprites that window layouts name and paints each one from its name and size. A name is
 * split at underscores into a window, a kind, caption words and, for some kinds, a state; the kind
 * picks the painter and the state its colours. window_sprite_requests walks the layouts and merges
 * repeated names into one request, and paint_window_sprite turns a request into a canvas. The
 * latter reads the second token unchecked, so it must only get names that is_window_sprite
 * accepts, as the collected ones are.
 */
#include "testing/sample_data/interface_sprites.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>

namespace vosk_testing_sample_data {

namespace {

// The second token of a sprite name must be one of these. A new kind also needs a branch in
// paint_window_sprite, or it is painted as a button face.
constexpr std::array<std::string_view, 14> kinds = {"BG",   "PAPER", "TOP", "MIDDLE", "BOTTOM", "BAR",     "WELL",
                                                    "MARK", "BTN",   "TAB", "RADIO",  "CHECK",  "UNCHECK", "THUMB"};
constexpr std::array<std::string_view, 5> states = {"NORMAL", "OVER", "DOWN", "BLINK", "DISABLE"};

// Gold on slate.
constexpr Rgba8 panel_top{58, 66, 92, 255};
constexpr Rgba8 panel_bottom{38, 44, 64, 255};
// Parchment, for windows whose own texts are black.
constexpr Rgba8 paper_top{210, 194, 152, 255};
constexpr Rgba8 paper_bottom{186, 168, 126, 255};
constexpr Rgba8 frame_light{222, 190, 112, 255};
constexpr Rgba8 frame_dark{128, 98, 44, 255};
constexpr Rgba8 title_top{98, 78, 42, 255};
constexpr Rgba8 title_bottom{62, 48, 26, 255};
constexpr Rgba8 title_text{250, 228, 160, 255};
constexpr Rgba8 well_fill{72, 78, 104, 255};
constexpr Rgba8 well_edge_dark{10, 10, 14, 255};
constexpr Rgba8 well_edge_light{120, 126, 150, 255};
constexpr Rgba8 caption_dark{44, 28, 10, 255};
constexpr Rgba8 caption_grey{70, 70, 70, 255};
constexpr Rgba8 bar_text{236, 222, 186, 255};

// The tokens are views into `name`, so the string behind it must outlive them. X_BTN_OK gives X,
// BTN and OK; a name with no underscore gives a single token.
std::vector<std::string_view> split(std::string_view name) {
    std::vector<std::string_view> tokens;
    std::size_t start = 0;
    while (start <= name.size()) {
        const std::size_t end = std::min(name.find('_', start), name.size());
        tokens.push_back(name.substr(start, end - start));
        start = end + 1;
    }
    return tokens;
}

bool has_state(std::string_view kind) {
    return kind == "BTN" || kind == "TAB" || kind == "RADIO";
}

// Turns an upper-case token into caption text: a symbol where one is listed, otherwise a capital
// followed by small letters, so CLOSE becomes a cross and NAME becomes Name.
std::string word_text(std::string_view word, bool first) {
    static const std::map<std::string_view, std::string_view> symbols = {
        {"CLOSE", "\u00D7"},     {"PLUS", "+"},      {"MINUS", "\u2212"},  {"PREV", "\u25C0"}, {"NEXT", "\u25B6"},
        {"BACKSPACE", "\u2190"}, {"FOLD", "\u25B2"}, {"UNFOLD", "\u25BC"}, {"LEFT", "\u25C0"}, {"RIGHT", "\u25B6"},
    };
    if (const auto found = symbols.find(word); found != symbols.end()) {
        return std::string(found->second);
    }
    std::string out(word);
    if (out == "OK") {
        return out;
    }
    constexpr std::array<std::string_view, 8> small = {"A", "AT", "BY", "IN", "OF", "OR", "THE", "TO"};
    // Short words are lowered from their first letter unless they open the caption: THE gives
    // "The" in front and "the" further on.
    const bool lower_first = !first && std::ranges::find(small, word) != small.end();
    std::transform(out.begin() + (lower_first ? 0 : 1), out.end(), out.begin() + (lower_first ? 0 : 1),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    return out;
}

// A missing attribute counts as 0, while a value that does not begin with a number makes std::stof
// throw.
float number_of(const vosk_testing_files::LayoutElement& element, std::string_view attribute) {
    for (const auto& [key, value] : element.attributes) {
        if (key == attribute) {
            return std::stof(value);
        }
    }
    return 0.0f;
}

void collect(const vosk_testing_files::LayoutElement& element, std::map<std::string, SpriteRequest>& found) {
    for (const auto& [key, value] : element.attributes) {
        if (!key.ends_with("GID") || !is_window_sprite(value)) {
            continue;
        }
        // The first sight of a name creates its request; later widgets can only enlarge it, each
        // side on its own, so 40 × 20 and 30 × 25 give 40 × 25.
        SpriteRequest& request = found[value];
        request.name = value;
        // A widget of no size (a spare) still names a sprite that must resolve.
        request.width = std::max({request.width, 1u, static_cast<std::uint32_t>(number_of(element, "WIDTH"))});
        request.height = std::max({request.height, 1u, static_cast<std::uint32_t>(number_of(element, "HEIGHT"))});
    }
    for (const auto& child : element.children) {
        collect(child, found);
    }
}

// The largest size (up to 14 points) at which the text fits the width.
float fitting_size(std::string_view text, float width, float height, bool bold) {
    float size = std::min(14.0f, height - 4.0f);
    // Goes down a point at a time and stops at 7 or below, so a long text may still be wider than
    // asked. A height of 18 starts at 14; a height of 10 starts at 6 and is not reduced further.
    while (size > 7.0f && Canvas::text_width(text, size, bold) > width) {
        size -= 1.0f;
    }
    return size;
}

void paint_panel(Canvas& c, std::string_view kind, const std::string& title) {
    const int w = static_cast<int>(c.width);
    const int h = static_cast<int>(c.height);
    if (kind == "PAPER") {
        c.gradient(0, 0, w, h, paper_top, paper_bottom);
    } else {
        c.gradient(0, 0, w, h, panel_top, panel_bottom);
    }
    // TOP has no lower edge, BOTTOM no upper one and MIDDLE only its sides, so stacked pieces show
    // no border between them.
    const bool top = kind == "BG" || kind == "PAPER" || kind == "TOP";
    const bool bottom = kind == "BG" || kind == "PAPER" || kind == "BOTTOM";
    c.fill(0, 0, 2, h, frame_light);
    c.fill(w - 2, 0, 2, h, frame_dark);
    if (top) {
        c.fill(0, 0, w, 2, frame_light);
    }
    if (bottom) {
        c.fill(0, h - 2, w, 2, frame_dark);
    }
    // The title band takes rows 2 to 21, with a dark line in row 22. A TOP piece gets it even
    // without a title, BG and PAPER only with a title and at least 40 rows; where there is no
    // band, a title is centred on the whole panel.
    if (kind == "TOP" && h >= 22) {
        c.gradient(2, 2, w - 4, 20, title_top, title_bottom);
        c.fill(2, 22, w - 4, 1, frame_dark);
        if (!title.empty()) {
            c.text(title, static_cast<float>(w) / 2.0f, 12.0f,
                   fitting_size(title, static_cast<float>(w) - 60.0f, 18, true), title_text, true);
        }
    } else if (top && !title.empty() && h >= 40) {
        c.gradient(2, 2, w - 4, 20, title_top, title_bottom);
        c.fill(2, 22, w - 4, 1, frame_dark);
        c.text(title, static_cast<float>(w) / 2.0f, 12.0f, fitting_size(title, static_cast<float>(w) - 60.0f, 18, true),
               title_text, true);
    } else if (!title.empty()) {
        c.text(title, static_cast<float>(w) / 2.0f, static_cast<float>(h) / 2.0f,
               fitting_size(title, static_cast<float>(w) - 8.0f, static_cast<float>(h), true), title_text, true);
    }
}

void paint_bar(Canvas& c, const std::string& caption) {
    const int w = static_cast<int>(c.width);
    const int h = static_cast<int>(c.height);
    c.gradient(0, 0, w, h, {84, 92, 120, 255}, {58, 64, 88, 255});
    c.frame(0, 0, w, h, {130, 138, 168, 255}, {30, 34, 48, 255});
    if (!caption.empty()) {
        c.text(caption, static_cast<float>(w) / 2.0f, static_cast<float>(h) / 2.0f,
               fitting_size(caption, static_cast<float>(w) - 8.0f, static_cast<float>(h), true), bar_text, true);
    }
}

void paint_well(Canvas& c) {
    const int w = static_cast<int>(c.width);
    const int h = static_cast<int>(c.height);
    c.fill(0, 0, w, h, well_fill);
    // The dark colour is passed as the light one, so the top and left edges are dark and the well
    // looks sunken.
    c.frame(0, 0, w, h, well_edge_dark, well_edge_light);
}

// `state` is the last token of the name, which may be a caption word; anything but the states
// tested here keeps the normal colours.
void paint_face(Canvas& c, std::string_view kind, std::string_view state, const std::string& caption) {
    const int w = static_cast<int>(c.width);
    const int h = static_cast<int>(c.height);
    Rgba8 top{214, 184, 112, 255};
    Rgba8 bottom{164, 132, 70, 255};
    Rgba8 text = caption_dark;
    int sink = 0;
    if (state == "OVER" || state == "BLINK") {
        top = {246, 222, 150, 255};
        bottom = {200, 166, 96, 255};
    } else if (state == "DOWN") {
        // Pressed: the gradient runs from dark to light, and sink moves the caption one pixel
        // right and down.
        top = {136, 108, 56, 255};
        bottom = {180, 150, 88, 255};
        sink = 1;
    } else if (state == "DISABLE") {
        top = {150, 150, 150, 255};
        bottom = {112, 112, 112, 255};
        text = caption_grey;
    }
    // A narrow radio button is a round dot without a caption; one wider than 20 pixels is painted
    // like a button, caption included.
    if (kind == "RADIO" && w <= 20) {
        c.disc(static_cast<float>(w) / 2.0f, static_cast<float>(h) / 2.0f,
               static_cast<float>(std::min(w, h)) / 2.0f - 1, {40, 30, 16, 255});
        c.disc(static_cast<float>(w) / 2.0f, static_cast<float>(h) / 2.0f,
               static_cast<float>(std::min(w, h)) / 2.0f - 2, bottom);
        if (state == "DOWN") {
            c.disc(static_cast<float>(w) / 2.0f, static_cast<float>(h) / 2.0f,
                   static_cast<float>(std::min(w, h)) / 4.0f, caption_dark);
        }
        return;
    }
    c.gradient(0, 0, w, h, top, bottom);
    const Rgba8 edge{80, 58, 24, 255};
    if (kind == "TAB" && state == "DOWN") {
        c.frame(0, 0, w, h, edge, edge);
        // Paints over the lower edge between the corners, so a pressed tab is open towards what
        // lies below it.
        c.fill(1, h - 1, w - 2, 1, bottom);
    } else {
        c.frame(0, 0, w, h, edge, edge);
        // A pressed face takes its bevel from its own gradient colours instead of the bright
        // highlight.
        c.frame(1, 1, w - 2, h - 2, sink != 0 ? bottom : Rgba8{255, 238, 182, 255},
                sink != 0 ? top : Rgba8{120, 92, 44, 255});
    }
    if (!caption.empty() && w >= 8 && h >= 8) {
        const float size = fitting_size(caption, static_cast<float>(w) - 6.0f, static_cast<float>(h), true);
        c.text(caption, static_cast<float>(w) / 2.0f + static_cast<float>(sink),
               static_cast<float>(h) / 2.0f + static_cast<float>(sink), size, text, true);
    }
}

void paint_check(Canvas& c, bool ticked) {
    const int w = static_cast<int>(c.width);
    const int h = static_cast<int>(c.height);
    paint_well(c);
    // The inset of 2 leaves one pixel of the well's edge and one of its fill visible around the
    // light square.
    c.fill(2, 2, w - 4, h - 4, {236, 226, 200, 255});
    if (ticked) {
        c.text("\u2713", static_cast<float>(w) / 2.0f, static_cast<float>(h) / 2.0f, static_cast<float>(h),
               {30, 120, 40, 255}, true);
    }
}

} // namespace

bool is_window_sprite(std::string_view name) {
    const auto tokens = split(name);
    // The window part must not be empty or begin with UI; caption and state are optional.
    return tokens.size() >= 2 && !tokens[0].empty() && !tokens[0].starts_with("UI") &&
           std::ranges::find(kinds, tokens[1]) != kinds.end();
}

std::string sprite_caption(std::string_view name) {
    auto tokens = split(name);
    // A trailing state is dropped only for kinds that have states, so the title of a BG may end in
    // DOWN. BAG_BTN_SORT_BY_NAME_OVER gives "Sort by Name".
    if (tokens.size() > 2 && has_state(tokens[1]) && std::ranges::find(states, tokens.back()) != states.end()) {
        tokens.pop_back();
    }
    std::string out;
    for (std::size_t i = 2; i < tokens.size(); ++i) {
        if (!out.empty()) {
            out += ' ';
        }
        out += word_text(tokens[i], i == 2);
    }
    return out;
}

std::vector<SpriteRequest>
window_sprite_requests(const std::vector<std::pair<std::string_view, vosk_testing_files::LayoutElement>>& layouts) {
    // Keyed by name, so a sprite shared between files becomes one request, and the result comes
    // out in name order whatever the order of the layouts.
    std::map<std::string, SpriteRequest> found;
    for (const auto& [file, layout] : layouts) {
        collect(layout, found);
    }
    std::vector<SpriteRequest> out;
    for (auto& [name, request] : found) {
        out.push_back(std::move(request));
    }
    return out;
}

Canvas paint_window_sprite(const SpriteRequest& request) {
    Canvas c(request.width, request.height);
    const auto tokens = split(request.name);
    const std::string_view kind = tokens[1];
    const std::string caption = sprite_caption(request.name);
    if (kind == "BG" || kind == "PAPER" || kind == "TOP" || kind == "MIDDLE" || kind == "BOTTOM") {
        paint_panel(c, kind, caption);
    } else if (kind == "BAR") {
        paint_bar(c, caption);
    } else if (kind == "WELL") {
        paint_well(c);
    } else if (kind == "MARK") {
        c.disc(static_cast<float>(c.width) / 2.0f, static_cast<float>(c.height) / 2.0f,
               static_cast<float>(std::min(c.width, c.height)) / 2.0f, frame_light);
    } else if (kind == "CHECK" || kind == "UNCHECK") {
        paint_check(c, kind == "CHECK");
    } else if (kind == "THUMB") {
        // A thumb borrows the button face without a caption and has two looks: highlighted for
        // BLINK, normal for the rest.
        paint_face(c, "BTN", tokens.back() == "BLINK" ? "OVER" : "NORMAL", "");
    } else {
        paint_face(c, kind, tokens.back(), caption);
    }
    return c;
}

} // namespace vosk_testing_sample_data
