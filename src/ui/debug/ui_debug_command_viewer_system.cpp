/*
 * Shows the player's current command below a history of earlier ones, each with the time it was
 * observed. In each frame that draws the window contents and finds a single player, the system
 * passes the command to track(), which either lengthens the current entry or moves it to the
 * history, and then prints all entries through format_command. The state persists between frames
 * and holds copies of the commands, so entries outlast the component values they came from.
 */
#include "src/ui/debug/ui_debug_command_viewer_system.hpp"

#include <string_view>
#include <variant>

#include <fmt/format.h>
#include <imgui.h>

#include "src/ui/debug/debug_grid.hpp"
#include "vosk-core/src/overloaded.hpp"
#include "vosk-data/src/enum_names.hpp"
#include "vosk-game-common/src/character_state.hpp"

namespace vosk_client {

namespace {

// Earlier commands kept besides the current one.
constexpr std::size_t history_limit = 21;

std::string_view move_mode_name(const std::optional<vosk_game_common::MoveMode>& mode) noexcept {
    return mode ? vosk_data::enum_name(*mode) : std::string_view("Move");
}

// Builds the label from skill, target, state and readiness in turn: skill 12 on the entity with
// index 7, casting with its action ready, reads "Cast skill 12 on 7 (Casting) (ActionReady)".
std::string cast_skill_label(const CommandCastSkill& cast) {
    std::string text = fmt::format("Cast skill {}", cast.skill_id.get());
    if (!cast.skill_target) {
        text += " on self";
    } else {
        std::visit(
            vosk_core::Overloaded{
                [&](const engine::Entity& entity) { text += fmt::format(" on {}", entity.index()); },
                [&](const engine::Vec2& position) { text += fmt::format(" at ({}, {})", position.x, position.y); },
            },
            cast.skill_target->value);
    }
    switch (cast.cast_skill_state) {
    case CommandCastSkillState::Starting:
        text += " (Starting)";
        break;
    case CommandCastSkillState::Casting:
        text += " (Casting)";
        break;
    case CommandCastSkillState::CastingRepeat:
        text += " (CastingRepeat)";
        break;
    case CommandCastSkillState::Action:
        text += " (Action)";
        break;
    }
    // A ready action is mentioned only in the two casting states; while starting or in the action
    // itself the flag is left out.
    const bool casting = cast.cast_skill_state == CommandCastSkillState::Casting ||
                         cast.cast_skill_state == CommandCastSkillState::CastingRepeat;
    if (casting && cast.ready_action) {
        text += " (ActionReady)";
    }
    return text;
}

void command_row(const Command& command, float duration) {
    // Three decimals are always printed, so 1.5 reads "1.500s"; the width of 2 never adds padding.
    debug_grid_row(format_command(command), fmt::format("{:>2.3f}s", duration));
}

} // namespace

// Adds dt only when the command equals the one seen before, so the frame of a change counts for
// neither. With frames of 0.1 s and the commands A, A, A, B, A enters the history with 0.2 s and B
// starts at 0. Command's own equality decides what counts as a change.
void UiStateDebugCommandViewer::track(const Command& command, float dt) {
    if (!current_command) {
        current_command = command;
        current_duration = 0.0f;
    } else if (*current_command == command) {
        current_duration += dt;
    } else {
        // The oldest entry goes before the new one is added, so the history never exceeds 21 and
        // the grid shows at most 22 rows with the current command.
        if (history.size() >= history_limit) {
            history.pop_front();
        }
        history.emplace_back(*current_command, current_duration);
        current_command = command;
        current_duration = 0.0f;
    }
}

// Names the command with its main details for one grid cell. Entities appear by index alone, so a
// label does not tell apart two entities that used the same index at different times.
std::string format_command(const Command& command) {
    return std::visit(
        vosk_core::Overloaded{
            [](const Command::Stop&) { return std::string("Stop"); },
            [](const CommandMove& move) {
                return fmt::format("{} to ({}, {})", move_mode_name(move.move_mode), move.destination.x,
                                   move.destination.y);
            },
            [](const CommandAttack& attack) { return fmt::format("Attack {}", attack.target.index()); },
            [](const Command::Die&) { return std::string("Die"); },
            [](const Command::PersonalStore&) { return std::string("Personal Store"); },
            [](const Command::PickupItem& pickup) { return fmt::format("Pickup {}", pickup.item.index()); },
            [](const CommandEmote& emote) { return fmt::format("Emote {}", emote.motion_id.get()); },
            [](const CommandSit& sit) {
                switch (sit) {
                case CommandSit::Sitting:
                    return std::string("Sit (Sitting)");
                case CommandSit::Sit:
                    return std::string("Sit");
                case CommandSit::Standing:
                    return std::string("Sit (Standing)");
                }
                // Reached only by a value that no case names; the lambda has to return a string on
                // every path.
                return std::string("Sit");
            },
            [](const CommandCastSkill& cast) { return cast_skill_label(cast); },
        },
        command.value);
}

void ui_debug_command_viewer_system(engine::Write<engine::GuiContext> gui, engine::Write<UiStateDebugWindows> windows,
                                    engine::Persistent<UiStateDebugCommandViewer> state,
                                    engine::Query<engine::Data<const Command&>, engine::With<PlayerCharacter>> players,
                                    engine::Read<engine::Time> time) {
    // Leaving here also stops the tracking. Commands issued while the window is hidden are not
    // recorded, and the current duration resumes from its old value if the same command is still
    // active when the window returns.
    if (!windows.get().debug_ui_open || !windows.get().command_viewer_open || !gui->in_frame()) {
        return;
    }
    if (ImGui::Begin("Command Viewer", &windows->command_viewer_open, ImGuiWindowFlags_AlwaysAutoResize)) {
        if (auto player = players.single()) {
            const Command& command = *player;
            // Runs before the rows are drawn, so the last row already shows this frame's command,
            // and outside the grid's condition, so time is counted even if the grid does not
            // begin.
            state->track(command, time->delta());
            if (begin_debug_grid("command_view_grid", 2, true)) {
                // The history runs from oldest to newest, which puts the current command at the
                // bottom.
                for (const auto& [earlier, duration] : state->history) {
                    command_row(earlier, duration);
                }
                if (state->current_command) {
                    command_row(*state->current_command, state->current_duration);
                }
                ImGui::EndTable();
            }
        }
    }
    ImGui::End();
}

} // namespace vosk_client

ENGINE_INSTANTIATE_SYSTEM(vosk_client::ui_debug_command_viewer_system)
