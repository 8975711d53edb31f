/*
 * Draws a window whose rows take references into the zone lighting resource and the camera
 * components, so an edit lands in the live value at once and no copy outlives the frame. The rows
 * are split into separate grids, and the row helpers are called between a successful
 * begin_lighting_grid and its EndTable; a grid that does not begin skips both. The camera grids
 * come last, for entities that have both a camera and bloom settings.
 */
#include "src/ui/debug/ui_debug_zone_lighting_system.hpp"

#include <imgui.h>

#include "src/ui/debug/debug_grid.hpp"

namespace vosk_client {

namespace {

// Writes through `value` only when the picker changed it, so an untouched window does not mark the
// lighting changed.
void colour_row(const char* label, const char* id, engine::Vec3& value) {
    debug_grid_label(label);
    float rgb[3] = {value.x, value.y, value.z};
    ImGui::SetNextItemWidth(debug_control_width);
    if (ImGui::ColorEdit3(id, rgb)) {
        value = engine::Vec3(rgb[0], rgb[1], rgb[2]);
    }
}

// The grids all pass this same label text, whatever rows they hold, and differ just in their id.
bool begin_lighting_grid(const char* id) {
    return begin_debug_control_grid(id, "Character Ambient Color:");
}

// ImGui shows the part of the id before ## and hashes the whole string, so several boxes can read
// "Enabled" without clashing.
void checkbox_row(const char* label, const char* id, bool& value) {
    debug_grid_label(label);
    ImGui::Checkbox(id, &value);
}

} // namespace

void ui_debug_zone_lighting_system(engine::Write<engine::GuiContext> gui, engine::Write<UiStateDebugWindows> windows,
                                   engine::MaybeWrite<ZoneLighting> lighting, BloomCameraQuery cameras) {
    // Without a ZoneLighting resource the whole window is left out, the camera rows included.
    if (!windows.get().debug_ui_open || !windows.get().zone_lighting_open || !gui->in_frame() || !lighting) {
        return;
    }
    if (ImGui::Begin("Zone Lighting", &windows->zone_lighting_open)) {
        ZoneLighting& l = *lighting;
        if (begin_lighting_grid("zone_ambient_lighting")) {
            colour_row("Map Ambient Color:", "##map_ambient_color", l.map_ambient_color);
            colour_row("Character Ambient Color:", "##character_ambient_color", l.character_ambient_color);
            colour_row("Character Diffuse Color:", "##character_diffuse_color", l.character_diffuse_color);
            ImGui::EndTable();
        }
        ImGui::Separator();
        if (begin_lighting_grid("zone_fog")) {
            checkbox_row("Color Fog Enabled:", "Enabled##color_fog", l.color_fog_enabled);
            colour_row("Fog Color:", "##fog_color", l.fog_color);
            // The range is narrow enough to need five decimals: 0.00125 would read as 0.001 with
            // three.
            debug_grid_slider("Fog Density:", "##fog_density", l.fog_density, 0.0f, 0.01f, "%.5f");
            debug_grid_slider("Fog Min Amount:", "##fog_min_density", l.fog_min_density, 0.0f, 1.0f);
            debug_grid_slider("Fog Max Amount:", "##fog_max_density", l.fog_max_density, 0.0f, 1.0f);
            ImGui::EndTable();
        }
        ImGui::Separator();
        if (begin_lighting_grid("zone_alpha_fog")) {
            checkbox_row("Alpha Fog Enabled:", "Enabled##alpha_fog", l.alpha_fog_enabled);
            debug_grid_slider("Alpha Fog Start:", "##fog_alpha_weight_start", l.fog_alpha_weight_start, 0.0f, 1.0f);
            debug_grid_slider("Alpha Fog End:", "##fog_alpha_weight_end", l.fog_alpha_weight_end, 0.0f, 1.0f);
            ImGui::EndTable();
        }
        for (auto [camera, bloom] : cameras) {
            ImGui::Separator();
            // One grid per camera, told apart by the ID stack.
            ImGui::PushID(static_cast<const void*>(&bloom.get()));
            if (begin_lighting_grid("bloom_settings")) {
                checkbox_row("HDR Enabled:", "Enabled##hdr", camera->hdr);
                debug_grid_slider("Intensity:", "##bloom_intensity", bloom->intensity, 0.0f, 1.0f);
                ImGui::EndTable();
            }
            // Stands outside the grid test, so the PushID above is balanced even when the grid
            // does not begin.
            ImGui::PopID();
        }
    }
    ImGui::End();
}

} // namespace vosk_client

ENGINE_INSTANTIATE_SYSTEM(vosk_client::ui_debug_zone_lighting_system)
