#pragma once

// Deferred commands. A `CommandBuffer` belongs to one system instance; its commands run at a flush,
// in queue order, and buffers are flushed in the order their systems ran. Commands on an entity that
// is gone by then are no-ops (logged at debug level on `engine::ecs`); `despawn` of a missing entity
// logs one warning. `spawn` returns a reserved id at once, so later commands can name it; the entity
// becomes live at the flush. Not thread-safe: one system fills one buffer.

#include <functional>
#include <initializer_list>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/ecs/hierarchy.hpp"
#include "engine/ecs/world.hpp"

namespace engine {

class CommandBuffer {
public:
    using Command = std::move_only_function<void(World&)>;

    CommandBuffer() = default;
    CommandBuffer(CommandBuffer&&) noexcept = default;
    CommandBuffer& operator=(CommandBuffer&&) noexcept = default;

    void push(Command command) { queue_.push_back(std::move(command)); }
    void note_reserved(Entity e) { reserved_.push_back(e); }

    // Runs every queued command in order, then forgets them. Commands queued by the commands
    // themselves (through a Commands over this buffer) run in the same flush, after the others.
    void apply(World& world);
    // Drops every queued command (a system that returned an error) and frees the ids it reserved.
    void discard(World& world);

    [[nodiscard]] std::size_t size() const noexcept { return queue_.size(); }
    [[nodiscard]] bool empty() const noexcept { return queue_.empty(); }

private:
    std::vector<Command> queue_;
    std::vector<Entity> reserved_;
};

namespace detail {
void log_noop(std::string_view command, Entity e);
void log_missing_despawn(Entity e);
} // namespace detail

class Commands;

// Commands about one entity.
class EntityCommands {
public:
    EntityCommands(Commands& commands, Entity e) noexcept : commands_(&commands), entity_(e) {}
    [[nodiscard]] Entity id() const noexcept { return entity_; }

    // Inserts or replaces several components in one command.
    template <class... Cs>
    EntityCommands& insert(Cs&&... components);
    template <class... Ts>
    EntityCommands& remove();
    void despawn();
    // The entity and all its descendants.
    void despawn_recursive();
    EntityCommands& despawn_descendants();

    EntityCommands& add_child(Entity child);
    EntityCommands& append_children(std::vector<Entity> children);
    EntityCommands& remove_children(std::vector<Entity> children);
    EntityCommands& set_parent(Entity parent);
    EntityCommands& remove_parent();

    // Per-entity extension: fn(EntityWorld&), skipped when the entity is gone.
    template <class F>
    EntityCommands& add(F&& fn);

private:
    Commands* commands_;
    Entity entity_;
};

class Commands {
public:
    Commands(World& world, CommandBuffer& buffer) noexcept : world_(&world), buffer_(&buffer) {}

    // Reserves an id now; the entity and its components appear at the flush.
    template <class... Cs>
    EntityCommands spawn(Cs&&... components) {
        const Entity e = world_->reserve_entity();
        buffer_->note_reserved(e);
        buffer_->push([e, ... cs = std::forward<Cs>(components)](World& w) mutable {
            if (w.spawn_reserved(e)) {
                (w.insert(e, std::move(cs)), ...);
            }
        });
        return EntityCommands(*this, e);
    }

    EntityCommands entity(Entity e) noexcept { return EntityCommands(*this, e); }

    template <class T>
    void insert_resource(T value) {
        buffer_->push([v = std::move(value)](World& w) mutable { w.insert_resource(std::move(v)); });
    }
    template <class T>
    void init_resource() {
        buffer_->push([](World& w) { w.init_resource<T>(); });
    }
    template <class T>
    void remove_resource() {
        buffer_->push([](World& w) { w.remove_resource<T>(); });
    }

    // A closure over the whole world: fn(World&).
    template <class F>
    void add(F&& fn) {
        buffer_->push(CommandBuffer::Command(std::forward<F>(fn)));
    }

    [[nodiscard]] CommandBuffer& buffer() noexcept { return *buffer_; }
    [[nodiscard]] World& world() noexcept { return *world_; }

private:
    World* world_;
    CommandBuffer* buffer_;
};

template <class... Cs>
EntityCommands& EntityCommands::insert(Cs&&... components) {
    commands_->add([e = entity_, ... cs = std::forward<Cs>(components)](World& w) mutable {
        if (!w.insert(e, std::move(cs)...)) {
            detail::log_noop("insert", e);
        }
    });
    return *this;
}

template <class... Ts>
EntityCommands& EntityCommands::remove() {
    commands_->add([e = entity_](World& w) {
        if (!w.remove<Ts...>(e)) {
            detail::log_noop("remove", e);
        }
    });
    return *this;
}

template <class F>
EntityCommands& EntityCommands::add(F&& fn) {
    commands_->add([e = entity_, f = std::forward<F>(fn)](World& w) mutable {
        if (!w.contains(e)) {
            detail::log_noop("add", e);
            return;
        }
        EntityWorld ew(w, e);
        f(ew);
    });
    return *this;
}

} // namespace engine
