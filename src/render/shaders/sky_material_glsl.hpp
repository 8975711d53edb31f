#pragma once

// GLSL of the sky material: the dome follows the camera's rotation only and lies at depth 1 (the
// near plane of reversed depth); day and night images cross-faded by the pushed day weight.

namespace vosk_client::shaders {

inline constexpr const char* sky_material_vs = R"(
#include "engine/view"
#include "engine/mesh"
layout(location = 0) in vec3 position;
layout(location = 1) in vec2 uv;
layout(location = 0) out vec2 v_uv;
void main() {
    mat4 view_rotation = view.view;
    view_rotation[3] = vec4(0.0, 0.0, 0.0, 1.0);
    mat4 model_rotation_scale = mesh.model;
    model_rotation_scale[3] = vec4(0.0, 0.0, 0.0, 1.0);
    vec4 p = view.projection * view_rotation * model_rotation_scale * vec4(position, 1.0);
    gl_Position = vec4(p.x, p.y, p.w, p.w);
    v_uv = uv;
}
)";

inline constexpr const char* sky_material_fs = R"(
#include "engine/bindings"
layout(binding = TEX_BINDING(1, 0)) uniform sampler2D day_texture;
layout(binding = TEX_BINDING(1, 2)) uniform sampler2D night_texture;
layout(std140, binding = PUSH_BINDING) uniform ZoneTimePushConstant {
    float day_weight;
} push;
layout(location = 0) in vec2 v_uv;
#ifndef DEPTH_PREPASS
layout(location = 0) out vec4 out_color;
#endif
void main() {
#ifndef DEPTH_PREPASS
    vec3 day = texture(day_texture, v_uv).rgb;
    vec3 night = texture(night_texture, v_uv).rgb;
    out_color = vec4(mix(night, day, push.day_weight), 1.0);
#endif
}
)";

} // namespace vosk_client::shaders
