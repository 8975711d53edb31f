/*
 * Draws effect meshes whose vertices can be replaced, frame by frame, from a texture instead of
 * the vertex buffers. The vertex stage picks two frames from the pushed bytes, mixes them and
 * hands world position, normal and UV to the fragment stage, which samples the base texture,
 * lights it if there are normals and settles the alpha. Both stages declare the same push block,
 * so its fields must stay in step in the two strings and in the bytes the CPU pushes.
 */
#pragma once

// GLSL of the effect mesh material. With "HAS_ANIMATION_TEXTURE" the pose comes from the animation
// texture (row = vertex number; columns 0..n-1 position and u of frame f, n..2n-1 normal and v),
// blended between two frames by the 16 pushed bytes. "VERTEX_NORMALS": the mesh has normals and is
// lit by the map ambient colour and fogged; without them it is drawn unlit.

namespace vosk_client::shaders {

// Flag bits 0, 1 and 2 switch on animated position, normal and UV; the bits from 4 up hold k, the
// column distance to the second half of the texture. With flags 0x1E5 and current_next_frame
// 0x00040003, position and UV are animated, k is 30, and the frames are 3 and 4: columns 3 and 4
// give position and u, columns 33 and 34 give v. An animated UV therefore needs both fetches. Rows
// are picked by gl_VertexID, so reordering the mesh's vertices breaks the animation.
inline constexpr const char* effect_mesh_material_vs = R"(
#include "engine/view"
#include "engine/mesh"
layout(location = 0) in vec3 position;
layout(location = 1) in vec2 uv;
#ifdef VERTEX_NORMALS
layout(location = 2) in vec3 normal;
#endif
layout(location = 0) out vec3 v_world_position;
layout(location = 1) out vec3 v_world_normal;
layout(location = 2) out vec2 v_uv;
#ifdef HAS_ANIMATION_TEXTURE
layout(binding = TEX_BINDING(1, 3)) uniform sampler2D animation_texture;
layout(std140, binding = PUSH_BINDING) uniform EffectMeshAnimation {
    uint flags;
    uint current_next_frame;
    float next_weight;
    float alpha;
} animation;
#endif
void main() {
    vec3 local_position = position;
    vec2 out_uv = uv;
    vec3 world_normal = vec3(0.0);
#ifdef VERTEX_NORMALS
    vec3 local_normal = normal;
#endif
#ifdef HAS_ANIMATION_TEXTURE
    int c = int(animation.current_next_frame & 0xFFFFu);
    int n = int(animation.current_next_frame >> 16);
    float w = animation.next_weight;
    int v = gl_VertexID;
    vec4 pc = texelFetch(animation_texture, ivec2(c, v), 0);
    vec4 pn = texelFetch(animation_texture, ivec2(n, v), 0);
    if ((animation.flags & 1u) != 0u) {
        local_position = mix(pc.xyz, pn.xyz, w);
    }
    bool animated_normal = (animation.flags & 2u) != 0u;
    bool animated_uv = (animation.flags & 4u) != 0u;
    if (animated_normal || animated_uv) {
        int k = int(animation.flags >> 4);
        vec4 qc = texelFetch(animation_texture, ivec2(c + k, v), 0);
        vec4 qn = texelFetch(animation_texture, ivec2(n + k, v), 0);
#ifdef VERTEX_NORMALS
        world_normal = mat3(mesh.normal_matrix) * (animated_normal ? mix(qc.xyz, qn.xyz, w) : local_normal);
#endif
        if (animated_uv) {
            out_uv = vec2(mix(pc.w, pn.w, w), mix(qc.w, qn.w, w));
        }
    }
#else
#ifdef VERTEX_NORMALS
    world_normal = mat3(mesh.normal_matrix) * local_normal;
#endif
#endif
    vec4 world = mesh.model * vec4(local_position, 1.0);
    v_world_position = world.xyz;
    v_world_normal = world_normal;
    v_uv = out_uv;
    gl_Position = view.view_proj * world;
}
)";

// Flag bit 3 marks an animated alpha, which multiplies the texture's alpha and bypasses the opaque
// and mask rules. Otherwise opaque forces alpha to 1, and mask discards below the cutoff and sets
// the rest to 1. These rules run after lighting, so they see an alpha the fog may already have
// lowered. The depth pass has no colour output and only cuts the masked holes.
inline constexpr const char* effect_mesh_material_fs = R"(
#include "engine/view"
#include "vosk_client/zone_lighting"
const uint FLAG_OPAQUE = 1u;
const uint FLAG_MASK = 2u;
layout(std140, binding = UBO_BINDING(1, 0)) uniform EffectMeshMaterial {
    uint flags;
    float alpha_cutoff;
} material;
layout(binding = TEX_BINDING(1, 1)) uniform sampler2D base_texture;
#ifdef HAS_ANIMATION_TEXTURE
layout(std140, binding = PUSH_BINDING) uniform EffectMeshAnimation {
    uint flags;
    uint current_next_frame;
    float next_weight;
    float alpha;
} animation;
#endif
layout(location = 0) in vec3 v_world_position;
layout(location = 1) in vec3 v_world_normal;
layout(location = 2) in vec2 v_uv;
#ifndef DEPTH_PREPASS
layout(location = 0) out vec4 out_color;
#endif
void main() {
    vec4 color = texture(base_texture, v_uv);
#ifdef DEPTH_PREPASS
    if ((material.flags & FLAG_MASK) != 0u && color.a < material.alpha_cutoff) {
        discard;
    }
#else
#ifdef VERTEX_NORMALS
    color = apply_zone_lighting(v_world_position, v_world_normal, color, zone_lighting_view_z(v_world_position));
#endif
    bool animated_alpha = false;
#ifdef HAS_ANIMATION_TEXTURE
    animated_alpha = (animation.flags & 8u) != 0u;
    if (animated_alpha) {
        color.a *= animation.alpha;
    }
#endif
    if (!animated_alpha) {
        if ((material.flags & FLAG_OPAQUE) != 0u) {
            color.a = 1.0;
        } else if ((material.flags & FLAG_MASK) != 0u) {
            if (color.a < material.alpha_cutoff) {
                discard;
            }
            color.a = 1.0;
        }
    }
    out_color = color;
#endif
}
)";

} // namespace vosk_client::shaders
