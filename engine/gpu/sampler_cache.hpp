#pragma once

// Sampler objects, one per distinct descriptor, made on first use and kept for the cache's life.
// Not thread-safe; needs the current context.

#include <cstdint>
#include <map>
#include <optional>
#include <tuple>

#include "engine/gpu/gl_object.hpp"
#include "engine/render/cpu/image.hpp"

namespace engine::gpu {

struct SamplerKey {
    SamplerDescriptor descriptor;
    AddressMode address_w = AddressMode::ClampToEdge;
    bool mipmaps = true;          // false: no mip selection (base level only)
    bool compare_greater = false; // depth comparison (reversed depth: lit where greater or equal)
    float max_lod = 32.0f;
    bool operator==(const SamplerKey&) const = default;
};

class SamplerCache {
public:
    std::uint32_t get(const SamplerKey& key);
    [[nodiscard]] std::size_t size() const noexcept { return samplers_.size(); }

private:
    using Tuple = std::tuple<int, int, int, int, int, int, float, int, int, float, int>;
    std::map<Tuple, GlObject> samplers_;
};

} // namespace engine::gpu
