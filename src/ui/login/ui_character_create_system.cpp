/*
 * Lets the player put together a new character: each run draws the window from the kept choices,
 * applies the clicks that drawing reported, sends the request or leaves, and then brings the
 * preview model in line. The choices are indices into the header's tables and persist in the UI
 * state, next to the preview's entity id. Confirm and cancel only change the step; the model is
 * removed by the check at the top of the next run.
 */
#include "src/ui/login/ui_character_create_system.hpp"

#include <fmt/format.h>

#include "engine/transform/transform.hpp"
#include "engine/transform/visibility.hpp"
#include "src/animation/animation_state.hpp"
#include "src/motion_asset/zmo_asset.hpp"
#include "src/resources/send_server_message.hpp"
#include "src/ui/widgets/draw_text.hpp"
#include "vosk-game-common/src/equipment.hpp"
#include "vosk-network-zarn/src/packets/world_client_packets.hpp"

namespace vosk_client {

namespace {

constexpr std::int32_t name_box = 7;
constexpr std::int32_t confirm_button = 10;
constexpr std::int32_t cancel_button = 11;
// Previous buttons of the gender, face, hair, start point and birth stone rows; each next button
// is ten above.
constexpr std::int32_t first_previous_button = 20;
// Sizes the button responses, the label heights and the shown values alike, and the click handling
// addresses the rows by number, 0 for gender to 4 for birth stone. A new row needs a change in all
// of these.
constexpr std::size_t row_count = 5;
constexpr std::int32_t next_offset = 10;
constexpr std::size_t shortest_name = 4; // bytes

constexpr float label_x = 172.0f;
// One height per row, in the order of the button rows, 30 apart: the face row, number 1, has its
// value at 185.
constexpr std::array<float, row_count> label_y{155.0f, 185.0f, 215.0f, 245.0f, 275.0f};
constexpr engine::Vec2 label_size{63.0f, 19.0f};

// Where the preview stands: before the camera's stop in the creation view, facing it.
constexpr engine::Vec3 preview_translation{5200.05f, 7.47f, -5200.18f};
constexpr float preview_scale = 1.5f;

// One step back or forward through `count` choices, wrapping round.
void step(std::size_t& index, std::size_t count, bool previous, bool next) {
    if (previous) {
        // Adding the count before subtracting keeps the unsigned index from going below zero: of 7
        // choices, 0 steps back to (0 + 7 - 1) % 7 = 6. The count must not be zero. With both
        // buttons pressed the two steps cancel out.
        index = (index + count - 1) % count;
    }
    if (next) {
        index = (index + 1) % count;
    }
}

vosk_game_common::CharacterGender gender_of(std::uint8_t gender) {
    // Zero is male and every other value female, the same test the gender label uses.
    return gender == 0 ? vosk_game_common::CharacterGender::Male : vosk_game_common::CharacterGender::Female;
}

void update_preview(engine::Commands& commands, UiStateCharacterCreate& s, CharacterCreatePreviewQuery& previews) {
    // The model takes the table's value, not the index: face index 2 is face 15.
    const std::uint8_t face = character_create_face_values[s.face_index];
    const std::uint8_t hair = character_create_hair_values[s.hair_index];
    const auto gender = gender_of(s.gender);
    if (s.preview_entity) {
        if (auto info = previews.get(*s.preview_entity)) {
            // Written only on a real change, so that the model is rebuilt only then.
            if (info->get().face != face) {
                (*info)->face = face;
            }
            if (info->get().hair != hair) {
                (*info)->hair = hair;
            }
            if (info->get().gender != gender) {
                (*info)->gender = gender;
            }
        }
        // Returns even when the query does not find the entity, so a preview whose id is already
        // kept is never spawned a second time.
        return;
    }
    vosk_game_common::CharacterInfo info;
    // A fixed name for the model; the typed name goes only into the creation request.
    info.name = "CreateCharacter";
    info.gender = gender;
    info.face = face;
    info.hair = hair;
    engine::Transform transform;
    transform.translation = preview_translation;
    transform.rotation = engine::Quat(-4.37e-8f, 0.0f, 1.0f, 0.0f); // half a turn about the vertical
    transform.scale = engine::Vec3(preview_scale);
    // The id is kept at once: it marks the preview as existing for later runs and is what the
    // despawn needs when the step ends.
    s.preview_entity = commands
                           .spawn(std::move(info), vosk_game_common::Equipment{}, transform, engine::GlobalTransform{},
                                  engine::Visibility::Inherited, engine::ComputedVisibility{})
                           .id();
}

} // namespace

DialogWindow UiStateCharacterCreate::character_create_window() {
    DialogWindow window;
    window.title = "Character Create";
    window.dialog = DialogInstance("DLGCREATEAVATAR.XML");
    return window;
}

void ui_character_create_system(engine::Commands commands, engine::Persistent<UiStateCharacterCreate> ui_state,
                                engine::EventOut<UiSoundEvent> sounds, engine::MaybeWrite<CharacterSelectState> state,
                                engine::Write<engine::GuiContext> gui, CharacterCreateCameraQuery cameras,
                                CharacterCreatePreviewQuery previews, engine::Read<engine::AssetServer> asset_server,
                                engine::Read<engine::Assets<Dialog>> dialogs, engine::MaybeRead<UiResources> ui,
                                engine::MaybeRead<WorldConnection> world_connection) {
    UiStateCharacterCreate& s = *ui_state;
    // Any other step, or no state at all, counts as having left the screen. This comes before the
    // checks for the dialog and the connection, so the model also goes when those are missing.
    if (!state || !state->is(CharacterSelectState::Step::CharacterCreate)) {
        if (s.preview_entity) {
            commands.entity(*s.preview_entity).despawn_recursive();
            s.preview_entity.reset();
        }
        // Makes the name box ask for the keyboard again at the next opening.
        s.focus_requested = false;
        return;
    }
    // The resources are tested first because the lookup dereferences them. Without a dialog, a
    // connection or a GUI frame nothing is drawn, but the step, the choices and an existing
    // preview stay as they are.
    const Dialog* dialog = ui ? s.window.dialog.get_mut(*dialogs, *ui) : nullptr;
    if (!world_connection || dialog == nullptr || !gui->in_frame()) {
        return;
    }
    const engine::Vec2 screen = gui->screen_size();
    // Centres the window on a quarter of the screen's width and half its height, worked out anew
    // each run so that it follows a resize. On a 1600 by 900 screen a 400 by 300 dialog starts at
    // (200, 300).
    s.window.placement = WindowPlacement::fixed(
        engine::Vec2{0.25f * screen.x - dialog->width / 2.0f, 0.5f * screen.y - dialog->height / 2.0f});

    // The bindings below hold pointers to these, so they must outlive the call that shows the
    // window. One that is not filled in counts as no click.
    std::optional<engine::Response> name, confirm, cancel;
    std::array<std::optional<engine::Response>, row_count> previous, next;
    DataBindings bindings;
    bindings.sound = sounds;
    bindings.text.emplace_back(name_box, &s.name);
    bindings.response.emplace_back(name_box, &name);
    bindings.response.emplace_back(confirm_button, &confirm);
    bindings.response.emplace_back(cancel_button, &cancel);
    for (std::size_t row = 0; row < row_count; ++row) {
        // Row 2, hair, has its previous button at 22 and its next button at 32.
        const auto id = first_previous_button + static_cast<std::int32_t>(row);
        bindings.response.emplace_back(id, &previous[row]);
        bindings.response.emplace_back(id + next_offset, &next[row]);
    }
    // A focus request holds until the box has the keyboard: a window's first frame only measures
    // its widgets, and a focus asked for then is lost. The name holds no more than the creation
    // request carries: a longer one would be refused by the connection, and the screen would wait
    // for an answer that never comes.
    bindings.edit.emplace_back(
        name_box, EditRequest{.focus = !s.focus_requested,
                              .max_bytes = vosk_network_zarn::world_client_packets::max_character_name_bytes});
    // Faces and hairs are shown counted from 1, so index 0 reads "1". The list is built before
    // this run's clicks are applied, so a new choice appears in the label at the next run.
    const std::array<std::string, row_count> values{
        s.gender == 0 ? "Male" : "Female", fmt::format("{}", s.face_index + 1), fmt::format("{}", s.hair_index + 1),
        std::string(character_create_start_points[s.start_point_index]),
        std::string(character_create_birth_stones[s.birth_stone_index])};
    (void)s.window.show(*gui, *dialogs, *ui, nullptr, bindings, [&](engine::GuiContext& g, DataBindings&) {
        for (std::size_t row = 0; row < row_count; ++row) {
            (void)DrawText::add_label_in(g, engine::Rect::from_min_size({label_x, label_y[row]}, label_size),
                                         values[row]);
        }
    });
    if (name && name->has_focus) {
        // Set from the focus the box reports, not from having asked for it, so the request is
        // repeated until it succeeds.
        s.focus_requested = true;
    }

    // The gender row has two values: either button, or both, flips it once.
    if (clicked(previous[0]) || clicked(next[0])) {
        s.gender = s.gender == 0 ? 1 : 0;
    }
    // From here the row numbers are written out and must match the order of the button ids: 1
    // face, 2 hair, 3 start point, 4 birth stone.
    step(s.face_index, character_create_face_values.size(), clicked(previous[1]), clicked(next[1]));
    step(s.hair_index, character_create_hair_values.size(), clicked(previous[2]), clicked(next[2]));
    step(s.start_point_index, character_create_start_points.size(), clicked(previous[3]), clicked(next[3]));
    step(s.birth_stone_index, character_create_birth_stones.size(), clicked(previous[4]), clicked(next[4]));

    if (clicked(confirm) && s.name.size() >= shortest_name) {
        // Hair and face go out as table values, start point and birth stone as plain indices: hair
        // index 2 is sent as 10, "Faith" as 2. Reordering the last two tables therefore changes
        // what is sent.
        send_server_message(world_connection, {vosk_game_common::client_message::CreateCharacter{
                                                  .gender = gender_of(s.gender),
                                                  .hair = character_create_hair_values[s.hair_index],
                                                  .face = character_create_face_values[s.face_index],
                                                  .name = s.name,
                                                  .start_point = static_cast<std::int32_t>(s.start_point_index),
                                                  .birth_stone = static_cast<std::int32_t>(s.birth_stone_index),
                                                  .hair_color = 1,
                                                  .weapon_type = 0,
                                              }});
        *state = CharacterSelectState::at(CharacterSelectState::Step::CharacterCreating);
    }
    if (clicked(cancel)) {
        // The step changes back even when there is no single camera to animate; then only the
        // flight is skipped.
        if (auto camera = cameras.single()) {
            commands.entity(*camera).insert(
                CameraAnimation::once(asset_server->load<ZmoAsset>(character_create_leave_camera_motion)));
        }
        *state = CharacterSelectState::selecting();
    }
    // Comes after the rows have been stepped, so the model gets this run's choices. It also runs
    // after confirm or cancel, and the next run then removes the model.
    update_preview(commands, s, previews);
}

} // namespace vosk_client

ENGINE_INSTANTIATE_SYSTEM(vosk_client::ui_character_create_system)
