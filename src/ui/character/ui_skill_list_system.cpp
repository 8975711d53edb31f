/*
 * Draws the skill window for one frame and reports what the player asked for in it. The system
 * binds the dialog's widgets to the kept tab and scroll state, and draw_rows then fills the
 * visible rows with name, costs, plus button and a skill slot. Clicks are gathered while drawing
 * and handled afterwards: a plus button becomes a sound and a server message, and the window flags
 * are stored if they changed. A double click on a slot is sent as a player command from within the
 * row. The learned skills themselves are only read here.
 */
#include "src/ui/character/ui_skill_list_system.hpp"

#include <algorithm>
#include <string>
#include <string_view>

#include <fmt/format.h>
#include <imgui.h>

#include "engine/gui/gui_area.hpp"
#include "engine/gui/painter.hpp"
#include "engine/gui/response.hpp"
#include "src/resources/send_server_message.hpp"
#include "src/ui/shell/drag_and_drop_slot.hpp"
#include "src/ui/tooltips/item_tooltip.hpp"
#include "src/ui/widgets/dialog.hpp"
#include "src/ui/widgets/draw_text.hpp"
#include "src/ui/widgets/widget_area.hpp"
#include "vosk-core/src/numeric.hpp"

namespace vosk_client {

namespace {

using vosk_data::SkillData;
using vosk_data::SkillId;
using vosk_game_common::SkillSlot;

constexpr engine::Vec2 plus_button_size{17.0f, 17.0f};
constexpr engine::Vec2 slot_size{40.0f, 40.0f};
constexpr engine::Color32 payable{0, 255, 0, 255};
constexpr engine::Color32 unpayable{255, 0, 0, 255};
constexpr std::int32_t page_rows = 30; // the slots of a page, the range the lists scroll over

// Passed to the skill slots as their test for dropped items, it refuses every id, so nothing can
// be dropped into the list.
bool accepts_nothing(const DragAndDropId&) {
    return false;
}

// Missing data counts as met: with no class requirement, no job class database or an unknown
// class, the job does not hold the skill back. Only a known class whose job list lacks the
// player's job fails.
bool meets_job(const SkillData& next, const SkillListPlayer& player, const GameData& game_data) {
    if (!next.required_job_class || !game_data.job_class_database) {
        return true;
    }
    const vosk_data::JobClassData* job_class = game_data.job_class_database->get_job_class(*next.required_job_class);
    if (job_class == nullptr) {
        return true;
    }
    return std::ranges::any_of(job_class->jobs,
                               [&](vosk_data::JobId job) { return job.get() == player.character_info.job; });
}

// Unlike the job test, this one fails when data is missing: a required record that cannot be found
// makes the skill unlearnable.
bool meets_required_skills(const SkillData& next, const SkillListPlayer& player, const vosk_data::SkillDatabase& db) {
    for (const auto& [required, level] : next.required_skills) {
        // Each level is its own record: level l of a skill is l - 1 records after its first.
        const auto id = SkillId::make(std::int64_t{required.get()} + std::max(level, 1) - 1);
        const SkillData* record = id ? db.get_skill(*id) : nullptr;
        if (record == nullptr) {
            return false;
        }
        // The player's level is looked up by the skill line, the base skill shared by its levels.
        // A record without a base stands for itself, so the required id is used.
        const SkillId line = record->base_skill_id ? *record->base_skill_id : required;
        const auto learned = player.skill_list.find_skill_level(db, line);
        // A higher level than required also counts: level 5 learned meets a requirement of 3,
        // while a line the player has not learned fails.
        if (!learned || std::int64_t{std::get<2>(*learned)} < level) {
            return false;
        }
    }
    return true;
}

// Without a tooltip row there are no values to compare, so only a skill that requires no abilities
// passes.
bool meets_required_abilities(const SkillData& next, const PlayerTooltipRow* tooltip_player) {
    if (tooltip_player == nullptr) {
        return next.required_abilities.empty();
    }
    return std::ranges::all_of(next.required_abilities,
                               [&](const auto& r) { return meets_ability(tooltip_player, r.first, r.second); });
}

// The order of the tests sets which state wins: a disabled button ignores the pointer, and a
// pressed one shows as down even while it is also hovered.
const char* plus_sprite_name(bool learnable, const engine::Response& response) {
    if (!learnable) {
        return "UI09_BTN_PLUS_DISABLE";
    }
    if (response.pointer_down_on) {
        return "UI09_BTN_PLUS_DOWN";
    }
    return response.hovered ? "UI09_BTN_PLUS_OVER" : "UI09_BTN_PLUS_NORMAL";
}

// The plus button of a row; true when it asks for the next level this frame.
bool plus_button(engine::GuiContext& gui, engine::Vec2 top_left, std::size_t row, const SkillData& next, bool learnable,
                 const GameData& game_data, const PlayerTooltipRow* tooltip_player, const UiResources& ui) {
    const engine::Rect rect = engine::Rect::from_min_size(top_left, plus_button_size);
    // A level that cannot be learned still senses hovering, so its tooltip can be shown to explain
    // the requirements, but it does not sense clicks. The id is made from the slot's index, which
    // keeps the buttons of different rows apart.
    const engine::Response response = engine::reserve(gui, widget_gui_id("skill_plus", static_cast<std::int32_t>(row)),
                                                      rect, learnable ? engine::Sense::Click : engine::Sense::Hover);
    // If the sprite for the current state is not found, the normal one is tried, so a missing
    // hover or pressed image does not make the button vanish.
    std::optional<UiSprite> sprite = ui.get_sprite(0, plus_sprite_name(learnable, response));
    if (!sprite) {
        sprite = ui.get_sprite(0, "UI09_BTN_PLUS_NORMAL");
    }
    paint_sprite(gui, sprite, rect.min);
    show_skill_tooltip(gui, response, SkillTooltipType::NextLevel, game_data, tooltip_player, next.id);
    return learnable && response.clicked;
}

void cost_labels(engine::GuiContext& gui, engine::Vec2 top_left, std::size_t row, const SkillData& skill,
                 const GameData& game_data, const PlayerTooltipRow* tooltip_player) {
    (void)child_area(
        gui, widget_gui_id("skill_costs", static_cast<std::int32_t>(row)),
        engine::Rect::from_min_size(top_left, engine::Vec2{100.0f, 18.0f}), [&] {
            bool first = true;
            for (const auto& [type, cost] : skill.use_abilities) {
                // ImGui puts each item on a new line by default; SameLine before every cost but
                // the first keeps them in one row.
                if (!first) {
                    ImGui::SameLine();
                }
                first = false;
                const std::int32_t shown = skill_list_cost(type, cost, tooltip_player);
                // The colour is judged on the cost as shown, after any mana saving, so a cost the
                // player can pay only thanks to the saving is still drawn in the payable colour.
                const engine::Color32 c = meets_ability(tooltip_player, type, shown) ? payable : unpayable;
                const std::string text = fmt::format("{} {}", tooltip_ability_name(game_data, type), shown);
                // ImGui takes colours as floats from 0 to 1, hence the division by 255. The text
                // goes through "%s" so that a percent sign in an ability name is not read as a
                // format.
                ImGui::TextColored(ImVec4(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f), "%s", text.c_str());
            }
        });
}

// Bundles what the rows need for one frame. It holds references and pointers to the system's
// parameters and locals, so it must not be kept beyond the call that made it.
struct RowContext {
    const SkillListPlayer& player;
    const PlayerTooltipRow* tooltip_player;
    const GameData& game_data;
    const UiResources& ui;
    UiStateDragAndDrop& drag;
    engine::EventOut<PlayerCommandEvent>& player_commands;
};

// The rows of the page; returns the slot whose next level was asked for (the last one clicked).
std::optional<SkillSlot> draw_rows(engine::GuiContext& gui, const RowContext& c, std::size_t page_type,
                                   std::int32_t first_row, std::int32_t row_count) {
    std::optional<SkillSlot> level_up;
    const engine::Vec2 origin = engine::area_origin(gui);
    const vosk_data::SkillDatabase* db = c.game_data.skill_database.get();
    // Rows past the page's last slot show nothing: a layout's huge row count costs no more than the page.
    const std::int64_t rows = std::min<std::int64_t>(row_count, page_rows - std::max<std::int64_t>(0, first_row));
    for (std::int32_t i = 0; i < rows; ++i) {
        const auto slot_index = static_cast<std::size_t>(std::max<std::int64_t>(0, std::int64_t{first_row} + i));
        const float y = skill_list_first_row + skill_list_row_step * static_cast<float>(i);
        const SkillSlot slot{page_type, slot_index};
        const std::optional<SkillId> id = c.player.skill_list.get_skill(slot);
        // An empty slot, an unknown skill or a missing database all give null here. The row then
        // has no texts and no plus button, but its slot is still drawn below.
        const SkillData* skill = id && db != nullptr ? db->get_skill(*id) : nullptr;
        if (skill != nullptr) {
            const std::string name =
                skill->level != 0 ? fmt::format("{} (Lv: {})", skill->name, skill->level) : std::string(skill->name);
            (void)DrawText::add_label_at(gui, engine::Vec2{62.0f, y + 5.0f}, name);
            if (!skill->use_abilities.empty()) {
                // Areas and buttons take positions with the content's origin added, whereas
                // add_label_at above takes them without it. Mixing the two would shift a row's
                // parts against each other.
                cost_labels(gui, origin + engine::Vec2{62.0f, y + 25.0f}, slot_index, *skill, c.game_data,
                            c.tooltip_player);
            }
            // At the last level there is no next record, so no button is drawn at all; a next
            // level that cannot be learned yet gets a disabled button instead.
            if (const auto next = find_next_skill_level(*skill, c.player, c.tooltip_player, c.game_data)) {
                if (plus_button(gui, origin + engine::Vec2{173.0f, y + 13.0f}, slot_index, *next->first, next->second,
                                c.game_data, c.tooltip_player, c.ui)) {
                    level_up = slot;
                }
            }
        }
        // The slot is drawn for every row, filled or not, so empty places stay visible in the
        // list.
        ui_add_skill_list_slot(gui, origin.x + 16.0f, origin.y + y + 3.0f, page_type, slot_index, c.player,
                               c.tooltip_player, c.game_data, c.ui, c.drag, c.player_commands);
    }
    return level_up;
}

} // namespace

DialogWindow UiStateSkillList::skill_list_window() {
    DialogWindow window;
    window.title = "Skills";
    window.dialog = DialogInstance("DLGSKILL.XML");
    return window;
}

// Maps the dialog's tab id to the skill page and the id of its scroll bar. The scroll ids must
// agree with the system's bindings, which use 26 + page * 10: 26, 36 and 46. Any other tab shows
// page 0 from its first row, without scrolling.
SkillListPage skill_list_page(std::int32_t current_tab) noexcept {
    switch (current_tab) {
    case 21:
        return {0, 26};
    case 31:
        return {1, 36};
    case 41:
        return {2, 46};
    default:
        return {0, std::nullopt};
    }
}

// Gives the record of the next level and whether the player can learn it now. No value means there
// is no next level, while false in the pair means it exists but a requirement is not met.
std::optional<std::pair<const SkillData*, bool>> find_next_skill_level(const SkillData& skill,
                                                                       const SkillListPlayer& player,
                                                                       const PlayerTooltipRow* tooltip_player,
                                                                       const GameData& game_data) {
    const vosk_data::SkillDatabase* db = game_data.skill_database.get();
    const auto next_id = SkillId::make(std::int64_t{skill.id.get()} + 1);
    const SkillData* next = next_id && db != nullptr ? db->get_skill(*next_id) : nullptr;
    // The following id may belong to another skill, so it must share the base skill and be exactly
    // one level higher. After record 102 with base 100 and level 3, record 103 counts only with
    // base 100 and level 4. A skill without a base has no next level here.
    if (next == nullptr || !skill.base_skill_id || next->base_skill_id != skill.base_skill_id ||
        std::int64_t{next->level} != std::int64_t{skill.level} + 1) {
        return std::nullopt;
    }
    // `db` can be dereferenced because `next` was found in it, so it is not null at this point.
    // The points are compared first, and the other tests run only if they suffice.
    const bool learnable = player.skill_points.points >= next->learn_point_cost &&
                           meets_job(*next, player, game_data) && meets_required_skills(*next, player, *db) &&
                           meets_required_abilities(*next, tooltip_player);
    return std::pair{next, learnable};
}

std::int32_t skill_list_cost(vosk_data::AbilityType type, std::int32_t cost, const PlayerTooltipRow* tooltip_player) {
    if (type != vosk_data::AbilityType::Mana || tooltip_player == nullptr) {
        return cost;
    }
    // Only mana is reduced, by the player's saving in percent: a cost of 40 with a saving of 25
    // gives 40 * 0.75 = 30. The subtraction is done in 64 bits so that an extreme saving cannot
    // overflow, and the final cast keeps the result within 32 bits.
    const float share = static_cast<float>(std::int64_t{100} - tooltip_player->ability_values.save_mana) / 100.0f;
    return vosk_core::saturating_cast<std::int32_t>(static_cast<float>(cost) * share);
}

// Shared by the plus buttons and the skill slots. The tooltip is built only while the item is
// hovered, and it is drawn 16 units right of and below the pointer, or of the item's lower right
// corner when the pointer's position is not known.
void show_skill_tooltip(engine::GuiContext& gui, const engine::Response& response, SkillTooltipType type,
                        const GameData& game_data, const PlayerTooltipRow* tooltip_player, SkillId skill_id) {
    if (!response.hovered) {
        return;
    }
    TooltipUi tooltip;
    ui_add_skill_tooltip(tooltip, type, game_data, tooltip_player, skill_id);
    draw_tooltip(gui, "__tooltip", gui.pointer_position().value_or(response.rect.max) + engine::Vec2{16.0f, 16.0f},
                 tooltip);
}

void ui_add_skill_list_slot(engine::GuiContext& gui, float x, float y, std::size_t page_type, std::size_t slot_index,
                            const SkillListPlayer& player, const PlayerTooltipRow* tooltip_player,
                            const GameData& game_data, const UiResources& ui, UiStateDragAndDrop& drag,
                            engine::EventOut<PlayerCommandEvent>& player_commands) {
    const SkillSlot skill_slot{page_type, slot_index};
    const std::optional<SkillId> skill = player.skill_list.get_skill(skill_slot);
    std::optional<DragAndDropId> dropped; // nothing is ever accepted here
    // Declared outside the area because the slot is drawn inside the callback, while its clicks
    // and tooltip are handled after it. If the slot is not drawn, the response keeps its default.
    engine::Response response;
    (void)child_area(gui, widget_gui_id("skill_slot", static_cast<std::int32_t>(slot_index)),
                     engine::Rect::from_min_size(engine::Vec2{x, y}, slot_size), [&] {
                         DragAndDropSlot cell = DragAndDropSlot::with_skill(
                             DragAndDropId{DragAndDropId::Skill{skill_slot}}, skill, &player.cooldowns, game_data, ui,
                             accepts_nothing, drag, dropped, slot_size);
                         response = cell.add(gui);
                     });
    if (response.double_clicked) {
        // The command names the slot rather than the skill, so whoever handles it looks up what
        // the slot holds.
        player_commands.send(PlayerCommandEvent{PlayerCommandEvent::UseSkill{skill_slot}});
    }
    if (skill) {
        // Holding the right mouse button while hovering extends the tooltip with the next level.
        const SkillTooltipType type = gui.pointer_down(engine::MouseButton::Right)
                                          ? SkillTooltipType::DetailedWithNextLevel
                                          : SkillTooltipType::Detailed;
        show_skill_tooltip(gui, response, type, game_data, tooltip_player, *skill);
    }
}

void ui_skill_list_system(engine::Write<engine::GuiContext> gui, engine::Persistent<UiStateSkillList> state,
                          engine::Write<UiStateDragAndDrop> drag, engine::Write<UiStateWindows> windows,
                          engine::EventOut<UiSoundEvent> sounds, engine::EventOut<PlayerCommandEvent> player_commands,
                          SkillListPlayerQuery players, PlayerTooltipQuery tooltip_players,
                          engine::MaybeRead<GameConnection> game_connection, engine::MaybeRead<GameData> game_data,
                          engine::MaybeRead<UiResources> ui, engine::Read<engine::Assets<Dialog>> dialogs) {
    // `ui` is tested before it is dereferenced, and a dialog that cannot be had gives null, so the
    // window is skipped for this frame. The dialog is needed before `show` because its list sets
    // the row count.
    const Dialog* dialog = ui ? state->window.dialog.get_mut(*dialogs, *ui) : nullptr;
    if (dialog == nullptr || !game_data || !gui->in_frame()) {
        return;
    }
    const auto found = players.single();
    if (!found) {
        return;
    }
    const auto& [info, skill_list, skill_points, cooldowns] = *found;
    const SkillListPlayer player{info, skill_list, skill_points, cooldowns};
    const std::optional<PlayerTooltipRow> tooltip_row = player_tooltip_row(tooltip_players);
    // Points into `tooltip_row`, which lives until the end of the system. Null means no such
    // player row was found, and the cost and requirement checks accept that.
    const PlayerTooltipRow* tooltip_player = tooltip_row ? &*tooltip_row : nullptr;

    const Widget* list = dialog->get_widget(26);
    const ZListbox* rows = list != nullptr ? list->as<ZListbox>() : nullptr;
    // The extent of list 26 serves as the visible row count for all pages. If the widget is
    // missing or is not a list box, one row is shown.
    const std::int32_t row_count = rows != nullptr ? rows->extent : 1;

    // Read without marking the flags changed; only a click writes them.
    UiStateWindows flags = windows.get();
    // Both stay empty unless `show` stores a response, and the checks after drawing read them.
    // They must outlive that call, since the bindings hold their addresses.
    std::optional<engine::Response> close;
    std::optional<engine::Response> skill_tree;
    DataBindings bindings;
    bindings.sound = sounds;
    // The skill tree button is hidden while the job is 0.
    bindings.visible.emplace_back(12, info.job != 0);
    bindings.label.emplace_back(12, "Skill Tree");
    bindings.tab.emplace_back(20, &state->current_tab);
    for (std::size_t page = 0; page < state->scroll_index.size(); ++page) {
        // Each page scrolls on its own index, so switching tabs does not move the other lists. The
        // range covers the 30 slots of a page, with `row_count` of them in view.
        bindings.scroll.emplace_back(26 + static_cast<std::int32_t>(page) * 10,
                                     ScrollBinding{&state->scroll_index[page], 0, page_rows, row_count});
    }
    bindings.response.emplace_back(10, &close);
    bindings.response.emplace_back(12, &skill_tree);

    std::optional<SkillSlot> level_up;
    const RowContext context{player, tooltip_player, *game_data, *ui, *drag, player_commands};
    (void)state->window.show(*gui, *dialogs, *ui, &flags.skill_list_open, bindings,
                             [&](engine::GuiContext& g, DataBindings&) {
                                 const SkillListPage page = skill_list_page(state->current_tab);
                                 // A page without a scroll bar starts at its first slot; otherwise
                                 // the index the bar is bound to gives the first row.
                                 const std::int32_t first = page.scroll_id ? state->scroll_index[page.page_type] : 0;
                                 level_up = draw_rows(g, context, page.page_type, first, row_count);
                                 (void)DrawText::add_label_at(g, engine::Vec2{40.0f, dialog->height - 25.0f},
                                                              fmt::format("{}", skill_points.points));
                             });

    // Sent after drawing and at most once a frame, as draw_rows returns a single slot. The list is
    // not changed here, so the new level shows only once the player's skill list holds it.
    if (level_up) {
        sounds.send(UiSoundEvent{skill_level_up_sound});
        send_server_message(game_connection,
                            vosk_game_common::ClientMessage{vosk_game_common::client_message::LevelUpSkill{*level_up}});
    }
    // The tree button toggles the tree window and leaves this one open. Both clicks edit the same
    // copy of the flags that `show` was given, so one comparison and one write below cover them
    // all.
    if (engine::clicked(skill_tree)) {
        flags.skill_tree_open = !flags.skill_tree_open;
    }
    if (engine::clicked(close)) {
        flags.skill_list_open = false;
    }
    if (flags != windows.get()) {
        *windows = flags;
    }
}

} // namespace vosk_client

ENGINE_INSTANTIATE_SYSTEM(vosk_client::ui_skill_list_system)
