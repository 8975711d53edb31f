#pragma once

// Where each debug window opens the first time, before the user moves or resizes it: every window
// in a corner of its own, under the debug menu bar, so that the windows a viewer opens together
// (the model viewer's "Model Viewer", "Animation" and "Debug Render", the zone viewer's "Entity
// Inspector" beside "Debug Render") can all be read at once.

#include <optional>

#include "engine/core/math.hpp"

namespace vosk_client {

enum class DebugWindowCorner { TopLeft, TopRight, BottomLeft, BottomRight };

inline constexpr DebugWindowCorner debug_render_window_corner = DebugWindowCorner::TopLeft;
inline constexpr DebugWindowCorner entity_inspector_window_corner = DebugWindowCorner::TopRight;
inline constexpr DebugWindowCorner model_viewer_window_corner = DebugWindowCorner::BottomRight;
inline constexpr DebugWindowCorner animation_window_corner = DebugWindowCorner::BottomLeft;

// Sets the position (and the size, when given) of the next window that begins, for its first use
// only. Call inside a GUI frame, just before that window's begin.
void place_debug_window(DebugWindowCorner corner, std::optional<engine::Vec2> size = std::nullopt);

} // namespace vosk_client
