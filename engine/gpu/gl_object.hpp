#pragma once

// An owned OpenGL object name with the function that deletes it. Move-only. Deleting needs the
// context that created the object to be current; objects must not outlive their context.

#include <cstdint>
#include <utility>

namespace engine::gpu {

class GlObject {
public:
    using Deleter = void (*)(std::uint32_t);

    GlObject() = default;
    GlObject(std::uint32_t id, Deleter deleter) noexcept : id_(id), deleter_(deleter) {}
    GlObject(const GlObject&) = delete;
    GlObject& operator=(const GlObject&) = delete;
    GlObject(GlObject&& o) noexcept : id_(std::exchange(o.id_, 0)), deleter_(o.deleter_) {}
    GlObject& operator=(GlObject&& o) noexcept {
        if (this != &o) {
            reset();
            id_ = std::exchange(o.id_, 0);
            deleter_ = o.deleter_;
        }
        return *this;
    }
    ~GlObject() { reset(); }

    [[nodiscard]] std::uint32_t id() const noexcept { return id_; }
    explicit operator bool() const noexcept { return id_ != 0; }
    void reset() noexcept {
        if (id_ != 0 && deleter_ != nullptr) {
            deleter_(id_);
        }
        id_ = 0;
    }

private:
    std::uint32_t id_ = 0;
    Deleter deleter_ = nullptr;
};

} // namespace engine::gpu
