/*
 * Allocates, fills and grows GL buffers by name through direct state access, so no buffer binding
 * is disturbed.
 */
#include <epoxy/gl.h>

#include "engine/gpu/buffer.hpp"

#include <algorithm>

namespace engine::gpu {

namespace {
void delete_buffer(std::uint32_t id) {
    glDeleteBuffers(1, &id);
}
} // namespace

Buffer Buffer::create(std::size_t size, const void* data) {
    Buffer b;
    GLuint id = 0;
    glCreateBuffers(1, &id);
    b.size_ = std::max<std::size_t>(size, 1);
    glNamedBufferData(id, static_cast<GLsizeiptr>(b.size_), data, GL_DYNAMIC_DRAW);
    b.object_ = GlObject(id, &delete_buffer);
    return b;
}

void Buffer::write(std::size_t offset, const void* data, std::size_t size) {
    if (size == 0 || offset + size > size_) {
        return;
    }
    glNamedBufferSubData(object_.id(), static_cast<GLintptr>(offset), static_cast<GLsizeiptr>(size), data);
}

// An empty Buffer gets exactly the size asked for. A 100-byte one asked for 120 becomes 150,
// because growth by half keeps a run of small increases from reallocating each time.
bool Buffer::reserve(std::size_t size) {
    if (object_ && size <= size_) {
        return false;
    }
    *this = create(std::max(size, size_ + size_ / 2));
    return true;
}

} // namespace engine::gpu
