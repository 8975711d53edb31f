/*
 * Builds item and skill cells from game data, paints them and runs their drags. The two factories
 * resolve icon, overlay, quantity and cooldown up front; `add` then settles the drag state, calls
 * `draw` for layout, input and painting, and acts on what `draw` reports. The cells meet only
 * through the shared drag state: the source writes its id there and the accepting target takes it
 * out. A stale drag has to be cancelled before the cell asks whether it accepts the dragged id.
 */
#include "src/ui/shell/drag_and_drop_slot.hpp"

#include <algorithm>
#include <cmath>
#include <span>
#include <string_view>
#include <type_traits>
#include <utility>

#include <fmt/format.h>
#include <imgui.h>
#include <imgui_internal.h>

#include "engine/gui/gui_area.hpp"
#include "engine/gui/painter.hpp"
#include "engine/gui/text_layout.hpp"
#include "src/ui/widgets/widget_area.hpp"
#include "vosk-core/src/overloaded.hpp"

namespace vosk_client {

namespace {

using engine::Rect;
using engine::Vec2;

// Drops the sprite's own size, because an icon is stretched over the whole cell.
std::optional<SlotImage> image_of(const std::optional<UiSprite>& sprite) {
    if (!sprite) {
        return std::nullopt;
    }
    return SlotImage{sprite->texture_id, sprite->uv};
}

// Keeps the sprite's own size, because an overlay is painted at that size from the cell's top left
// corner.
std::optional<SlotOverlay> overlay_of(const std::optional<UiSprite>& sprite) {
    if (!sprite) {
        return std::nullopt;
    }
    return SlotOverlay{sprite->texture_id, sprite->uv, Vec2{sprite->width, sprite->height}};
}

// An empty socket shows the whole socket image; a filled one the gem's picture.
std::optional<SlotOverlay> socket_overlay(const vosk_game_common::EquipmentItem& item,
                                          const vosk_data::ItemDatabase& items, const UiResources& ui) {
    if (!item.has_socket) {
        return std::nullopt;
    }
    // Numbers up to 300 count as no gem: 300 shows the socket image, while 301 is looked up as a
    // gem.
    if (item.gem <= 300) {
        return overlay_of(ui.get_sheet_image(UiSpriteSheetType::Socket));
    }
    const vosk_data::GemItemData* gem = items.get_gem_item(item.gem);
    // A gem the database lacks leaves the overlay out altogether, the socket image included.
    if (gem == nullptr) {
        return std::nullopt;
    }
    return overlay_of(ui.get_sheet_sprite(UiSpriteSheetType::SocketGem, gem->value_20));
}

// Gives a value only for a consumable that the database knows and that belongs to a cooldown
// group. `data.item_database` must be present; `with_item` returns before this call when it is
// not.
std::optional<float> consumable_cooldown(const vosk_data::ItemReference& item, const Cooldowns& cooldowns,
                                         const GameData& data) {
    if (item.item_type != vosk_data::ItemType::Consumable || !data.data_decoder || !data.status_effect_database ||
        data.item_database->get_consumable_item(item.item_number) == nullptr) {
        return std::nullopt;
    }
    const auto group = consumable_cooldown_group_from_item(item, *data.item_database, *data.data_decoder,
                                                           *data.status_effect_database);
    return group ? cooldowns.get_consumable_cooldown_percent(*group) : std::nullopt;
}

std::optional<float> skill_cooldown(const vosk_data::SkillData& skill, const Cooldowns& cooldowns) {
    // Skills that name the same group show the same progress; any other skill is looked up by its
    // own id.
    if (const auto* group = std::get_if<vosk_data::SkillCooldown::Group>(&skill.cooldown.kind)) {
        return cooldowns.get_skill_group_cooldown_percent(group->group);
    }
    return cooldowns.get_skill_cooldown_percent(skill.id);
}

// Whether a cell still holds what its drag picked up. A stack counts as the same while it is of
// the same item (one drunk from it leaves it the stack that was picked up); an equipment item only
// while it is unchanged.
bool holds_picked_up(const std::optional<vosk_game_common::Item>& item,
                     const std::optional<vosk_game_common::Item>& picked_up) noexcept {
    // When nothing was recorded at pick-up, the cell matches as long as it still has no item. That
    // is the case for cells from `with_skill`, which leave `item` unset, so their drags are not
    // cancelled here.
    return picked_up ? vosk_game_common::contains_same_item(item, *picked_up) : !item;
}

// The GUI identity of a cell: its place in the window, which no two cells share.
class SlotGuiId {
public:
    explicit SlotGuiId(Vec2 at) noexcept {
        const auto result = fmt::format_to_n(text_.data(), text_.size(), "dnd_slot@{},{}", at.x, at.y);
        // `format_to_n` reports the length the whole text would have had, which can exceed the
        // buffer, so the size is capped at what was written.
        size_ = std::min(result.size, text_.size());
    }
    [[nodiscard]] std::string_view text() const noexcept { return {text_.data(), size_}; }

private:
    std::array<char, 48> text_{};
    std::size_t size_ = 0;
};

// Drawn over the icon of nearly every cell in every frame: the cooldown sweep (`rim` may be empty)
// and the stack quantity, one line of digits on its box at the top right corner, written through
// one draw-list reservation; the quantity measured without a galley or an allocation, its font's
// glyphs found at once.
void paint_sweep_and_quantity(engine::GuiContext& gui, const Rect& r, Vec2 centre, std::span<const Vec2> rim,
                              std::optional<std::size_t> quantity, float margin) {
    static const engine::TextFormat format{engine::FontFamily::monospace(), slot_quantity_font_size,
                                           engine::Color32::white()};
    // A fan needs its centre besides the rim points, and one triangle for each neighbouring pair:
    // 5 points take 6 vertices and 4 triangles, so 12 indices. Fewer than two points make no
    // triangle and reserve nothing.
    const int fan_vertices = rim.size() < 2 ? 0 : static_cast<int>(rim.size()) + 1;
    const int fan_indices = rim.size() < 2 ? 0 : 3 * (static_cast<int>(rim.size()) - 1);
    if (!quantity) {
        engine::PaintBatch(gui, fan_vertices, fan_indices).fan(centre, rim, slot_cooldown_colour);
        return;
    }
    const fmt::format_int digits(*quantity);
    const std::string_view text(digits.data(), digits.size());
    const engine::AsciiGlyphs* glyphs = engine::ascii_glyphs_of(gui, format);
    const Vec2 size =
        glyphs != nullptr ? engine::line_size(*glyphs, text, format) : engine::line_size(gui, text, format);
    // The text ends at the cell's right edge, and the box reaches one margin further left. With
    // the right edge at 40, text 14 wide and a margin of 2, the box spans 24 to 40 and the text
    // starts at 26.
    const Rect box{Vec2{r.max.x - size.x - margin, r.min.y}, Vec2{r.max.x, r.min.y + size.y + 2 * margin}};
    const Vec2 at{r.max.x - size.x, r.min.y + margin};
    if (glyphs == nullptr) {
        // No font: painted as any line is.
        engine::Painter painter(gui);
        painter.fan(centre, rim, slot_cooldown_colour);
        painter.rect_filled(box, slot_quantity_background);
        engine::paint_line(gui, text, format, at);
        return;
    }
    const int quads = 1 + static_cast<int>(text.size()); // the box and a quad a digit
    // The reservation has to cover all that is drawn below, at four vertices and six indices a
    // quad. A quantity of 25 makes three quads, so 12 vertices and 18 indices on top of the fan's.
    engine::PaintBatch batch(gui, fan_vertices + 4 * quads, fan_indices + 6 * quads);
    batch.fan(centre, rim, slot_cooldown_colour);
    batch.rect_filled(box, slot_quantity_background);
    batch.line(*glyphs, text, format.color, at);
}

// The dragged icon follows the pointer above every window.
void paint_drag_image(engine::GuiContext& gui, const SlotImage& icon, const Rect& r, Vec2 pointer) {
    const Rect image = Rect::from_min_size(pointer - r.size() * 0.5f, r.size());
    engine::AreaOptions o;
    o.id = "dnd_tooltip";
    o.layer = engine::GuiLayer::Tooltip;
    o.fixed_pos = image.min;
    o.fixed_size = r.size();
    // The image lies right under the pointer, so it must not take input itself: the slot beneath
    // has to stay hovered to receive the drop.
    o.interactable = false;
    engine::begin_area(gui, o);
    engine::Painter(gui).image(icon.texture_id, image, icon.uv);
    engine::end_area(gui);
}

} // namespace

CooldownSweep cooldown_sweep(const Rect& r, float p) noexcept {
    // NaN is tested first, because `std::clamp` would let it through and the cast to an integer
    // below would then be undefined.
    p = std::isnan(p) ? 0.0f : std::clamp(p, 0.0f, 1.0f);
    const Vec2 c = r.center();
    CooldownSweep s;
    s.centre = c;
    // The rim in eighths of the sweep, counter-clockwise from twelve o'clock round to it again.
    s.rim = {Vec2{c.x, r.min.y}, r.min, Vec2{r.min.x, c.y}, Vec2{r.min.x, r.max.y},
             Vec2{c.x, r.max.y}, r.max, Vec2{r.max.x, c.y}, Vec2{r.max.x, r.min.y},
             Vec2{c.x, r.min.y}};
    // The eight triangles between the centre and the rim have equal areas, so steps along the rim
    // measure the covered share. For p = 0.3 there are 2.4 steps: n is 2 and f about 0.4, points 0
    // to 2 stay whole, point 3 moves to 40 % of its way from point 2, and `rim_count` becomes 4.
    const float steps = p * 8.0f;
    const auto n = static_cast<std::size_t>(steps); // whole eighths, 0 … 8 after the clamp
    const float f = steps - static_cast<float>(n);
    s.rim_count = n + 1;
    // At p = 1 n is 8 and all nine points are in use already; the bound keeps `n + 1` inside the
    // array.
    if (f > 0.0f && n < 8) {
        // The last eighth only in part: its far point moves toward the next rim point.
        const Vec2 a = s.rim[n];
        s.rim[n + 1] = a + f * (s.rim[n + 1] - a);
        ++s.rim_count;
    }
    // At p = 0 only the starting point is left, which makes no triangle.
    if (s.rim_count < 2) {
        s.rim_count = 0;
    }
    return s;
}

// Fills the cell in stages and returns early with what it has. Without an item the cell is empty;
// without an item database it keeps the item for the drag check but shows no picture, quantity or
// cooldown.
DragAndDropSlot DragAndDropSlot::with_item(DragAndDropId dnd_id, const vosk_game_common::Item* item,
                                           const Cooldowns* cooldowns, const GameData& game_data,
                                           const UiResources& ui_resources, Accepts accepts, UiStateDragAndDrop& drag,
                                           std::optional<DragAndDropId>& dropped_item, Vec2 size) {
    DragAndDropSlot slot{std::move(dnd_id), {}, {}, {}, {}, false, std::move(accepts), size, drag, dropped_item};
    if (item == nullptr) {
        return slot;
    }
    // A copy, because `add` may store it in the drag state, which outlasts this frame's cell.
    slot.item = *item;
    if (!game_data.item_database) {
        return slot;
    }
    const vosk_data::ItemDatabase& items = *game_data.item_database;
    const vosk_data::ItemReference& reference = item->item_reference();
    if (const vosk_data::BaseItemData* base = items.get_base_item(reference)) {
        slot.icon = image_of(ui_resources.get_sheet_sprite(UiSpriteSheetType::Item, base->icon_index));
    }
    std::visit(vosk_core::Overloaded{
                   [&](const vosk_game_common::StackableItem& stack) { slot.quantity = stack.quantity; },
                   [&](const vosk_game_common::EquipmentItem& equipment) {
                       slot.overlay = socket_overlay(equipment, items, ui_resources);
                       slot.broken = equipment.life == 0;
                   },
               },
               item->value);
    // A window that passes no cooldowns gets cells without a sweep.
    if (cooldowns != nullptr) {
        slot.cooldown_percent = consumable_cooldown(reference, *cooldowns, game_data);
    }
    return slot;
}

DragAndDropSlot DragAndDropSlot::with_skill(DragAndDropId dnd_id, std::optional<vosk_data::SkillId> skill_id,
                                            const Cooldowns* cooldowns, const GameData& game_data,
                                            const UiResources& ui_resources, Accepts accepts, UiStateDragAndDrop& drag,
                                            std::optional<DragAndDropId>& dropped_item, Vec2 size) {
    DragAndDropSlot slot{std::move(dnd_id), {}, {}, {}, {}, false, std::move(accepts), size, drag, dropped_item};
    // A missing id, a missing database and an unknown skill all end in the same null, and so in an
    // empty cell.
    const vosk_data::SkillData* skill =
        skill_id && game_data.skill_database ? game_data.skill_database->get_skill(*skill_id) : nullptr;
    if (skill == nullptr) {
        return slot;
    }
    slot.icon = image_of(ui_resources.get_sheet_sprite(UiSpriteSheetType::SkillIcon, skill->icon_number));
    if (cooldowns != nullptr) {
        slot.cooldown_percent = skill_cooldown(*skill, *cooldowns);
    }
    return slot;
}

// Space and input are reserved before the visibility test, so a cell out of view still takes its
// place in the layout and still reports its own drag. It returns before the drop test, though, so
// such a cell never receives a drop.
DragAndDropSlot::Drawn DragAndDropSlot::draw(engine::GuiContext& gui, bool accepts_dragged) const {
    gui.activate();
    // An empty cell senses clicks only, so no drag can begin on it.
    const bool draggable = icon && !std::holds_alternative<DragAndDropId::NotDraggable>(dnd_id.value);
    ImGuiWindow* window = ImGui::GetCurrentWindow();
    // Read before `ItemSize`, which moves the layout cursor past the cell.
    const Vec2 at{window->DC.CursorPos.x, window->DC.CursorPos.y};
    const Rect r = Rect::from_min_size(at, size);
    ImGui::ItemSize(ImVec2(size.x, size.y));
    Drawn drawn;
    drawn.response =
        engine::reserve(gui, SlotGuiId(at).text(), r, draggable ? engine::Sense::ClickAndDrag : engine::Sense::Click);
    if (!area_shows(gui, r)) {
        return drawn;
    }
    const std::optional<Vec2> pointer = gui.pointer_position();
    // Only a cell that the pointer sees: one behind another window is not where the drag ends.
    const bool hovered_by_drag =
        accepts_dragged && pointer && r.contains(*pointer) &&
        ImGui::IsWindowHovered(ImGuiHoveredFlags_AllowWhenBlockedByActiveItem | ImGuiHoveredFlags_RootAndChildWindows);
    // A drop needs a release in this frame and the left button up, so letting go of another button
    // while the drag is still held does not count.
    drawn.dropped = hovered_by_drag && gui.any_pointer_released() && !gui.pointer_down(engine::MouseButton::Left);

    // Later calls paint over earlier ones: icon, overlay, sweep with quantity, and last the
    // outline of an accepting cell.
    engine::Painter painter(gui);
    if (icon) {
        painter.image(icon->texture_id, r, icon->uv, broken ? slot_broken_tint : engine::Color32::white());
    }
    if (overlay) {
        painter.image(overlay->texture_id, Rect::from_min_size(r.min, overlay->size), overlay->uv);
    }
    if (cooldown_percent || quantity) {
        const CooldownSweep sweep = cooldown_percent ? cooldown_sweep(r, *cooldown_percent) : CooldownSweep{};
        paint_sweep_and_quantity(gui, r, sweep.centre, std::span(sweep.rim.data(), sweep.rim_count), quantity,
                                 quantity_margin);
    }
    const auto& interact = drawn.response.interact_pointer_pos;
    // The icon follows the pointer only once it has left the cell; a drag that stays inside shows
    // no second picture.
    if (drawn.response.dragged && interact && !r.contains(*interact) && icon) {
        paint_drag_image(gui, *icon, r, *interact);
    }
    if (hovered_by_drag) {
        painter.rect_stroke(r.shrink(border_width), border_width, slot_accept_colour);
    }
    return drawn;
}

engine::Response DragAndDropSlot::add(engine::GuiContext& gui) {
    // The drag is still this cell's after the button is let go, while `released` holds its id and
    // waits to be resolved.
    const bool own_drag = drag.dragged_item == dnd_id || drag.released == dnd_id;
    const bool cancel = own_drag && !holds_picked_up(item, drag.picked_up);
    // Both ids are cleared, so neither a target slot nor the later handling of a release can act
    // on the old id.
    if (cancel) {
        drag.dragged_item.reset();
        drag.released.reset();
    }
    // Evaluated after the cancel, which makes it false for a drag just given up. `accepts` may be
    // empty, and calling an empty `std::function` throws, so it is tested first.
    const bool accepts_dragged = drag.dragged_item && accepts && accepts(*drag.dragged_item);
    Drawn drawn = draw(gui, accepts_dragged);
    if (cancel) {
        // The button is still held: let go of the cell so that the drag does not start again.
        if (drawn.response.pointer_down_on) {
            ImGui::ClearActiveID();
        }
    } else if (drawn.response.dragged) {
        // Recorded only when the drag begins. Written in every dragged frame, it would follow the
        // cell's changes and the check above could never find a difference.
        if (drag.dragged_item != dnd_id) {
            drag.picked_up = item;
        }
        drag.dragged_item = dnd_id;
    } else if (drawn.dropped) {
        // Takes the id and ends the drag in one step, so a slot drawn later in the same frame
        // finds nothing left to accept.
        dropped_item = std::exchange(drag.dragged_item, std::nullopt);
        drawn.response.mark_changed();
    }
    return drawn.response;
}

} // namespace vosk_client
