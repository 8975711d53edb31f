#pragma once

// Immediate debug lines: systems add lines during the frame; the render core draws them after the
// scene's phases (as screen-space quads `width` pixels wide, since core GL has no wide lines) and
// empties the list. `depth_bias` moves lines towards the viewer in clip depth (reversed depth:
// positive is nearer). A resource; not thread-safe.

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
