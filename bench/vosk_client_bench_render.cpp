// The client renderer's frame on the CPU: the generated zone (its terrain blocks, water and sky)
// with 1,000 object-material meshes in view, drawn into a 640 × 360 target on an EGL surfaceless
// context. One iteration is one whole app frame: the main world's systems, then extraction, the
// zone-lighting upload, preparation, queueing, sorting and the draw calls issued; the benchmark
// waits for the GPU after each frame (outside the timing) so that frames do not pile up in the
// driver. On llvmpipe the draw calls include the driver's CPU work of taking them; the headless
// case (gpu:0) runs the same frame without a device, so it times the systems and extraction alone.

#include <benchmark/benchmark.h>

#include <memory>

#include "engine/render/cpu/mesh.hpp"
#include "engine/render/render_plugin.hpp"
#include "engine/transform/transform.hpp"
#include "engine/transform/visibility.hpp"
#include "src/mesh_asset/zms_asset_loader.hpp"
#include "src/render/object_material.hpp"
#include "testing/render/zone_render_app.hpp"
#include "testing/sample_data/sample_data.hpp"

namespace {

using vosk_client::ObjectMaterial;

std::shared_ptr<const vosk_file_readers::VirtualFilesystem> sample_tree() {
    auto device = std::make_unique<vosk_testing_files::MemoryDevice>();
    vosk_testing_sample_data::add_to_device(
        vosk_testing_sample_data::build_sample_data(vosk_testing_sample_data::SampleSize::Small), *device);
    std::vector<std::unique_ptr<vosk_file_readers::VirtualFilesystemDevice>> devices;
    devices.push_back(std::move(device));
    return std::make_shared<const vosk_file_readers::VirtualFilesystem>(std::move(devices));
}

engine::Mesh object_mesh() {
    engine::Mesh m;
    m.insert_attribute(
        engine::mesh_attribute::Position,
        std::vector<engine::Vec3>{{-0.4f, -0.4f, 0}, {0.4f, -0.4f, 0}, {0.4f, 0.4f, 0}, {-0.4f, 0.4f, 0}});
    m.insert_attribute(engine::mesh_attribute::Normal, std::vector<engine::Vec3>(4, engine::Vec3(0, 0, 1)));
    const std::vector<engine::Vec2> uv{{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    m.insert_attribute(engine::mesh_attribute::Uv0, uv);
    m.insert_attribute(vosk_client::Vertex_Uv2, uv);
    m.indices = std::vector<std::uint16_t>{0, 1, 2, 0, 2, 3};
    return m;
}

engine::Image grey_lightmap() {
    engine::Image image;
    image.width = 1;
    image.height = 1;
    image.mips.push_back({128, 128, 128, 255});
    return image;
}

// Four materials as a zone's parts share them: lightmapped, character-lit, alpha-tested, blended.
std::vector<engine::Handle<ObjectMaterial>> object_materials(engine::World& world) {
    auto& materials = *world.resource_mut<engine::Assets<ObjectMaterial>>();
    const auto lightmap = world.resource_mut<engine::Assets<engine::Image>>()->add(grey_lightmap());
    std::vector<ObjectMaterial> list(4);
    list[0].lightmap_texture = lightmap;
    list[2].alpha_enabled = true;
    list[2].alpha_test = 0.5f;
    list[3].alpha_enabled = true;
    list[3].alpha_value = 0.5f;
    std::vector<engine::Handle<ObjectMaterial>> out;
    for (ObjectMaterial& m : list) {
        out.push_back(materials.add(std::move(m)));
    }
    return out;
}

// 40 × 25 objects on a wall 30 m in front of a camera looking north.
void spawn_objects(engine::World& world) {
    const auto mesh = world.resource_mut<engine::Assets<engine::Mesh>>()->add(object_mesh());
    const auto materials = object_materials(world);
    for (int i = 0; i < 1000; ++i) {
        const float x = 5130.0f + static_cast<float>(i % 40);
        const float y = 8.0f + static_cast<float>(i / 40);
        world.spawn(mesh, materials[static_cast<std::size_t>(i) % materials.size()],
                    engine::Transform::from_xyz(x, y, -4980.0f), engine::GlobalTransform{},
                    engine::Visibility::Inherited, engine::ComputedVisibility{});
    }
}

// state.range(0): 1 draws on the GPU, 0 runs headless (the main world's systems and extraction only).
void BM_ZoneFrame1000Objects(benchmark::State& state) {
    const bool gpu = state.range(0) != 0;
    auto created = vosk_testing_render::ZoneRenderApp::create(sample_tree(), 640, 360, gpu);
    if (!created) {
        state.SkipWithError(created.error().message().c_str());
        return;
    }
    vosk_testing_render::ZoneRenderApp& zone = **created;
    zone.set_camera({{5150.0f, 20.0f, -4950.0f}, {5150.0f, 20.0f, -5000.0f}, 1.2f});
    if (!zone.load_zone(1)) {
        state.SkipWithError("the zone did not load");
        return;
    }
    spawn_objects(zone.app().world());
    for (int warm_up = 0; warm_up < 3; ++warm_up) {
        (void)zone.frame();
    }
    auto* render_device = zone.app().world().resource_mut<engine::RenderDevice>();
    for (auto _ : state) {
        if (!zone.frame()) {
            state.SkipWithError("frame failed");
            return;
        }
        if (render_device != nullptr) {
            state.PauseTiming();
            render_device->device->finish();
            state.ResumeTiming();
        }
    }
    state.counters["extracted"] =
        static_cast<double>(zone.app().world().resource<engine::RenderWorld>()->meshes.size());
    state.counters["draws"] = static_cast<double>(zone.stats().draws);
    state.counters["skipped"] = static_cast<double>(zone.stats().skipped_items);
}
BENCHMARK(BM_ZoneFrame1000Objects)->ArgName("gpu")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

} // namespace
