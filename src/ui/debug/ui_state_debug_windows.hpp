#pragma once

// The open flags of the debug windows and the flag that shows the debug UI at all, in their fixed
// order; all false at start. Nothing resets them when the application state changes.

namespace vosk_client {

struct UiStateDebugWindows {
    bool debug_ui_open = false;
    bool camera_info_open = false;
    bool client_entity_list_open = false;
    bool command_viewer_open = false;
    bool debug_render_open = false;
    bool dialog_list_open = false;
    bool effect_list_open = false;
    bool item_list_open = false;
    bool npc_list_open = false;
    bool object_inspector_open = false;
    bool physics_open = false;
    bool skill_list_open = false;
    bool zone_list_open = false;
    bool zone_lighting_open = false;
    bool zone_time_open = false;

    bool operator==(const UiStateDebugWindows&) const = default;
};

} // namespace vosk_client
