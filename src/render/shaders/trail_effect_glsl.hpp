#pragma once

// GLSL of the trail pass: a triangle strip of world-space vertices with a packed sRGB colour,
// which is linearised here (shading is linear), times the trail texture.

namespace vosk_client::shaders {

inline constexpr const char* trail_effect_vs = R"(
#include "engine/view"
layout(location = 0) in vec3 position;
layout(location = 1) in vec2 uv;
layout(location = 2) in uint colour;
layout(location = 0) out vec2 v_uv;
layout(location = 1) out vec4 v_colour;
vec3 srgb_to_linear(vec3 c) {
    return mix(c / 12.92, pow((c + 0.055) / 1.055, vec3(2.4)), greaterThan(c, vec3(0.04045)));
}
void main() {
    gl_Position = view.view_proj * vec4(position, 1.0);
    v_uv = uv;
    vec4 c = vec4(float(colour & 0xFFu), float((colour >> 8) & 0xFFu), float((colour >> 16) & 0xFFu),
                  float(colour >> 24)) / 255.0;
    v_colour = vec4(srgb_to_linear(c.rgb), c.a);
}
)";

inline constexpr const char* trail_effect_fs = R"(
#include "engine/bindings"
layout(binding = TEX_BINDING(1, 0)) uniform sampler2D base_texture;
layout(location = 0) in vec2 v_uv;
layout(location = 1) in vec4 v_colour;
layout(location = 0) out vec4 out_colour;
void main() {
    out_colour = texture(base_texture, v_uv) * v_colour;
}
)";

} // namespace vosk_client::shaders
