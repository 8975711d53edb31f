#pragma once

// Render phases: per view, opaque (front to back, the depth bias pushing items such as the sky
// first), alpha mask (front to back) and transparent (back to front); one shadow phase for the
// light. Queueing and sorting are CPU work over the render world. The sort distance is the item
// origin's view-space z (negative in front of the camera) plus the material's depth bias; opaque
// and mask sort it descending, transparent ascending. Sorting is stable, so equal distances keep
// queue order.

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/render/material.hpp"
#include "engine/render/render_world.hpp"

namespace engine {

inline constexpr std::uint32_t no_custom_item = UINT32_MAX;

struct PhaseItem {
    std::uint32_t mesh_index = 0; // into RenderWorld::meshes
    std::uint32_t view_index = 0;
    float distance = 0.0f;
    std::uint32_t custom = no_custom_item; // else an index into RenderWorld::custom_items
};

struct ViewPhases {
    std::vector<PhaseItem> opaque;
    std::vector<PhaseItem> mask;
    std::vector<PhaseItem> transparent;
};

struct QueuedPhases {
    std::vector<ViewPhases> views;
    std::vector<PhaseItem> shadow;

    void clear();
};

struct MaterialPhaseInfo {
    AlphaMode alpha_mode = AlphaMode::Opaque;
    float depth_bias = 0.0f;
};

// Looks up a material's prepared state; null when it is not prepared (the item is skipped).
using MaterialLookup = std::function<const MaterialPhaseInfo*(AssetId)>;

void queue_phases(const RenderWorld& world, const MaterialLookup& lookup, QueuedPhases& out);
void sort_phases(QueuedPhases& phases);

} // namespace engine
