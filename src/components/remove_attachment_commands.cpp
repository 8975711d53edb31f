/*
 * Queues commands that cut an owner's link to its name tag or collider and then despawn the linked
 * entity. The link is looked up when the command runs, so a second queued removal finds none and
 * does nothing.
 */
#include "src/components/remove_attachment_commands.hpp"

#include "engine/ecs/hierarchy.hpp"
#include "src/components/collider.hpp"
#include "src/components/name_tag.hpp"

namespace vosk_client {

void remove_and_despawn_name_tag(engine::EntityCommands& commands) {
    commands.add([](engine::EntityWorld& owner) {
        const NameTagEntity* link = owner.get<NameTagEntity>();
        if (link == nullptr) {
            return;
        }
        // Copied first, because removing the component ends the life of what link points to.
        const engine::Entity tag = link->entity;
        owner.remove<NameTagEntity>();
        if (!engine::despawn_recursive(owner.world(), tag)) {
            engine::detail::log_missing_despawn(tag);
        }
    });
}

void remove_and_despawn_collider(engine::EntityCommands& commands) {
    commands.add([](engine::EntityWorld& owner) {
        const ColliderEntity* link = owner.get<ColliderEntity>();
        if (link == nullptr) {
            return;
        }
        // Copied before the removal for the same reason as the tag.
        const engine::Entity collider = link->entity;
        owner.remove<ColliderEntity>();
        if (!owner.world().despawn(collider)) {
            engine::detail::log_missing_despawn(collider);
        }
    });
}

} // namespace vosk_client
