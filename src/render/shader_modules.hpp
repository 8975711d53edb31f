#pragma once

// The fixed ids of the client's shader modules, and their registration with a device's shader
// library. Each render plugin registers its module from its render hook on the first frame with
// a device.

#include <cstdint>

namespace engine::gpu {
class Device;
}

namespace vosk_client {

inline constexpr std::uint64_t object_material_module = 0xb7ebbc00ea16d3c7ull;
inline constexpr std::uint64_t terrain_material_module = 0x3d7939250aff89cbull;
inline constexpr std::uint64_t water_material_module = 0x333959e64b35d5d9ull;
inline constexpr std::uint64_t sky_material_module = 0x00adc5cbbc7a53feull;
inline constexpr std::uint64_t particle_module = 0x2A15191AED3B6B3Dull;
inline constexpr std::uint64_t damage_digit_module = 0x000000093E497BD5ull;
inline constexpr std::uint64_t trail_effect_module = 0x2A378F342B8DAB3Dull;
inline constexpr std::uint64_t world_ui_module = 0x5fd1a7e0c2b94e61ull;
inline constexpr std::uint64_t effect_mesh_material_module = 0x3a86c4e1d07b52f9ull;

// Adds the module `id` (name, vertex and fragment GLSL) unless the library has it.
void ensure_shader_module(engine::gpu::Device& device, std::uint64_t id, const char* name, const char* vertex,
                          const char* fragment);

} // namespace vosk_client
