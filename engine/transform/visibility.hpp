#pragma once

// Visibility components. `VisibilityPlugin` orders the sets `CalculateBounds` → `Propagate` →
// `CheckVisibility` in PostUpdate, with `CheckVisibility` after transform propagation, and fills
// `ComputedVisibility::visible_in_hierarchy` in `Propagate`: `Hidden` hides the entity, `Visible`
// shows it whatever its parent, `Inherited` follows the parent (a root counts as shown). The
// frustum test that sets `visible_in_view` and fills `VisibleEntities` belongs to the render core.

#include <vector>

#include "engine/app/plugin.hpp"
#include "engine/core/math.hpp"
#include "engine/ecs/entity.hpp"

namespace engine {

enum class Visibility { Inherited, Visible, Hidden };

struct ComputedVisibility {
    bool visible_in_hierarchy = false;
    bool visible_in_view = false;
    [[nodiscard]] bool is_visible() const noexcept { return visible_in_hierarchy && visible_in_view; }
};

// Visible in every view in which it is visible in the hierarchy.
struct SkipFrustumCulling {};

struct Aabb {
    Vec3 center{0.0f};
    Vec3 half_extents{0.0f};
    static Aabb from_min_max(Vec3 min, Vec3 max) noexcept { return Aabb{(min + max) * 0.5f, (max - min) * 0.5f}; }
    [[nodiscard]] Vec3 min() const noexcept { return center - half_extents; }
    [[nodiscard]] Vec3 max() const noexcept { return center + half_extents; }
    bool operator==(const Aabb&) const = default;
};

// The entities a view (camera) sees this frame.
struct VisibleEntities {
    std::vector<Entity> entities;
};

enum class VisibilitySet { CalculateBounds, Propagate, CheckVisibility };

struct VisibilityPlugin final : Plugin {
    void build(App& app) override;
};

} // namespace engine
