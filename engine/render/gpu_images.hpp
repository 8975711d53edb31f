#pragma once

// The GPU side of `Image` assets for the renderer: one texture per (image, colour space), uploaded
// on first use (BC1-3 stay compressed with their mips), the 1×1 white fallback for images that are
// absent, failed, unloaded or cannot be uploaded, and the array textures built from image lists
// (see MaterialPrepareContext::image_array). Main thread only; every call needs the device's
// context current.

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <utility>
#include <vector>

#include "engine/asset/asset_server.hpp"
#include "engine/asset/assets.hpp"
#include "engine/gpu/device.hpp"
#include "engine/render/cpu/image.hpp"
#include "engine/render/material.hpp"

namespace engine {

class GpuImages {
public:
    // Where images and their load states come from; either may be null (then nothing is loaded,
    // and nothing counts as failed).
    struct Sources {
        const Assets<Image>* images = nullptr;
        const AssetServer* server = nullptr;
    };

    explicit GpuImages(gpu::Device& device) : device_(device) {}

    std::optional<GpuImageView> image(const Sources& sources, const Handle<Image>& handle, ColorSpace space);
    std::optional<GpuImageView> image_array(const Sources& sources, std::span<const Handle<Image>> layers,
                                            ColorSpace space);
    [[nodiscard]] GpuImageView white();

    // The image changed or went: drops its textures and the arrays that hold it.
    void invalidate(AssetId id);
    // The image arrived. True when a fallback or an array was handed out in its place before; those
    // are dropped, and the caller must drop the prepared materials that may hold them.
    bool created(AssetId id);

    [[nodiscard]] std::size_t texture_count() const noexcept { return textures_.size() + arrays_.size(); }

private:
    using ArrayKey = std::pair<std::vector<AssetId>, ColorSpace>;

    GpuImageView fallback(AssetId id);
    // The stored image, or null; `pending` is set when it is still to come.
    const Image* find(const Sources& sources, AssetId id, bool& pending) const;
    bool drop_arrays_with(AssetId id);

    gpu::Device& device_;
    std::map<std::pair<AssetId, ColorSpace>, gpu::Texture> textures_;
    std::map<ArrayKey, gpu::Texture> arrays_;
    std::set<AssetId> failed_uploads_;
    std::set<AssetId> fallbacks_; // ids answered with white
};

} // namespace engine
