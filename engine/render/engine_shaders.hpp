#pragma once

// The render core's shared GLSL chunks ("engine/view", "engine/mesh", "engine/skinned_vertex") and
// its own modules. Registered into a device's shader library by `register_engine_shaders`.

#include <cstdint>

namespace engine {
namespace gpu {
class ShaderLibrary;
}

inline constexpr std::uint64_t standard_material_module = 0x5354414E44415244; // "STANDARD"
inline constexpr std::uint64_t debug_lines_module = 0x44424C494E455300;       // "DBLINES"
inline constexpr std::uint64_t gui_module = 0x4755490000000000;               // "GUI"

// Byte sizes of the std140 blocks of "engine/view" and "engine/mesh".
inline constexpr std::size_t view_uniform_size = 288;
inline constexpr std::size_t lights_uniform_size = 128;
inline constexpr std::size_t mesh_uniform_size = 128;
inline constexpr std::size_t joints_uniform_size = 256 * 64;

void register_engine_shaders(gpu::ShaderLibrary& library);

} // namespace engine
