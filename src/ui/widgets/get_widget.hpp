#pragma once

// Widget lookup by widget id: depth-first in document order, a container before its contents,
// entering pane and skill children and the widgets of every tab (shown or not); the first match
// wins. Tabs themselves and scroll boxes are never returned, and `Unknown` entries, which have no
// id, are passed over. A linear walk with no index.

#include <cstdint>

#include "src/ui/widgets/widget.hpp"

namespace vosk_client {

[[nodiscard]] const Widget* get_widget(const WidgetList& widgets, std::int32_t id) noexcept;
[[nodiscard]] Widget* get_widget_mut(WidgetList& widgets, std::int32_t id) noexcept;

} // namespace vosk_client
