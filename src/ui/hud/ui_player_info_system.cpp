/*
 * Draws the player's frame from the components of the player entity and turns clicks in it into
 * changes of shared state. The system works out gauge ratios and texts, binds them and the menu
 * button to the dialog by id, and shows the window, whose callback adds the labels, the weapon
 * cell and a click area over the frame. The responses gathered while drawing are read only after
 * that: a click on the frame writes `SelectedTarget`, and the menu button toggles `game_menu_open`
 * in `UiStateWindows`. The gauge and weapon choices are plain functions that need no GUI.
 */
#include "src/ui/hud/ui_player_info_system.hpp"

#include <array>
#include <utility>

#include <fmt/format.h>
#include <imgui.h>

#include "engine/gui/gui_area.hpp"
#include "engine/gui/painter.hpp"
#include "engine/gui/response.hpp"
#include "src/ui/hud/hud_gauge.hpp"
#include "src/ui/hud/hud_text.hpp"
#include "src/ui/shell/drag_and_drop_slot.hpp"
#include "src/ui/tooltips/item_tooltip.hpp"
#include "src/ui/tooltips/tooltip_rows.hpp"
#include "vosk-core/src/numeric.hpp"

namespace vosk_client {

namespace {

// Control ids the bindings are registered under; they have to agree with the ids in DLGINFO.XML.
constexpr std::int32_t health_gauge = 6;
constexpr std::int32_t mana_gauge = 7;
constexpr std::int32_t experience_gauge = 8;
constexpr std::int32_t menu_button = 11;

constexpr float name_font_size = 14.0f;
constexpr engine::Color32 name_color{0, 255, 42, 255};
constexpr engine::Color32 level_color{255, 255, 0, 255};
// Offset from the area's origin, not a screen position: the cell spans x 186 to 226 and y 36 to 76
// within the frame.
constexpr engine::Vec2 weapon_slot_at{186.0f, 36.0f};
constexpr engine::Vec2 weapon_slot_size{40.0f, 40.0f};

// The weapon classes that fire ammunition, and the ammunition slot each takes.
constexpr std::array<std::pair<vosk_data::ItemClass, vosk_data::AmmoIndex>, 5> ammunition_classes = {{
    {vosk_data::ItemClass::Class231, vosk_data::AmmoIndex::Arrow},
    {vosk_data::ItemClass::Class232, vosk_data::AmmoIndex::Bullet},
    {vosk_data::ItemClass::Class233, vosk_data::AmmoIndex::Throw},
    {vosk_data::ItemClass::Class253, vosk_data::AmmoIndex::Bullet},
    {vosk_data::ItemClass::Class271, vosk_data::AmmoIndex::Arrow},
}};

engine::FontFamily name_font() {
    return engine::FontFamily::named("Ubuntu-M");
}

// The frame's weapon cell: the weapon, or the ammunition it fires, in a cell that is never
// dragged and takes nothing, with the full item tooltip while hovered.
void add_equipped_weapon_slot(engine::GuiContext& gui, engine::Vec2 position,
                              const vosk_game_common::Equipment& equipment, const PlayerTooltipRow* player,
                              const GameData* game_data, const UiResources& ui) {
    const engine::Vec2 at = engine::area_origin(gui) + position;
    // Without game data no item can be looked up, so the cell only reserves its rectangle for
    // hovering and draws no item.
    if (game_data == nullptr) {
        engine::reserve(gui, "weapon_slot", engine::Rect::from_min_size(at, weapon_slot_size), engine::Sense::Hover);
        return;
    }
    const auto shown = equipped_weapon_slot_item(equipment, game_data->item_database.get());
    // Both are locals that are dropped on return, so nothing the slot writes to them reaches the
    // drag state of other windows. Together with the callback that refuses every id, this keeps
    // the cell display-only.
    UiStateDragAndDrop drag;
    std::optional<DragAndDropId> dropped;
    DragAndDropSlot slot = DragAndDropSlot::with_item(
        DragAndDropId{}, shown ? &*shown : nullptr, nullptr, *game_data, ui, [](const DragAndDropId&) { return false; },
        drag, dropped, weapon_slot_size);
    ImGui::SetCursorScreenPos(ImVec2(at.x, at.y));
    const engine::Response response = slot.add(gui);
    if (shown && response.hovered) {
        TooltipUi tooltip;
        ui_add_item_tooltip(tooltip, *game_data, player, *shown);
        // The tooltip sits 16 pixels right of and below the pointer, or of the cell's lower right
        // corner when there is no pointer position.
        draw_tooltip(gui, "__tooltip", gui.pointer_position().value_or(response.rect.max) + engine::Vec2{16.0f, 16.0f},
                     tooltip);
    }
}

} // namespace

PlayerInfoGauges player_info_gauges(const vosk_game_common::AbilityValues& values,
                                    const vosk_game_common::HealthPoints& hp, const vosk_game_common::ManaPoints& mp,
                                    std::uint64_t xp, std::uint64_t required_xp) {
    // The maximum is the base value plus its adjustment, 80 + 20 = 100 for example. The saturating
    // sum stops at the integer limit, where a plain signed addition would overflow.
    const std::int32_t max_health = vosk_core::saturating_add(values.max_health, values.adjust.max_health);
    const std::int32_t max_mana = vosk_core::saturating_add(values.max_mana, values.adjust.max_mana);
    PlayerInfoGauges g;
    g.health = hud_gauge_ratio(hp.hp, max_health);
    g.mana = hud_gauge_ratio(mp.mp, max_mana);
    // Going through float first rounds large amounts: 16777217 becomes 16777216. The ratio and the
    // percentage made from it carry that rounding.
    g.experience = hud_gauge_ratio(static_cast<double>(static_cast<float>(xp)),
                                   static_cast<double>(static_cast<float>(required_xp)));
    // The text takes the raw points, so 120 points with a maximum of 100 read "120/100" although
    // the gauge's ratio stays within 0 … 1.
    g.health_text = fmt::format("{}/{}", hp.hp, max_health);
    g.mana_text = fmt::format("{}/{}", mp.mp, max_mana);
    g.experience_text = fmt::format("{:.2f}%", g.experience * 100.0f);
    return g;
}

std::optional<vosk_game_common::Item> equipped_weapon_slot_item(const vosk_game_common::Equipment& equipment,
                                                                const vosk_data::ItemDatabase* items) {
    const auto& weapon = equipment.equipped_items[static_cast<std::size_t>(vosk_data::EquipmentIndex::Weapon)];
    if (!weapon) {
        return std::nullopt;
    }
    // A missing database or an unknown item number leaves this null, and the weapon itself is
    // shown.
    const vosk_data::WeaponItemData* record =
        items != nullptr ? items->get_weapon_item(weapon->item.item_number) : nullptr;
    if (record != nullptr) {
        // Both the class and a filled ammunition slot must match. A Class232 weapon with bullets
        // equipped yields the bullet stack; with that slot empty no other row fits its class, so
        // the loop ends and the weapon is returned.
        for (const auto& [item_class, ammo] : ammunition_classes) {
            const auto& stack = equipment.equipped_ammo[static_cast<std::size_t>(ammo)];
            if (record->item_data.class_ == item_class && stack) {
                return vosk_game_common::Item{*stack};
            }
        }
    }
    return vosk_game_common::Item{*weapon};
}

// Names the dialog without needing any asset, so the state can be built before the dialog is
// loaded; the system asks for it on each run.
DialogWindow UiStatePlayerInfo::player_info_window() {
    DialogWindow window;
    window.title = "Player Info";
    window.placement = WindowPlacement::anchored(engine::Vec2{0.0f}, engine::Vec2{0.0f});
    window.dialog = DialogInstance("DLGINFO.XML");
    return window;
}

void ui_player_info_system(engine::Write<engine::GuiContext> gui, engine::Persistent<UiStatePlayerInfo> state,
                           engine::Write<UiStateWindows> windows, engine::EventOut<UiSoundEvent> sounds,
                           engine::MaybeRead<GameData> game_data, engine::MaybeRead<UiResources> ui,
                           engine::Read<engine::Assets<Dialog>> dialogs, engine::Write<SelectedTarget> selected_target,
                           PlayerInfoQuery players, PlayerTooltipQuery tooltip_players) {
    // The order matters: `ui` is dereferenced in the last test, which is reached only when the
    // resource exists. While the dialog is not available the whole frame is skipped.
    if (!ui || !gui->in_frame() || state->window.dialog.get_mut(*dialogs, *ui) == nullptr) {
        return;
    }
    auto player = players.single();
    if (!player) {
        return;
    }
    const auto& [entity, values, info, level, hp, mp, xp, equipment] = *player;
    const GameData* data = game_data ? &*game_data : nullptr;
    // Zero stands for "unknown" when the game data or its calculator is missing; the gauge
    // calculation has to cope with that divisor.
    const std::uint64_t required_xp = data != nullptr && data->ability_value_calculator
                                          ? data->ability_value_calculator->calculate_levelup_require_xp(level.level)
                                          : 0;
    const PlayerInfoGauges gauges = player_info_gauges(values, hp, mp, xp.xp, required_xp);
    const std::optional<PlayerTooltipRow> tooltip_player = player_tooltip_row(tooltip_players);

    // The binding keeps a pointer to `menu` and the callback writes `frame`, so both must outlive
    // the call to `show`. They stay empty if nothing is drawn.
    std::optional<engine::Response> menu;
    std::optional<engine::Response> frame;
    DataBindings bindings;
    bindings.sound = sounds;
    bindings.gauge.emplace_back(health_gauge, GaugeBinding{gauges.health, gauges.health_text});
    bindings.gauge.emplace_back(mana_gauge, GaugeBinding{gauges.mana, gauges.mana_text});
    bindings.gauge.emplace_back(experience_gauge, GaugeBinding{gauges.experience, gauges.experience_text});
    bindings.response.emplace_back(menu_button, &menu);
    const bool shown =
        state->window.show(*gui, *dialogs, *ui, nullptr, bindings, [&](engine::GuiContext& g, DataBindings&) {
            hud_label_in(g, engine::Rect::from_min_size({15.0f, 8.0f}, {135.0f, 17.0f}), info.name, name_color,
                         name_font(), name_font_size);
            hud_label_in(g, engine::Rect::from_min_size({180.0f, 8.0f}, {50.0f, 17.0f}), fmt::format("{}", level.level),
                         level_color, name_font(), name_font_size);
            add_equipped_weapon_slot(g, weapon_slot_at, equipment, tooltip_player ? &*tooltip_player : nullptr, data,
                                     *ui);
            // Last, so that the buttons and the slot keep the pointer: what is left is the frame.
            const Dialog* shown_dialog = state->window.dialog.dialog ? &*state->window.dialog.dialog : nullptr;
            const engine::Vec2 size =
                shown_dialog != nullptr ? engine::Vec2{shown_dialog->width, shown_dialog->height} : engine::Vec2{0.0f};
            frame = engine::reserve(g, "player_frame", engine::Rect::from_min_size(engine::area_origin(g), size),
                                    engine::Sense::Click);
        });
    if (shown && engine::clicked(frame)) {
        selected_target->selected_entity = entity;
    }
    if (menu) {
        // Changes go to a copy that is written back only if it differs, so a frame without a
        // change leaves the shared resource unwritten.
        UiStateWindows flags = windows.get();
        if (menu->clicked) {
            // A click on the button toggles the menu. Any other pointer release closes it only
            // outside the button's rectangle, so a press begun elsewhere and released over the
            // button changes nothing.
            flags.game_menu_open = !flags.game_menu_open;
        } else if (gui->any_pointer_released() && gui->pointer_position() &&
                   !menu->rect.contains(*gui->pointer_position())) {
            flags.game_menu_open = false;
        }
        if (flags != windows.get()) {
            *windows = flags;
        }
    }
}

} // namespace vosk_client

ENGINE_INSTANTIATE_SYSTEM(vosk_client::ui_player_info_system)
