#pragma once

// Immediate debug lines: systems add lines during the frame; the render core draws them after the
// scene's phases (as screen-space quads `width` pixels wide, since core GL has no wide lines) and
// empties the list. `depth_bias` moves lines for the depth test only, by that fraction of their
// distance: -0.1 tests them as if 10 % nearer (so they show over the surfaces they outline), -1 or
// less draws them over everything, positive values push them back. A resource; not thread-safe.

#include <vector>

#include "engine/core/math.hpp"
#include "engine/render/render_world.hpp"

namespace engine {

struct DebugLines {
    std::vector<ExtractedLine> lines;
    float width = 1.0f;
    float depth_bias = 0.0f;
    bool enabled = true;

    void line(Vec3 start, Vec3 end, Vec4 color) { lines.push_back(ExtractedLine{start, end, color}); }
};

} // namespace engine
