/*
 * Blends two tile textures per fragment, multiplies them by the block's lightmap and passes the
 * result through zone lighting and fog. Each vertex carries a packed number naming the two layers
 * and how the second is turned; the vertex stage forwards it untouched and the fragment stage
 * unpacks it. In the depth pass the fragment stage does nothing, so only the geometry's depth
 * counts.
 */
#pragma once

// GLSL of the terrain material. Group 1: the block's lightmap (list element 0) as its own texture
// and the tile textures in one array texture whose layer i is list element i (layer 0 unused).
// Layers past the array sample white.

namespace vosk_client::shaders {

// The tile number is passed flat because GLSL does not interpolate integers. uv0 addresses the
// lightmap and uv1 the tiles, so the two sets must not be swapped.
inline constexpr const char* terrain_material_vs = R"(
#include "engine/view"
#include "engine/mesh"
layout(location = 0) in vec3 position;
layout(location = 1) in vec3 normal;
layout(location = 2) in vec2 uv0;
layout(location = 3) in vec2 uv1;
layout(location = 4) in uint tile_info;
layout(location = 0) out vec3 v_world_position;
layout(location = 1) out vec3 v_world_normal;
layout(location = 2) out vec2 v_uv0;
layout(location = 3) out vec2 v_uv1;
layout(location = 4) flat out uint v_tile_info;
void main() {
    vec4 world = mesh.model * vec4(position, 1.0);
    v_world_position = world.xyz;
    v_world_normal = mat3(mesh.normal_matrix) * normal;
    v_uv0 = uv0;
    v_uv1 = uv1;
    v_tile_info = tile_info;
    gl_Position = view.view_proj * world;
}
)";

inline constexpr const char* terrain_material_fs = R"(
#include "engine/view"
#include "vosk_client/zone_lighting"
layout(binding = TEX_BINDING(1, 0)) uniform sampler2D lightmap_texture;
layout(binding = TEX_BINDING(1, 1)) uniform sampler2DArray tile_textures;
layout(location = 0) in vec3 v_world_position;
layout(location = 1) in vec3 v_world_normal;
layout(location = 2) in vec2 v_uv0;
layout(location = 3) in vec2 v_uv1;
layout(location = 4) flat in uint v_tile_info;
#ifndef DEPTH_PREPASS
layout(location = 0) out vec4 out_color;

vec4 terrain_texture(uint layer, vec2 uv) {
    if (layer == 0u) {
        return texture(lightmap_texture, uv);
    }
    if (layer >= uint(textureSize(tile_textures, 0).z)) {
        return vec4(1.0);
    }
    return texture(tile_textures, vec3(uv, float(layer)));
}

vec2 terrain_layer2_uv(uint transform, vec2 uv) {
    switch (transform) {
    case 2u: return vec2(1.0 - uv.x, uv.y);
    case 3u: return vec2(uv.x, 1.0 - uv.y);
    case 4u: return vec2(1.0 - uv.x, 1.0 - uv.y);
    case 5u: return vec2(uv.y, 1.0 - uv.x);
    case 6u: return vec2(uv.y, uv.x);
    default: return uv;
    }
}
#endif

void main() {
#ifndef DEPTH_PREPASS
    float view_z = zone_lighting_view_z(v_world_position);
    uint layer1 = v_tile_info & 0xFFu;
    uint layer2 = (v_tile_info >> 8) & 0xFFu;
    uint transform = (v_tile_info >> 16) & 0xFFu;
    vec4 c1 = terrain_texture(layer1, v_uv1);
    vec4 c2 = terrain_texture(layer2, terrain_layer2_uv(transform, v_uv1));
    vec4 lightmap = terrain_texture(0u, v_uv0);
#ifdef SHADOW_RECEIVER
    float s = shadow_factor_light0(v_world_position, v_world_normal);
#else
    float s = 1.0;
#endif
    lightmap.rgb *= s * 0.2 + 0.8;
    vec3 terrain = mix(c1, c2, c2.a).rgb * lightmap.rgb * 2.0;
    out_color = apply_zone_lighting(v_world_position, v_world_normal, vec4(terrain, 1.0), view_z);
#endif
}
)";

} // namespace vosk_client::shaders
