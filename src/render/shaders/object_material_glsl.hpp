/*
 * Shades objects from a base texture, with an optional lightmap, shadow, reflection and alpha
 * mode, then applies the zone's ambient light and fog. The vertex stage gets its matrices from the
 * engine's skinning include and passes world-space data on. Material flags choose the reflection
 * and alpha mode at run time, while the lightmap and shadow paths are compiled in by defines.
 */
#pragma once

// GLSL of the object material (main passes and the depth-only pass, "DEPTH_PREPASS").

namespace vosk_client::shaders {

// The fragment stage declares the lightmap UV whether or not the mesh has one, so the output is
// written in both cases, as zero without the attribute.
inline constexpr const char* object_material_vs = R"(
#include "engine/view"
#include "engine/skinned_vertex"
layout(location = 0) in vec3 position;
layout(location = 1) in vec3 normal;
layout(location = 2) in vec2 uv;
#ifdef VERTEX_UVS_LIGHTMAP
layout(location = 3) in vec2 uv_lightmap;
#endif
layout(location = 0) out vec3 v_world_position;
layout(location = 1) out vec3 v_world_normal;
layout(location = 2) out vec2 v_uv;
layout(location = 3) out vec2 v_uv_lightmap;
void main() {
    mat4 model;
    mat3 normal_matrix;
    skinned_vertex_model(model, normal_matrix);
    vec4 world = model * vec4(position, 1.0);
    v_world_position = world.xyz;
    v_world_normal = normal_matrix * normal;
    v_uv = uv;
#ifdef VERTEX_UVS_LIGHTMAP
    v_uv_lightmap = uv_lightmap;
#else
    v_uv_lightmap = vec2(0.0);
#endif
    gl_Position = view.view_proj * world;
}
)";

// The order in main matters: the reflection is scaled by the texture's own alpha, so it comes
// before object_alpha overwrites it, and the fog comes last so that it can still fade an alpha set
// to 1. A fixed alpha value wins over opaque, and opaque over mask. Full shadow darkens only to
// 0.8, and a lightmap texel of 0.5 is neutral because of the doubling. With offset (1, 2) and
// scale 0.25, lightmap UV (0.5, 0.5) becomes (0.375, 0.625). Under std140 the offset starts at
// byte 16, not 12.
inline constexpr const char* object_material_fs = R"(
#include "engine/view"
#include "vosk_client/zone_lighting"
const uint FLAG_OPAQUE = 1u;
const uint FLAG_MASK = 2u;
const uint FLAG_HAS_ALPHA_VALUE = 8u;
const uint FLAG_SPECULAR = 16u;
layout(std140, binding = UBO_BINDING(1, 0)) uniform ObjectMaterial {
    uint flags;
    float alpha_cutoff;
    float alpha_value;
    vec2 lightmap_uv_offset;
    float lightmap_uv_scale;
} material;
layout(binding = TEX_BINDING(1, 1)) uniform sampler2D base_texture;
layout(binding = TEX_BINDING(1, 3)) uniform sampler2D lightmap_texture;
layout(binding = TEX_BINDING(1, 5)) uniform sampler2D specular_texture;
layout(location = 0) in vec3 v_world_position;
layout(location = 1) in vec3 v_world_normal;
layout(location = 2) in vec2 v_uv;
layout(location = 3) in vec2 v_uv_lightmap;
#ifndef DEPTH_PREPASS
layout(location = 0) out vec4 out_color;
#endif

#ifndef DEPTH_PREPASS
vec4 object_alpha(vec4 color) {
    if ((material.flags & FLAG_HAS_ALPHA_VALUE) != 0u) {
        color.a = material.alpha_value;
    } else if ((material.flags & FLAG_OPAQUE) != 0u) {
        color.a = 1.0;
    } else if ((material.flags & FLAG_MASK) != 0u) {
        if (color.a < material.alpha_cutoff) {
            discard;
        }
        color.a = 1.0;
    }
    return color;
}
#endif

void main() {
    vec4 color = texture(base_texture, v_uv);
#ifdef DEPTH_PREPASS
    if ((material.flags & FLAG_MASK) != 0u && color.a < material.alpha_cutoff) {
        discard;
    }
#else
    float view_z = zone_lighting_view_z(v_world_position);
#ifdef VERTEX_UVS_LIGHTMAP
#ifdef SHADOW_RECEIVER
    float s = shadow_factor_light0(v_world_position, v_world_normal);
#else
    float s = 1.0;
#endif
    color.rgb *= s * 0.2 + 0.8;
    vec2 lightmap_uv = (v_uv_lightmap + material.lightmap_uv_offset) * material.lightmap_uv_scale;
    color.rgb *= texture(lightmap_texture, lightmap_uv).rgb * 2.0;
#endif
    if ((material.flags & FLAG_SPECULAR) != 0u) {
        vec3 n = normalize(v_world_normal);
        vec3 v = normalize(view.world_position.xyz - v_world_position);
        vec3 r = reflect(-v, n);
        color.rgb += color.a * texture(specular_texture, vec2(r.x * 0.5 + 0.5, r.y * 0.5 + 0.5)).rgb;
    }
    color = object_alpha(color);
    out_color = apply_zone_lighting(v_world_position, v_world_normal, color, view_z);
#endif
}
)";

} // namespace vosk_client::shaders
