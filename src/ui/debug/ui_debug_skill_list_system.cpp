/*
 * Keeps a filtered list of skill ids in persistent state and draws it as a table, looking each id
 * up in the database again as its row is drawn. The controls report a change, which helps decide
 * whether the ids are gathered anew before the rows are drawn. Row buttons depend on the app
 * state: in the game they send a chat message or act on the player's command, in the model viewer
 * they set a command and an animation on the characters. Inserts go through the command buffer,
 * whereas Action and Stop in the game write the player's Command component directly.
 */
#include "src/ui/debug/ui_debug_skill_list_system.hpp"

#include <array>
#include <optional>

#include <fmt/format.h>
#include <imgui.h>
#include <imgui_stdlib.h>

#include "src/animation/animation_state.hpp"
#include "src/resources/send_server_message.hpp"
#include "src/ui/debug/debug_list_filter.hpp"
#include "src/ui/debug/debug_list_table.hpp"
#include "src/ui/debug/debug_window_placement.hpp"
#include "src/ui/tooltips/skill_tooltip.hpp"
#include "src/ui/tooltips/tooltip_rows.hpp"

namespace vosk_client {

namespace {

// Returns true when either control was edited this frame. If the grid does not begin, it returns
// before EndTable, which must be called just for a table that was begun.
bool draw_controls(UiStateDebugSkillList& state) {
    if (!begin_debug_controls("skill_list_controls_grid")) {
        return false;
    }
    debug_control_label("Skill Name Filter:");
    bool changed = ImGui::InputText("##skill_name_filter", &state.name_filter);
    debug_control_label("Only Castable:");
    // The |= makes the checkbox run even when the text has changed; a short-circuiting || would
    // leave it undrawn on that frame.
    changed |= ImGui::Checkbox("Castable", &state.castable_only);
    ImGui::EndTable();
    return changed;
}

void draw_icon(engine::GuiContext& gui, const UiResources& ui_resources, const vosk_data::SkillData& skill,
               const GameData& game_data, const PlayerTooltipRow* player) {
    const std::optional<UiSprite> sprite =
        ui_resources.get_sheet_sprite(UiSpriteSheetType::SkillIcon, skill.icon_number);
    // Without a sprite the cell stays empty and offers no tooltip.
    if (!sprite) {
        return;
    }
    centre_in_debug_row(debug_icon_row_height, debug_icon_size);
    // The position is read before Dummy, which moves the cursor on. Dummy reserves the square in
    // the layout and gives the hover test below an item to refer to.
    const ImVec2 at = ImGui::GetCursorScreenPos();
    ImGui::Dummy(ImVec2(debug_icon_size, debug_icon_size));
    sprite->draw_stretched(gui, engine::Rect::from_min_size(engine::Vec2(at.x, at.y), engine::Vec2(debug_icon_size)));
    if (ImGui::IsItemHovered()) {
        // The tooltip is built just while the icon is hovered, and sits 16 units right of and
        // below the pointer: a mouse at (100, 200) puts it at (116, 216).
        TooltipUi tooltip;
        ui_add_skill_tooltip(tooltip, SkillTooltipType::DetailedWithNextLevel, game_data, player, skill.id);
        const ImVec2 mouse = ImGui::GetMousePos();
        draw_tooltip(gui, "__debug_skill_tooltip", engine::Vec2(mouse.x + 16.0f, mouse.y + 16.0f), tooltip);
    }
}

// Plays one of the skill's motions on every character model for which the motion list has a file
// for that model's weapon and gender.
void play_on_characters(engine::Commands& commands, QueryCharacter& characters, const GameData& game_data,
                        const engine::AssetServer& asset_server, const vosk_data::SkillData& skill,
                        std::optional<vosk_data::MotionId> motion, float speed, CommandCastSkillState cast_state) {
    const vosk_data::CharacterMotionDatabase* motions = game_data.character_motion_list.get();
    const vosk_data::ItemDatabase* items = game_data.item_database.get();
    // A skill without the requested motion, or a missing motion list, leaves all characters as
    // they are.
    if (!motion || motions == nullptr) {
        return;
    }
    for (auto [entity, model, equipment] : characters) {
        // Type 0 stands when the weapon slot is empty, the item database is missing or the item is
        // not found in it.
        std::size_t weapon_motion_type = 0;
        const auto& weapon = equipment.equipped_items[static_cast<std::size_t>(vosk_data::EquipmentIndex::Weapon)];
        if (weapon && items != nullptr) {
            if (const vosk_data::WeaponItemData* data = items->get_weapon_item(weapon->item.item_number)) {
                weapon_motion_type = data->motion_type;
            }
        }
        const vosk_data::MotionFileData* file = motions->find_first_character_motion(
            motion->get(), weapon_motion_type, static_cast<std::size_t>(model.gender));
        // A model with no matching file keeps its present command and animation, while the loop
        // goes on to the others.
        if (file == nullptr) {
            continue;
        }
        CommandCastSkill cast{skill.id};
        cast.action_motion_id = skill.action_motion_id;
        cast.cast_motion_id = skill.casting_motion_id;
        cast.cast_repeat_motion_id = skill.casting_repeat_motion_id;
        // Set from the start, so the model viewer needs no second press to release the action,
        // unlike a cast in the game.
        cast.ready_action = true;
        cast.cast_skill_state = cast_state;
        SkeletalAnimation animation = SkeletalAnimation::once(asset_server.load<ZmoAsset>(file->path.text()));
        animation.state.animation_speed = speed;
        // The command and its animation are inserted together, so both describe the same skill.
        // The query yields neither component, which is why they go through commands.
        commands.entity(entity).insert(Command{cast}, std::move(animation));
    }
}

} // namespace

// The castable test comes first, so with castable_only set a skill without a casting motion is
// dropped before its name is looked at. The ids are collected afresh on each call.
std::vector<vosk_data::SkillId> debug_skill_ids(const vosk_data::SkillDatabase& skills, std::string_view filter,
                                                bool castable_only) {
    const DebugListFilter matcher(filter);
    std::vector<vosk_data::SkillId> ids;
    for (const vosk_data::SkillData* skill : skills.iter()) {
        if ((castable_only && !skill->casting_motion_id) || !matcher.matches(skill->name)) {
            continue;
        }
        ids.push_back(skill->id);
    }
    return ids;
}

void ui_debug_skill_list_system(
    engine::Commands commands, engine::Write<engine::GuiContext> gui, engine::Persistent<UiStateDebugSkillList> state,
    engine::Write<UiStateDebugWindows> windows, engine::Read<engine::Current<AppState>> app_state,
    engine::Read<engine::AssetServer> asset_server, engine::MaybeRead<GameConnection> game_connection,
    engine::Read<GameData> game_data, engine::Read<UiResources> ui_resources, QueryCommand player_commands,
    QueryCharacter characters, PlayerTooltipQuery tooltip_players, engine::Read<SelectedTarget> selected_target) {
    // Leaves before Begin, so no window is opened that would need an End, and no widget is drawn
    // outside a GUI frame.
    if (!windows->debug_ui_open || !windows->skill_list_open || !gui->in_frame()) {
        return;
    }
    const AppState current = app_state->get();
    const vosk_data::SkillDatabase* skills = game_data->skill_database.get();
    const std::optional<PlayerTooltipRow> player = player_tooltip_row(tooltip_players);
    place_debug_window(skill_list_window_place, debug_browser_window_size);
    if (ImGui::Begin("Skill List", &windows->skill_list_open)) {
        const bool changed = draw_controls(*state);
        // An empty id list is reported as well as an edit, since nothing has been gathered on the
        // first frame. Without a database the old ids stay.
        if (skills != nullptr && should_rebuild_debug_list(state->name_filter, changed, state->skill_ids.empty())) {
            state->skill_ids = debug_skill_ids(*skills, state->name_filter, state->castable_only);
        }
        // The order here fixes the column indices 0 to 4 used by the row callback.
        const std::array<DebugTableColumn, 5> columns{
            {{"Icon", debug_icon_row_height}, {"ID", 50.0f}, {"Name", 0.0f}, {"Type", 100.0f}, {"Action", 100.0f}}};
        if (begin_debug_table("skill_list_table", columns, debug_icon_row_height)) {
            // Text is centred by frame height and shifted by the frame padding, so it lines up
            // with the buttons in the last column.
            const auto text_cell = [](int column, const std::string& text) {
                ImGui::TableSetColumnIndex(column);
                centre_in_debug_row(debug_icon_row_height, ImGui::GetFrameHeight());
                ImGui::AlignTextToFramePadding();
                ImGui::TextUnformatted(text.c_str());
            };
            draw_debug_table_rows(state->skill_ids.size(), debug_icon_row_height, [&](std::size_t row) {
                // The stored ids can outlive the database they came from, so both the database and
                // the lookup are tested; a failed lookup leaves the row blank.
                const vosk_data::SkillData* skill =
                    skills != nullptr ? skills->get_skill(state->skill_ids[row]) : nullptr;
                if (skill == nullptr) {
                    return;
                }
                ImGui::TableSetColumnIndex(0);
                draw_icon(*gui, *ui_resources, *skill, *game_data, player ? &*player : nullptr);
                text_cell(1, fmt::format("{}", skill->id.get()));
                text_cell(2, std::string(skill->name));
                text_cell(3, std::string(vosk_data::enum_name(skill->skill_type)));
                ImGui::TableSetColumnIndex(4);
                centre_in_debug_row(debug_icon_row_height, ImGui::GetFrameHeight());
                // The state is tested first, so the button is not even drawn outside the game. For
                // skill 42 the message is "/skill add 42".
                if (current == AppState::Game && ImGui::Button("Learn")) {
                    send_server_message(game_connection,
                                        vosk_game_common::ClientMessage{vosk_game_common::client_message::Chat{
                                            fmt::format("/skill add {}", skill->id.get())}});
                }
                // A skill without a casting motion ends here, with Learn as its sole button in the
                // game and none in the model viewer.
                if (!skill->casting_motion_id) {
                    return;
                }
                auto found = player_commands.single();
                if (found && current == AppState::Game) {
                    auto [player_entity, command] = *found;
                    // Null when the player's current command is something other than a skill cast.
                    const auto* cast = std::get_if<CommandCastSkill>(&command.get().value);
                    ImGui::SameLine();
                    // With the player casting skill 42 and not yet ready, row 42 shows Action and
                    // the other castable rows show Stop. Once ready_action is set, row 42 shows
                    // Stop too. With no cast under way, they show Cast.
                    if (cast != nullptr && cast->skill_id == skill->id && !cast->ready_action) {
                        if (ImGui::Button("Action")) {
                            // std::get throws on the wrong alternative; the cast pointer tested
                            // above shows that the command holds a CommandCastSkill.
                            std::get<CommandCastSkill>(command->value).ready_action = true;
                        }
                    } else if (cast != nullptr) {
                        if (ImGui::Button("Stop")) {
                            *command = Command{Command::Stop{}};
                        }
                    } else if (ImGui::Button("Cast")) {
                        // With nothing selected, the target keeps its default.
                        CommandCastSkill next{skill->id};
                        if (selected_target->selected_entity) {
                            next.skill_target = CommandCastSkillTarget{*selected_target->selected_entity};
                        }
                        // The cast is stored as NextCommand, so this insert does not overwrite the
                        // current Command.
                        commands.entity(player_entity).insert(NextCommand{Command{next}});
                    }
                } else if (current == AppState::ModelViewer) {
                    if (ImGui::Button("Cast")) {
                        play_on_characters(commands, characters, *game_data, *asset_server, *skill,
                                           skill->casting_motion_id, skill->casting_motion_speed,
                                           CommandCastSkillState::Casting);
                    }
                    ImGui::SameLine();
                    if (ImGui::Button("Action")) {
                        // Motion, speed and cast state have to be changed together: this button
                        // passes the action set, Cast above the casting set.
                        play_on_characters(commands, characters, *game_data, *asset_server, *skill,
                                           skill->action_motion_id, skill->action_motion_speed,
                                           CommandCastSkillState::Action);
                    }
                }
            });
        }
    }
    // Called whatever Begin returned, as ImGui requires.
    ImGui::End();
}

} // namespace vosk_client

ENGINE_INSTANTIATE_SYSTEM(vosk_client::ui_debug_skill_list_system)
