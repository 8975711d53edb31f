/*
 * Drives the character-select screen as a state machine held in `CharacterSelectState`. One system
 * applies server answers and moves the steps that wait for a camera motion or a game connection,
 * one turns mouse clicks into a selection, and one turns requests into server messages and step
 * changes. Playing a character runs from `PlaySelected` through `ConnectingGameServer` and
 * `Leaving` to `Loading`, where the zone load is sent. Deletion times change when the server
 * answers, not when the request is made.
 */
#include "src/systems/character_select/character_select_system.hpp"

#include <variant>

#include <fmt/format.h>

#include "engine/render/camera_math.hpp"
#include "src/resources/send_server_message.hpp"
#include "src/systems/login/status_window.hpp"
#include "vosk-core/src/overloaded.hpp"

namespace vosk_client {

namespace {

namespace cm = vosk_game_common::client_message;
using Step = CharacterSelectState::Step;

// Longest distance along the picking ray at which a hit still counts.
constexpr float picking_reach = 10'000'000.0f;

// The first (and only) 3D camera with its motion, if there is one.
struct Camera {
    engine::Entity entity;
    const CameraAnimation* animation = nullptr;
};

// The returned animation pointer does not own anything and is null when the camera has no motion,
// which callers have to check.
std::optional<Camera> single_camera(CharacterSelectCameraAnimationQuery& cameras) {
    auto camera = cameras.single();
    if (!camera) {
        return std::nullopt;
    }
    const auto& [entity, animation] = *camera;
    return Camera{entity, animation};
}

// Replaces the motion the camera has now. Without a camera nothing is played, and
// `camera_motion_done` then reports true, so a step waiting for the motion does not hang.
void play_camera_motion(engine::Commands& commands, CharacterSelectCameraAnimationQuery& cameras,
                        const engine::AssetServer& assets, const char* motion) {
    if (auto camera = single_camera(cameras)) {
        commands.entity(camera->entity).insert(CameraAnimation::once(assets.load<ZmoAsset>(motion)));
    }
}

// The camera motion of a step is over: it ended, there is none, or the first automatic login
// does not wait for it.
bool camera_motion_done(CharacterSelectCameraAnimationQuery& cameras, const CharacterSelect& local, bool auto_login) {
    // This skips the wait both at the start of the screen and in `Leaving`, where the flag is
    // cleared afterwards. Later automatic logins wait for the motion.
    if (auto_login && local.initial_auto_login) {
        return true;
    }
    // Without a camera there is no motion to wait for.
    const auto camera = single_camera(cameras);
    return !camera || camera->animation == nullptr || camera->animation->state.completed;
}

// The result points into the list and is valid only until its characters are replaced or moved.
// Null means that no name matches exactly.
vosk_game_common::CharacterListItem* find_character(CharacterList& list, const std::string& name) {
    for (auto& character : list.characters) {
        if (character.info.name == name) {
            return &character;
        }
    }
    return nullptr;
}

// A selection may lie beyond the list, because neither picking nor `SelectCharacter` checks the
// index against it. With 3 characters, index 3 gives null, just as no selection or no list does,
// so callers need one check.
const vosk_game_common::CharacterListItem* selected_character(const CharacterSelectState& state,
                                                              const CharacterList* list) {
    const auto index = state.selection();
    if (!index || list == nullptr || *index >= list->characters.size()) {
        return nullptr;
    }
    return &list->characters[*index];
}

} // namespace

// Returns string literals, so the text outlives the call. `Failed` and any value outside the
// listed ones reach the general text at the end.
const char* create_character_error_text(vosk_game_common::CreateCharacterError error) noexcept {
    using enum vosk_game_common::CreateCharacterError;
    switch (error) {
    case AlreadyExists:
        return "Character name already exists.";
    case InvalidValue:
        return "Invalid character name or attributes.";
    case NoMoreSlots:
        return "Cannot create more characters.";
    case Failed:
        break;
    }
    return "Unknown error creating character.";
}

void character_select_system(engine::Commands commands, engine::Write<engine::Pending<AppState>> next_app_state,
                             engine::MaybeWrite<CharacterSelectState> state, engine::MaybeWrite<engine::GuiContext> gui,
                             CharacterSelectSources sources, engine::EventOut<LoadZoneEvent> load_zone_events,
                             engine::EventOut<MessageBoxEvent> message_box_events,
                             engine::Persistent<CharacterSelect> local, CharacterSelectCameraAnimationQuery cameras,
                             engine::MaybeWrite<CharacterList> character_list) {
    // This screen needs the world server. When the connection is gone the app goes back to login,
    // and the rest of the frame, including the status windows, is skipped.
    if (!sources.world_connection) {
        next_app_state->set(AppState::GameLogin);
        return;
    }
    const engine::AssetServer& assets = *sources.asset_server;
    const auto ask_for_list = [&] { send_server_message(sources.world_connection, {cm::GetCharacterList{}}); };
    for (const WorldConnectionEvent& event : sources.world_connection_events.read()) {
        using E = WorldConnectionEvent;
        std::visit(vosk_core::Overloaded{
                       [&](const E::CharacterCreated&) {
                           // Success moves the camera back out of the creation view and returns to
                           // selecting with nothing picked. The new character is not added here;
                           // it appears when the requested list arrives.
                           play_camera_motion(commands, cameras, assets, character_create_leave_camera_motion);
                           if (state) {
                               *state = CharacterSelectState::selecting();
                           }
                           ask_for_list();
                       },
                       [&](const E::CharacterCreateFailed& answer) {
                           message_box_events.send(
                               MessageBoxEvent{.message = create_character_error_text(answer.error), .modal = true});
                           // Goes back from waiting to the creation step, so the player can change
                           // the input and try again behind the message.
                           if (state) {
                               *state = CharacterSelectState::at(Step::CharacterCreate);
                           }
                       },
                       [&](const E::CharacterDeleteStart& answer) {
                           // Without a list there is no entry to change, so the whole list is
                           // requested, deletion times included. With one, only the time is set,
                           // and the models system picks the deletion motion from it. A name not
                           // in the list is ignored.
                           if (!character_list) {
                               ask_for_list();
                           } else if (auto* character = find_character(*character_list, answer.name)) {
                               character->delete_time = answer.delete_time;
                           }
                       },
                       [&](const E::CharacterDeleteCancel& answer) {
                           if (!character_list) {
                               ask_for_list();
                           } else if (auto* character = find_character(*character_list, answer.name)) {
                               // Clearing the time lets the character be played again and gives it
                               // back its idle or select motion.
                               character->delete_time.reset();
                           }
                       },
                       [&](const E::CharacterDeleteFailed& answer) {
                           message_box_events.send(MessageBoxEvent{
                               .message = fmt::format("Failed to delete character {}.", answer.name), .modal = true});
                       },
                   },
                   event.value);
    }
    // Read every frame so that an acceptance from an earlier step is never taken for this one.
    std::optional<vosk_data::ZoneId> joined;
    // With several events in one frame the last one wins: zones 1 and then 2 leave 2.
    for (const GameConnectionEvent& event : sources.game_connection_events.read()) {
        joined = event.zone_id;
    }
    // Checked after both event queues are read, so that events are consumed even while there is no
    // state.
    if (!state) {
        return;
    }
    const bool auto_login = static_cast<bool>(sources.auto_login);
    switch (state->step) {
    // The entry camera motion has to end before a character can be picked, as picking works only
    // in `SelectingCharacter`.
    case Step::CharacterSelectStart:
        if (camera_motion_done(cameras, *local, auto_login)) {
            *state = CharacterSelectState::selecting();
        }
        break;
    case Step::CharacterCreating:
        if (gui) {
            show_status_window(*gui, "Creating character...", "Creating character");
        }
        break;
    case Step::ConnectingGameServer:
        if (gui) {
            show_status_window(*gui, "Connecting...", "Connecting to game");
        }
        if (joined) {
            // The motion is inserted through commands and is not checked here: the switch handles
            // one step per run, so `Leaving` first looks at the camera in the next frame.
            play_camera_motion(commands, cameras, assets, character_select_game_camera_motion);
            *state = CharacterSelectState::at(Step::Leaving);
            // The event has been consumed by now, so the zone is kept until the camera motion
            // ends.
            local->join_zone_id = joined;
        }
        break;
    case Step::Leaving:
        if (camera_motion_done(cameras, *local, auto_login)) {
            // Cleared only after the check above, which still needs it to skip this motion on the
            // first automatic login.
            local->initial_auto_login = false;
            *state = CharacterSelectState::at(Step::Loading);
            // Taking the zone out while reading it ensures that one acceptance loads one zone and
            // that nothing is left over for the next visit.
            if (const auto zone = std::exchange(local->join_zone_id, std::nullopt)) {
                load_zone_events.send(LoadZoneEvent{*zone, true});
            }
        }
        break;
    // The remaining steps have nothing to advance per frame; they change through events or
    // requests.
    default:
        break;
    }
}

// Turns a left click into a selection by casting a ray from the camera through the cursor and
// mapping the hit collider to its slot. A click that hits no slot keeps the current selection.
void character_select_input_system(engine::MaybeWrite<CharacterSelectState> state,
                                   engine::MaybeRead<engine::GuiContext> gui,
                                   engine::Read<engine::MouseButtonState> mouse_buttons,
                                   engine::MaybeRead<engine::PhysicsContext> physics,
                                   engine::Persistent<CharacterSelect> local, engine::Read<engine::Time> time,
                                   CharacterSelectPickCameraQuery cameras, CharacterSelectPointerQuery windows,
                                   engine::Query<engine::Data<const ColliderParent&>> collider_parents,
                                   engine::Query<engine::Data<const CharacterSelectCharacter&>> slots,
                                   engine::EventOut<CharacterSelectEvent> character_select_events) {
    // A click meant for a window must not pick the character behind it, and outside
    // `SelectingCharacter` a pick would reset a later step to selecting.
    if ((gui && gui->wants_pointer_input()) || !state || !state->is(Step::SelectingCharacter) || !physics) {
        return;
    }
    const auto window = windows.single();
    if (!window || !window->get().physical_cursor_position || !mouse_buttons->just_pressed(engine::MouseButton::Left)) {
        return;
    }
    const engine::Window& w = window->get();
    // The cursor comes in physical pixels and is brought to the units of the width and height
    // below. At a scale factor of 1.5, a physical x of 300 becomes 200.
    const engine::Vec2 cursor = *w.physical_cursor_position / w.resolution.scale_factor();
    const engine::Vec2 size(w.resolution.width(), w.resolution.height());
    engine::QueryFilter filter;
    filter.groups = character_select_ray_groups;
    for (auto [transform, projection] : cameras) {
        const auto ray = engine::viewport_to_world(transform, projection, size, cursor);
        if (!ray) {
            continue;
        }
        const auto hit = physics->ray_cast(ray->origin, ray->direction, picking_reach, false, filter);
        if (!hit) {
            continue;
        }
        engine::Entity entity = hit->entity;
        // The hit may be a collider entity belonging to another one. The slot index sits on the
        // character's entity, so the parent is followed first; without a parent the hit entity
        // itself is looked up.
        if (const auto parent = collider_parents.get(entity)) {
            entity = parent->get().entity;
        }
        const auto slot = slots.get(entity);
        if (!slot) {
            continue;
        }
        const std::size_t index = slot->get().index;
        const engine::Clock::time_point now = time->frame_instant();
        // Compared before the selection and time are overwritten below, otherwise a single click
        // would count as double. The second click must hit the same slot in less than the limit; a
        // quick click on another slot only moves the selection. The event is read later this
        // frame, when the selection is still set.
        if (state->selection() == index && local->last_selected_time &&
            now - *local->last_selected_time < character_select_double_click) {
            character_select_events.send({CharacterSelectEvent::PlaySelected{}});
        }
        *state = CharacterSelectState::selecting(index);
        local->last_selected_time = now;
    }
}

// Applies the requests from windows and picking in the order they were sent, so a selection
// followed by a play request in the same frame plays the newly selected character.
void character_select_event_system(engine::MaybeWrite<CharacterSelectState> state,
                                   engine::EventIn<CharacterSelectEvent> character_select_events,
                                   engine::Write<engine::Pending<AppState>> next_app_state,
                                   engine::MaybeRead<CharacterList> character_list,
                                   engine::MaybeRead<WorldConnection> world_connection) {
    const CharacterList* list = character_list ? &*character_list : nullptr;
    for (const CharacterSelectEvent& event : character_select_events.read()) {
        std::visit(vosk_core::Overloaded{
                       [&](const CharacterSelectEvent::SelectCharacter& select) {
                           // Ignored in other steps, since a late selection would throw the screen
                           // back from connecting or creating to selecting.
                           if (state && state->is(Step::SelectingCharacter)) {
                               *state = CharacterSelectState::selecting(select.index);
                           }
                       },
                       [&](const CharacterSelectEvent::PlaySelected&) {
                           const auto* character = state ? selected_character(*state, list) : nullptr;
                           // A character waiting for deletion cannot be played until the deletion
                           // is cancelled. The request is dropped and the step stays the same.
                           if (character == nullptr || character->delete_time) {
                               return;
                           }
                           // Sent before the step changes, because the slot index is taken from
                           // the current state, which the next statement replaces.
                           send_server_message(world_connection,
                                               {cm::SelectCharacter{static_cast<std::uint8_t>(*state->selection()),
                                                                    character->info.name}});
                           *state = CharacterSelectState::at(Step::ConnectingGameServer);
                       },
                       [&](const CharacterSelectEvent::DeleteSelected&) {
                           const auto* character = state ? selected_character(*state, list) : nullptr;
                           if (character == nullptr || !world_connection) {
                               return;
                           }
                           // The last value is true for a character without a deletion time and
                           // false for one that has it, so the same request works in both
                           // directions. The list stays unchanged until the frame system reads the
                           // server's answer.
                           send_server_message(
                               world_connection,
                               {cm::DeleteCharacter{static_cast<std::uint8_t>(*state->selection()),
                                                    character->info.name, !character->delete_time.has_value()}});
                       },
                       [&](const CharacterSelectEvent::Exit&) { next_app_state->set(AppState::GameLogin); },
                   },
                   event.value);
    }
}

} // namespace vosk_client

ENGINE_INSTANTIATE_SYSTEM(vosk_client::character_select_system)
ENGINE_INSTANTIATE_SYSTEM(vosk_client::character_select_input_system)
ENGINE_INSTANTIATE_SYSTEM(vosk_client::character_select_event_system)
