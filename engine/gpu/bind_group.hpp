#pragma once

// Bind groups 0-3 mapped onto GL binding points by a fixed table, so GLSL can name them with
// `layout(binding = N)`:
//   uniform block   (group, binding) → group × 8 + binding      (0-31)
//   texture unit    (group, binding) → group × 8 + binding      (0-31)
//   storage block   (group, binding) → group × 4 + binding      (0-15)
//   push constants  → uniform binding 32 (see push_constants.hpp)
// The GLSL chunk "engine/bindings" defines UBO_BINDING(g, b), TEX_BINDING(g, b), SSBO_BINDING(g, b)
// and PUSH_BINDING with the same numbers. A uniform entry marked dynamic takes its offset from the
// dynamic offsets handed to `StateCache::bind_group`, in entry order (glBindBufferRange).

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine::gpu {

inline constexpr std::uint32_t max_bind_groups = 4;
inline constexpr std::uint32_t max_group_bindings = 8;

[[nodiscard]] constexpr std::uint32_t uniform_binding_point(std::uint32_t group, std::uint32_t binding) noexcept {
    return group * 8 + binding;
}
[[nodiscard]] constexpr std::uint32_t texture_unit(std::uint32_t group, std::uint32_t binding) noexcept {
    return group * 8 + binding;
}
[[nodiscard]] constexpr std::uint32_t storage_binding_point(std::uint32_t group, std::uint32_t binding) noexcept {
    return group * 4 + binding;
}
inline constexpr std::uint32_t push_constant_binding_point = 32;

// The GLSL text of the "engine/bindings" chunk.
inline constexpr const char* bindings_glsl = "#define UBO_BINDING(g, b) ((g) * 8 + (b))\n"
                                             "#define TEX_BINDING(g, b) ((g) * 8 + (b))\n"
                                             "#define SSBO_BINDING(g, b) ((g) * 4 + (b))\n"
                                             "#define PUSH_BINDING 32\n";

struct BindEntry {
    enum class Kind : std::uint8_t { Uniform, Storage, Texture };
    Kind kind = Kind::Uniform;
    std::uint32_t binding = 0;
    // Uniform and Storage.
    std::uint32_t buffer = 0;
    std::size_t offset = 0;
    std::size_t size = 0; // 0: the whole buffer from offset
    bool dynamic = false;
    // Texture.
    std::uint32_t texture = 0;
    std::uint32_t sampler = 0;

    static BindEntry uniform(std::uint32_t binding, std::uint32_t buffer, std::size_t offset, std::size_t size,
                             bool dynamic = false) noexcept {
        return BindEntry{Kind::Uniform, binding, buffer, offset, size, dynamic, 0, 0};
    }
    static BindEntry storage(std::uint32_t binding, std::uint32_t buffer, std::size_t offset = 0,
                             std::size_t size = 0) noexcept {
        return BindEntry{Kind::Storage, binding, buffer, offset, size, false, 0, 0};
    }
    static BindEntry texture_sampler(std::uint32_t binding, std::uint32_t texture, std::uint32_t sampler) noexcept {
        return BindEntry{Kind::Texture, binding, 0, 0, 0, false, texture, sampler};
    }
};

struct BindGroup {
    std::vector<BindEntry> entries;
};

} // namespace engine::gpu
