/*
 * Reads the limits of the current context into a plain GlInfo, then judges that value without
 * touching GL. Because the check works on the struct alone, it can be run on hand-filled values,
 * and it reports the first requirement that fails.
 */
#include <epoxy/gl.h>

#include "engine/gpu/features.hpp"

#include <algorithm>

#include <fmt/format.h>

namespace engine::gpu {

using vosk_core::Error;
using vosk_core::Result;

bool GlInfo::has_extension(std::string_view name) const noexcept {
    return std::find(extensions.begin(), extensions.end(), name) != extensions.end();
}

GlInfo query_gl_info() {
    GlInfo info;
    glGetIntegerv(GL_MAJOR_VERSION, &info.major);
    glGetIntegerv(GL_MINOR_VERSION, &info.minor);
    // Starts at zero because a failed glGetIntegerv leaves its target untouched; a context that
    // doesn't know the query then counts as not core.
    GLint mask = 0;
    glGetIntegerv(GL_CONTEXT_PROFILE_MASK, &mask);
    info.core_profile = (mask & GL_CONTEXT_CORE_PROFILE_BIT) != 0;
    // GL returns null on error, and building a std::string from null is undefined.
    if (const GLubyte* r = glGetString(GL_RENDERER); r != nullptr) {
        info.renderer = reinterpret_cast<const char*>(r);
    }
    GLint count = 0;
    glGetIntegerv(GL_NUM_EXTENSIONS, &count);
    // Core profiles dropped the single extension string, so names are fetched one by one.
    for (GLint i = 0; i < count; ++i) {
        if (const GLubyte* e = glGetStringi(GL_EXTENSIONS, static_cast<GLuint>(i)); e != nullptr) {
            info.extensions.emplace_back(reinterpret_cast<const char*>(e));
        }
    }
    glGetIntegerv(GL_MAX_VERTEX_SHADER_STORAGE_BLOCKS, &info.max_vertex_storage_blocks);
    glGetIntegerv(GL_MAX_SHADER_STORAGE_BUFFER_BINDINGS, &info.max_storage_bindings);
    glGetIntegerv(GL_MAX_UNIFORM_BUFFER_BINDINGS, &info.max_uniform_bindings);
    glGetIntegerv(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS, &info.max_texture_units);
    glGetIntegerv(GL_MAX_SAMPLES, &info.max_samples);
    glGetIntegerv(GL_UNIFORM_BUFFER_OFFSET_ALIGNMENT, &info.uniform_offset_alignment);
    // epoxy reports the version as major × 10 + minor, so 4.5 gives 45, the release that made clip
    // control core.
    info.has_clip_control = epoxy_gl_version() >= 45 || info.has_extension("GL_ARB_clip_control");
    return info;
}

Result<void> check_features(const GlInfo& info) {
    // The minor version counts only when major is 4: 4.6 passes, 4.4 and 3.3 fail.
    if (info.major < 4 || (info.major == 4 && info.minor < 5) || !info.core_profile) {
        return std::unexpected(Error(fmt::format("OpenGL 4.5 core profile required (found {}.{}{})", info.major,
                                                 info.minor, info.core_profile ? " core" : "")));
    }
    if (!info.has_extension("GL_EXT_texture_compression_s3tc")) {
        return std::unexpected(Error("S3TC texture compression (GL_EXT_texture_compression_s3tc) is not supported"));
    }
    if (!info.has_extension("GL_EXT_texture_sRGB") && !info.has_extension("GL_EXT_texture_compression_s3tc_srgb")) {
        return std::unexpected(Error("sRGB S3TC formats (GL_EXT_texture_sRGB) are not supported"));
    }
    if (info.max_vertex_storage_blocks < 4) {
        return std::unexpected(
            Error(fmt::format("at least 4 shader storage blocks in the vertex stage required (found {})",
                              info.max_vertex_storage_blocks)));
    }
    // The binding tables in bind_group.hpp set the floor: group 3, binding 3 is storage point 3 ×
    // 4 + 3 = 15, group 3, binding 7 is texture unit 31, and push constants use uniform point 32.
    if (info.max_storage_bindings < 16 || info.max_uniform_bindings < 40 || info.max_texture_units < 32) {
        return std::unexpected(
            Error(fmt::format("too few binding points (storage {} of 16, uniform {} of 40, texture units {} of 32)",
                              info.max_storage_bindings, info.max_uniform_bindings, info.max_texture_units)));
    }
    if (!info.has_clip_control) {
        return std::unexpected(Error("glClipControl is not supported"));
    }
    return {};
}

} // namespace engine::gpu
