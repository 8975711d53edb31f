#pragma once

// Transform propagation, in PostUpdate, set `TransformSet::Propagate`. Starting from the roots
// (entities with Transform and GlobalTransform and no Parent), it recomputes GlobalTransform only in
// subtrees where a Transform or a Parent changed since its last run, whose root lost its parent or
// whose top gained a GlobalTransform. A child without Transform or GlobalTransform ends its branch.
// Starting from roots means a parent cycle could never hang it (the hierarchy refuses cycles anyway).

#include "engine/app/plugin.hpp"

namespace engine {

enum class TransformSet { Propagate };

struct TransformPlugin final : Plugin {
    void build(App& app) override;
};

} // namespace engine
