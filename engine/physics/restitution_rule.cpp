/*
 * Replaces Bullet's way of combining the restitution of two touching objects with a rule chosen
 * per object. Bullet calls the installed function for a contact pair.
 */
#include <algorithm>

#include <btBulletDynamicsCommon.h>

#include "engine/physics/components.hpp"
#include "engine/physics/physics_plugin.hpp"

namespace engine {

namespace {

// The object's rule is kept in its third user index (see PhysicsContext::insert).
btScalar combined_restitution(const btCollisionObject* a, const btCollisionObject* b) {
    // The rule with the higher enum value wins, so swapping the objects changes nothing. For 0.2
    // and 0.8, Average gives 0.5, Multiply 0.16.
    const auto rule = static_cast<CombineRule>(std::max(a->getUserIndex3(), b->getUserIndex3()));
    const btScalar ra = a->getRestitution();
    const btScalar rb = b->getRestitution();
    switch (rule) {
    case CombineRule::Average:
        return (ra + rb) * 0.5f;
    case CombineRule::Min:
        return std::min(ra, rb);
    case CombineRule::Multiply:
        return ra * rb;
    case CombineRule::Max:
        return std::max(ra, rb);
    }
    return (ra + rb) * 0.5f;
}

} // namespace

void install_restitution_rule() {
    gCalculateCombinedRestitutionCallback = &combined_restitution;
}

} // namespace engine
