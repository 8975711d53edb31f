/*
 * Draws a window whose widgets edit shared resources in place, so a tick or a drag is itself the
 * change. The two see-through boxes work differently: their ticks live in the system's own state,
 * and a toggle walks from the matching objects to their direct children, then through each child's
 * handle to the material asset. That walk runs on the frame a box changes, so an object that
 * appears later is not visited until the next toggle.
 */
#include "src/ui/debug/ui_debug_render_system.hpp"

#include <optional>

#include <imgui.h>

#include "src/ui/debug/debug_window_placement.hpp"

namespace vosk_client {

namespace {

enum class SeeThroughKind { Event, Warp };

// Sets (0.75) or clears the alpha value of the object materials of every child of the event or
// warp objects.
void apply_see_through(SeeThroughQuery& objects, ObjectMaterialHandleQuery& handles,
                       engine::Assets<ObjectMaterial>& materials, SeeThroughKind kind, bool shown) {
    // Unticking stores an empty optional, not an alpha of 1.
    const std::optional<float> alpha = shown ? std::optional(0.75f) : std::nullopt;
    for (auto [children, event, warp] : objects) {
        // Both components are optional in the query, so objects of either kind, or neither, come
        // through here. The casts give both branches of the conditional one pointer type.
        if ((kind == SeeThroughKind::Event ? static_cast<const void*>(event) : static_cast<const void*>(warp)) ==
            nullptr) {
            continue;
        }
        for (const engine::Entity child : children) {
            auto handle = handles.get(child);
            if (!handle) {
                continue;
            }
            // Children that share a handle reach the same asset, which just receives the same
            // value again.
            if (ObjectMaterial* material = materials.get_mut(handle->get())) {
                material->alpha_value = alpha;
            }
        }
    }
}

// AlwaysClamp also holds values typed into a slider to its range, so entering 50 as the width
// gives 10.
void draw_gizmo_sliders(engine::DebugLines& lines) {
    ImGui::Separator();
    ImGui::TextUnformatted("Gizmo line width:");
    ImGui::SliderFloat("##gizmo_line_width", &lines.width, 1.0f, 10.0f, "%.3f", ImGuiSliderFlags_AlwaysClamp);
    ImGui::TextUnformatted("Gizmo depth bias:");
    ImGui::SliderFloat("##gizmo_depth_bias", &lines.depth_bias, -1.0f, 1.0f, "%.3f", ImGuiSliderFlags_AlwaysClamp);
}

} // namespace

void ui_debug_render_system(engine::Write<engine::GuiContext> gui, engine::Write<UiStateDebugWindows> windows,
                            engine::Write<DebugRenderConfig> config, engine::Persistent<UiStateDebugRender> state,
                            engine::Write<engine::DebugLines> lines,
                            engine::MaybeWrite<engine::PhysicsDebugRenderContext> physics_debug,
                            SeeThroughQuery objects, ObjectMaterialHandleQuery material_handles,
                            engine::Write<engine::Assets<ObjectMaterial>> materials) {
    if (!windows.get().debug_ui_open || !windows.get().debug_render_open || !gui->in_frame()) {
        return;
    }
    place_debug_window(debug_render_window_place);
    // Begin clears the open flag when the close button is pressed and returns false while the
    // window is collapsed; End has to follow in both cases.
    const bool shown = ImGui::Begin("Debug Render", &windows->debug_render_open);
    if (shown) {
        ImGui::Checkbox("Show Colliders", &config->colliders);
        if (physics_debug) {
            ImGui::Checkbox("Show Physics Debug View", &physics_debug->enabled);
        }
        ImGui::Checkbox("Show Skeletons", &config->skeleton);
        ImGui::Checkbox("Show Bone Up", &config->bone_up);
        ImGui::Checkbox("Show Directional Light Frustum", &config->directional_light_frustum);
        ImGui::Checkbox("Freeze Render Directional Light Frustum", &config->directional_light_frustum_freeze);
        // Checkbox flips the flag before it returns true, so the state passed on is already the
        // new one.
        if (ImGui::Checkbox("Show Event Objects", &state->show_event_objects)) {
            apply_see_through(objects, material_handles, *materials, SeeThroughKind::Event, state->show_event_objects);
        }
        if (ImGui::Checkbox("Show Warp Objects", &state->show_warp_objects)) {
            apply_see_through(objects, material_handles, *materials, SeeThroughKind::Warp, state->show_warp_objects);
        }
        draw_gizmo_sliders(*lines);
    }
    ImGui::End();
}

} // namespace vosk_client

ENGINE_INSTANTIATE_SYSTEM(vosk_client::ui_debug_render_system)
