// Render core costs: extraction and queueing of 5,000 mesh entities, joint matrices and their
// upload for 200 characters of 70 joints, and the CPU side of a 1,000-draw frame on an EGL
// surfaceless context (llvmpipe in CI, so the draw case measures our submission plus the driver).

#include <benchmark/benchmark.h>

#include <memory>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/gpu/context.hpp"
#include "engine/gpu/device.hpp"
#include "engine/render/extract.hpp"
#include "engine/render/phases.hpp"
#include "engine/render/renderer.hpp"
#include "engine/render/standard_material.hpp"

namespace engine {
namespace {

Mesh bench_quad() {
    Mesh m;
    m.insert_attribute(mesh_attribute::Position,
                       std::vector<Vec3>{{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}});
    m.insert_attribute(mesh_attribute::Normal, std::vector<Vec3>(4, Vec3(0, 0, 1)));
    m.indices = std::vector<std::uint16_t>{0, 1, 2, 0, 2, 3};
    return m;
}

// A world with one camera and the asset stores its entities refer to. Member order matters: the
// stores share the handle allocator, so it is declared first, and quad is added to meshes while
// the members are being initialised.
struct Scene {
    World world;
    std::shared_ptr<detail::HandleAllocator> handles = std::make_shared<detail::HandleAllocator>();
    Assets<Mesh> meshes{handles};
    Assets<StandardMaterial> materials{handles};
    Assets<SkinnedMeshInverseBindposes> poses{handles};
    Handle<Mesh> quad = meshes.add(bench_quad());
    std::vector<Handle<StandardMaterial>> material_handles;

    explicit Scene(int material_count) {
        for (int i = 0; i < material_count; ++i) {
            // Every third material blends: with 12 materials that is numbers 0, 3, 6 and 9, so
            // both kinds of phase get work.
            material_handles.push_back(
                materials.add(StandardMaterial{Vec4(1), {}, i % 3 == 0 ? AlphaMode::Blend : AlphaMode::Opaque}));
        }
        Projection projection;
        projection.value = PerspectiveProjection{1.2f, 1.0f, 0.1f, 1000.0f};
        world.spawn(Camera{}, Camera3DTag{}, projection, GlobalTransform(Transform::from_xyz(0, 0, 50)));
    }

    // Lays the quads out 100 to a row, with depths cycling through 37 values so that neighbours
    // differ in distance. Entity 250 lands at (0, -23, -28). Materials are dealt out in turn,
    // which needs at least one, since the index is taken modulo their count.
    void spawn_meshes(int count) {
        for (int i = 0; i < count; ++i) {
            const Transform t = Transform::from_xyz(static_cast<float>(i % 100) - 50.0f,
                                                    static_cast<float>(i / 100) - 25.0f, -static_cast<float>(i % 37));
            world.spawn(quad, material_handles[static_cast<std::size_t>(i) % material_handles.size()],
                        GlobalTransform(t), ComputedVisibility{true, true});
        }
    }
};

void BM_ExtractAndQueue5000Meshes(benchmark::State& state) {
    Scene scene(12);
    scene.spawn_meshes(5000);
    RenderWorld rw;
    QueuedPhases phases;
    const MaterialPhaseInfo opaque{AlphaMode::Opaque, 0.0f};
    const MaterialPhaseInfo blend{AlphaMode::Blend, 0.0f};
    for (auto _ : state) {
        // Without the clear, each iteration would add to the last one's extracted items. Views and
        // meshes must both be extracted before queueing, and sorting works on what was queued.
        rw.clear();
        extract_views(scene.world, rw);
        extract_material_meshes<StandardMaterial>(scene.world, rw);
        // The phase is picked from the id's index alone, so no material is looked up here. The
        // pointers returned refer to the two locals above, which outlive the call.
        queue_phases(
            rw, [&](AssetId id) { return id.index % 3 == 0 ? &blend : &opaque; }, phases);
        sort_phases(phases);
        benchmark::DoNotOptimize(phases.views.data());
    }
    state.SetItemsProcessed(state.iterations() * 5000);
}
BENCHMARK(BM_ExtractAndQueue5000Meshes)->Unit(benchmark::kMicrosecond);

// 200 characters × 70 joints: the skins' matrices (joint global × inverse bind pose).
struct SkinnedScene : Scene {
    std::vector<SkinnedMesh> skins;
    SkinnedScene() : Scene(1) {
        SkinnedMeshInverseBindposes p;
        for (int j = 0; j < 70; ++j) {
            // Undoes the height of joint j set below. Joint 10 stands at y = 1 and its inverse
            // moves by -1, so each product is just the character's x offset.
            p.matrices.push_back(glm::translate(Mat4(1.0f), Vec3(0, -0.1f * static_cast<float>(j), 0)));
        }
        const Handle<SkinnedMeshInverseBindposes> poses_handle = poses.add(std::move(p));
        for (int c = 0; c < 200; ++c) {
            SkinnedMesh skin{poses_handle, {}};
            for (int j = 0; j < 70; ++j) {
                skin.joints.push_back(world.spawn(
                    GlobalTransform(Transform::from_xyz(static_cast<float>(c), 0.1f * static_cast<float>(j), 0))));
            }
            skins.push_back(std::move(skin));
        }
        // extract_skin is handed the world, not this struct, so the store moves in as a resource.
        // The handle was taken beforehand, and the poses member is left moved-from: use the
        // resource from here on.
        world.insert_resource(std::move(poses));
    }

