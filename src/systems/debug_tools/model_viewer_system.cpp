/*
 * Runs the model viewer mode from entry to exit. Entering replaces the camera's controller, builds
 * a fresh `ModelViewerState` and opens the related debug windows. While the mode lasts, two ImGui
 * windows edit the wanted counts and trigger damage digits or motions, and the spawn functions
 * then bring the entities in line with those counts. Leaving despawns what the state's lists hold.
 * The state resource links the three systems, and the per-frame and exit systems do nothing
 * without it.
 */
#include "src/systems/debug_tools/model_viewer_system.hpp"

#include <algorithm>
#include <array>
#include <random>

#include <imgui.h>

#include "src/animation/animation_state.hpp"
#include "src/components/free_camera.hpp"
#include "src/systems/commands/orbit_camera_system.hpp"
#include "src/systems/debug_tools/model_viewer_spawn.hpp"
#include "src/ui/debug/debug_window_placement.hpp"

namespace vosk_client {

namespace {

// The two numbers index `action_motions` of a character and of an NPC, whose tables are ordered
// differently.
struct AnimationButton {
    const char* label;
    std::size_t character_action;
    std::size_t npc_action;
};

// NPCs have one entry for all three attack buttons: "Attack 2" plays motion 9 on a character but
// motion 2 on an NPC.
constexpr std::array<AnimationButton, 7> animation_buttons = {{
    {"Stop", 0, 0},
    {"Walk", 2, 1},
    {"Run", 3, 5},
    {"Attack 1", 8, 2},
    {"Attack 2", 9, 2},
    {"Attack 3", 10, 2},
    {"Die", 13, 4},
}};

// A typed value (Ctrl + click) is held to the range as a dragged one is.
bool size_slider(const char* label, const char* format, std::size_t& value, std::size_t max_plus_one) {
    int v = static_cast<int>(value);
    // The limit is exclusive, so 500 gives a slider from 0 to 499. Zero is handled apart to keep
    // the range from ending at -1.
    const int max = max_plus_one == 0 ? 0 : static_cast<int>(max_plus_one) - 1;
    const bool changed = ImGui::SliderInt(label, &v, 0, max, format, ImGuiSliderFlags_AlwaysClamp);
    // The clamp also covers a value nobody has touched: with no NPCs in the database, the default
    // count of 1 becomes 0 here.
    value = static_cast<std::size_t>(std::clamp(v, 0, max));
    return changed;
}

// Each entity gets its own amount, 0 and 2046 included. One without a height is passed over, since
// the spawner needs it to place the digits. The last argument tells characters from NPCs.
void spawn_damage(engine::Commands& commands, const DamageDigitsSpawner& spawner, ViewerCharacterQuery& characters,
                  ViewerNpcQuery& npcs, std::mt19937& rng) {
    std::uniform_int_distribution<std::uint32_t> amount(0, 2046);
    for (auto [entity, transform, height] : characters) {
        if (height != nullptr) {
            spawner.spawn(commands, transform, height->height, amount(rng), true);
        }
    }
    for (auto [entity, transform, height] : npcs) {
        if (height != nullptr) {
            spawner.spawn(commands, transform, height->height, amount(rng), false);
        }
    }
}

// Inserting the component replaces an animation that is already running. A model with neither
// motion table is left alone.
void play_motion(engine::Commands& commands, ViewerModelQuery& models, const AnimationButton& button) {
    for (auto [entity, character, npc] : models) {
        if (character != nullptr) {
            commands.entity(entity).insert(
                SkeletalAnimation::repeat(character->action_motions[button.character_action], std::nullopt));
        } else if (npc != nullptr) {
            commands.entity(entity).insert(
                SkeletalAnimation::repeat(npc->action_motions[button.npc_action], std::nullopt));
        }
    }
}

} // namespace

void model_viewer_enter_system(engine::Commands commands,
                               engine::Query<engine::Data<engine::Entity>, engine::With<engine::Camera3DTag>> cameras,
                               engine::Read<GameData> game_data, engine::Write<UiStateDebugWindows> debug_windows) {
    for (const engine::Entity camera : cameras) {
        // The removal must come first, or it would take the new `FreeCamera` away too. Dropping
        // the orbit camera and the camera animation leaves the free camera without a rival for the
        // transform.
        commands.entity(camera).remove<FreeCamera, OrbitCamera, CameraAnimation>().insert(
            FreeCamera::create(engine::Vec3(0.0f, 10.0f, 15.0f), 0.0f, -20.0f));
    }
    // Replaces the state left from an earlier visit, whose lists still name entities that were
    // despawned on exit.
    commands.insert_resource(build_model_viewer_state(*game_data->item_database, *game_data->npc_database));
    commands.insert_resource(engine::AmbientLight{engine::Vec4(1.0f), 1.0f});
    debug_windows->debug_ui_open = true;
    debug_windows->debug_render_open = true;
    debug_windows->item_list_open = true;
    debug_windows->npc_list_open = true;
}

void model_viewer_system(engine::Commands commands, engine::Write<engine::GuiContext> gui,
                         engine::MaybeWrite<ModelViewerState> state, engine::Read<GameData> game_data,
                         ViewerCharacterQuery characters, ViewerNpcQuery npcs, ViewerModelQuery models,
                         engine::MaybeRead<DamageDigitsSpawner> damage_digits, engine::Write<RandomSource> random) {
    if (!state) {
        return;
    }
    if (gui->in_frame()) {
        place_debug_window(model_viewer_window_place);
        if (ImGui::Begin("Model Viewer")) {
            size_slider("##npcs", "%d NPCs", state->num_npcs, state->max_num_npcs);
            size_slider("##characters", "%d Characters", state->num_characters, state->max_num_characters);
            // The button is tested first so that it is drawn even when there is no spawner; a
            // click then has no effect.
            if (ImGui::Button("Spawn Damage") && damage_digits) {
                spawn_damage(commands, *damage_digits, characters, npcs, random.write_silently().engine);
            }
        }
        // ImGui requires `End` after each `Begin`, even when `Begin` returns false for a collapsed
        // window, so it stands outside the condition.
        ImGui::End();
        place_debug_window(animation_window_place);
        if (ImGui::Begin("Animation")) {
            for (const AnimationButton& button : animation_buttons) {
                if (ImGui::Button(button.label)) {
                    play_motion(commands, models, button);
                }
            }
        }
        ImGui::End();
    }
    // The updates come after the sliders, so a new count is acted on in the same run. They stand
    // outside the GUI check, so spawning does not depend on a GUI frame being open.
    update_model_viewer_npcs(commands, *state, *game_data->npc_database);
    update_model_viewer_characters(commands, *state, *game_data->item_database, random.write_silently().engine);
}

// The state is only read here, so its lists keep the old ids until the next entry replaces the
// resource.
void model_viewer_exit_system(engine::Commands commands, engine::MaybeRead<ModelViewerState> state) {
    if (!state) {
        return;
    }
    for (const engine::Entity entity : state->characters) {
        commands.entity(entity).despawn_recursive();
    }
    for (const engine::Entity entity : state->npcs) {
        commands.entity(entity).despawn_recursive();
    }
}

} // namespace vosk_client

ENGINE_INSTANTIATE_SYSTEM(vosk_client::model_viewer_enter_system)
ENGINE_INSTANTIATE_SYSTEM(vosk_client::model_viewer_exit_system)
ENGINE_INSTANTIATE_SYSTEM(vosk_client::model_viewer_system)
