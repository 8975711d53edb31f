/*
 * Turns a SamplerKey into a GL sampler object, reusing the existing one when the same settings
 * were asked for before. get flattens the key into an ordered tuple, looks it up in the map and,
 * on a miss, configures a new sampler that the map then owns. No entry is removed, so returned ids
 * stay valid as long as the cache lives.
 */
#include <epoxy/gl.h>

#include "engine/gpu/sampler_cache.hpp"

namespace engine::gpu {

namespace {

void delete_sampler(std::uint32_t id) {
    glDeleteSamplers(1, &id);
}

GLint wrap_of(AddressMode m) noexcept {
    switch (m) {
    case AddressMode::Repeat:
        return GL_REPEAT;
    case AddressMode::MirrorRepeat:
        return GL_MIRRORED_REPEAT;
    case AddressMode::ClampToEdge:
        return GL_CLAMP_TO_EDGE;
    }
    return GL_REPEAT;
}

// GL folds the minification and mipmap filters into one enum. Without mipmaps the mip filter is
// ignored.
GLint min_filter_of(FilterMode min, FilterMode mip, bool mipmaps) noexcept {
    if (!mipmaps) {
        return min == FilterMode::Linear ? GL_LINEAR : GL_NEAREST;
    }
    if (min == FilterMode::Linear) {
        return mip == FilterMode::Linear ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR_MIPMAP_NEAREST;
    }
    return mip == FilterMode::Linear ? GL_NEAREST_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_NEAREST;
}

} // namespace

std::uint32_t SamplerCache::get(const SamplerKey& key) {
    const SamplerDescriptor& d = key.descriptor;
    // Every setting applied below must be part of this tuple, or two different samplers would
    // share one object. The last element tells an unset anisotropy from one set to 0, which
    // value_or makes equal.
    const Tuple t{static_cast<int>(d.address_u),
                  static_cast<int>(d.address_v),
                  static_cast<int>(key.address_w),
                  static_cast<int>(d.mag_filter),
                  static_cast<int>(d.min_filter),
                  static_cast<int>(d.mipmap_filter),
                  d.anisotropy.value_or(0.0f),
                  key.mipmaps ? 1 : 0,
                  key.compare_greater ? 1 : 0,
                  key.max_lod,
                  d.anisotropy ? 1 : 0};
    if (auto it = samplers_.find(t); it != samplers_.end()) {
        return it->second.id();
    }
    GLuint id = 0;
    glCreateSamplers(1, &id);
    glSamplerParameteri(id, GL_TEXTURE_WRAP_S, wrap_of(d.address_u));
    glSamplerParameteri(id, GL_TEXTURE_WRAP_T, wrap_of(d.address_v));
    glSamplerParameteri(id, GL_TEXTURE_WRAP_R, wrap_of(key.address_w));
    glSamplerParameteri(id, GL_TEXTURE_MAG_FILTER, d.mag_filter == FilterMode::Linear ? GL_LINEAR : GL_NEAREST);
    glSamplerParameteri(id, GL_TEXTURE_MIN_FILTER, min_filter_of(d.min_filter, d.mipmap_filter, key.mipmaps));
    glSamplerParameterf(id, GL_TEXTURE_MIN_LOD, 0.0f);
    glSamplerParameterf(id, GL_TEXTURE_MAX_LOD, key.max_lod);
    if (d.anisotropy && *d.anisotropy > 1.0f) {
        glSamplerParameterf(id, GL_TEXTURE_MAX_ANISOTROPY, *d.anisotropy);
    }
    // Sampling then returns a comparison result instead of the depth: a reference of 0.6 passes
    // against a stored 0.5.
    if (key.compare_greater) {
        glSamplerParameteri(id, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glSamplerParameteri(id, GL_TEXTURE_COMPARE_FUNC, GL_GEQUAL);
    }
    return samplers_.emplace(t, GlObject(id, &delete_sampler)).first->second.id();
}

} // namespace engine::gpu
