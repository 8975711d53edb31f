/*
 * Shows or hides by the event's kind, then applies a clicked close response last, even after an
 * Open.
 */
#include "src/ui/ui_bag_system.hpp"

namespace vosk_client {

void ui_bag(const Event& event, const std::optional<Response>& close) {
    if (const auto* open = std::get_if<Open>(&event.value)) {
        show(*open);
    } else if (const auto* shut = std::get_if<Shut>(&event.value)) {
        hide(*shut);
    }
    if (close && close->clicked) {
        hide();
    }
}

} // namespace vosk_client
