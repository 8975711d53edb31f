/*
 * Moves each projectile one step per frame towards its aim point and turns it along that step. The
 * system finds the aim, lets fly_straight or fly_arc decide between a step and arrival, then
 * either updates the transform or despawns the entity, sending a HitEvent if it arrived at an
 * entity. A straight flight is worked out afresh each frame, while an arc keeps its launch values
 * in the projectile's `parabola`.
 */
#include "src/systems/combat/projectile_system.hpp"

#include <cmath>

#include "src/components/sub_step.hpp"

namespace vosk_client {

namespace {

using JointQuery = engine::Query<engine::Data<const engine::GlobalTransform&>>;

// `step` is written only for Flying. Arrived also covers flights that cannot go on, such as one
// with an unusable speed.
enum class Flight { Flying, Arrived };

// The point aimed at, or none when the target entity has no transform any more.
std::optional<engine::Vec3> aim_point(const ProjectileTarget& target, ProjectileTargetQuery& targets,
                                      JointQuery& joints) {
    const engine::Vec3 raise(0.0f, projectile_aim_raise, 0.0f);
    if (const auto* position = std::get_if<engine::Vec3>(&target.value)) {
        return *position + raise;
    }
    auto found = targets.get(std::get<engine::Entity>(target.value));
    if (!found) {
        return std::nullopt;
    }
    const auto& [transform, skin] = *found;
    if (skin != nullptr && !skin->joints.empty()) {
        // The last joint of the skin is preferred; if it has no transform, the entity's own is
        // used.
        if (auto joint = joints.get(skin->joints.back())) {
            return joint->get().translation() + raise;
        }
    }
    return transform.translation() + raise;
}

// Rejects NaN, infinity, zero and negative speeds.
bool usable_speed(float speed) noexcept {
    return std::isfinite(speed) && speed > 0.0f;
}

// A flight's step this frame is written to `step`; positions are taken with the projectile's
// remainder, in double, as a short frame's step is below the float spacing at zone coordinates.
Flight fly_straight(const Projectile& p, engine::Vec3 aim, float dt, engine::Vec3 position, glm::dvec3& step) {
    const glm::dvec3 to_aim = glm::dvec3(aim) - precise_point(position, p.remainder);
    const double distance = glm::length(to_aim);
    const double length = double{p.move_speed} * double{dt};
    // Arrival is declared when this step would end within the margin of the aim: at speed 10 and a
    // frame of 0.016 s, from a distance of 0.26 down. The division below therefore never meets a
    // zero distance.
    if (!usable_speed(p.move_speed) || !std::isfinite(distance) || length + projectile_arrival_margin >= distance) {
        return Flight::Arrived;
    }
    step = to_aim / distance * length;
    return Flight::Flying;
}

// The first call fixes the path; later calls ignore `aim`, so an arc does not follow a moving
// target.
Flight fly_arc(Projectile& p, engine::Vec3 aim, float dt, engine::Vec3 position, glm::dvec3& step) {
    if (!p.parabola) {
        const engine::Vec3 to_aim = aim - position;
        const float distance = glm::length(to_aim);
        const float total = distance / p.move_speed;
        if (!usable_speed(p.move_speed) || !(distance > 0.0f) || !std::isfinite(total)) {
            return Flight::Arrived;
        }
        // This launch speed brings gravity's part of the motion back to its starting height after
        // `total` seconds. At distance 20 and speed 10 the flight lasts 2 s and starts at 98
        // upwards, reaching 0 after 1 s and -98 at the end.
        const float vertical = 0.5f * projectile_gravity * total;
        engine::Vec3 velocity = to_aim / distance * p.move_speed;
        velocity.y = vertical;
        p.parabola = ProjectileParabola{position.y, aim.y, vertical, velocity, 0.0, total};
    }
    ProjectileParabola& arc = *p.parabola;
    arc.vertical_speed -= double{projectile_gravity} * dt;
    arc.velocity.y = static_cast<float>(arc.vertical_speed);
    arc.elapsed += dt;
    // Landing is decided by time alone, not by how near the projectile is.
    if (arc.elapsed >= arc.total_time) {
        return Flight::Arrived;
    }
    // The height difference is spread evenly over the flight and added to the gravity part: a
    // target 10 higher over 2 s adds 5 per second.
    const double rise = (double{arc.target_height} - arc.start_height) / arc.total_time + arc.vertical_speed;
    step = glm::dvec3(double{arc.velocity.x} * dt, rise * dt, double{arc.velocity.z} * dt);
    return Flight::Flying;
}

// A skill id displaces the effect id, so the hit never carries both.
HitEvent arrival_hit(const Projectile& p, engine::Entity target) {
    return HitEvent{p.source,       target, p.skill_id ? std::nullopt : p.effect_id, p.skill_id, p.hit_sound_id,
                    p.apply_damage, false};
}

} // namespace

engine::Quat rotation_from_x(engine::Vec3 direction) noexcept {
    const float length = glm::length(direction);
    if (!(length > 0.0f) || !std::isfinite(length)) {
        return engine::Quat(1.0f, 0.0f, 0.0f, 0.0f);
    }
    const engine::Vec3 to = direction / length;
    const engine::Vec3 from(1.0f, 0.0f, 0.0f);
    const float cosine = glm::dot(from, to);
    // Opposite to +X, both the cross product and 1 + cosine vanish and leave no axis to normalise,
    // so a fixed perpendicular one is used.
    if (cosine < -0.999999f) {
        return engine::Quat(0.0f, 0.0f, 1.0f, 0.0f); // half a turn about +Y
    }
    const engine::Vec3 axis = glm::cross(from, to);
    // 1 + cosine with the cross product is the wanted rotation before scaling. For +Y it is (1, 0,
    // 0, 1), which normalises to a quarter turn about +Z.
    return glm::normalize(engine::Quat(1.0f + cosine, axis.x, axis.y, axis.z));
}

void projectile_system(engine::Commands commands, engine::Read<engine::Time> time, engine::EventOut<HitEvent> hits,
                       ProjectileQuery projectiles, ProjectileTargetQuery targets, JointQuery joints) {
    const float dt = time->delta();
    projectiles.for_each([&](engine::Entity entity, engine::Tracked<Projectile> projectile,
                             engine::Tracked<engine::Transform> transform) {
        const std::optional<engine::Vec3> aim = aim_point(projectile.get().target, targets, joints);
        // This applies to arcs as well, although they no longer need the aim after launch.
        if (!aim) {
            commands.entity(entity).despawn_recursive();
            return;
        }
        const engine::Vec3 position = transform.get().translation;
        glm::dvec3 step(0.0);
        // A move type that is neither straight nor arc keeps this value and arrives at once.
        Flight flight = Flight::Arrived;
        if (projectile.get().move_type == projectile_move_straight) {
            flight = fly_straight(projectile.get(), *aim, dt, position, step);
        } else if (projectile.get().move_type == projectile_move_arc) {
            flight = fly_arc(*projectile, *aim, dt, position, step);
        }
        if (flight == Flight::Flying) {
            transform->rotation = rotation_from_x(engine::Vec3(step));
            transform->translation = add_step(position, step, projectile->remainder);
            return;
        }
        // A projectile aimed at a fixed point ends without a hit.
        if (const auto* target = std::get_if<engine::Entity>(&projectile.get().target.value)) {
            hits.send(arrival_hit(projectile.get(), *target));
        }
        commands.entity(entity).despawn_recursive();
    });
}

} // namespace vosk_client

ENGINE_INSTANTIATE_SYSTEM(vosk_client::projectile_system)
