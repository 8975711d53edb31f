/*
 * Draws the skill tree of the player's job class and lets a click choose which branch is unfolded.
 * The system copies the class's shared dialog into its own state, then draws every node through
 * one slot function that works out the skill record and lock state from the learned level. A click
 * on a top-level node travels back as an index and is applied to the copy once the window has been
 * drawn, so the new order shows from the next frame.
 */
#include "src/ui/character/ui_skill_tree_system.hpp"

#include <algorithm>
#include <array>
#include <utility>

#include "engine/gui/gui_area.hpp"
#include "engine/gui/response.hpp"
#include "src/ui/character/ui_skill_list_system.hpp"
#include "src/ui/shell/drag_and_drop_slot.hpp"
#include "src/ui/widgets/draw_widget.hpp"
#include "src/ui/widgets/widget_area.hpp"

namespace vosk_client {

namespace {

using vosk_data::SkillId;

constexpr engine::Vec2 node_size{40.0f, 40.0f};
constexpr float node_inset = 3.0f;

// The order matters: entry c belongs to jobs whose hundreds digit is c + 1. Both the job lookup
// and the loop that shows one background rely on it.
constexpr std::array<SkillTreeOfJob, 4> trees = {{
    {"SKILLTREE_SOLDIER.XML", 21},
    {"SKILLTREE_MUSE.XML", 22},
    {"SKILLTREE_HOWKER.XML", 23},
    {"SKILLTREE_DEALER.XML", 24},
}};

const Dialog* job_dialog(const UiResources& ui, const engine::Assets<Dialog>& dialogs, std::string_view name) {
    const auto found = ui.dialog_files.find(name);
    return found != ui.dialog_files.end() ? dialogs.get(found->second) : nullptr;
}

// Holds references and a pointer into the system's locals and resources, so it must not outlive
// the frame it was built in.
struct NodeContext {
    const vosk_game_common::SkillList& skill_list;
    const PlayerTooltipRow* tooltip_player;
    const GameData& game_data;
    const UiResources& ui;
};

engine::Response add_node(engine::GuiContext& gui, const Skill& node, const NodeContext& c) {
    return ui_add_skill_tree_slot(gui, node.offset_x + node_inset, node.offset_y + node_inset, node, c.skill_list,
                                  c.tooltip_player, c.game_data, c.ui);
}

// Walks the nested nodes depth first. Offsets are not added up on the way down: each node is
// placed from the same area origin, whatever its depth. Responses are dropped because only
// top-level nodes can be selected.
void draw_skill_slots(engine::GuiContext& gui, const NodeContext& c, const WidgetList& widgets) {
    for (const Widget& widget : widgets) {
        if (const Skill* node = widget.as<Skill>()) {
            (void)add_node(gui, *node, c);
            draw_skill_slots(gui, c, node->widgets);
        }
    }
}

// The nodes of the tree; returns the top-level node clicked this frame (the last one).
std::optional<std::size_t> draw_tree(engine::GuiContext& gui, DataBindings& bindings, const Dialog& tree,
                                     const NodeContext& c) {
    const WidgetList& widgets = tree.widgets;
    const Skill* selected = widgets.empty() ? nullptr : widgets[0].as<Skill>();
    if (selected != nullptr) {
        (void)add_node(gui, *selected, c);
    }
    std::optional<std::size_t> clicked;
    // Starts at 1, so the selected node is never reported as clicked. These nodes get their own
    // cell only; their sub-trees are not visited.
    for (std::size_t i = 1; i < widgets.size(); ++i) {
        if (const Skill* node = widgets[i].as<Skill>()) {
            if (add_node(gui, *node, c).clicked) {
                clicked = i;
            }
        }
    }
    if (selected != nullptr) {
        widgets[0].draw_widget(gui, bindings);
        draw_skill_slots(gui, c, selected->widgets);
    }
    return clicked;
}

} // namespace

DialogWindow UiStateSkillTree::skill_tree_window() {
    DialogWindow window;
    window.title = "Skill Tree";
    window.dialog = DialogInstance("DLGSKILLTREE.XML");
    return window;
}

std::optional<SkillTreeOfJob> skill_tree_of_job(std::uint16_t job) noexcept {
    // Job 215 gives 2 - 1 = 1, the second tree. Job 50 gives 0 - 1, which becomes 65535 and fails
    // the same upper check that turns away job 500 (5 - 1 = 4).
    const auto c = static_cast<std::uint16_t>(job / 100 - 1); // wraps below 100
    if (c > 3) {
        return std::nullopt;
    }
    return trees[c];
}

std::optional<SkillTreeNode> skill_tree_node(const Skill& node, const vosk_game_common::SkillList& skill_list,
                                             const GameData& game_data) {
    const auto base = static_cast<std::uint16_t>(node.index);
    if (base == 0) {
        return std::nullopt;
    }
    // Without a skill database this stays empty, and the node counts as not learned.
    std::optional<vosk_game_common::SkillLevel> learned;
    if (game_data.skill_database) {
        learned = skill_list.find_skill_level(*game_data.skill_database, SkillId(base));
    }
    const std::uint32_t level = learned ? std::get<2>(*learned) : 0;
    SkillTreeNode shown;
    std::uint32_t shown_level = node.level;
    // Testing `learned` as well as the level keeps a node of level 0 locked for a skill the player
    // does not have. A limit of 0 means no cap.
    if (learned && level >= node.level) {
        shown_level = node.limit_level != 0 ? std::min(level, node.limit_level) : level;
        shown.locked = false;
    }
    // Levels of a skill are taken to have consecutive ids from the base. With base 201, node level
    // 3 and limit 5, a learned level 7 shows 201 + 5 - 1 = 205 unlocked, while a learned level 2
    // shows 203 locked. The lower bound of 1 keeps level 0 on the base id instead of the one
    // before it.
    const auto id = static_cast<std::uint16_t>(base + std::max<std::uint32_t>(shown_level, 1) - 1);
    shown.skill_id = SkillId::make(id);
    return shown;
}

void select_skill_tree_node(Dialog& tree, std::size_t i) {
    WidgetList& widgets = tree.widgets;
    if (i == 0 || i >= widgets.size() || widgets[0].as<Skill>() == nullptr || widgets[i].as<Skill>() == nullptr) {
        return;
    }
    // Whole nodes change places, sub-trees included, so the offsets must then be exchanged back.
    // With A at (10, 10) and B at (60, 10), B ends up first at (10, 10) and A at (60, 10). The
    // references below are taken after this swap and so name the new occupants.
    std::swap(widgets[0], widgets[i]);
    Skill& now_first = *widgets[0].as<Skill>();
    Skill& now_at_i = *widgets[i].as<Skill>();
    std::swap(now_first.offset_x, now_at_i.offset_x);
    std::swap(now_first.offset_y, now_at_i.offset_y);
}

engine::Response ui_add_skill_tree_slot(engine::GuiContext& gui, float x, float y, const Skill& node,
                                        const vosk_game_common::SkillList& skill_list,
                                        const PlayerTooltipRow* tooltip_player, const GameData& game_data,
                                        const UiResources& ui) {
    const engine::Rect rect = engine::Rect::from_min_size(engine::area_origin(gui) + engine::Vec2{x, y}, node_size);
    const std::optional<SkillTreeNode> shown = skill_tree_node(node, skill_list, game_data);
    const auto gui_id = widget_gui_id("skill_node", static_cast<std::int32_t>(node.index + node.level));
    // A node without a base skill still takes up its rectangle, but it senses hovering only and so
    // cannot be selected.
    if (!shown) {
        return engine::reserve(gui, gui_id, rect, engine::Sense::Hover);
    }
    // Null when the id, the database or the record is absent; the cell is then built without a
    // skill and gets no tooltip.
    const vosk_data::SkillData* record =
        shown->skill_id && game_data.skill_database ? game_data.skill_database->get_skill(*shown->skill_id) : nullptr;
    UiStateDragAndDrop drag; // private to the node: nothing is dragged to or from it
    std::optional<DragAndDropId> dropped;
    engine::Response response;
    (void)child_area(gui, gui_id, rect, [&] {
        DragAndDropSlot cell = DragAndDropSlot::with_skill(
            DragAndDropId{DragAndDropId::NotDraggable{}}, record != nullptr ? shown->skill_id : std::nullopt, nullptr,
            game_data, ui, [](const DragAndDropId&) { return false; }, drag, dropped, node_size);
        if (shown->locked) {
            cell.cooldown_percent = 1.0f;
        }
        response = cell.add(gui);
    });
    if (record != nullptr) {
        show_skill_tooltip(gui, response, SkillTooltipType::DetailedWithNextLevel, game_data, tooltip_player,
                           record->id);
    }
    return response;
}

void ui_skill_tree_system(engine::Write<engine::GuiContext> gui, engine::Persistent<UiStateSkillTree> state,
                          engine::Write<UiStateWindows> windows, engine::EventOut<UiSoundEvent> sounds,
                          SkillTreePlayerQuery players, PlayerTooltipQuery tooltip_players,
                          engine::MaybeRead<GameData> game_data, engine::MaybeRead<UiResources> ui,
                          engine::Read<engine::Assets<Dialog>> dialogs) {
    const Dialog* frame = ui ? state->window.dialog.get_mut(*dialogs, *ui) : nullptr;
    if (frame == nullptr || !game_data || !gui->in_frame()) {
        return;
    }
    const auto found = players.single();
    if (!found) {
        return;
    }
    const auto& [info, skill_list, skill_points] = *found;
    // The copy is kept between frames because it holds the player's selection; a change of job
    // replaces it and so resets the selection. If the shared dialog cannot be found, the state
    // stays untouched and the lookup is tried again next frame.
    if (!state->dialog || state->job != info.job) {
        const std::optional<SkillTreeOfJob> tree = skill_tree_of_job(info.job);
        const Dialog* shared = tree ? job_dialog(*ui, *dialogs, tree->dialog_file) : nullptr;
        if (shared == nullptr) {
            return;
        }
        // A copy, so that reordering nodes does not alter the shared asset.
        state->dialog = *shared;
        state->job = info.job;
    }
    const std::optional<PlayerTooltipRow> tooltip_row = player_tooltip_row(tooltip_players);
    const NodeContext context{skill_list, tooltip_row ? &*tooltip_row : nullptr, *game_data, *ui};

    // Worked on as a local copy and written back at the end only if something differs, whether the
    // window or the close button changed it.
    UiStateWindows flags = windows.get();
    std::optional<engine::Response> close;
    DataBindings bindings;
    bindings.sound = sounds;
    for (std::size_t c = 0; c < trees.size(); ++c) {
        bindings.visible.emplace_back(trees[c].background_id, info.job / 100 == c + 1);
    }
    bindings.response.emplace_back(11, &close);
    std::optional<std::size_t> selection;
    (void)state->window.show(
        *gui, *dialogs, *ui, &flags.skill_tree_open, bindings,
        [&](engine::GuiContext& g, DataBindings& b) { selection = draw_tree(g, b, *state->dialog, context); });
    // Applied only after the window is drawn, because `draw_tree` holds a pointer to the first
    // node and walks the same list while drawing.
    if (selection) {
        select_skill_tree_node(*state->dialog, *selection);
    }
    if (engine::clicked(close)) {
        flags.skill_tree_open = false;
    }
    if (flags != windows.get()) {
        *windows = flags;
    }
}

} // namespace vosk_client

ENGINE_INSTANTIATE_SYSTEM(vosk_client::ui_skill_tree_system)
