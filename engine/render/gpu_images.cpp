/*
 * Hands out texture and sampler ids for image assets, uploading a texture on the first request for
 * an id and colour space and answering from a map afterwards. A request ends in a real view, in
 * white, or in nullopt while the image is still to come. Textures, arrays, failed uploads and
 * white answers are all tracked by asset id, so a changed image is picked up only after invalidate
 * has cleared its id from each of them.
 */
#include "engine/render/gpu_images.hpp"

#include <algorithm>

#include "engine/render/cpu/image_array.hpp"
#include "vosk-core/src/log.hpp"

namespace engine {

namespace {

bool srgb_of(ColorSpace space) {
    return space == ColorSpace::Srgb;
}

// sRGB decoding applies to 8-bit and block formats only.
bool srgb_for(const Image& image, ColorSpace space) {
    return srgb_of(space) && image.format != ImageFormat::Rgba16F && image.format != ImageFormat::Rgba32F;
}

// The array texture of `images`; all white (logged) when they cannot be combined or uploaded.
gpu::Texture build_array(std::vector<const Image*> images, ColorSpace space) {
    auto built = build_image_array(images);
    auto texture = built ? gpu::Texture::from_image(*built, srgb_for(*built, space))
                         : vosk_core::Result<gpu::Texture>(std::unexpected(built.error()));
    if (texture) {
        return std::move(*texture);
    }
    vosk_core::logger("engine::render").warn("array image cannot be built: {}", texture.error().message());
    // The list was taken by value, so it can be blanked here. It keeps its length, so layer
    // numbers used by a shader still exist in the white array.
    std::fill(images.begin(), images.end(), nullptr);
    return *gpu::Texture::from_image(*build_image_array(images), false);
}

} // namespace

GpuImageView GpuImages::white() {
    return GpuImageView{device_.white_texture().id(),
                        device_.samplers().get(gpu::SamplerKey{SamplerDescriptor{}, AddressMode::Repeat, false})};
}

GpuImageView GpuImages::fallback(AssetId id) {
    fallbacks_.insert(id);
    return white();
}

const Image* GpuImages::find(const Sources& sources, AssetId id, bool& pending) const {
    pending = false;
    // A stored image wins over its load state. One whose upload failed gives null with pending
    // false, so the caller settles for white instead of trying the upload again on each request.
    if (const Image* image = sources.images != nullptr ? sources.images->get(id) : nullptr) {
        return failed_uploads_.contains(id) ? nullptr : image;
    }
    const LoadState state = sources.server != nullptr ? sources.server->load_state(id) : LoadState::NotLoaded;
    // NotLoaded counts as pending, which is also the answer when there is no server; Failed and
    // Unloaded are the states that end the wait.
    pending = state != LoadState::Failed && state != LoadState::Unloaded;
    return nullptr;
}

std::optional<GpuImageView> GpuImages::image(const Sources& sources, const Handle<Image>& handle, ColorSpace space) {
    if (handle.is_empty()) {
        return white();
    }
    const AssetId id = handle.id();
    auto it = textures_.find({id, space});
    if (it == textures_.end()) {
        bool pending = false;
        const Image* image = find(sources, id, pending);
        if (image == nullptr) {
            return pending ? std::nullopt : std::optional(fallback(id));
        }
        auto texture = gpu::Texture::from_image(*image, srgb_for(*image, space));
        if (!texture) {
            vosk_core::logger("engine::render")
                .warn("image {} cannot be uploaded: {}", id.index, texture.error().message());
            failed_uploads_.insert(id);
            return fallback(id);
        }
        it = textures_.emplace(std::pair{id, space}, std::move(*texture)).first;
    }
    gpu::SamplerKey key;
    // A cached texture is found without consulting the sources, so the image may be gone by now;
    // the sampler then keeps its default descriptor.
    if (const Image* image = sources.images != nullptr ? sources.images->get(id) : nullptr) {
        key.descriptor = image->sampler;
    }
    key.mipmaps = it->second.desc().mip_levels > 1;
    return GpuImageView{it->second.id(), device_.samplers().get(key)};
}

std::optional<GpuImageView> GpuImages::image_array(const Sources& sources, std::span<const Handle<Image>> layers,
                                                   ColorSpace space) {
    // The key keeps order and repeats, since layer i must show layers[i]: {a, b} and {b, a} are
    // two textures.
    ArrayKey key{{}, space};
    for (const Handle<Image>& h : layers) {
        key.first.push_back(h.id());
    }
    auto it = arrays_.find(key);
    if (it == arrays_.end()) {
        std::vector<const Image*> images;
        for (const AssetId id : key.first) {
            bool pending = false;
            images.push_back(id.is_empty() ? nullptr : find(sources, id, pending));
            if (pending) {
                return std::nullopt;
            }
        }
        // A list that could not be combined is stored as its white array too, so the failing build
        // is not repeated until one of its ids is invalidated or created.
        it = arrays_.emplace(std::move(key), build_array(images, space)).first;
    }
    gpu::SamplerKey sampler;
    sampler.mipmaps = it->second.desc().mip_levels > 1;
    return GpuImageView{it->second.id(), device_.samplers().get(sampler)};
}

bool GpuImages::drop_arrays_with(AssetId id) {
    const std::size_t before = arrays_.size();
    std::erase_if(arrays_, [&](const auto& entry) {
        return std::find(entry.first.first.begin(), entry.first.first.end(), id) != entry.first.first.end();
    });
    return arrays_.size() != before;
}

void GpuImages::invalidate(AssetId id) {
    std::erase_if(textures_, [&](const auto& entry) { return entry.first.first == id; });
    failed_uploads_.erase(id);
    fallbacks_.erase(id);
    (void)drop_arrays_with(id);
}

bool GpuImages::created(AssetId id) {
    const bool was_fallback = fallbacks_.erase(id) > 0;
    // Kept apart from the line above because joining the two calls with || would skip dropping the
    // arrays whenever a fallback had been recorded.
    const bool in_array = drop_arrays_with(id);
    return was_fallback || in_array;
}

} // namespace engine