    // Rebuilds the mesh and joint lists from scratch, so repeated calls do not pile up. An item is
    // pushed as a copy after its skin is extracted; later changes have to go through rw.meshes.
    void extract(RenderWorld& rw) {
        rw.meshes.clear();
        rw.joints.clear();
        for (const SkinnedMesh& skin : skins) {
            ExtractedMesh item;
            item.mesh = quad.id();
            extract_skin(world, skin, rw, item);
            rw.meshes.push_back(item);
        }
    }
};

void BM_SkinningJointMatrices200x70(benchmark::State& state) {
    SkinnedScene scene;
    RenderWorld rw;
    for (auto _ : state) {
        scene.extract(rw);
        benchmark::DoNotOptimize(rw.joints.data());
    }
    // Items are joints, 14,000 per iteration, so the rate compares directly with the upload
    // benchmark below.
    state.SetItemsProcessed(state.iterations() * 200 * 70);
}
BENCHMARK(BM_SkinningJointMatrices200x70)->Unit(benchmark::kMicrosecond);

// Declared in order of dependence: the device is created on the context and the renderer on the
// device, and destruction runs in reverse. All three are held by pointer, so their addresses
// survive moving the struct.
struct GpuBench {
    std::unique_ptr<gpu::GlContext> context;
    std::unique_ptr<gpu::Device> device;
    std::unique_ptr<Renderer> renderer;
};

// Returns the GPU setup shared by the benchmarks, or null after marking the run as skipped;
// callers must then return at once. The setup is tried only once per process, so a failure also
// holds for later callers.
GpuBench* gpu_bench(benchmark::State& state) {
    static GpuBench bench = [] {
        GpuBench b;
        auto ctx = gpu::create_surfaceless_context();
        if (!ctx) {
            return b;
        }
        b.context = std::move(*ctx);
        auto dev = gpu::Device::create(*b.context);
        if (!dev) {
            return b;
        }
        b.device = std::move(*dev);
        b.renderer = std::make_unique<Renderer>(*b.device, Renderer::Settings{64, 64, 1, 512});
        b.renderer->add_material_type(type_hash<StandardMaterial>(), StandardMaterial::pipeline());
        return b;
    }();
    // The renderer is made last, so having it means the context and device exist too.
    if (!bench.renderer) {
        state.SkipWithError("no OpenGL 4.5 device through EGL surfaceless");
        return nullptr;
    }
    return &bench;
}

void BM_SkinningUpload200x70(benchmark::State& state) {
    GpuBench* gpu = gpu_bench(state);
    if (gpu == nullptr) {
        return;
    }
    SkinnedScene scene;
    RenderWorld rw;
    // Extraction is inside the timed loop as well, so the cost of the upload is roughly this
    // figure less that of BM_SkinningJointMatrices200x70.
    for (auto _ : state) {
        scene.extract(rw);
        for (ExtractedMesh& m : rw.meshes) {
            // Must agree with the number of joints SkinnedScene gives each skin.
            m.joint_count = 70;
        }
        gpu->renderer->upload_joints(rw);
        benchmark::ClobberMemory();
    }
    // Waits for outstanding GPU work after the loop, so that wait is not in the timing and nothing
    // is pending when the scene goes away.
    gpu->device->finish();
    state.SetItemsProcessed(state.iterations() * 200 * 70);
}
BENCHMARK(BM_SkinningUpload200x70)->Unit(benchmark::kMicrosecond);

void BM_Frame1000Draws(benchmark::State& state) {
    GpuBench* gpu = gpu_bench(state);
    if (gpu == nullptr) {
        return;
    }
    Scene scene(10);
    scene.spawn_meshes(1000);
    RenderWorld rw;
    // Extraction happens once, before the loop, so the timed frames contain only the renderer's
    // work on an unchanged RenderWorld.
    extract_views(scene.world, rw);
    extract_material_meshes<StandardMaterial>(scene.world, rw);
    Renderer::Sources sources;
    sources.meshes = &scene.meshes;
    // The callback captures scene by reference, so scene must outlive sources. It dereferences the
    // lookup directly, which holds as long as the scene's handles keep each drawn material in the
    // store.
    sources.materials.emplace(type_hash<StandardMaterial>(), [&](AssetId id, MaterialPrepareContext& ctx) {
        return scene.materials.get(id)->prepare(ctx);
    });
    gpu->renderer->render(rw, sources); // prepares meshes, materials and pipelines
    gpu->device->finish();
    for (auto _ : state) {
        gpu->renderer->render(rw, sources);
        state.PauseTiming();
        // Drains the GPU with the clock paused; otherwise work left from one frame could stall the
        // next and be counted as submission time.
        gpu->device->finish();
        state.ResumeTiming();
    }
    state.counters["draws"] = static_cast<double>(gpu->renderer->stats().draws);
}
BENCHMARK(BM_Frame1000Draws)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace engine
