/*
 * Holds the engine's GLSL as string constants and hands it to a shader library under fixed names.
 * Shared chunks declare the uniform blocks and helper functions, and the modules pull them in by
 * `#include`, so one block layout serves each shader that names it. Bindings are grouped by how
 * they are used: group 0 for view, lights and shadow map, group 1 for the material or GUI texture,
 * group 2 for the mesh and its joints. Preprocessor defines such as SKINNED or ALPHA_MASK select
 * the variants, and both stages of a module must be built with the same vertex defines.
 */
#include "engine/render/engine_shaders.hpp"

#include "engine/gpu/shader_library.hpp"

namespace engine {

namespace {

// The CPU side must fill these std140 blocks byte for byte: in View, `world_position` starts at
// 256 and `viewport` at 272. The shadow lookup first moves the point along its normal and towards
// the sun against self-shadowing; a normal bias of 2 texels of 0.05 m moves it 0.1 m. Only xy is
// remapped from -1..1 to 0..1, so `light_view_proj` must already give depth in 0..1. Nine
// comparisons are averaged: six lit ones give 0.67.
constexpr const char* view_chunk = R"(#include "engine/bindings"
layout(std140, binding = UBO_BINDING(0, 0)) uniform View {
    mat4 view_proj;
    mat4 view;
    mat4 inverse_view;
    mat4 projection;
    vec4 world_position;
    vec4 viewport;
} view;
layout(std140, binding = UBO_BINDING(0, 1)) uniform Lights {
    vec4 ambient;          // rgb
    vec4 light_direction;  // xyz: travel direction of the sun
    vec4 light_color;      // rgb: colour x illuminance / 100000
    mat4 light_view_proj;
    vec4 shadow_params;    // x depth bias (m), y normal bias (texels), z shadows on, w texel size (m)
} lights;
layout(binding = TEX_BINDING(0, 2)) uniform sampler2DShadow shadow_map;

// 1 lit, 0 shadowed, 3x3 PCF. Outside the cascade everything is lit.
float shadow_factor_light0(vec3 world_position, vec3 world_normal) {
    if (lights.shadow_params.z < 0.5) {
        return 1.0;
    }
    vec3 n = normalize(world_normal);
    vec3 p = world_position + n * (lights.shadow_params.y * lights.shadow_params.w)
             - lights.light_direction.xyz * lights.shadow_params.x;
    vec4 clip = lights.light_view_proj * vec4(p, 1.0);
    vec3 ndc = clip.xyz / clip.w;
    vec2 uv = ndc.xy * 0.5 + 0.5;
    if (any(lessThan(uv, vec2(0.0))) || any(greaterThan(uv, vec2(1.0))) || ndc.z < 0.0 || ndc.z > 1.0) {
        return 1.0;
    }
    vec2 texel = 1.0 / vec2(textureSize(shadow_map, 0));
    float sum = 0.0;
    for (int y = -1; y <= 1; ++y) {
        for (int x = -1; x <= 1; ++x) {
            sum += texture(shadow_map, vec3(uv + vec2(x, y) * texel, ndc.z));
        }
    }
    return sum / 9.0;
}
)";

// 256 matrices of 64 bytes make 16384 bytes, the largest uniform block every GL implementation
// must accept. The weights are not normalised here, so they must sum to 1. The blended matrix
// replaces `mesh.model` rather than multiplying it, so joint matrices must lead straight to world
// space.
constexpr const char* mesh_chunk = R"(#include "engine/bindings"
layout(std140, binding = UBO_BINDING(2, 0)) uniform Mesh {
    mat4 model;
    mat4 normal_matrix;
} mesh;
#ifdef SKINNED
layout(std140, binding = UBO_BINDING(2, 1)) uniform Joints {
    mat4 joints[256];
} skin;
mat4 skin_model(uvec4 indices, vec4 weights) {
    return weights.x * skin.joints[indices.x] + weights.y * skin.joints[indices.y]
         + weights.z * skin.joints[indices.z] + weights.w * skin.joints[indices.w];
}
#endif
)";

