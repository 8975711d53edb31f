/*
 * Keeps entities at the right height and the player out of walls. For the player, each frame
 * compares the old world point in the transform with the newly moved position, cuts the step short
 * at an obstacle, finds the ground, limits the fall, and then fires event and warp objects around
 * the final point. The order matters, as each step works on the place the one before it settled.
 * The two other systems skip walls and falling and set entities straight onto the ground through
 * place_on_ground. Positions are in game units and transforms in metres, so heights are written to
 * both.
 */
#include "src/systems/commands/collision_system.hpp"

#include <algorithm>
#include <optional>

#include "src/components/command.hpp"
#include "src/components/sub_step.hpp"
#include "src/resources/send_server_message.hpp"

namespace vosk_client {

namespace {

// With the radius below, the cast ball spans 0.8 m to 1.6 m above the player's feet, so an
// obstacle that stays lower than 0.8 m does not stop the player.
constexpr float ball_lift = 1.2f;
constexpr float obstacle_radius = 0.4f;
constexpr float stop_margin = 0.1f;
constexpr float min_step = 0.00001f;
// The ground ray starts this far above the player, so a surface up to 1.35 m higher can still be
// stepped onto.
constexpr float ground_ray_lift = 1.35f;
constexpr float fall_speed = 9.81f;
constexpr float trigger_radius = 1.0f;
constexpr double trigger_interval = 5.0;
// High enough that the ray meets the topmost surface first, wherever the entity's own height was.
constexpr float far_ray_height = 100000.0f;
constexpr float far_ray_reach = 100000000.0f;
const engine::Vec3 down(0.0f, -1.0f, 0.0f);

engine::QueryFilter filter_of(engine::CollisionGroups groups) {
    engine::QueryFilter filter;
    filter.groups = groups;
    return filter;
}

const ZoneLoaderAsset* loaded_zone(const engine::MaybeRead<CurrentZone>& current_zone,
                                   const engine::Assets<ZoneLoaderAsset>& zones) {
    // Null both when there is no current zone and when its asset cannot be found yet; callers then
    // leave everything in place.
    return current_zone ? zones.get(current_zone->handle) : nullptr;
}

// The height (metres) of the ground under the world point `from`: the first hit of a ray down from
// it within `reach`, but never below the terrain.
float ground_height(const engine::PhysicsContext& physics, const ZoneLoaderAsset& zone, engine::Vec3 from, float reach,
                    const Position& position) {
    // The lookup takes the position in game units and its result is in centimetres, hence the
    // division.
    const float terrain = zone.get_terrain_height(position.position.x, position.position.y) / 100.0f;
    const auto hit = physics.ray_cast(from, down, reach, false, filter_of(ground_ray_groups));
    // The ray direction has length one, so toi is a distance in metres. From 11.35 with a hit at
    // 1.35 the object's surface lies at 10.0; if the terrain there is at 10.2, the terrain wins.
    return hit ? std::max(from.y - hit->toi, terrain) : terrain;
}

// Where the player stops in front of an obstacle on its way from `t` to the world point `wanted`, if
// one stands in the way. The stop is capped at the cast distance, so that a long frame step
// cannot carry the player through the obstacle.
std::optional<engine::Vec3> obstacle_stop(const engine::PhysicsContext& physics, engine::Vec3 t, engine::Vec3 wanted) {
    // The height difference is left out, so that climbing or falling does not lengthen the cast or
    // tilt it into the ground.
    const engine::Vec3 d(wanted.x - t.x, 0.0f, wanted.z - t.z);
    const float length = glm::length(d);
    // Guards the division below against a player who stands still. Written as a negation, it also
    // turns away a NaN length.
    if (!(length > min_step)) {
        return std::nullopt;
    }
    const engine::Vec3 unit = d / length;
    const engine::Vec3 lifted = t + engine::Vec3(0.0f, ball_lift, 0.0f);
    // The ball starts one radius ahead of the player, and the cast covers the length of the wanted
    // step.
    const auto hit =
        physics.shape_cast(lifted + obstacle_radius * unit, engine::Quat(1.0f, 0.0f, 0.0f, 0.0f), unit,
                           engine::Collider{engine::Ball{obstacle_radius}}, length, filter_of(obstacle_cast_groups));
    if (!hit) {
        return std::nullopt;
    }
    // Stops a little short of the surface. The floor of zero keeps a player who is already closer
    // than the margin from being pushed backwards.
    const float s = std::max(hit->toi - stop_margin, 0.0f);
    // A step of up to 1 m scales s by its own length: for a step of 0.5 m with a hit at 0.3, s is
    // 0.2 and the player moves 0.1 m. A longer step moves the full s, so 2 m with a hit at 1.5
    // moves 1.4 m.
    return lifted + (length > 1.0f ? unit : d) * s;
}

// Bundles references to the system's parameters for touch_object. It must not outlive the system
// call, and `now` is read once so that all objects touched in a frame see the same time.
struct TriggerContext {
    engine::Query<engine::Data<EventObject&>>& event_objects;
    engine::Query<engine::Data<WarpObject&>>& warp_objects;
    engine::Query<engine::Data<const ColliderParent&>>& collider_parents;
    engine::EventOut<QuestTriggerEvent>& quest_trigger_events;
    const engine::MaybeRead<GameConnection>& game_connection;
    double now;
};

void touch_object(TriggerContext& c, engine::Entity collider) {
    const auto parent = c.collider_parents.get(collider);
    // The collider hit may belong to a part of the object, so its parent entity is looked up
    // first; a collider without a parent stands for itself.
    const engine::Entity owner = parent ? parent->get().entity : collider;
    if (auto event = c.event_objects.get(owner)) {
        engine::Tracked<EventObject> object = *event;
        // The time is renewed only when the interval has passed, not on each contact. A player who
        // stays inside after a contact at 100.0 s sets it off again just after 105.0 s.
        if (c.now - object.get().last_collision > trigger_interval) {
            if (!object.get().quest_trigger_name.empty()) {
                c.quest_trigger_events.send(QuestTriggerEvent{
                    QuestTriggerEvent::DoTrigger{vosk_data::QuestTriggerHash::from(object.get().quest_trigger_name)}});
            }
            object->last_collision = c.now;
        }
    } else if (auto warp = c.warp_objects.get(owner)) {
        engine::Tracked<WarpObject> object = *warp;
        if (c.now - object.get().last_collision > trigger_interval) {
            send_server_message(c.game_connection,
                                vosk_game_common::ClientMessage{
                                    vosk_game_common::client_message::WarpGateRequest{object.get().warp_id}});
            object->last_collision = c.now;
        }
    }
}

} // namespace

void collision_player_system(
    engine::Commands commands, CollisionPlayerQuery players, engine::Query<engine::Data<EventObject&>> event_objects,
    engine::Query<engine::Data<WarpObject&>> warp_objects, engine::EventOut<QuestTriggerEvent> quest_trigger_events,
    engine::Query<engine::Data<const ColliderParent&>> collider_parents, engine::MaybeRead<CurrentZone> current_zone,
    engine::MaybeRead<GameConnection> game_connection, engine::Read<engine::PhysicsContext> physics,
    engine::Read<engine::Time> time, engine::Read<engine::Assets<ZoneLoaderAsset>> zones) {
    const ZoneLoaderAsset* zone = loaded_zone(current_zone, *zones);
    if (zone == nullptr) {
        return;
    }
    const float dt = time->delta();
    TriggerContext triggers{event_objects,        warp_objects,    collider_parents,
                            quest_trigger_events, game_connection, time->elapsed()};
    players.for_each([&](engine::Entity entity, engine::Tracked<Position> position,
                         engine::Tracked<engine::Transform> transform, engine::Tracked<PositionRemainder> remainder) {
        // The transform still holds where the player stood, while the position has already been
        // moved on.
        const engine::Vec3 t = transform.get().translation;
        if (const auto stop = obstacle_stop(*physics, t, game_to_world(position.get().position))) {
            position->position = world_to_game(*stop);
            // Replaces the pending command, which would otherwise keep steering the player into
            // the obstacle.
            commands.entity(entity).insert(NextCommand{Command{Command::Stop{}}});
            send_server_message(game_connection,
                                vosk_game_common::ClientMessage{vosk_game_common::client_message::MoveCollision{
                                    {position->position.x, position->position.y, position->position.z}}});
        }
        // Read again, because an obstacle stop may just have replaced the position.
        const engine::Vec3 at = game_to_world(position.get().position);
        // The ray reaches only as far below the position as one frame's fall. With a frame of 0.02
        // s that is 1.35 + 0.196 = 1.546 m; a surface further down is not hit yet, and the terrain
        // height serves as the goal of the fall until it comes within reach.
        float h = ground_height(*physics, *zone, engine::Vec3(at.x, at.y + ground_ray_lift, at.z),
                                ground_ray_lift + fall_speed * dt, position.get());
        // The fall is kept with its remainder: a short frame's fall is below the float spacing of a
        // height of some hundred metres.
        float fall = remainder ? remainder.get().fall : 0.0f;
        // Falls at a constant speed. From 10 m over ground at 8 m, a frame of 0.02 s lowers the
        // player by 0.196 m to about 9.804 m; once the gap is no larger than one such step, or the
        // ground is higher, the player is set on it directly.
        if (t.y - h > fall_speed * dt) {
            h = add_step(t.y, -double{fall_speed} * dt, fall);
        } else {
            // On the ground nothing may be left over for the next fall.
            fall = 0.0f;
        }
        if (remainder) {
            // Only the fall part is written, so whatever else the component holds is kept.
            remainder.write_silently().fall = fall;
        } else if (fall != 0.0f) {
            // The component is added only once there is a remainder to keep.
            commands.entity(entity).insert(PositionRemainder{engine::Vec2(0.0f), fall});
        }
        transform->translation = engine::Vec3(at.x, h, at.z);
        position->position.z = h * 100.0f;
        // The centre is raised by the radius, so the ball rests on the ground and reaches from the
        // feet to 2 m above them.
        physics->for_each_overlap(engine::Vec3(at.x, h + trigger_radius, at.z), engine::Quat(1.0f, 0.0f, 0.0f, 0.0f),
                                  engine::Collider{engine::Ball{trigger_radius}}, filter_of(trigger_overlap_groups),
                                  [&](engine::Entity collider) {
                                      touch_object(triggers, collider);
                                      return true;
                                  });
    });
}

namespace {

// Unlike the player's frame step, this has no fall limit and drops onto the highest surface under
// the point: with terrain at 12 m and a walkable roof at 15 m the entity ends on the roof.
void place_on_ground(const engine::PhysicsContext& physics, const ZoneLoaderAsset& zone,
                     engine::Tracked<Position>& position, engine::Tracked<engine::Transform>& transform) {
    const engine::Vec3 at = game_to_world(position.get().position);
    const float h =
        ground_height(physics, zone, engine::Vec3(at.x, far_ray_height, at.z), far_ray_reach, position.get());
    transform->translation = engine::Vec3(at.x, h, at.z);
    position->position.z = h * 100.0f;
}

} // namespace

// The change filter limits the long ray casts to entities that were moved, by position or by
// transform.
void collision_height_only_system(
    engine::Query<engine::Data<Position&, engine::Transform&>, engine::With<CollisionHeightOnly>,
                  engine::Or<engine::Changed<Position>, engine::Changed<engine::Transform>>>
        entities,
    engine::Read<engine::PhysicsContext> physics, engine::MaybeRead<CurrentZone> current_zone,
    engine::Read<engine::Assets<ZoneLoaderAsset>> zones) {
    const ZoneLoaderAsset* zone = loaded_zone(current_zone, *zones);
    if (zone == nullptr) {
        return;
    }
    entities.for_each([&](engine::Tracked<Position> position, engine::Tracked<engine::Transform> transform) {
        place_on_ground(*physics, *zone, position, transform);
    });
}

// Needed because collision_player_system looks only 1.35 m upwards and lowers the player
// gradually, so it cannot correct a start height that is far off.
void collision_player_system_join_zoin(
    engine::Query<engine::Data<Position&, engine::Transform&>, engine::Changed<CollisionPlayer>> entities,
    engine::Read<engine::PhysicsContext> physics, engine::MaybeRead<CurrentZone> current_zone,
    engine::Read<engine::Assets<ZoneLoaderAsset>> zones) {
    const ZoneLoaderAsset* zone = loaded_zone(current_zone, *zones);
    if (zone == nullptr) {
        return;
    }
    entities.for_each([&](engine::Tracked<Position> position, engine::Tracked<engine::Transform> transform) {
        place_on_ground(*physics, *zone, position, transform);
    });
}

} // namespace vosk_client

ENGINE_INSTANTIATE_SYSTEM(vosk_client::collision_height_only_system)
ENGINE_INSTANTIATE_SYSTEM(vosk_client::collision_player_system)
ENGINE_INSTANTIATE_SYSTEM(vosk_client::collision_player_system_join_zoin)
