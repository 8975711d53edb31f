/*
 * Gives the lit materials one shared uniform block and the functions that apply ambient or
 * character light, then fog. Materials call apply_zone_lighting, which ends in the fog step; unlit
 * callers can use the fog step alone.
 */
#pragma once

// GLSL of the zone-lighting chunk, included by the lit material modules as
// `#include "vosk_client/zone_lighting"` (it pulls in "engine/view" for the view-space depth).
// Defines read: ZONE_LIGHTING_GROUP_2, ZONE_LIGHTING_CHARACTER, ZONE_LIGHTING_DISABLE_COLOR_FOG.

namespace vosk_client::shaders {

// Shaders spell this path out in their own text, so both must change together.
inline constexpr const char* zone_lighting_include = "vosk_client/zone_lighting";

// The factor 1.442695 is 1 / ln 2, turning exp2 into a natural exponential: density times depth of
// 1 gives a fog amount of about 0.63. With an alpha range of 0.5 to 0.9, an amount of 0.7 halves
// alpha and 0.9 discards. Testing the end first also keeps the division from meeting an empty
// range. The FRAGMENT guard is there because discard is illegal in other stages. Normals are not
// normalised here.
inline constexpr const char* zone_lighting_glsl = R"(#include "engine/bindings"
#include "engine/view"
#ifdef ZONE_LIGHTING_GROUP_2
layout(std140, binding = UBO_BINDING(2, 0)) uniform ZoneLighting {
#else
layout(std140, binding = UBO_BINDING(3, 0)) uniform ZoneLighting {
#endif
    vec4 map_ambient_color;
    vec4 character_ambient_color;
    vec4 character_diffuse_color;
    vec4 light_direction;
    vec4 fog_color;
    float fog_density;
    float fog_min_density;
    float fog_max_density;
    float fog_alpha_range_start;
    float fog_alpha_range_end;
} zone_lighting;

// The fragment's view-space depth (only its square is used).
float zone_lighting_view_z(vec3 world_position) {
    return (view.view * vec4(world_position, 1.0)).z;
}

#ifdef FRAGMENT
vec4 apply_zone_lighting_fog(vec3 world_position, vec4 color, float view_z) {
    float d = zone_lighting.fog_density;
    float fog_amount = clamp(1.0 - exp2(-d * d * view_z * view_z * 1.442695), 0.0, 1.0);
#ifndef ZONE_LIGHTING_DISABLE_COLOR_FOG
    // min(max()) rather than clamp(): defined when the minimum exceeds the maximum.
    float factor = min(max(fog_amount, zone_lighting.fog_min_density), zone_lighting.fog_max_density);
    color.rgb = mix(color.rgb, zone_lighting.fog_color.rgb, factor);
#endif
    if (fog_amount >= zone_lighting.fog_alpha_range_end) {
        discard;
    } else if (fog_amount >= zone_lighting.fog_alpha_range_start) {
        float start = zone_lighting.fog_alpha_range_start;
        color.a *= 1.0 - (fog_amount - start) / (zone_lighting.fog_alpha_range_end - start);
    }
    return color;
}

vec4 apply_zone_lighting(vec3 world_position, vec3 world_normal, vec4 color, float view_z) {
#ifdef ZONE_LIGHTING_CHARACTER
    float n_dot_l = clamp(dot(world_normal, zone_lighting.light_direction.xyz), 0.0, 1.0);
    vec3 light = clamp(zone_lighting.character_ambient_color.rgb + zone_lighting.character_diffuse_color.rgb * n_dot_l,
                       0.0, 1.0);
    color.rgb *= light;
#else
    color.rgb *= zone_lighting.map_ambient_color.rgb;
#endif
    return apply_zone_lighting_fog(world_position, color, view_z);
}
#endif
)";

} // namespace vosk_client::shaders
