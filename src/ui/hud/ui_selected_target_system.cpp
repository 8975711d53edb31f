/*
 * Checks the current target selection and paints that target's name, level and health in an
 * anchored area. The system first fills its sprite cache if needed, then fetches the target's
 * components and clears the selection when they cannot be had or describe a dead NPC. Only after
 * that does it open the area, in which `paint_frame` draws once all five sprites are present. The
 * cache persists between frames, while the component references serve a single call.
 */
#include "src/ui/hud/ui_selected_target_system.hpp"

#include <fmt/format.h>
#include <imgui.h>

#include "engine/gui/gui_area.hpp"
#include "engine/gui/painter.hpp"
#include "engine/gui/response.hpp"
#include "src/ui/hud/hud_gauge.hpp"
#include "src/ui/hud/hud_text.hpp"
#include "src/ui/shell/ui_window.hpp"
#include "vosk-core/src/numeric.hpp"

namespace vosk_client {

namespace {

constexpr engine::Color32 default_label{0, 0, 0, 255};

void load_sprites(UiStateSelectedTarget& s, const UiResources& ui) {
    s.sprite_top = ui.get_sprite(0, "UI18_PARTYOPTION_TOP");
    s.sprite_middle = ui.get_sprite(0, "UI18_PARTYOPTION_MIDDLE");
    s.sprite_bottom = ui.get_sprite(0, "UI18_PARTYOPTION_BOTTOM");
    s.sprite_gauge_background = ui.get_sprite(0, "UI00_GUAGE_BACKGROUND");
    s.sprite_gauge_red = ui.get_sprite(0, "UI00_GUAGE_RED");
}

// Borrows the components of one query row for one `paint_frame` call; it owns nothing and must not
// be kept.
struct Target {
    const vosk_game_common::AbilityValues& values;
    const ClientEntityName& name;
    const vosk_game_common::HealthPoints& hp;
};

// Dereferences all five optional sprites unchecked, so `all_loaded` must hold, and the area must
// be open because its origin places everything.
void paint_frame(engine::GuiContext& gui, const UiStateSelectedTarget& s, const Target& t) {
    const UiSprite& top = *s.sprite_top;
    const UiSprite& middle = *s.sprite_middle;
    const UiSprite& bottom = *s.sprite_bottom;
    const UiSprite& background = *s.sprite_gauge_background;
    const UiSprite& red = *s.sprite_gauge_red;
    const engine::Vec2 p = engine::area_origin(gui);
    const engine::Rect frame =
        engine::Rect::from_min_size(p, engine::Vec2{middle.width, top.height + middle.height + bottom.height});
    (void)engine::reserve(gui, "target_frame", frame, engine::Sense::Hover);
    if (!engine::Painter(gui).is_visible(frame)) {
        return;
    }
    // The bands overlap by one pixel at each seam, hiding the sheet's edge rows.
    top.draw(gui, p);
    middle.draw(gui, p + engine::Vec2{0.0f, top.height - 1.0f});
    bottom.draw(gui, p + engine::Vec2{0.0f, top.height + middle.height - 2.0f});
    // Centres the gauge: a 100 wide background in a 200 wide middle starts at 100 - 50 = 50. The
    // 24 counts up from the summed heights, which is 22 above the painted bottom edge because of
    // the two seam overlaps.
    const engine::Vec2 bar_at{p.x + middle.width * 0.5f - background.width * 0.5f,
                              p.y + top.height + middle.height + bottom.height - 24.0f};
    const engine::Rect bar = engine::Rect::from_min_size(bar_at, engine::Vec2{background.width, background.height});
    background.draw_stretched(gui, bar);

    const std::int32_t max_health = vosk_core::saturating_add(t.values.max_health, t.values.adjust.max_health);
    const float ratio = hud_gauge_ratio(t.hp.hp, max_health);
    engine::UvRect uv = red.uv;
    // At a ratio of 0.25 a range of 0.2 to 0.6 ends at 0.3 and a 100 wide bar is drawn 25 wide;
    // both must shrink together to keep the art's scale.
    uv.max.x = red.uv.min.x + (red.uv.max.x - red.uv.min.x) * ratio; // cut, not stretched
    engine::Painter(gui).image(
        red.texture_id, engine::Rect::from_min_size(bar_at, engine::Vec2{red.width * ratio, background.height}), uv);

    const std::string health = fmt::format("{} / {}", t.hp.hp, max_health);
    // The label rectangles are relative to the area's origin, so the origin is taken off the
    // screen position again.
    const engine::Rect bar_local{bar.min - p, bar.max - p};
    // The dark copy, shifted by one right and down, is drawn first so that the white text lies
    // over its shadow.
    hud_label_in(gui, engine::Rect{bar_local.min + 1.0f, bar_local.max + 1.0f}, health, default_label);
    hud_label_in(gui, bar_local, health, engine::Color32::white());
    hud_label_in(gui, engine::Rect{{0.0f, 11.0f}, {middle.width, 31.0f}}, t.name.name, default_label);
    hud_label_in(gui, engine::Rect{{0.0f, 25.0f}, {middle.width, 45.0f}}, fmt::format("Level: {}", t.values.level),
                 default_label);
}

bool all_loaded(const UiStateSelectedTarget& s) {
    return s.sprite_top && s.sprite_middle && s.sprite_bottom && s.sprite_gauge_background && s.sprite_gauge_red;
}

} // namespace

void ui_selected_target_system(engine::Write<engine::GuiContext> gui, engine::Persistent<UiStateSelectedTarget> state,
                               engine::Read<UiStateWindows> windows, engine::MaybeRead<UiResources> ui,
                               engine::Write<SelectedTarget> selected_target, SelectedTargetQuery targets) {
    if (!gui->in_frame()) {
        return;
    }
    if (!state->sprite_top && ui) {
        load_sprites(*state, *ui);
    }
    if (!windows->selected_target_open || !selected_target.get().selected_entity) {
        return;
    }
    // Yields nothing when the entity is gone or lacks a required component; the two optional ones
    // arrive as null pointers instead.
    auto target = targets.get(*selected_target.get().selected_entity);
    if (!target) {
        selected_target->selected_entity.reset();
        return;
    }
    const auto& [values, name, hp, dead, npc] = *target;
    if (dead != nullptr && npc != nullptr) {
        selected_target->selected_entity.reset();
        return;
    }

    DialogWindow window;
    window.title = "Selected Target";
    window.placement = WindowPlacement::anchored(engine::Vec2{0.5f, 0.0f}, engine::Vec2{0.0f});
    // Has to match the frame rectangle in `paint_frame`; until the sprites are there, a 1 by 1
    // area is opened with nothing in it.
    const engine::Vec2 size =
        all_loaded(*state)
            ? engine::Vec2{state->sprite_middle->width,
                           state->sprite_top->height + state->sprite_middle->height + state->sprite_bottom->height}
            : engine::Vec2{1.0f};
    (void)engine::begin_area(*gui, window.area(size, gui->screen_size()));
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(0.0f, 0.0f));
    if (all_loaded(*state)) {
        paint_frame(*gui, *state, Target{values, name, hp});
    }
    ImGui::PopStyleVar();
    engine::end_area(*gui);
}

} // namespace vosk_client

ENGINE_INSTANTIATE_SYSTEM(vosk_client::ui_selected_target_system)
