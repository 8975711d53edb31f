#pragma once

// Where each debug window opens the first time, before the user moves or resizes it: in a corner, at
// the middle of the top or bottom edge, or against the right edge from the display's middle down,
// under the debug menu bar, so that the windows a viewer opens together can all be read at once
// (the model viewer's "Model Viewer", "Animation", "Debug Render", "Item List" and "NPC List"; the
// zone viewer's "Camera", "Zone List" and "Debug Render"; "Entity Inspector" beside either set, and
// "Diagnostics", which holds the bottom-right corner). Browsers a user opens by hand may share a
// place.

#include <optional>

#include "engine/core/math.hpp"

namespace vosk_client {

enum class DebugWindowPlace { TopLeft, TopCentre, TopRight, MiddleRight, BottomLeft, BottomCentre };

inline constexpr DebugWindowPlace debug_render_window_place = DebugWindowPlace::TopLeft;
inline constexpr DebugWindowPlace entity_inspector_window_place = DebugWindowPlace::TopRight;
inline constexpr DebugWindowPlace model_viewer_window_place = DebugWindowPlace::MiddleRight;
inline constexpr DebugWindowPlace animation_window_place = DebugWindowPlace::BottomLeft;
inline constexpr DebugWindowPlace camera_info_window_place = DebugWindowPlace::BottomLeft;
inline constexpr DebugWindowPlace item_list_window_place = DebugWindowPlace::TopCentre;
inline constexpr DebugWindowPlace npc_list_window_place = DebugWindowPlace::BottomCentre;
inline constexpr DebugWindowPlace zone_list_window_place = DebugWindowPlace::TopCentre;
inline constexpr DebugWindowPlace skill_list_window_place = DebugWindowPlace::BottomCentre;
inline constexpr DebugWindowPlace effect_list_window_place = DebugWindowPlace::TopCentre;
inline constexpr DebugWindowPlace dialog_list_window_place = DebugWindowPlace::BottomCentre;

// The first size of the entity inspector, which leaves the right edge's lower half to the model
// viewer's window.
inline constexpr engine::Vec2 entity_inspector_window_size{360.0f, 320.0f};
// The first size of the browsers (item, NPC, zone, skill, effect and dialog lists).
inline constexpr engine::Vec2 debug_browser_window_size{520.0f, 300.0f};

// Sets the position (and the size, when given) of the next window that begins, for its first use
// only. Call inside a GUI frame, just before that window's begin.
void place_debug_window(DebugWindowPlace place, std::optional<engine::Vec2> size = std::nullopt);

} // namespace vosk_client
