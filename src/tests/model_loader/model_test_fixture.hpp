#pragma once

// A headless app with the stores the model builders write to, and a `ModelLoader` filled in code:
// character skeletons of 6 bones and 8 dummy bones, vehicle skeletons, model lists whose object n
// has one part (attachment chosen per test), items, effects, motions and an NPC table over an
// in-memory filesystem. Spawning runs through a command buffer applied at once.

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/asset/asset_plugin.hpp"
#include "engine/ecs/hierarchy.hpp"
#include "engine/render/cpu/mesh.hpp"
#include "src/mesh_asset/zms_material_num_faces.hpp"
#include "src/model_loader/model_loader.hpp"
#include "testing/app/test_app.hpp"
#include "testing/files/eft_writer.hpp"
#include "testing/files/memory_device.hpp"
#include "testing/files/zmd_writer.hpp"

namespace vosk_client::testing {

namespace vfr = vosk_file_readers;

// Bone k hangs on bone k - 1 (bone 0 on itself), 10 cm up; dummy k hangs on bone k mod `bones`.
inline vfr::ZmdFile chain_skeleton(std::size_t bones, std::size_t dummies) {
    vfr::ZmdFile skeleton;
    for (std::size_t k = 0; k < bones; ++k) {
        skeleton.bones.push_back(vfr::ZmdBone{static_cast<std::uint16_t>(k == 0 ? 0 : k - 1), {0, 0, 10}, {}});
    }
    for (std::size_t k = 0; k < dummies; ++k) {
        skeleton.dummy_bones.push_back(
            vfr::ZmdBone{static_cast<std::uint16_t>(k % bones), {static_cast<float>(k), 0, 0}, {}});
    }
    return skeleton;
}

struct PartAttachment {
    std::optional<std::uint16_t> bone;
    std::optional<std::uint16_t> dummy;
};

// Object n has one part: mesh "<prefix>n.ZMS" with skinned material n; `attach(n)` names its bone
// and dummy bone. Objects also get four effect points at x = 0, 100, 200, 300 cm.
template <class F>
vfr::ZscFile model_list(const std::string& prefix, std::size_t objects, F attach) {
    vfr::ZscFile list;
    for (std::size_t n = 0; n < objects; ++n) {
        list.meshes.emplace_back(prefix + std::to_string(n) + ".ZMS");
        vfr::ZscMaterial material;
        material.path = vfr::VfsPathBuf(prefix + std::to_string(n) + ".DDS");
        material.is_skin = true;
        material.alpha = 1.0f;
        list.materials.push_back(std::move(material));
        vfr::ZscObject object;
        vfr::ZscObjectPart part;
        part.mesh_id = static_cast<std::int16_t>(n);
        part.material_id = static_cast<std::int16_t>(n);
        const PartAttachment a = attach(n);
        part.bone_index = a.bone;
        part.dummy_index = a.dummy;
        object.parts.push_back(part);
        for (int p = 0; p < 4; ++p) {
            vfr::ZscObjectEffect point;
            point.position = {100.0f * static_cast<float>(p), 0, 0};
            point.rotation = {0, 0, 0, 1};
            object.effects.push_back(point);
        }
        list.objects.push_back(std::move(object));
    }
    return list;
}

inline vfr::ZscFile plain_list(const std::string& prefix, std::size_t objects = 20) {
    return model_list(prefix, objects, [](std::size_t) { return PartAttachment{}; });
}

// The fixture's members are compiled once, in model_test_fixture.cpp: every model test file builds
// the same app and stores.
struct ModelTestApp : engine::TestApp {
    ModelTestApp();

    void set_items(vosk_data::ItemDatabase::Lists lists);

    // Runs fn(context) with a fresh command buffer and applies it.
    template <class F>
    auto spawn(F fn) {
        SpawnScope scope(*this);
        auto result = fn(scope.context);
        scope.apply();
        return result;
    }

    [[nodiscard]] std::optional<engine::Entity> parent_of(engine::Entity e);

    // Whether `handle` is the asset loaded from `path`.
    template <class T>
    [[nodiscard]] bool is_path(const engine::Handle<T>& handle, std::string_view path) {
        return world().resource<engine::AssetServer>()->load<T>(path).id() == handle.id();
    }

    // The mesh path's handle of a part entity matches `path`.
    [[nodiscard]] bool has_mesh(engine::Entity e, std::string_view path);

    vosk_testing_files::MemoryDevice* device = nullptr;
    ModelLoader loader;
    std::mt19937 rng{7}; // the effects' particle keyframes draw their start times from it

private:
    // A command buffer over the app's world and the spawn context that writes to it.
    struct SpawnScope {
        explicit SpawnScope(ModelTestApp& app);
        void apply();

        engine::World& target_world;
        engine::CommandBuffer buffer;
        engine::Commands commands;
        ModelSpawnContext context;
    };
};

} // namespace vosk_client::testing
