/*
 * Turns the player's active status effects into a list of plain icon values, then lays those out
 * as a row with hover texts. `status_effect_icons` joins the effects with their database records
 * and computes the time left, and `status_effect_tooltip` formats one entry, neither of them
 * touching the GUI. The system supplies the frame's time, opens a self-sizing area and draws the
 * icons that have a sprite.
 */
#include "src/ui/hud/ui_status_effects_system.hpp"

#include <chrono>

#include <fmt/format.h>
#include <imgui.h>

#include "engine/gui/gui_area.hpp"
#include "engine/gui/painter.hpp"
#include "engine/gui/response.hpp"
#include "src/resources/ui_resources.hpp"
#include "src/ui/shell/ui_window.hpp"

namespace vosk_client {

namespace {

constexpr engine::Vec2 bar_offset{250.0f, 40.0f};

// The status table has no named column for the icon: its column 9 holds the icon's index.
std::uint32_t icon_number(const vosk_data::StatusEffectData& data) {
    return data.value_9;
}

} // namespace

// Uses one index for the type, the active effect and its expiry, so the three must stay in the
// same order. The icons hold views of the names, not copies, and must not outlive the text behind
// them.
std::vector<StatusEffectIcon> status_effect_icons(const vosk_game_common::StatusEffects& effects,
                                                  const vosk_data::StatusEffectDatabase& database,
                                                  vosk_game_common::StatusEffects::Instant now) {
    std::vector<StatusEffectIcon> icons;
    for (std::size_t i = 0; i < vosk_data::status_effect_type_count; ++i) {
        const auto& active = effects.active[i];
        const vosk_data::StatusEffectData* data = active ? database.get_status_effect(active->id) : nullptr;
        if (data == nullptr) {
            continue;
        }
        std::optional<std::int64_t> remaining;
        if (const auto& expiry = effects.expire_times[i]) {
            // The cast drops fractions, so 4.9 seconds left gives 4 and 0.5 gives 0; an expiry
            // already past gives 0 instead of a negative count.
            remaining = *expiry > now ? std::chrono::duration_cast<std::chrono::seconds>(*expiry - now).count() : 0;
        }
        icons.push_back(
            StatusEffectIcon{static_cast<vosk_data::StatusEffectType>(i), data->name, icon_number(*data), remaining});
    }
    return icons;
}

std::string status_effect_tooltip(const StatusEffectIcon& icon) {
    // Tests for presence, not for zero: an effect at 0 seconds still gets its time line.
    if (!icon.remaining) {
        return std::string(icon.name);
    }
    return fmt::format("{}\n\nTime Remaining: {} seconds", icon.name, *icon.remaining);
}

void ui_status_effects_system(engine::Write<engine::GuiContext> gui, engine::Read<engine::Time> time,
                              engine::MaybeRead<GameData> game_data, engine::MaybeRead<UiResources> ui,
                              StatusEffectsPlayerQuery players) {
    if (!gui->in_frame()) {
        return;
    }
    auto player = players.single();
    if (!player) {
        return;
    }
    const vosk_game_common::StatusEffects& effects = player->get();
    DialogWindow window;
    window.title = "Player Status Effects";
    window.placement = WindowPlacement::anchored(engine::Vec2{0.0f}, bar_offset);
    engine::AreaOptions options = window.area(engine::Vec2{0.0f}, gui->screen_size());
    // The zero size above only serves to obtain the placement; it is cleared here so that the area
    // can grow with the number of icons.
    options.fixed_size.reset();
    options.auto_resize = true;
    (void)engine::begin_area(*gui, options);
    const vosk_data::StatusEffectDatabase* database =
        game_data && game_data->status_effect_database ? game_data->status_effect_database.get() : nullptr;
    if (database != nullptr && ui) {
        // Tracks drawn icons, not list positions: if the first entry has no sprite, the second
        // starts the row without a `SameLine`.
        bool first = true;
        for (const StatusEffectIcon& icon : status_effect_icons(effects, *database, time->frame_instant())) {
            const auto sprite = ui->get_sheet_sprite(UiSpriteSheetType::StateIcon, icon.icon);
            if (!sprite) {
                continue;
            }
            if (!first) {
                ImGui::SameLine();
            }
            first = false;
            // Taken after `SameLine` has moved the cursor and before `Dummy` advances it, so it is
            // this icon's top-left corner.
            const ImVec2 at = ImGui::GetCursorScreenPos();
            const engine::Rect rect =
                engine::Rect::from_min_size(engine::Vec2{at.x, at.y}, engine::Vec2{sprite->width, sprite->height});
            // The sprite is painted at explicit coordinates, so this empty item is what makes
            // ImGui's layout count its size.
            ImGui::Dummy(ImVec2(sprite->width, sprite->height));
            // Each type occurs at most once in the list, so an id built from it is unique in the
            // row and stays the same when other effects come or go.
            const engine::Response response = engine::reserve(
                *gui, fmt::format("status_{}", static_cast<int>(icon.type)), rect, engine::Sense::Hover);
            sprite->draw(*gui, rect.min);
            engine::show_hover_text(*gui, response, status_effect_tooltip(icon));
        }
    }
    engine::end_area(*gui);
}

} // namespace vosk_client

ENGINE_INSTANTIATE_SYSTEM(vosk_client::ui_status_effects_system)
