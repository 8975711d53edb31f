#pragma once

// GLSL of the damage-digit pass: one camera-facing quad per digit, pulled from the vertex index
// out of three storage buffers and shifted along the camera's right axis by its offset.

namespace vosk_client::shaders {

inline constexpr const char* damage_digit_vs = R"(
#include "engine/view"
layout(std430, binding = SSBO_BINDING(1, 0)) readonly buffer Positions { vec4 positions[]; };
layout(std430, binding = SSBO_BINDING(1, 1)) readonly buffer Sizes { vec2 sizes[]; };
layout(std430, binding = SSBO_BINDING(1, 2)) readonly buffer Uvs { vec4 uvs[]; };
layout(location = 0) out vec2 v_uv;
const vec2 corners[6] = vec2[6](vec2(-0.5, -0.5), vec2(0.5, 0.5), vec2(-0.5, 0.5),
                                vec2(-0.5, -0.5), vec2(0.5, -0.5), vec2(0.5, 0.5));
void main() {
    int q = gl_VertexID / 6;
    vec2 corner = corners[gl_VertexID % 6];
    mat4 m = view.view_proj;
    vec3 right = normalize(vec3(m[0][0], m[1][0], m[2][0]));
    vec3 up = normalize(vec3(m[0][1], m[1][1], m[2][1]));
    vec4 position = positions[q];
    vec2 size = sizes[q];
    float x = corner.x + position.w;
    vec3 world = position.xyz + right * x * size.x + up * corner.y * size.y;
    gl_Position = m * vec4(world, 1.0);
    vec4 t = uvs[q];
    v_uv = vec2(corner.x < 0.0 ? t.x : t.z, corner.y > 0.0 ? t.y : t.w);
}
)";

inline constexpr const char* damage_digit_fs = R"(
#include "engine/bindings"
layout(binding = TEX_BINDING(2, 0)) uniform sampler2D base_color_texture;
layout(location = 0) in vec2 v_uv;
layout(location = 0) out vec4 out_color;
void main() {
    out_color = texture(base_color_texture, v_uv);
}
)";

} // namespace vosk_client::shaders
