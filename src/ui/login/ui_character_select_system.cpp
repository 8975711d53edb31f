/*
 * Draws the character-select screen's button bar and the plate over the selected character, as two
 * systems that share no UI state of their own and meet only in the select state and the character
 * list. The bar lays out its dialog copy for the current screen width, shows it and turns clicks
 * into a step change or events. The plate projects a point above the selected slot through the
 * camera and writes the character's lines there.
 */
#include "src/ui/login/ui_character_select_system.hpp"

#include <fmt/format.h>
#include <imgui.h>

#include "engine/gui/gui_area.hpp"
#include "engine/render/camera_math.hpp"
#include "src/animation/animation_state.hpp"
#include "src/motion_asset/zmo_asset.hpp"

namespace vosk_client {

namespace {

constexpr float bar_height = 40.0f;
// Distance from the bottom of the screen to the bar; the window's placement negates it, since
// screen heights grow downwards.
constexpr float bar_lift = 64.0f;
// Added to the slot's height in the world, before projection, whereas the shift below is taken off
// the projected screen position.
constexpr float plate_lift = 4.0f;
constexpr float plate_shift = 30.0f;
constexpr float plate_name_size = 20.0f;

// Each button centred on its fifth of the screen width, left to right.
void place_buttons(Dialog& bar, float screen_width) {
    // The order on screen, which differs from the order of the ids: back has the highest id but
    // stands leftmost.
    constexpr std::array<std::int32_t, 4> order{character_select_back_button, character_select_create_button,
                                                character_select_delete_button, character_select_play_button};
    for (std::size_t k = 0; k < order.size(); ++k) {
        Widget* widget = bar.get_widget_mut(order[k]);
        Button* button = widget != nullptr ? widget->as<Button>() : nullptr;
        if (button != nullptr) {
            // Half the button's width is taken off to centre it: on a 1000 wide screen, a 100 wide
            // back button starts at 200 - 50 = 150 and play at 800 - 50 = 750. An id that is
            // missing or is no button leaves its fifth empty without moving the others.
            button->x = static_cast<float>(k + 1) * screen_width / 5.0f - button->width / 2.0f;
        }
    }
}

} // namespace

DialogWindow UiStateCharacterSelect::character_select_window() {
    DialogWindow window;
    window.title = "Character Select";
    window.dialog = DialogInstance("DLGSELAVATAR.XML");
    window.placement = WindowPlacement::anchored(engine::Vec2{0.0f, 1.0f}, engine::Vec2{0.0f, -bar_lift});
    return window;
}

std::vector<std::string> character_plate_lines(const vosk_game_common::CharacterListItem& character,
                                               std::string_view job_name, std::chrono::system_clock::time_point now) {
    // An empty job name still gives the line, as "Job: " with nothing after it.
    std::vector<std::string> lines{fmt::format("Level: {}", character.level.level), fmt::format("Job: {}", job_name)};
    if (character.delete_time) {
        // The cast drops fractions of a second, and the time comes in as a parameter, so the
        // result depends on the arguments alone. With 125 seconds left the line reads "Deleted in
        // 02m 05s".
        const auto left =
            std::chrono::duration_cast<std::chrono::seconds>(character.delete_time->get_time_until_delete(now)).count();
        lines.push_back(fmt::format("Deleted in {:02}m {:02}s", (left / 60) % 60, left % 60));
    }
    return lines;
}

void ui_character_select_system(engine::Commands commands, engine::Persistent<UiStateCharacterSelect> ui_state,
                                engine::MaybeWrite<CharacterSelectState> state, engine::Write<engine::GuiContext> gui,
                                CharacterSelectUiCameraQuery cameras, engine::MaybeRead<CharacterList> character_list,
                                engine::Read<engine::AssetServer> asset_server,
                                engine::Read<engine::Assets<Dialog>> dialogs, engine::MaybeRead<GameData> game_data,
                                engine::MaybeRead<UiResources> ui, engine::EventOut<UiSoundEvent> sounds,
                                engine::EventOut<CharacterSelectEvent> character_select_events) {
    if (!state || !state->is(CharacterSelectState::Step::SelectingCharacter) || !ui || !gui->in_frame()) {
        return;
    }
    Dialog* bar = ui_state->window.dialog.get_mut(*dialogs, *ui);
    if (bar == nullptr) {
        return;
    }
    const float screen_width = gui->screen_size().x;
    // The layout is redone each run and before the window is shown, so the bar and its buttons
    // follow a resize in the same frame.
    place_buttons(*bar, screen_width);
    bar->width = screen_width;
    bar->height = bar_height;

    std::optional<engine::Response> create, remove, play, back;
    DataBindings bindings;
    bindings.sound = sounds;
    bindings.response.emplace_back(character_select_create_button, &create);
    bindings.response.emplace_back(character_select_delete_button, &remove);
    bindings.response.emplace_back(character_select_play_button, &play);
    bindings.response.emplace_back(character_select_back_button, &back);
    (void)ui_state->window.show(*gui, *dialogs, *ui, nullptr, bindings, [](engine::GuiContext&, DataBindings&) {});

    if (clicked(create)) {
        // Without game data there are zero slots, so any loaded list, even an empty one, counts as
        // full and create does nothing. Without a list the bar does not hold the player back.
        const std::size_t slots = game_data ? game_data->character_slot_transforms.size() : 0;
        const bool full = character_list && character_list->characters.size() >= slots;
        auto camera = cameras.single();
        if (!full) {
            if (camera) {
                // The camera's flight is optional: without a single camera the creation step still
                // opens, just with no motion.
                commands.entity(*camera).insert(
                    CameraAnimation::once(asset_server->load<ZmoAsset>(character_create_camera_motion)));
            }
            *state = CharacterSelectState::at(CharacterSelectState::Step::CharacterCreate);
        }
    }
    if (clicked(remove)) {
        // Delete, play and back leave the state untouched here; whoever reads the events acts on
        // them.
        character_select_events.send({CharacterSelectEvent::DeleteSelected{}});
    }
    if (clicked(play)) {
        character_select_events.send({CharacterSelectEvent::PlaySelected{}});
    }
    if (clicked(back)) {
        character_select_events.send({CharacterSelectEvent::Exit{}});
    }
}

void ui_character_select_name_tag_system(engine::Write<engine::GuiContext> gui, CharacterPlateCameraQuery cameras,
                                         engine::MaybeRead<CharacterList> character_list,
                                         engine::MaybeRead<CharacterSelectState> state,
                                         engine::MaybeRead<GameData> game_data) {
    if (!character_list || !state || !game_data || !gui->in_frame()) {
        return;
    }
    const auto index = state->selection();
    const auto& slots = game_data->character_slot_transforms;
    // The selection is an index into both the list and the slots, whose lengths are independent,
    // so it is checked against each before use.
    if (!index || *index >= character_list->characters.size() || *index >= slots.size()) {
        return;
    }
    const auto& character = character_list->characters[*index];
    const std::string_view job =
        game_data->string_database ? game_data->string_database->get_job_name(character.info.job) : std::string_view{};
    const engine::Vec2 screen = gui->screen_size();
    // The plate is placed by the slot, not by the character's model, so it needs no entity to
    // exist.
    const engine::Vec3 above = slots[*index].translation + engine::Vec3(0.0f, plate_lift, 0.0f);
    for (auto [transform, projection] : cameras) {
        const auto ndc = engine::world_to_ndc(transform, projection, above);
        // Skips a camera when the point has no projection, lies outside the depth range 0 to 1, or
        // falls beyond a screen edge, where x or y leaves -1 to 1.
        if (!ndc || ndc->z < 0.0f || ndc->z > 1.0f || std::abs(ndc->x) > 1.0f || std::abs(ndc->y) > 1.0f) {
            continue;
        }
        const float x = (ndc->x + 1.0f) * 0.5f * screen.x;
        // Projected heights grow upwards and screen heights downwards, hence the flip in the
        // anchor: on a 1000 high screen, y = 0.5 gives 750 from the bottom and so 250 from the
        // top.
        const float y_from_bottom = (ndc->y + 1.0f) * 0.5f * screen.y;
        const engine::Vec2 anchor{x - plate_shift, screen.y - y_from_bottom};
        if (engine::begin_tooltip_area(*gui, "selected_character_plate", anchor)) {
            const ImVec4 colour =
                character.delete_time ? ImVec4(1.0f, 0.0f, 0.0f, 1.0f) : ImVec4(1.0f, 1.0f, 0.0f, 1.0f);
            // Scales relative to the current font, so the name comes out at 20 whatever the base
            // size: a 16 point font gets a factor of 1.25.
            ImGui::SetWindowFontScale(plate_name_size / ImGui::GetFontSize());
            // The name is passed as an argument, not as the format, so a percent sign in it is
            // printed as it is.
            ImGui::TextColored(colour, "%s", character.info.name.c_str());
            // The scale belongs to the ImGui window and would otherwise also enlarge the lines
            // below.
            ImGui::SetWindowFontScale(1.0f);
            // The lines are rebuilt with the current time on every run, which keeps the countdown
            // moving.
            for (const std::string& line : character_plate_lines(character, job, std::chrono::system_clock::now())) {
                ImGui::TextUnformatted(line.c_str());
            }
        }
        // Stands outside the condition, so the area is closed whether or not its contents were
        // drawn.
        engine::end_area(*gui);
    }
}

} // namespace vosk_client

ENGINE_INSTANTIATE_SYSTEM(vosk_client::ui_character_select_system)
ENGINE_INSTANTIATE_SYSTEM(vosk_client::ui_character_select_name_tag_system)
