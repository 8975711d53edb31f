/*
 * Lists the effect files and previews one of them by spawning an entity and sending a spawn event
 * for it. The entity stored in preview_effect links the frames: the View and Despawn buttons both
 * remove the old preview through the same lambda, and View then stores the new one. The list of
 * ids is kept between frames, while each path is looked up again when its row is drawn. The effect
 * database may be absent, in which case the list is not rebuilt and its rows stay blank.
 */
#include "src/ui/debug/ui_debug_effect_list.hpp"

#include <array>

#include <fmt/format.h>
#include <imgui.h>
#include <imgui_stdlib.h>

#include "engine/ecs/hierarchy.hpp"
#include "engine/transform/visibility.hpp"
#include "src/ui/debug/debug_list_filter.hpp"
#include "src/ui/debug/debug_list_table.hpp"
#include "src/ui/debug/debug_window_placement.hpp"

namespace vosk_client {

namespace {

// The path as the filter sees it: a path that is not valid UTF-8 counts as empty.
std::string_view filter_text(std::string_view path) {
    // The view handed back points into the caller's path, not into the result of valid_utf8, so it
    // lasts as long as that path does.
    return valid_utf8(path) == path ? path : std::string_view();
}

} // namespace

std::vector<vosk_data::EffectFileId> debug_effect_file_ids(const vosk_data::EffectDatabase& effects,
                                                           std::string_view filter) {
    const DebugListFilter matcher(filter);
    std::vector<vosk_data::EffectFileId> ids;
    for (const auto& [id, path] : effects.iter_files()) {
        // A path that counts as empty is kept only if the filter accepts empty text.
        if (matcher.matches(filter_text(path->text()))) {
            ids.push_back(id);
        }
    }
    return ids;
}

void ui_debug_effect_list_system(engine::Commands commands, engine::Write<engine::GuiContext> gui,
                                 engine::Persistent<UiStateDebugEffectList> state,
                                 engine::Write<UiStateDebugWindows> windows, engine::Read<GameData> game_data,
                                 engine::EventOut<SpawnEffectEvent> spawn_effects, DebugLiveEntityQuery live,
                                 DebugGlobalTransformQuery global_transforms, DebugPlayerQuery players,
                                 engine::Read<SelectedTarget> selected_target) {
    if (!windows->debug_ui_open || !windows->effect_list_open || !gui->in_frame()) {
        return;
    }
    const vosk_data::EffectDatabase* effects = game_data->effect_database.get();
    // The preview is tracked from its spawn, so that one whose effect failed to load (and so never
    // got `Effect`) is still removed rather than left behind.
    const auto despawn_preview = [&] {
        // The stored entity is cleared before the test, so a second call in the same frame finds
        // nothing and queues no second despawn. A preview that is already gone is simply
        // forgotten.
        const std::optional<engine::Entity> preview = std::exchange(state->preview_effect, std::nullopt);
        if (preview && live.contains(*preview)) {
            commands.entity(*preview).despawn_recursive();
        }
    };
    place_debug_window(effect_list_window_place, debug_browser_window_size);
    if (ImGui::Begin("Effect List", &windows->effect_list_open)) {
        bool refresh = false;
        if (begin_debug_controls("effect_list_controls_grid")) {
            debug_control_label("Effect Path Filter:");
            refresh = ImGui::InputText("##effect_path_filter", &state->path_filter);
            debug_control_label("Despawn:");
            // A stored entity is not proof of a preview, since it may have been despawned
            // elsewhere; the live query decides.
            const bool alive = state->preview_effect && live.contains(*state->preview_effect);
            if (debug_button("Despawn", alive)) {
                despawn_preview();
            }
            ImGui::EndTable();
        }
        // Without a database the old ids are kept as they are.
        if (effects != nullptr &&
            should_rebuild_debug_list(state->path_filter, refresh, state->effect_file_ids.empty())) {
            state->effect_file_ids = debug_effect_file_ids(*effects, state->path_filter);
        }
        const std::array<DebugTableColumn, 3> columns{{{"ID", 50.0f}, {"Path", 0.0f}, {"Action", 60.0f}}};
        if (begin_debug_table("effect_list_table", columns, debug_text_row_height)) {
            draw_debug_table_rows(state->effect_file_ids.size(), debug_text_row_height, [&](std::size_t row) {
                const vosk_data::EffectFileId id = state->effect_file_ids[row];
                // The ids come from an earlier build of the list, so the path is looked up afresh,
                // and a row whose id is not found stays empty.
                const vosk_file_readers::VfsPathBuf* path = effects != nullptr ? effects->get_effect_file(id) : nullptr;
                if (path == nullptr) {
                    return;
                }
                debug_cell_text(0, fmt::format("{}", id.get()));
                debug_cell_text(1, valid_utf8(path->text()));
                ImGui::TableSetColumnIndex(2);
                if (!ImGui::Button("View")) {
                    return;
                }
                // This has to come before the new preview is stored: the lambda removes whatever
                // preview_effect holds, which after the assignment below would be the new entity.
                despawn_preview();
                std::optional<engine::Entity> anchor = selected_target->selected_entity;
                // The player is asked for only when nothing is selected.
                if (!anchor) {
                    if (auto player = players.single()) {
                        anchor = *player;
                    }
                }
                // The transform stays at its default when there is no anchor or the anchor has no
                // global transform. It is read once, at the click, and the preview is not made a
                // child of the anchor, so it does not follow when the anchor moves.
                engine::Transform placement;
                if (anchor) {
                    if (auto global = global_transforms.get(*anchor)) {
                        placement = global->get().compute_transform();
                    }
                }
                // The id is taken straight away because both the event and the stored preview need
                // it.
                const engine::Entity preview = commands
                                                   .spawn(placement, engine::GlobalTransform(),
                                                          engine::Visibility::Inherited, engine::ComputedVisibility{})
                                                   .id();
                spawn_effects.send(
                    SpawnEffectEvent{SpawnEffectEvent::InEntity{preview, SpawnEffectData{*path}, false}});
                state->preview_effect = preview;
            });
        }
    }
    ImGui::End();
}

} // namespace vosk_client

ENGINE_INSTANTIATE_SYSTEM(vosk_client::ui_debug_effect_list_system)
