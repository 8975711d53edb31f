/*
 * Draws a range of the context's mesh through the state cache, cut to the mesh's element count;
 * the material draw step here submits the whole mesh.
 */
#include "engine/render/draw_context.hpp"

#include <algorithm>

#include "engine/render/phases.hpp"

namespace engine {

void DrawContext::draw_elements(std::uint32_t first, std::uint32_t count) {
    const std::uint32_t total = mesh_.element_count();
    if (first >= total) {
        return;
    }
    // `first` < `total` here, so the subtraction cannot wrap.
    count = std::min(count, total - first);
    if (mesh_.indices) {
        state().draw_indexed(first, count);
    } else {
        state().draw(first, count);
    }
}

void MaterialPipeline::draw(DrawContext& ctx, const PhaseItem& /*item*/) {
    ctx.draw_mesh();
}

} // namespace engine
