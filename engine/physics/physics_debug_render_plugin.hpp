#pragma once

// Bullet's own wireframe of every collider, drawn into the render core's `DebugLines` each frame
// while `PhysicsDebugRenderContext::enabled` is set (after the physics sets of PostUpdate, so the
// lines show this frame's poses). Without `DebugLines` or `PhysicsContext` it draws nothing.

#include "engine/app/plugin.hpp"

namespace engine {

struct PhysicsDebugRenderContext {
    bool enabled = false;
};

struct PhysicsDebugRenderPlugin final : Plugin {
    bool enabled = false; // the switch the resource starts with

    void build(App& app) override;
};

} // namespace engine