// The inputs and model transform of a vertex that may be skinned: every mesh vertex shader that
// honours "SKINNED" takes its model and normal matrices from here.
constexpr const char* skinned_vertex_chunk = R"(#include "engine/mesh"
#ifdef SKINNED
layout(location = 4) in uvec4 joint_indices;
layout(location = 5) in vec4 joint_weights;
#endif
void skinned_vertex_model(out mat4 model, out mat3 normal_matrix) {
    model = mesh.model;
    normal_matrix = mat3(mesh.normal_matrix);
#ifdef SKINNED
    model = skin_model(joint_indices, joint_weights);
    normal_matrix = transpose(inverse(mat3(model)));
#endif
}
)";

// Attribute locations are fixed whether or not an input is compiled in, so vertex layouts must
// keep to them. The outputs are written in every variant, with constants for absent attributes, so
// the interface to the fragment stage does not change.
constexpr const char* standard_vs = R"(
#include "engine/view"
#include "engine/skinned_vertex"
layout(location = 0) in vec3 position;
#ifdef VERTEX_NORMALS
layout(location = 1) in vec3 normal;
#endif
#ifdef VERTEX_UVS
layout(location = 2) in vec2 uv;
#endif
layout(location = 0) out vec3 v_world_position;
layout(location = 1) out vec3 v_world_normal;
layout(location = 2) out vec2 v_uv;
void main() {
    mat4 model;
    mat3 normal_matrix;
    skinned_vertex_model(model, normal_matrix);
    vec4 world = model * vec4(position, 1.0);
    v_world_position = world.xyz;
#ifdef VERTEX_NORMALS
    v_world_normal = normal_matrix * normal;
#else
    v_world_normal = vec3(0.0, 1.0, 0.0);
#endif
#ifdef VERTEX_UVS
    v_uv = uv;
#else
    v_uv = vec2(0.0);
#endif
    gl_Position = view.view_proj * world;
}
)";

// The alpha test stands outside the DEPTH_PREPASS blocks so that cut-out holes leave no depth
// either; with a cutoff of 0.5, alpha 0.4 is discarded and 0.5 is kept. Without ALPHA_MASK or
// ALPHA_OPAQUE the alpha passes through for blending. Meshes without normals skip lighting. Shadow
// scales only the sun's part: ambient 0.1, light 1, lambert 0.5 and shadow 0.5 give 0.35.
constexpr const char* standard_fs = R"(
#include "engine/view"
layout(std140, binding = UBO_BINDING(1, 0)) uniform Material {
    vec4 base_color; // linear
    vec4 params;     // x alpha cutoff, y unlit
} material;
layout(binding = TEX_BINDING(1, 1)) uniform sampler2D base_texture;
layout(location = 0) in vec3 v_world_position;
layout(location = 1) in vec3 v_world_normal;
layout(location = 2) in vec2 v_uv;
#ifndef DEPTH_PREPASS
layout(location = 0) out vec4 out_color;
#endif
void main() {
    vec4 c = material.base_color;
#ifdef VERTEX_UVS
    c *= texture(base_texture, v_uv);
#endif
#ifdef ALPHA_MASK
    if (c.a < material.params.x) {
        discard;
    }
    c.a = 1.0;
#endif
#ifndef DEPTH_PREPASS
#ifdef ALPHA_OPAQUE
    c.a = 1.0;
#endif
#ifdef VERTEX_NORMALS
    if (material.params.y < 0.5) {
        vec3 n = normalize(v_world_normal);
        float lambert = max(dot(n, -lights.light_direction.xyz), 0.0);
#ifdef SHADOW_RECEIVER
        float s = shadow_factor_light0(v_world_position, n);
#else
        float s = 1.0;
#endif
        c.rgb *= lights.ambient.rgb + lights.light_color.rgb * lambert * s;
    }
#endif
    out_color = c;
#endif
}
)";

