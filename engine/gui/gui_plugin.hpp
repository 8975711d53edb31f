#pragma once

// The GUI plugin: the `GuiContext` resource of the primary window, its frame start in PreUpdate
// (`GuiSet::BeginFrame`, after `InputSet::Update`) and its output in PostUpdate
// (`GuiSet::ProcessOutput`). The input feed is our own: the frame's raw platform events, in
// arrival order, for the primary window (or for no window in particular), with pointer positions
// converted to logical points.

#include <optional>

#include "engine/app/plugin.hpp"
#include "engine/app/time.hpp"
#include "engine/ecs/query.hpp"
#include "engine/ecs/system_param.hpp"
#include "engine/gui/gui_context.hpp"
#include "engine/input/mouse.hpp"
#include "engine/input/raw_event.hpp"
#include "engine/window/cursor.hpp"
#include "engine/window/window.hpp"

namespace engine {

enum class GuiSet { BeginFrame, ProcessOutput };

// Keys and buttons held as the feed has seen them: the keys give the modifiers of each key event,
// and both are let go when the window loses the focus.
struct GuiFeedState {
    KeyState keys;
    MouseButtonState buttons;
};

void gui_begin_frame_system(Write<GuiContext> gui, Read<RawEventQueue> raw, MaybeRead<Time> time,
                            Query<Data<Entity, const Window&>, With<PrimaryWindow>> window,
                            Persistent<GuiFeedState> feed);
void gui_process_output_system(Write<GuiContext> gui);

// The platform cursor for the GUI's requested cursor; none for a hidden cursor.
[[nodiscard]] std::optional<SystemCursorIcon> system_cursor_of(GuiCursor cursor) noexcept;

struct GuiPlugin final : Plugin {
    void build(App& app) override;
};

} // namespace engine
