/*
 * Draws the zone clock window and passes its checkbox and slider on to `ZoneTime`. Each frame the
 * system looks up the current zone's list entry, whose day cycle bounds the slider and whose phase
 * times fill the last grid. The tick and the chosen time live in the persistent state, so they
 * outlast the frame and are copied into `ZoneTime` from there. The two formatting functions only
 * turn clock values into text.
 */
#include "src/ui/debug/ui_debug_zone_time_system.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <limits>

#include <fmt/format.h>
#include <imgui.h>

#include "src/ui/debug/debug_grid.hpp"

namespace vosk_client {

namespace {

// A float cut toward zero into 32 bits, saturating at both ends; not-a-number gives 0.
std::uint32_t saturating_u32(float value) noexcept {
    // Zero, negative and not-a-number input leave here, so the cast at the end sees only positive
    // numbers.
    if (std::isnan(value) || value <= 0.0f) {
        return 0;
    }
    // As a float the 32-bit maximum rounds up to 4294967296, so whatever gets past this test is
    // below 2^32 and the cast is defined.
    if (value >= static_cast<float>(std::numeric_limits<std::uint32_t>::max())) {
        return std::numeric_limits<std::uint32_t>::max();
    }
    return static_cast<std::uint32_t>(value);
}

void draw_cycle_grid(const vosk_data::ZoneListEntry& zone) {
    // A grid that did not begin must not be ended, hence the return before `EndTable`.
    if (!begin_debug_grid("zone_time_cycle_grid", 2)) {
        return;
    }
    debug_grid_row("Day Cycle:", fmt::format("{}", zone.day_cycle));
    debug_grid_row("Morning Time:", fmt::format("{}", zone.morning_time));
    debug_grid_row("Day Time:", fmt::format("{}", zone.day_time));
    debug_grid_row("Evening Time:", fmt::format("{}", zone.evening_time));
    debug_grid_row("Night Time:", fmt::format("{}", zone.night_time));
    ImGui::EndTable();
}

} // namespace

std::string format_world_time(const WorldTime& world_time) {
    const float seconds = std::chrono::duration<float>(world_time.since_last_tick).count();
    // 3.5 s into a tick gives 3.5 / 10 * 1000 = 350, printed as .350; the zero padding makes 0.25
    // s read .025 and not .25.
    return fmt::format("{}.{:03}", world_time.ticks.get(), saturating_u32(seconds / 10.0f * 1000.0f));
}

const char* zone_time_state_name(ZoneTimeState state) noexcept {
    switch (state) {
    case ZoneTimeState::Morning:
        return "Morning";
    case ZoneTimeState::Day:
        return "Day";
    case ZoneTimeState::Evening:
        return "Evening";
    case ZoneTimeState::Night:
        return "Night";
    }
    // Reached only by a value outside the four enumerators; the state row then shows an empty
    // cell.
    return "";
}

void ui_debug_zone_time_system(engine::Write<engine::GuiContext> gui, engine::Write<UiStateDebugWindows> windows,
                               engine::Persistent<UiStateDebugZoneTime> state,
                               engine::MaybeRead<CurrentZone> current_zone, engine::MaybeRead<GameData> game_data,
                               engine::Read<WorldTime> world_time, engine::Write<ZoneTime> zone_time) {
    if (!windows.get().debug_ui_open || !windows.get().zone_time_open || !gui->in_frame() || !current_zone ||
        !game_data || !game_data->zone_list) {
        return;
    }
    const vosk_data::ZoneListEntry* zone = game_data->zone_list->get_zone(current_zone->id);
    // The current zone's id may have no entry in the list, and both the slider and the cycle grid
    // need one.
    if (zone == nullptr) {
        return;
    }
    if (ImGui::Begin("Zone Time", &windows->zone_time_open)) {
        if (begin_debug_grid("zone_time_grid", 2)) {
            debug_grid_row("World Time:", format_world_time(*world_time));
            debug_grid_row("Zone Time:", fmt::format("{}", zone_time.get().time));
            ImGui::TableNextRow();
            ImGui::TableNextColumn();
            ImGui::Checkbox("Overwrite Time", &state->overwrite_enabled);
            ImGui::TableNextColumn();
            // The GUI's 32-bit sliders take only half the unsigned range; a day as long as the zone
            // table allows fits a 64-bit one.
            const std::int64_t min = 0;
            const std::int64_t max = zone->day_cycle;
            // The slider edits a 64-bit copy; the stored time changes only when the slider reports
            // an edit.
            std::int64_t value = state->overwrite_time;
            ImGui::SetNextItemWidth(debug_control_width);
            if (ImGui::SliderScalar("##overwrite_time", ImGuiDataType_S64, &value, &min, &max, "%lld",
                                    ImGuiSliderFlags_AlwaysClamp)) {
                state->overwrite_time = static_cast<std::uint32_t>(std::clamp(value, min, max));
            }
            ImGui::EndTable();
        }
        // Written every frame the contents are built, so unticking releases the clock at once.
        zone_time->overwrite = state->overwrite_enabled;
        // With the box unticked the last override time stays in `ZoneTime`; only the flag goes
        // off.
        if (state->overwrite_enabled) {
            zone_time->overwrite_time = state->overwrite_time;
        }
        ImGui::Separator();
        if (begin_debug_grid("zone_time_state_grid", 2)) {
            debug_grid_row("State:", zone_time_state_name(zone_time.get().state));
            debug_grid_row("State blend weight:", fmt::format("{:.3f}", zone_time.get().state_percent_complete));
            ImGui::EndTable();
        }
        ImGui::Separator();
        draw_cycle_grid(*zone);
    }
    // ImGui wants an `End` for each `Begin`, even when a collapsed window made it return false.
    ImGui::End();
}

} // namespace vosk_client

ENGINE_INSTANTIATE_SYSTEM(vosk_client::ui_debug_zone_time_system)
