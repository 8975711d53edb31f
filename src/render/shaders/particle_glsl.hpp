/*
 * Expands each particle into two triangles without vertex attributes, then tints the texture with
 * the particle's colour. One index reads all four buffers, so they must hold the same particles in
 * the same order.
 */
#pragma once

// GLSL of the particle pass: quads pulled from the vertex index out of four storage buffers.
// Defines: PARTICLE_BILLBOARD_Y_AXIS, PARTICLE_BILLBOARD_FULL (neither: flat in the X-Z plane).

namespace vosk_client::shaders {

// Vertex 14 belongs to particle 2 and is its corner 2, (-1, 1). Corners run from -1 to 1, so a
// size is a half extent: 3 gives a quad 6 wide. The w of a position is a rotation in radians; UVs
// follow the unrotated corner, so the image turns with the quad. The camera axes are rows of the
// view-projection matrix, normalised to remove the projection's scale.
inline constexpr const char* particle_vs = R"(
#include "engine/view"
layout(std430, binding = SSBO_BINDING(1, 0)) readonly buffer Positions { vec4 positions[]; };
layout(std430, binding = SSBO_BINDING(1, 1)) readonly buffer Sizes { vec2 sizes[]; };
layout(std430, binding = SSBO_BINDING(1, 2)) readonly buffer Colors { vec4 colors[]; };
layout(std430, binding = SSBO_BINDING(1, 3)) readonly buffer Textures { vec4 textures[]; };
layout(location = 0) out vec4 v_color;
layout(location = 1) out vec2 v_uv;
const vec2 corners[6] = vec2[6](vec2(-1.0, -1.0), vec2(1.0, 1.0), vec2(-1.0, 1.0),
                                vec2(-1.0, -1.0), vec2(1.0, -1.0), vec2(1.0, 1.0));
void main() {
    int p = gl_VertexID / 6;
    vec2 corner = corners[gl_VertexID % 6];
    mat4 m = view.view_proj;
#if defined(PARTICLE_BILLBOARD_FULL)
    vec3 right = normalize(vec3(m[0][0], m[1][0], m[2][0]));
    vec3 up = normalize(vec3(m[0][1], m[1][1], m[2][1]));
#elif defined(PARTICLE_BILLBOARD_Y_AXIS)
    vec3 right = normalize(vec3(m[0][0], 0.0, m[2][0]));
    vec3 up = vec3(0.0, 1.0, 0.0);
#else
    vec3 right = vec3(1.0, 0.0, 0.0);
    vec3 up = vec3(0.0, 0.0, 1.0);
#endif
    vec4 position = positions[p];
    float c = cos(position.w);
    float s = sin(position.w);
    vec2 rotated = vec2(c * corner.x + s * corner.y, -s * corner.x + c * corner.y);
    vec2 size = sizes[p];
    vec3 world = position.xyz + right * rotated.x * size.x + up * rotated.y * size.y;
    gl_Position = m * vec4(world, 1.0);
    v_color = colors[p];
    vec4 t = textures[p];
    v_uv = vec2(corner.x < 0.0 ? t.x : t.z, corner.y > 0.0 ? t.y : t.w);
}
)";

// Colour and alpha are both multiplied; no lighting or fog is applied here.
inline constexpr const char* particle_fs = R"(
#include "engine/bindings"
layout(binding = TEX_BINDING(2, 0)) uniform sampler2D base_color_texture;
layout(location = 0) in vec4 v_color;
layout(location = 1) in vec2 v_uv;
layout(location = 0) out vec4 out_color;
void main() {
    out_color = v_color * texture(base_color_texture, v_uv);
}
)";

} // namespace vosk_client::shaders