// Each vertex carries both ends of its line. The direction is taken from its own end to the other,
// so the normal flips between the ends and equal `side` values lie on opposite sides of the line.
// A 4 px line in an 800 px wide viewport is offset by 2 / 400 = 0.005, multiplied by w to cancel
// the perspective divide. A bias of -0.1 turns depth 0.45 into 0.5, which is nearer in reversed
// depth.
constexpr const char* lines_vs = R"(
#include "engine/view"
layout(location = 0) in vec3 position;
layout(location = 1) in vec3 other;
layout(location = 2) in vec4 color;
layout(location = 3) in float side; // -1 or +1
layout(std140, binding = PUSH_BINDING) uniform Push { vec4 line; }; // x width (px), y depth bias
layout(location = 0) out vec4 v_color;
void main() {
    vec4 a = view.view_proj * vec4(position, 1.0);
    vec4 b = view.view_proj * vec4(other, 1.0);
    vec2 half_size = view.viewport.zw * 0.5;
    vec2 sa = a.xy / max(a.w, 1e-6) * half_size;
    vec2 sb = b.xy / max(b.w, 1e-6) * half_size;
    vec2 d = sb - sa;
    vec2 n = length(d) > 1e-6 ? normalize(vec2(-d.y, d.x)) : vec2(0.0, 1.0);
    vec2 offset = n * side * (line.x * 0.5) / half_size;
    // Reversed depth: the distance scaled by (1 + bias) divides the depth by (1 + bias), kept just
    // inside the near plane so that it is not clipped.
    float z = a.z;
    if (a.w > 0.0) {
        float k = 1.0 + line.y;
        float nearest = a.w * 0.99999;
        z = k > 0.0 ? min(a.z / k, nearest) : nearest;
    }
    gl_Position = vec4(a.xy + offset * a.w, z, a.w);
    v_color = color;
}
)";

// The colour is written without conversion, so line colours must already be linear, unlike the
// GUI's.
constexpr const char* lines_fs = R"(
layout(location = 0) in vec4 v_color;
layout(location = 0) out vec4 out_color;
void main() { out_color = v_color; }
)";

// Colours are made linear per vertex, before interpolation: 0.5 becomes about 0.214, while alpha
// is kept as it is. With scale 0.0025 and translation -1, x = 400 lands at the centre, 0. The
// constant depth means that depth cannot order GUI elements among themselves.
constexpr const char* gui_vs = R"(
#include "engine/bindings"
layout(location = 0) in vec2 position;
layout(location = 1) in vec2 uv;
layout(location = 2) in vec4 color; // sRGB bytes, normalised
layout(std140, binding = PUSH_BINDING) uniform Push { vec4 scale_translate; };
layout(location = 0) out vec2 v_uv;
layout(location = 1) out vec4 v_color;
vec3 to_linear(vec3 c) {
    return mix(c / 12.92, pow((c + 0.055) / 1.055, vec3(2.4)), step(vec3(0.04045), c));
}
void main() {
    v_uv = uv;
    v_color = vec4(to_linear(color.rgb), color.a);
    gl_Position = vec4(position * scale_translate.xy + scale_translate.zw, 0.5, 1.0);
}
)";

// Tint and texel are multiplied in all four channels, so an image shown unchanged needs opaque
// white vertices.
constexpr const char* gui_fs = R"(
#include "engine/bindings"
layout(binding = TEX_BINDING(1, 0)) uniform sampler2D gui_texture;
layout(location = 0) in vec2 v_uv;
layout(location = 1) in vec4 v_color;
layout(location = 0) out vec4 out_color;
void main() { out_color = v_color * texture(gui_texture, v_uv); }
)";

} // namespace

// The include names must match the `#include` lines in the sources above exactly. The sources are
// string literals, so their pointers stay valid for the whole program.
void register_engine_shaders(gpu::ShaderLibrary& library) {
    library.add_include("engine/view", view_chunk);
    library.add_include("engine/mesh", mesh_chunk);
    library.add_include("engine/skinned_vertex", skinned_vertex_chunk);
    library.add_module(standard_material_module, gpu::ShaderModule{"standard_material", standard_vs, standard_fs});
    library.add_module(debug_lines_module, gpu::ShaderModule{"debug_lines", lines_vs, lines_fs});
    library.add_module(gui_module, gpu::ShaderModule{"gui", gui_vs, gui_fs});
}

} // namespace engine
