#pragma once

// The part of a hierarchy that a propagation pass has to visit: the entities that changed, every
// ancestor of one, and the roots above them, each root listed once. The walk up from a changed
// entity stops at the first ancestor already marked, so marking costs about one step per changed
// entity however deep the tree, and a cycle of parents (which the hierarchy refuses anyway) cannot
// hang it. Marks are by entity index and last until `clear`. Not thread-safe.

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/ecs/entity.hpp"

namespace engine::detail {

class ChangedSubtrees {
public:
    // Marks `e` changed. `parent_of(Entity) → std::optional<Entity>` gives an entity's parent.
    template <class ParentOf>
    void mark_changed(Entity e, ParentOf&& parent_of) {
        std::uint8_t& flags = flags_of(e);
        const bool marked_before = flags != 0;
        flags |= changed_flag;
        if (marked_before) {
            return; // its ancestors are marked and its root listed
        }
        for (Entity child = e;;) {
            const std::optional<Entity> parent = parent_of(child);
            if (!parent) {
                roots_.push_back(child);
                return;
            }
            std::uint8_t& above = flags_of(*parent);
            const bool done = above != 0;
            above |= ancestor_flag;
            if (done) {
                return;
            }
            child = *parent;
        }
    }

    [[nodiscard]] bool changed(Entity e) const noexcept { return (flags_at(e) & changed_flag) != 0; }
    // Changed, or an ancestor of a changed entity.
    [[nodiscard]] bool marked(Entity e) const noexcept { return flags_at(e) != 0; }
    [[nodiscard]] const std::vector<Entity>& roots() const noexcept { return roots_; }
    [[nodiscard]] bool empty() const noexcept { return roots_.empty(); }

    void clear() {
        for (const std::uint32_t index : touched_) {
            flags_[index] = 0;
        }
        touched_.clear();
        roots_.clear();
    }

private:
    static constexpr std::uint8_t changed_flag = 1;
    static constexpr std::uint8_t ancestor_flag = 2;

    std::uint8_t& flags_of(Entity e) {
        if (e.index() >= flags_.size()) {
            flags_.resize(std::size_t{e.index()} + 1, 0);
        }
        std::uint8_t& flags = flags_[e.index()];
        if (flags == 0) {
            touched_.push_back(e.index());
        }
        return flags;
    }
    [[nodiscard]] std::uint8_t flags_at(Entity e) const noexcept {
        return e.index() < flags_.size() ? flags_[e.index()] : std::uint8_t{0};
    }

    std::vector<std::uint8_t> flags_;
    std::vector<std::uint32_t> touched_;
    std::vector<Entity> roots_;
};

} // namespace engine::detail
