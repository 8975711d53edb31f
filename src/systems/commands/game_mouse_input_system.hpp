#pragma once

// The mouse in the 3D world: finds the entity under the cursor with a ray through the camera,
// chooses the cursor that shows what a click would do, keeps the hovered and selected entities
// (`SelectedTarget`), and on a left click asks for a move or an attack (`PlayerCommandEvent`) and
// shows the click marker on the ground. It never talks to the server.

#include "engine/app/events.hpp"
#include "engine/ecs/system.hpp"
#include "engine/ecs/system_param.hpp"
#include "engine/gui/gui_context.hpp"
#include "engine/input/mouse.hpp"
#include "engine/physics/physics_context.hpp"
#include "engine/render/components.hpp"
#include "engine/transform/transform.hpp"
#include "engine/window/window.hpp"
#include "src/components/client_entity.hpp"
#include "src/components/collider.hpp"
#include "src/components/item_drop.hpp"
#include "src/components/position.hpp"
#include "src/components/zone_object.hpp"
#include "src/events/move_destination_effect_event.hpp"
#include "src/events/player_command_event.hpp"
#include "src/resources/selected_target.hpp"
#include "src/resources/ui_resources.hpp"
#include "src/settings/config.hpp"
#include "vosk-game-common/src/character_state.hpp"

namespace vosk_client {

// The picking ray meets group 18 colliders and never the player's own character (group 9).
inline constexpr engine::CollisionGroups picking_ray_groups{0x40000u, 0xFFFFFDDFu};

// What the cursor shows over an entity of `kind` (none: not a network entity), given the teams.
[[nodiscard]] UiCursorType hover_cursor(const ClientEntity* client_entity, const vosk_game_common::Team* team,
                                        std::uint32_t player_team);

using PickedEntityQuery = engine::Query<
    engine::Data<engine::Opt<const vosk_game_common::Team&>, engine::Opt<const Position&>, engine::Opt<const ItemDrop&>,
                 engine::Opt<const ZoneObject&>, engine::Opt<const ClientEntity&>>>;

// Inputs read by the system, fetched as one parameter.
struct MouseInputSources {
    using system_params =
        engine::ParamList<engine::Read<engine::MouseButtonState>,
                          engine::Query<engine::Data<const engine::Window&>, engine::With<engine::PrimaryWindow>>,
                          engine::Query<engine::Data<const engine::GlobalTransform&, const engine::Projection&>,
                                        engine::With<engine::Camera3DTag>>,
                          engine::Read<engine::GuiContext>, engine::Read<engine::PhysicsContext>,
                          engine::Query<engine::Data<const vosk_game_common::Team&>, engine::With<PlayerCharacter>>,
                          engine::MaybeRead<Config>>;
    engine::Read<engine::MouseButtonState> mouse_buttons;
    engine::Query<engine::Data<const engine::Window&>, engine::With<engine::PrimaryWindow>> windows;
    engine::Query<engine::Data<const engine::GlobalTransform&, const engine::Projection&>,
                  engine::With<engine::Camera3DTag>>
        cameras;
    engine::Read<engine::GuiContext> gui;
    engine::Read<engine::PhysicsContext> physics;
    engine::Query<engine::Data<const vosk_game_common::Team&>, engine::With<PlayerCharacter>> players;
    engine::MaybeRead<Config> config;
};

void game_mouse_input_system(MouseInputSources sources,
                             engine::Query<engine::Data<const ColliderParent&>> collider_parents,
                             PickedEntityQuery picked, engine::MaybeWrite<UiRequestedCursor> requested_cursor,
                             engine::Write<SelectedTarget> selected_target,
                             engine::EventOut<PlayerCommandEvent> player_command_events,
                             engine::EventOut<MoveDestinationEffectEvent> move_destination_effect_events);

} // namespace vosk_client

ENGINE_EXTERN_SYSTEM(vosk_client::game_mouse_input_system)
