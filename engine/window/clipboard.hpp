#pragma once

// The desktop's clipboard, shared with every other program, through SDL. Usable once SDL video is
// up (the runner starts it); before that, and in headless apps, reading gives none and writing
// fails, and callers keep their own copy. Main thread only (SDL's video functions).

#include <optional>
#include <string>
#include <string_view>

namespace engine {

// The clipboard's text, none when SDL video is down.
[[nodiscard]] std::optional<std::string> platform_clipboard_text();
// False when SDL video is down or the platform refused the text.
bool set_platform_clipboard_text(std::string_view text);

} // namespace engine
