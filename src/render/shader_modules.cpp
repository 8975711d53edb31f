/*
 * Puts a GLSL vertex and fragment pair into a device's shader library once per id; later calls
 * keep the first text.
 */
#include "src/render/shader_modules.hpp"

#include "engine/gpu/device.hpp"

namespace vosk_client {

void ensure_shader_module(engine::gpu::Device& device, std::uint64_t id, const char* name, const char* vertex,
                          const char* fragment) {
    if (!device.shaders().has_module(id)) {
        device.shaders().add_module(id, engine::gpu::ShaderModule{name, vertex, fragment});
    }
}

} // namespace vosk_client
