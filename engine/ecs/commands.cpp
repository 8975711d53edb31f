/*
 * Records changes to the world as closures and runs them later, in the order they were queued.
 * Each `EntityCommands` method queues one closure that holds its entity by value, so it doesn't
 * depend on the handle living on. Whether the entity exists is checked when the closure runs,
 * since an earlier command may have despawned it, and a failure is logged instead of thrown.
 */
#include "engine/ecs/commands.hpp"

#include "vosk-core/src/log.hpp"

namespace engine {

namespace detail {

void log_noop(std::string_view command, Entity e) {
    vosk_core::logger("engine::ecs").debug("Command {} skipped: the entity {} does not exist", command, e);
}

void log_missing_despawn(Entity e) {
    vosk_core::logger("engine::ecs").warn("Could not despawn entity {} because it does not exist", e);
}

} // namespace detail

void CommandBuffer::apply(World& world) {
    // Index loop: a command may push more commands onto this buffer.
    for (std::size_t i = 0; i < queue_.size(); ++i) {
        // Moved out before it runs: a push from inside the command may reallocate the queue and
        // would move the closure while it executes.
        Command command = std::move(queue_[i]);
        command(world);
    }
    queue_.clear();
    for (Entity e : reserved_) {
        world.release_reserved(e); // reserved by a spawn whose command never ran
    }
    reserved_.clear();
}

// Drops the queued commands without running them, so the ids reserved for their spawns have to be
// handed back here.
void CommandBuffer::discard(World& world) {
    queue_.clear();
    for (Entity e : reserved_) {
        world.release_reserved(e);
    }
    reserved_.clear();
}

void EntityCommands::despawn() {
    commands_->add([e = entity_](World& w) {
        if (!w.despawn(e)) {
            detail::log_missing_despawn(e);
        }
    });
}

void EntityCommands::despawn_recursive() {
    commands_->add([e = entity_](World& w) {
        // Qualified, because the plain name would find the member function, which queues a
        // command, and not the free function that does the work.
        if (!engine::despawn_recursive(w, e)) {
            detail::log_missing_despawn(e);
        }
    });
}

EntityCommands& EntityCommands::despawn_descendants() {
    commands_->add([e = entity_](World& w) {
        if (!engine::despawn_descendants(w, e)) {
            detail::log_noop("despawn_descendants", e);
        }
    });
    return *this;
}

EntityCommands& EntityCommands::add_child(Entity child) {
    commands_->add([e = entity_, child](World& w) {
        if (!w.contains(e) || !w.contains(child)) {
            detail::log_noop("add_child", e);
            return;
        }
        engine::set_parent(w, child, e);
    });
    return *this;
}

EntityCommands& EntityCommands::append_children(std::vector<Entity> children) {
    // The list is moved into the closure, which owns it until the command runs.
    commands_->add([e = entity_, children = std::move(children)](World& w) {
        if (!w.contains(e)) {
            detail::log_noop("append_children", e);
            return;
        }
        for (Entity child : children) {
            // Checked child by child, so one that has gone is logged and skipped while the rest
            // are still attached.
            if (w.contains(child)) {
                engine::set_parent(w, child, e);
            } else {
                detail::log_noop("append_children", child);
            }
        }
    });
    return *this;
}

EntityCommands& EntityCommands::remove_children(std::vector<Entity> children) {
    commands_->add([e = entity_, children = std::move(children)](World& w) {
        if (!engine::remove_children(w, e, children)) {
            detail::log_noop("remove_children", e);
        }
    });
    return *this;
}

EntityCommands& EntityCommands::set_parent(Entity parent) {
    commands_->add([e = entity_, parent](World& w) {
        if (!w.contains(e) || !w.contains(parent)) {
            detail::log_noop("set_parent", e);
            return;
        }
        // Here the handle's entity is the child; in `add_child` it is the parent.
        engine::set_parent(w, e, parent);
    });
    return *this;
}

EntityCommands& EntityCommands::remove_parent() {
    commands_->add([e = entity_](World& w) {
        if (!engine::remove_parent(w, e)) {
            detail::log_noop("remove_parent", e);
        }
    });
    return *this;
}

} // namespace engine
