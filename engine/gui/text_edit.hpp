#pragma once

// A text field over a std::string. With `digits_only`, an edit (typing or a paste) that would add
// a character other than 0-9 is undone as a whole. Main thread, inside a frame and an area.

#include <string>
#include <string_view>

#include "engine/core/math.hpp"
#include "engine/gui/gui_context.hpp"
#include "engine/gui/response.hpp"

namespace engine {

struct TextEditOptions {
    bool multiline = false;
    bool password = false; // shown masked
    bool digits_only = false;
    bool enabled = true; // a disabled field shows its text faded and takes no input
    bool frame = true;   // background and inner margin
    Vec2 size{0.0f};     // 0 on a side: ImGui's default
    Color32 text_color = Color32::white();
    bool request_focus = false; // take the keyboard focus this frame
    bool cursor_to_end = false; // when focused: the cursor after the last character, nothing selected
    // The most bytes of UTF-8 the text may hold (0: no limit): typing stops there and a paste is cut
    // at a whole character; a longer text given is cut the same way.
    std::size_t max_bytes = 0;
};

// The response's `changed` is set when the text changed; `has_focus` while it is being edited;
// `lost_focus` in the frame editing ended.
Response text_edit(GuiContext& gui, std::string_view id, std::string& text, const TextEditOptions& options);

// Whether what turned `before` into `after` put in digits only (the rule of `digits_only`): a field
// holding other characters keeps them, and takes no more.
[[nodiscard]] bool digits_only_edit_allowed(std::string_view before, std::string_view after) noexcept;

} // namespace engine
