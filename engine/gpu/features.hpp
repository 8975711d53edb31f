#pragma once

// The start-up feature check: what the renderer needs of the OpenGL implementation. A missing
// feature is an error value naming it; nothing aborts.

#include <cstdint>
#include <string>
#include <vector>

#include "vosk-core/src/expected.hpp"

namespace engine::gpu {

struct GlInfo {
    int major = 0;
    int minor = 0;
    bool core_profile = false;
    std::string renderer;
    std::vector<std::string> extensions;
    int max_vertex_storage_blocks = 0;
    int max_storage_bindings = 0;
    int max_uniform_bindings = 0;
    int max_texture_units = 0;
    int max_samples = 0;
    int uniform_offset_alignment = 256;
    bool has_clip_control = false;

    [[nodiscard]] bool has_extension(std::string_view name) const noexcept;
};

// Reads the current context's version, extensions and limits.
GlInfo query_gl_info();

// OpenGL 4.5 core, S3TC (and its sRGB formats), at least 4 storage blocks in the vertex stage, 16
// storage and 40 uniform binding points, 32 texture units, glClipControl.
vosk_core::Result<void> check_features(const GlInfo& info);

} // namespace engine::gpu
