/*
 * Animates water by cross-fading two layers of an array texture, then applies zone lighting and
 * fog. The frame choice comes entirely from the push constants; the vertex stage only places the
 * mesh.
 */
#pragma once

// GLSL of the water material: 25 frames in one array texture, the frame pair and cross-fade
// weight in the push constants.

namespace vosk_client::shaders {

// The normal is forwarded because the shared lighting function takes one, whichever lighting
// variant is compiled.
inline constexpr const char* water_material_vs = R"(
#include "engine/view"
#include "engine/mesh"
layout(location = 0) in vec3 position;
layout(location = 1) in vec3 normal;
layout(location = 2) in vec2 uv;
layout(location = 0) out vec3 v_world_position;
layout(location = 1) out vec3 v_world_normal;
layout(location = 2) out vec2 v_uv;
void main() {
    vec4 world = mesh.model * vec4(position, 1.0);
    v_world_position = world.xyz;
    v_world_normal = mat3(mesh.normal_matrix) * normal;
    v_uv = uv;
    gl_Position = view.view_proj * world;
}
)";

// A weight of 0.25 gives three quarters of the current frame and one quarter of the next, alpha
// included. Indices are not wrapped here: the caller must send 0 after the last frame, since a
// larger index clamps to the last layer.
inline constexpr const char* water_material_fs = R"(
#include "engine/view"
#include "vosk_client/zone_lighting"
layout(binding = TEX_BINDING(1, 0)) uniform sampler2DArray water_textures;
layout(std140, binding = PUSH_BINDING) uniform WaterPushConstants {
    int current_index;
    int next_index;
    float next_weight;
} push;
layout(location = 0) in vec3 v_world_position;
layout(location = 1) in vec3 v_world_normal;
layout(location = 2) in vec2 v_uv;
#ifndef DEPTH_PREPASS
layout(location = 0) out vec4 out_color;
#endif
void main() {
#ifndef DEPTH_PREPASS
    float view_z = zone_lighting_view_z(v_world_position);
    vec4 c1 = texture(water_textures, vec3(v_uv, float(push.current_index)));
    vec4 c2 = texture(water_textures, vec3(v_uv, float(push.next_index)));
    vec4 color = mix(c1, c2, push.next_weight);
    out_color = apply_zone_lighting(v_world_position, v_world_normal, color, view_z);
#endif
}
)";

} // namespace vosk_client::shaders
