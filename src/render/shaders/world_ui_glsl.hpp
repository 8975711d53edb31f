#pragma once

// GLSL of the world UI pass: each vertex is its rectangle's anchor, projected and then moved by its
// pixel offset; textured, tinted and faded by the zone's distance fog (zone lighting in group 2).

namespace vosk_client::shaders {

inline constexpr const char* world_ui_vs = R"(
#include "engine/view"
layout(location = 0) in vec3 world_position;
layout(location = 1) in vec2 screen_offset;
layout(location = 2) in vec2 uv;
layout(location = 3) in vec4 color;
layout(location = 0) out vec3 v_world_position;
layout(location = 1) out vec2 v_uv;
layout(location = 2) out vec4 v_color;
void main() {
    vec4 clip = view.view_proj * vec4(world_position, 1.0);
    vec3 ndc = clip.xyz / clip.w;
    ndc.x += screen_offset.x * 2.0 / view.viewport.z;
    ndc.y += screen_offset.y * 2.0 / view.viewport.w;
    gl_Position = vec4(ndc, 1.0);
    v_world_position = world_position;
    v_uv = uv;
    v_color = color;
}
)";

inline constexpr const char* world_ui_fs = R"(
#include "engine/view"
#include "vosk_client/zone_lighting"
layout(binding = TEX_BINDING(1, 0)) uniform sampler2D rect_texture;
layout(location = 0) in vec3 v_world_position;
layout(location = 1) in vec2 v_uv;
layout(location = 2) in vec4 v_color;
layout(location = 0) out vec4 out_color;
void main() {
    vec4 color = texture(rect_texture, v_uv) * v_color;
    out_color = apply_zone_lighting_fog(v_world_position, color, zone_lighting_view_z(v_world_position));
}
)";

} // namespace vosk_client::shaders
