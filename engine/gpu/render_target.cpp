/*
 * Builds framebuffers from a description, clears them, and moves their colour to the window or
 * into memory. With more than one sample, drawing goes to a multisampled texture and a second
 * framebuffer holds the single-sampled copy; blitting and reading use that copy, so resolve has to
 * run after drawing and before either. bind sets the viewport through the shared StateCache, and
 * clear makes that cache forget the raster state it overrides.
 */
#include <epoxy/gl.h>

#include "engine/gpu/render_target.hpp"

#include <cstring>

namespace engine::gpu {

namespace {

void delete_framebuffer(std::uint32_t id) {
    glDeleteFramebuffers(1, &id);
}

GlObject make_framebuffer() {
    GLuint id = 0;
    glCreateFramebuffers(1, &id);
    return GlObject(id, &delete_framebuffer);
}

// Reverses the row order, because GL returns the bottom row first: with 3 rows, output row 0 is
// input row 2. row_len counts elements of T, not bytes, and pixels must hold row_len * rows of
// them.
template <class T>
std::vector<T> flip_rows(std::vector<T> pixels, std::size_t row_len, std::size_t rows) {
    std::vector<T> out(pixels.size());
    for (std::size_t y = 0; y < rows; ++y) {
        std::memcpy(&out[y * row_len], &pixels[(rows - 1 - y) * row_len], row_len * sizeof(T));
    }
    return out;
}

} // namespace

RenderTarget RenderTarget::create(const RenderTargetDesc& desc) {
    RenderTarget t;
    t.desc_ = desc;
    t.fbo_ = make_framebuffer();
    // Zero and one both mean single-sampled; colour and depth share this count because a
    // framebuffer's attachments must agree on it.
    const std::uint32_t samples = desc.samples > 1 ? desc.samples : 1;
    if (desc.color) {
        t.color_ = Texture::create(TextureDesc{desc.width, desc.height, 1, false, 1, samples, *desc.color});
        glNamedFramebufferTexture(t.fbo_.id(), GL_COLOR_ATTACHMENT0, t.color_.id(), 0);
        // A multisampled texture cannot be read back with glGetTextureImage, so a single-sampled
        // twin of equal size and format receives the resolve.
        if (samples > 1) {
            t.resolved_ = Texture::create(TextureDesc{desc.width, desc.height, 1, false, 1, 1, *desc.color});
            t.resolve_fbo_ = make_framebuffer();
            glNamedFramebufferTexture(t.resolve_fbo_.id(), GL_COLOR_ATTACHMENT0, t.resolved_.id(), 0);
        }
    } else {
        glNamedFramebufferDrawBuffer(t.fbo_.id(), GL_NONE);
        glNamedFramebufferReadBuffer(t.fbo_.id(), GL_NONE);
    }
    if (desc.depth) {
        t.depth_ = Texture::create(TextureDesc{desc.width, desc.height, 1, false, 1, samples, TextureFormat::Depth32F});
        glNamedFramebufferTexture(t.fbo_.id(), GL_DEPTH_ATTACHMENT, t.depth_.id(), 0);
    }
    return t;
}

void RenderTarget::bind(StateCache& state) const {
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_.id());
    state.set_viewport(0, 0, static_cast<std::int32_t>(desc_.width), static_cast<std::int32_t>(desc_.height));
}

void RenderTarget::clear(StateCache& state, float r, float g, float b, float a, float depth) const {
    // Clears obey the scissor rectangle, so a leftover one would leave part of the target
    // uncleared.
    state.set_scissor(std::nullopt);
    if (desc_.color) {
        // Colour clears obey the colour mask, which a depth-only pipeline (the shadow pass) leaves off.
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        const float c[4] = {r, g, b, a};
        glClearNamedFramebufferfv(fbo_.id(), GL_COLOR, 0, c);
        // The mask changed without the cache knowing; if its raster state were kept, an equal
        // pipeline set next would skip restoring its own mask.
        state.invalidate_raster();
    }
    if (desc_.depth) {
        // Depth clears obey the depth mask.
        glDepthMask(GL_TRUE);
        glClearNamedFramebufferfv(fbo_.id(), GL_DEPTH, 0, &depth);
        state.invalidate_raster();
    }
}

void RenderTarget::resolve() const {
    if (!resolve_fbo_) {
        return;
    }
    const auto w = static_cast<GLint>(desc_.width);
    const auto h = static_cast<GLint>(desc_.height);
    glDisable(GL_SCISSOR_TEST);
    glBlitNamedFramebuffer(fbo_.id(), resolve_fbo_.id(), 0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
}

void RenderTarget::blit_to_default_framebuffer(std::uint32_t width, std::uint32_t height) const {
    if (!desc_.color) {
        return;
    }
    // Scaling a multisampled source in a blit is a GL error, so the resolved copy is used when
    // there is one.
    const GLuint source = resolve_fbo_ ? resolve_fbo_.id() : fbo_.id();
    const auto sw = static_cast<GLint>(desc_.width);
    const auto sh = static_cast<GLint>(desc_.height);
    const bool same = desc_.width == width && desc_.height == height;
    // The target already holds sRGB-encoded bytes; copy them without conversion.
    glDisable(GL_FRAMEBUFFER_SRGB);
    glDisable(GL_SCISSOR_TEST);
    glBlitNamedFramebuffer(source, 0, 0, 0, sw, sh, 0, 0, static_cast<GLint>(width), static_cast<GLint>(height),
                           GL_COLOR_BUFFER_BIT, same ? GL_NEAREST : GL_LINEAR);
    glEnable(GL_FRAMEBUFFER_SRGB);
}

std::vector<std::uint8_t> RenderTarget::read_rgba8() const {
    const std::size_t row = std::size_t{desc_.width} * 4;
    std::vector<std::uint8_t> pixels(row * desc_.height);
    // A depth-only target yields a zero-filled image of the full size, not an empty vector.
    if (!desc_.color) {
        return pixels;
    }
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTextureImage(color_texture().id(), 0, GL_RGBA, GL_UNSIGNED_BYTE, static_cast<GLsizei>(pixels.size()),
                      pixels.data());
    return flip_rows(std::move(pixels), row, desc_.height);
}

std::vector<float> RenderTarget::read_rgba_float() const {
    const std::size_t row = std::size_t{desc_.width} * 4;
    std::vector<float> pixels(row * desc_.height);
    if (!desc_.color) {
        return pixels;
    }
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTextureImage(color_texture().id(), 0, GL_RGBA, GL_FLOAT, static_cast<GLsizei>(pixels.size() * sizeof(float)),
                      pixels.data());
    return flip_rows(std::move(pixels), row, desc_.height);
}

} // namespace engine::gpu
