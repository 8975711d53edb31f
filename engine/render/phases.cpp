/*
 * Turns the extracted render world into draw lists. `queue_phases` fills three lists per view by
 * alpha mode, plus one shadow list, and `sort_phases` then puts the view lists in drawing order.
 * Items hold indices into the `RenderWorld`, not copies, so its meshes and custom items must stay
 * as they are until the lists are used.
 */
#include "engine/render/phases.hpp"

#include <algorithm>

#include <glm/gtc/matrix_access.hpp>

namespace engine {

// Empties the inner lists but keeps `views` itself, so their memory is reused by the next frame's
// queueing.
void QueuedPhases::clear() {
    for (ViewPhases& v : views) {
        v.opaque.clear();
        v.mask.clear();
        v.transparent.clear();
    }
    shadow.clear();
}

void queue_phases(const RenderWorld& world, const MaterialLookup& lookup, QueuedPhases& out) {
    out.clear();
    out.views.resize(world.views.size());
    const bool shadows = world.light && world.light->shadows;
    for (std::uint32_t i = 0; i < world.meshes.size(); ++i) {
        const ExtractedMesh& m = world.meshes[i];
        const MaterialPhaseInfo* info = lookup(m.material);
        if (info == nullptr) {
            continue;
        }
        // Queued once per mesh, not per view; `sort_phases` leaves this list in mesh order.
        if (shadows && m.cast_shadows) {
            out.shadow.push_back(PhaseItem{i, 0, 0.0f});
        }
        const Vec4 origin = m.model[3];
        for (std::uint32_t v = 0; v < world.views.size(); ++v) {
            // The third row of the view matrix is enough for z. A mesh 5 units ahead gives -5 and
            // one 20 ahead gives -20, so descending order starts with the near one and ascending
            // with the far one.
            const float z = glm::dot(glm::row(world.views[v].view, 2), origin);
            const PhaseItem item{i, v, z + info->depth_bias};
            ViewPhases& phases = out.views[v];
            switch (info->alpha_mode) {
            case AlphaMode::Opaque:
                phases.opaque.push_back(item);
                break;
            case AlphaMode::Mask:
                phases.mask.push_back(item);
                break;
            case AlphaMode::Blend:
                phases.transparent.push_back(item);
                break;
            }
        }
    }
    for (std::uint32_t i = 0; i < world.custom_items.size(); ++i) {
        const CustomPhaseItem& c = world.custom_items[i];
        if (c.view_index < out.views.size() && c.draw) {
            // The mesh index 0 is only a filler: a set `custom` index marks the item as not a
            // mesh.
            out.views[c.view_index].transparent.push_back(PhaseItem{0, c.view_index, c.distance, i});
        }
    }
}

void sort_phases(QueuedPhases& phases) {
    const auto descending = [](const PhaseItem& a, const PhaseItem& b) { return a.distance > b.distance; };
    const auto ascending = [](const PhaseItem& a, const PhaseItem& b) { return a.distance < b.distance; };
    for (ViewPhases& v : phases.views) {
        std::stable_sort(v.opaque.begin(), v.opaque.end(), descending);
        std::stable_sort(v.mask.begin(), v.mask.end(), descending);
        std::stable_sort(v.transparent.begin(), v.transparent.end(), ascending);
    }
}

} // namespace engine
