#pragma once

// The character-select screen's steps, each frame while the application is on that screen.
// - `character_select_system`: without a world connection returns to the login screen; applies the
//   world server's answers (creation, deletion start and cancel, failures in message boxes); lets
//   the entry camera motion end the start step; shows the waiting windows; and on the game
//   server's acceptance plays the camera motion towards the game and then loads the joined zone.
//   The first automatic login skips both camera motions.
// - `character_select_input_system`: a left click on a character's collider selects its slot; a
//   second click on the selected slot within 250 ms plays it.
// - `character_select_event_system`: applies the screen's requests (select, play, delete or
//   undelete, exit), sending them to the world server where they need it.
// Main thread; all state goes through `CharacterSelectState`, events and deferred commands.

#include <chrono>
#include <optional>

#include "engine/app/events.hpp"
#include "engine/app/state.hpp"
#include "engine/app/time.hpp"
#include "engine/asset/asset_server.hpp"
#include "engine/ecs/commands.hpp"
#include "engine/ecs/query.hpp"
#include "engine/ecs/system.hpp"
#include "engine/ecs/system_param.hpp"
#include "engine/gui/gui_context.hpp"
#include "engine/input/mouse.hpp"
#include "engine/physics/physics_context.hpp"
#include "engine/render/components.hpp"
#include "engine/transform/transform.hpp"
#include "engine/window/window.hpp"
#include "src/animation/animation_state.hpp"
#include "src/components/character_select_character.hpp"
#include "src/components/collider.hpp"
#include "src/core/app_state.hpp"
#include "src/events/character_select_event.hpp"
#include "src/events/game_connection_event.hpp"
#include "src/events/load_zone_event.hpp"
#include "src/events/message_box_event.hpp"
#include "src/events/world_connection_event.hpp"
#include "src/resources/auto_login.hpp"
#include "src/resources/character_list.hpp"
#include "src/resources/character_select_state.hpp"
#include "src/resources/server_connection.hpp"

namespace vosk_client {

inline constexpr const char* character_select_game_camera_motion = "3DDATA/TITLE/CAMERA01_INGAME01.ZMO";
// A second click on the selected character within this time plays it.
inline constexpr std::chrono::nanoseconds character_select_double_click{250'000'000};
// Picking rays meet only character colliders.
inline constexpr engine::CollisionGroups character_select_ray_groups{0x40000u, 0x600u};

// The systems' own state (each of the frame and input systems keeps its own).
struct CharacterSelect {
    std::optional<engine::Clock::time_point> last_selected_time;
    std::optional<vosk_data::ZoneId> join_zone_id;
    bool initial_auto_login = true;
};

// The text of the box shown when the world server refuses a creation.
[[nodiscard]] const char* create_character_error_text(vosk_game_common::CreateCharacterError error) noexcept;

using CharacterSelectCameraAnimationQuery =
    engine::Query<engine::Data<engine::Entity, engine::Opt<const CameraAnimation&>>, engine::With<engine::Camera3DTag>>;
using CharacterSelectPickCameraQuery =
    engine::Query<engine::Data<const engine::GlobalTransform&, const engine::Projection&>,
                  engine::With<engine::Camera3DTag>>;
using CharacterSelectPointerQuery =
    engine::Query<engine::Data<const engine::Window&>, engine::With<engine::PrimaryWindow>>;

// What the frame system reads besides its state, fetched as one parameter.
struct CharacterSelectSources {
    using system_params = engine::ParamList<engine::MaybeRead<WorldConnection>, engine::MaybeRead<AutoLogin>,
                                            engine::Read<engine::AssetServer>, engine::EventIn<GameConnectionEvent>,
                                            engine::EventIn<WorldConnectionEvent>>;
    engine::MaybeRead<WorldConnection> world_connection;
    engine::MaybeRead<AutoLogin> auto_login;
    engine::Read<engine::AssetServer> asset_server;
    engine::EventIn<GameConnectionEvent> game_connection_events;
    engine::EventIn<WorldConnectionEvent> world_connection_events;
};

void character_select_system(engine::Commands commands, engine::Write<engine::Pending<AppState>> next_app_state,
                             engine::MaybeWrite<CharacterSelectState> state, engine::MaybeWrite<engine::GuiContext> gui,
                             CharacterSelectSources sources, engine::EventOut<LoadZoneEvent> load_zone_events,
                             engine::EventOut<MessageBoxEvent> message_box_events,
                             engine::Persistent<CharacterSelect> local, CharacterSelectCameraAnimationQuery cameras,
                             engine::MaybeWrite<CharacterList> character_list);

void character_select_input_system(engine::MaybeWrite<CharacterSelectState> state,
                                   engine::MaybeRead<engine::GuiContext> gui,
                                   engine::Read<engine::MouseButtonState> mouse_buttons,
                                   engine::MaybeRead<engine::PhysicsContext> physics,
                                   engine::Persistent<CharacterSelect> local, engine::Read<engine::Time> time,
                                   CharacterSelectPickCameraQuery cameras, CharacterSelectPointerQuery windows,
                                   engine::Query<engine::Data<const ColliderParent&>> collider_parents,
                                   engine::Query<engine::Data<const CharacterSelectCharacter&>> slots,
                                   engine::EventOut<CharacterSelectEvent> character_select_events);

void character_select_event_system(engine::MaybeWrite<CharacterSelectState> state,
                                   engine::EventIn<CharacterSelectEvent> character_select_events,
                                   engine::Write<engine::Pending<AppState>> next_app_state,
                                   engine::MaybeRead<CharacterList> character_list,
                                   engine::MaybeRead<WorldConnection> world_connection);

} // namespace vosk_client

ENGINE_EXTERN_SYSTEM(vosk_client::character_select_system)
ENGINE_EXTERN_SYSTEM(vosk_client::character_select_input_system)
ENGINE_EXTERN_SYSTEM(vosk_client::character_select_event_system)
