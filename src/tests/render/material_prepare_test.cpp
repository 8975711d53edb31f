/*
 * Checks what the object, terrain, water and sky materials return from prepare while one of their
 * images is not ready, and what the sky binds when it has no night image. A fake prepare context
 * answers image requests from handle ids alone, so no test here needs a GPU. The result has two
 * layers: the outer one must hold a value, and the inner one is empty when the material has to
 * wait.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "src/render/object_material.hpp"
#include "src/render/sky_material.hpp"
#include "src/render/terrain_material.hpp"
#include "src/render/water_material.hpp"

namespace vosk_client {
namespace {

using ImageHandle = engine::Handle<engine::Image>;

ImageHandle image(std::uint64_t index) {
    return ImageHandle::weak_of(engine::AssetId{engine::type_hash<engine::Image>(), index});
}

// Every image is on the GPU except `loading`, which is still on its way; no GPU work happens before
// a material gives up.
class LoadingContext final : public engine::MaterialPrepareContext {
public:
    explicit LoadingContext(ImageHandle loading) : loading_(std::move(loading)) {}
    // Aborting here ends the test run if a prepare reaches for the GPU. The sky test completes a
    // whole prepare with this context, so it too relies on device() not being called.
    engine::gpu::Device& device() override { std::abort(); }
    std::optional<engine::GpuImageView> image(const ImageHandle& handle, engine::ColorSpace) override {
        if (handle.id() == loading_.id()) {
            return std::nullopt;
        }
        // The first number tells where a view came from: 1 for a single image, 2 for an array, 3
        // for white. The sky test compares bound textures with these numbers.
        return engine::GpuImageView{1, 1};
    }
    std::optional<engine::GpuImageView> image_array(std::span<const ImageHandle> layers, engine::ColorSpace) override {
        // One loading layer holds back the whole array, whatever its position.
        for (const ImageHandle& layer : layers) {
            if (layer.id() == loading_.id()) {
                return std::nullopt;
            }
        }
        return engine::GpuImageView{2, 1};
    }
    engine::GpuImageView white() override { return {3, 1}; }

private:
    ImageHandle loading_;
};

// A material whose image is still loading is not prepared this frame (the renderer retries it on
// the next one), whichever of its images it is.
TEST(MaterialPrepare, an_image_still_loading_asks_for_a_retry) {
    const ImageHandle loading = image(9);
    // The slot picks which texture gets the loading handle; the other two keep ids that differ
    // from 9, so exactly one image is missing per round.
    auto object = [&](int slot) {
        ObjectMaterial m;
        m.base_texture = slot == 0 ? loading : image(1);
        m.lightmap_texture = slot == 1 ? loading : image(2);
        m.specular_texture = slot == 2 ? loading : image(3);
        return m;
    };
    for (int slot = 0; slot < 3; ++slot) {
        LoadingContext ctx(loading);
        auto prepared = object(slot).prepare(ctx);
        ASSERT_TRUE(prepared.has_value());
        EXPECT_FALSE(prepared->has_value()) << "object texture " << slot;
    }
    // Trying the first and the last layer catches a check that looks at only one end of the array.
    for (std::size_t slot : {std::size_t{0}, std::size_t{2}}) {
        TerrainMaterial terrain{{image(1), image(2), image(3)}};
        terrain.textures[slot] = loading;
        LoadingContext ctx(loading);
        auto prepared = terrain.prepare(ctx);
        ASSERT_TRUE(prepared.has_value());
        EXPECT_FALSE(prepared->has_value()) << "terrain texture " << slot;
    }
    {
        WaterMaterial water{{image(1), loading}};
        LoadingContext ctx(loading);
        auto prepared = water.prepare(ctx);
        ASSERT_TRUE(prepared.has_value());
        EXPECT_FALSE(prepared->has_value()) << "water frame";
    }
    {
        SkyMaterial sky{image(1), loading};
        LoadingContext ctx(loading);
        auto prepared = sky.prepare(ctx);
        ASSERT_TRUE(prepared.has_value());
        EXPECT_FALSE(prepared->has_value()) << "night sky";
    }
}

TEST(MaterialPrepare, a_sky_without_a_night_image_binds_white_for_it) {
    SkyMaterial sky{image(1), std::nullopt};
    // Neither sky image uses id 9, so nothing is held back here.
    LoadingContext ctx(image(9));
    auto prepared = sky.prepare(ctx);
    // Both layers are asserted because the next line dereferences both.
    ASSERT_TRUE(prepared.has_value() && prepared->has_value());
    const auto& entries = (*prepared)->bind_group.entries;
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].texture, 1u) << "day image";
    EXPECT_EQ(entries[1].binding, 2u);
    EXPECT_EQ(entries[1].texture, 3u) << "white";
    EXPECT_EQ((*prepared)->depth_bias, 1e10f);
    EXPECT_EQ((*prepared)->alpha_mode, engine::AlphaMode::Opaque);
}

} // namespace
} // namespace vosk_client
