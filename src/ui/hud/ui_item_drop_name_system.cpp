/*
 * Labels the drops on the ground in two passes. The first pass projects each drop to the screen,
 * picks its text and colour, lays the text out and collects the result in the persistent state.
 * The labels are then sorted by depth, and the second pass paints them with their boxes into one
 * area that covers the screen. Text and position come from two free functions that touch no GUI
 * state, and the set of warned items is what carries over from frame to frame.
 */
#include "src/ui/hud/ui_item_drop_name_system.hpp"

#include <algorithm>

#include <fmt/format.h>
#include <imgui.h>

#include "engine/gui/gui_area.hpp"
#include "engine/gui/painter.hpp"
#include "engine/render/camera_math.hpp"
#include "vosk-core/src/log.hpp"

namespace vosk_client {

namespace {

constexpr engine::Color32 yellow{255, 255, 0, 255};
constexpr engine::Color32 cyan{0, 255, 255, 255};
constexpr engine::Color32 pink{255, 128, 255, 255};
// The least room the label list has before a frame's drops are collected.
constexpr std::size_t reserve_step = 32;
constexpr float box_margin = 2.0f;

// Equipment that shows its grade by colour; other items stay yellow.
bool coloured_by_grade(vosk_data::ItemType type) {
    using enum vosk_data::ItemType;
    return type == Head || type == Body || type == Hands || type == Feet || type == Weapon || type == SubWeapon;
}

// Grades 1 to 20 are cyan and 21 is pink; 0 and values above 21 fall back to yellow.
engine::Color32 grade_color(std::uint32_t value) {
    if (value >= 1 && value <= 20) {
        return cyan;
    }
    return value == 21 ? pink : yellow;
}

// Turns a style colour's float channels into bytes. The clamp keeps the cast in range and the
// added half rounds: 0.5 gives 127.5 + 0.5 = 128.
engine::Color32 style_color(ImGuiCol which) {
    const ImVec4 c = ImGui::GetStyle().Colors[which];
    const auto channel = [](float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    return engine::Color32{channel(c.x), channel(c.y), channel(c.z), channel(c.w)};
}

void warn_unknown(UiStateItemDropName& state, const vosk_data::ItemReference& item) {
    // `insert` reports true only the first time, so a drop that lies there for many frames is
    // logged once.
    if (state.warned.insert(item).second) {
        vosk_core::logger("vosk_offline_client::ui::ui_item_drop_name_system")
            .warn("A dropped item is not in the item database: type {}, number {}", static_cast<int>(item.item_type),
                  item.item_number);
    }
}

} // namespace

// Returns nothing only for an item, never for money. The system relies on this when it reads the
// item out of an unlabelled drop for the warning.
std::optional<ItemDropLabel> item_drop_label(const vosk_game_common::DroppedItem& drop,
                                             const vosk_data::ItemDatabase& items) {
    if (const auto* money = std::get_if<vosk_game_common::Money>(&drop.value)) {
        return ItemDropLabel{fmt::format("{} Dada", money->value), yellow};
    }
    const auto& item = std::get<vosk_game_common::Item>(drop.value);
    const vosk_data::BaseItemData* base = items.get_base_item(item.item_reference());
    if (base == nullptr) {
        return std::nullopt;
    }
    // Stacks are settled before the grade is looked at, so they stay yellow. A stack of 12 reads
    // as its name followed by [12].
    if (const auto* stack = std::get_if<vosk_game_common::StackableItem>(&item.value)) {
        return ItemDropLabel{fmt::format("{} [{}]", base->name, stack->quantity), yellow};
    }
    const engine::Color32 color =
        coloured_by_grade(item.item_reference().item_type) ? grade_color(base->rare_type) : yellow;
    return ItemDropLabel{std::string(base->name), color};
}

// Maps device coordinates from -1 to 1 onto the screen and flips y, which grows upwards there and
// downwards here. A drop at (0, 0) with a text 100 wide on an 800 by 600 screen gives (400 - 50,
// 300) = (350, 300).
engine::Vec2 item_drop_name_position(engine::Vec3 ndc, float text_width, engine::Vec2 screen) {
    return engine::Vec2{(ndc.x + 1.0f) * 0.5f * screen.x - text_width * 0.5f,
                        screen.y - (ndc.y + 1.0f) * 0.5f * screen.y};
}

void ui_item_drop_name_system(engine::Write<engine::GuiContext> gui, engine::Persistent<UiStateItemDropName> state,
                              engine::MaybeRead<GameData> game_data, ItemDropCameraQuery cameras, ItemDropQuery drops) {
    if (!gui->in_frame()) {
        return;
    }
    auto camera = cameras.single();
    const vosk_data::ItemDatabase* items = game_data ? game_data->item_database.get() : nullptr;
    if (!camera || items == nullptr) {
        return;
    }
    const auto& [camera_transform, projection] = *camera;
    const engine::Vec2 screen = gui->screen_size();
    std::vector<ItemDropName>& names = state->names;
    names.clear();
    // The list is empty here, so this allocates only while its capacity is below 32; later frames
    // reuse the storage.
    if (names.capacity() - names.size() < reserve_step) {
        names.reserve(names.size() + reserve_step);
    }
    gui->activate();
    const float font_size = ImGui::GetFontSize();
    drops.for_each([&](const ItemDrop& drop, const engine::GlobalTransform& transform) {
        if (!drop.item) {
            return;
        }
        const auto ndc = engine::world_to_ndc(camera_transform, projection, transform.translation());
        // Skips drops that have no projection or lie outside the depth range, before the costlier
        // text layout.
        if (!ndc || ndc->z < 0.0f || ndc->z > 1.0f) {
            return;
        }
        const auto label = item_drop_label(*drop.item, *items);
        if (!label) {
            warn_unknown(*state, std::get<vosk_game_common::Item>(drop.item->value).item_reference());
            return;
        }
        engine::LayoutJob job;
        job.append(label->text, engine::TextFormat{engine::FontFamily::proportional(), font_size, label->color, false});
        // The text is laid out first because centring needs its width.
        engine::Galley galley = engine::layout_text(*gui, std::move(job));
        const engine::Vec2 at = item_drop_name_position(*ndc, galley.size.x, screen);
        names.push_back(ItemDropName{std::move(galley), at, ndc->z, label->color});
    });
    // Depth is 1 at the near plane, so ascending order puts far labels first and near ones on top:
    // 0.2 is painted before 0.7. The stable sort keeps the query's order for equal depths, so such
    // labels don't change places through sorting.
    std::stable_sort(names.begin(), names.end(),
                     [](const ItemDropName& a, const ItemDropName& b) { return a.depth < b.depth; });

    engine::AreaOptions options;
    options.id = "item_drop_tooltips";
    options.layer = engine::GuiLayer::Background;
    options.fixed_pos = engine::Vec2{0.0f};
    options.fixed_size = screen;
    // The area spans the whole screen and must not take the pointer from what lies beneath it.
    options.interactable = false;
    (void)engine::begin_area(*gui, options);
    engine::Painter painter(*gui);
    const engine::Color32 fill = style_color(ImGuiCol_WindowBg);
    const engine::Color32 stroke = style_color(ImGuiCol_Border);
    for (const ItemDropName& name : names) {
        // The margin is added on all four sides: a text of 80 by 14 at (100, 50) gets a box from
        // (98, 48) to (182, 66).
        const engine::Rect box{name.screen_position - box_margin,
                               name.screen_position + name.text_layout.size + box_margin};
        painter.rect_filled(box, fill);
        painter.rect_stroke(box, 1.0f, stroke);
        engine::paint_galley(*gui, name.text_layout, name.screen_position);
    }
    // Closes the area opened above; a return added between the two would leave it open.
    engine::end_area(*gui);
    names.clear();
}

} // namespace vosk_client

ENGINE_INSTANTIATE_SYSTEM(vosk_client::ui_item_drop_name_system)
