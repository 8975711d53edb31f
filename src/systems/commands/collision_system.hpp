#pragma once

// Heights and walls. The server moves entities on a flat map; these systems put them on the ground
// or on walkable objects, keep the local player out of walls (telling the server where it stopped)
// and fire the zone's event and warp objects the player walks into, each at most once per 5 s.
// All three leave positions alone while there is no loaded zone.

#include "engine/app/events.hpp"
#include "engine/app/time.hpp"
#include "engine/asset/assets.hpp"
#include "engine/ecs/commands.hpp"
#include "engine/ecs/system.hpp"
#include "engine/ecs/system_param.hpp"
#include "engine/physics/physics_context.hpp"
#include "engine/transform/transform.hpp"
#include "src/components/collider.hpp"
#include "src/components/position.hpp"
#include "src/components/zone_interactive_object.hpp"
#include "src/events/quest_trigger_event.hpp"
#include "src/resources/server_connection.hpp"
#include "src/zone_loader/current_zone.hpp"

namespace vosk_client {

// Collision groups of the three queries.
inline constexpr engine::CollisionGroups obstacle_cast_groups{0x20000u, 0xFFFFFFDDu};
inline constexpr engine::CollisionGroups ground_ray_groups{0x80000u, 0xFFFFFFDFu};
inline constexpr engine::CollisionGroups trigger_overlap_groups{0xFFFFFFFFu, 0x18u};

// Game units (centimetres, Z up) to world metres (Y up), and back.
[[nodiscard]] constexpr engine::Vec3 game_to_world(engine::Vec3 p) noexcept {
    return {p.x / 100.0f, p.z / 100.0f, -p.y / 100.0f};
}
[[nodiscard]] constexpr engine::Vec3 world_to_game(engine::Vec3 p) noexcept {
    return {p.x * 100.0f, p.z * -100.0f, p.y * 100.0f};
}

using CollisionPlayerQuery =
    engine::Query<engine::Data<engine::Entity, Position&, engine::Transform&, engine::Opt<PositionRemainder&>>,
                  engine::With<CollisionPlayer>>;

void collision_player_system(
    engine::Commands commands, CollisionPlayerQuery players, engine::Query<engine::Data<EventObject&>> event_objects,
    engine::Query<engine::Data<WarpObject&>> warp_objects, engine::EventOut<QuestTriggerEvent> quest_trigger_events,
    engine::Query<engine::Data<const ColliderParent&>> collider_parents, engine::MaybeRead<CurrentZone> current_zone,
    engine::MaybeRead<GameConnection> game_connection, engine::Read<engine::PhysicsContext> physics,
    engine::Read<engine::Time> time, engine::Read<engine::Assets<ZoneLoaderAsset>> zones);

void collision_height_only_system(
    engine::Query<engine::Data<Position&, engine::Transform&>, engine::With<CollisionHeightOnly>,
                  engine::Or<engine::Changed<Position>, engine::Changed<engine::Transform>>>
        entities,
    engine::Read<engine::PhysicsContext> physics, engine::MaybeRead<CurrentZone> current_zone,
    engine::Read<engine::Assets<ZoneLoaderAsset>> zones);

// Puts the player on the ground from any height when its `CollisionPlayer` is (re)inserted on
// zone entry.
void collision_player_system_join_zoin(
    engine::Query<engine::Data<Position&, engine::Transform&>, engine::Changed<CollisionPlayer>> entities,
    engine::Read<engine::PhysicsContext> physics, engine::MaybeRead<CurrentZone> current_zone,
    engine::Read<engine::Assets<ZoneLoaderAsset>> zones);

} // namespace vosk_client

ENGINE_EXTERN_SYSTEM(vosk_client::collision_height_only_system)
ENGINE_EXTERN_SYSTEM(vosk_client::collision_player_system)
ENGINE_EXTERN_SYSTEM(vosk_client::collision_player_system_join_zoin)
