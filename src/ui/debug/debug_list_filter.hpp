#pragma once

// The name filter of the debug browsers: the typed text is always taken literally and compared
// without regard to case (Unicode full case folding), so no text the user types can fail or act as
// a pattern. Invalid UTF-8 on either side is read with the replacement character.

#include <optional>
#include <string>
#include <string_view>

namespace vosk_client {

class DebugListFilter {
public:
    // An empty text accepts every name.
    explicit DebugListFilter(std::string_view text);

    [[nodiscard]] bool matches(std::string_view name) const;

private:
    std::u16string folded_;
    // The text in lower case when it is plain ASCII: names in ASCII are then searched without
    // converting them (an ASCII name only folds to ASCII, so nothing else could match).
    std::optional<std::string> ascii_lower_;
};

// Whether a browser rebuilds its cached list this frame: with a filter only when a control changed,
// without one also while the list is empty (so that data arriving later is picked up).
[[nodiscard]] constexpr bool should_rebuild_debug_list(std::string_view filter, bool changed, bool list_empty) {
    return changed || (filter.empty() && list_empty);
}

// The text of a name that may hold invalid UTF-8: every invalid sequence becomes U+FFFD.
[[nodiscard]] std::string valid_utf8(std::string_view text);

} // namespace vosk_client
