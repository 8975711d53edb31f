#pragma once

// The skill tree (window "Skill Tree"), open while `skill_tree_open` is set: the frame of
// "DLGSKILLTREE.XML" with the background of the player's job class, and the nodes of that class's
// own tree dialog as skill cells, greyed under a full cooldown cover where the player has not
// learned the skill up to the node's level, each with the full tooltip. The first node of the tree
// is the selected spot and only its sub-tree is shown; clicking another top-level node swaps it
// into that spot. The window keeps its own copy of the tree for the job it was made for and makes
// a new one when the job changes. Nodes cannot be dragged and nothing is sent. Button 11 closes.
// Update, `UiSystemSets::Ui`, in the game.

#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/asset/assets.hpp"
#include "engine/ecs/query.hpp"
#include "engine/ecs/system.hpp"
#include "engine/ecs/system_param.hpp"
#include "engine/gui/gui_context.hpp"
#include "engine/gui/response.hpp"
#include "src/components/client_entity.hpp"
#include "src/events/ui_sound_event.hpp"
#include "src/resources/game_data.hpp"
#include "src/resources/ui_resources.hpp"
#include "src/ui/shell/ui_state_windows.hpp"
#include "src/ui/shell/ui_window.hpp"
#include "src/ui/tooltips/player_tooltip_query.hpp"
#include "src/ui/widgets/dialog.hpp"
#include "vosk-game-common/src/character_info.hpp"
#include "vosk-game-common/src/character_state.hpp"
#include "vosk-game-common/src/skill_list.hpp"

namespace vosk_client {

struct UiStateSkillTree {
    std::uint16_t job = 0;
    std::optional<Dialog> dialog; // the tree of `job`, reordered by the player's clicks
    DialogWindow window = skill_tree_window();

    [[nodiscard]] static DialogWindow skill_tree_window();
};

// The tree dialog of a job's class and the background widget that goes with it; none for a job
// without a tree (below 100 and from 500 up).
struct SkillTreeOfJob {
    std::string_view dialog_file;
    std::int32_t background_id = 0;
};
[[nodiscard]] std::optional<SkillTreeOfJob> skill_tree_of_job(std::uint16_t job) noexcept;

// What a node shows for the player: the record of the level it stands for and whether the player
// has not learned that far. A level that wraps the id round to 0 names no record.
struct SkillTreeNode {
    std::optional<vosk_data::SkillId> skill_id;
    bool locked = true;
};
[[nodiscard]] std::optional<SkillTreeNode>
skill_tree_node(const Skill& node, const vosk_game_common::SkillList& skill_list, const GameData& game_data);

// Exchanges top-level nodes 0 and `i` with their places kept (each keeps the offsets of its list
// position); nothing when either is not a node.
void select_skill_tree_node(Dialog& tree, std::size_t i);

// One node at (x, y) from the content origin; returns its response.
engine::Response ui_add_skill_tree_slot(engine::GuiContext& gui, float x, float y, const Skill& node,
                                        const vosk_game_common::SkillList& skill_list,
                                        const PlayerTooltipRow* tooltip_player, const GameData& game_data,
                                        const UiResources& ui);

using SkillTreePlayerQuery =
    engine::Query<engine::Data<const vosk_game_common::CharacterInfo&, const vosk_game_common::SkillList&,
                               const vosk_game_common::SkillPoints&>,
                  engine::With<PlayerCharacter>>;

void ui_skill_tree_system(engine::Write<engine::GuiContext> gui, engine::Persistent<UiStateSkillTree> state,
                          engine::Write<UiStateWindows> windows, engine::EventOut<UiSoundEvent> sounds,
                          SkillTreePlayerQuery players, PlayerTooltipQuery tooltip_players,
                          engine::MaybeRead<GameData> game_data, engine::MaybeRead<UiResources> ui,
                          engine::Read<engine::Assets<Dialog>> dialogs);

} // namespace vosk_client

ENGINE_EXTERN_SYSTEM(vosk_client::ui_skill_tree_system)
