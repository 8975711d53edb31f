#pragma once

// The render world: what extraction copies out of the main world each frame, so that preparing,
// queueing and drawing never read the main world. Rebuilt from scratch every frame (`clear`).
// Plain data; owned by the render core, used on the main thread.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/asset/handle.hpp"
#include "engine/core/math.hpp"
#include "engine/core/type_id.hpp"
#include "engine/ecs/entity.hpp"
#include "engine/render/camera_3d.hpp"
#include "engine/render/frustum.hpp"
#include "vosk-core/src/default_init_allocator.hpp"

namespace engine {

struct ExtractedView {
    Entity camera;
    std::int32_t order = 0;
    Mat4 view{1.0f};       // world → view
    Mat4 projection{1.0f}; // reversed depth
    Vec3 position{0.0f};
    bool hdr = false;
    // What an HDR view does to reach the 8-bit output; cameras without these components get none.
    Tonemapping tonemapping = Tonemapping::None;
    DebandDither deband_dither = DebandDither::Disabled;
    std::optional<BloomSettings> bloom;
    Frustum frustum;
};

// One mesh entity to draw with one material.
struct ExtractedMesh {
    Entity entity;
    AssetId mesh;
    AssetId material; // its type hash says which material type
    Mat4 model{1.0f};
    std::uint32_t joint_offset = 0; // into RenderWorld::joints
    std::uint32_t joint_count = 0;  // 0: not skinned
    bool cast_shadows = true;
    bool receive_shadows = true;
};

struct ExtractedDirectionalLight {
    Vec3 direction{0.0f, -1.0f, 0.0f}; // travel direction, unit
    Vec3 color{1.0f};                  // colour × illuminance / 100000
    bool shadows = false;
    float depth_bias = 0.02f;
    float normal_bias = 0.6f;
    Mat4 view_projection{1.0f}; // the cascade's light space, reversed depth
};

struct ExtractedLine {
    Vec3 start;
    Vec3 end;
    Vec4 color; // linear
};

class CustomDrawContext;

// A transparent-phase item that is not a mesh (particle, digit and trail batches, world UI): drawn
// by its own function, ordered with the transparent meshes by `distance` (ascending, far first;
// view-space z, negative in front, plus whatever band offset the pass chooses).
struct CustomPhaseItem {
    std::uint32_t view_index = 0;
    float distance = 0.0f;
    std::function<void(CustomDrawContext&)> draw;
};

// The joint ranges extracted in the current frame, in the order they were made. The skinned parts of
// one skeleton carry copies of one joint list, so the first part computes the matrices and the
// others share its range: the last range made, or the first made from the same first joint, found
// by that joint's entity index. A frame starts whenever a skin is extracted into an empty
// `RenderWorld::joints`; `joints` points into the main world's skin component and is only read in
// the frame it was stored in. The index holds four bytes per entity index (a position in `ranges`,
// plus one; 0 for none), so that it stays in cache over many skeletons; starting a frame clears only
// the entries of the last frame's ranges.
struct ExtractedSkinRanges {
    struct Range {
        std::uint32_t first_joint = 0; // entity index, the key in `by_first_joint`
        std::uint32_t offset = 0;
        std::uint32_t count = 0;
        AssetId inverse_bindposes;
        const std::vector<Entity>* joints = nullptr;
    };
    std::vector<Range> ranges;
    std::vector<std::uint32_t> by_first_joint;
    // With `defer_matrices`, extraction reserves each new range and lists it here, and
    // `write_pending_joint_matrices` writes them after (on the compute pool); else it writes each one
    // at once.
    struct Pending {
        const Entity* joints = nullptr;
        const Mat4* inverse_bindposes = nullptr;
        std::uint32_t offset = 0;
        std::uint32_t count = 0;
    };
    bool defer_matrices = false;
    std::vector<Pending> pending;
};

struct RenderWorld {
    std::vector<ExtractedView> views;
    std::vector<ExtractedMesh> meshes;
    // Shared by the meshes of one skeleton; grown by extraction, which writes every new matrix.
    vosk_core::DefaultInitVector<Mat4> joints;
    ExtractedSkinRanges skin_ranges;
    std::optional<ExtractedDirectionalLight> light;
    Vec3 ambient{0.05f};
    Vec4 clear_color{0.0f, 0.0f, 0.0f, 1.0f};
    std::uint32_t msaa_samples = 1;
    std::vector<CustomPhaseItem> custom_items;
    std::vector<ExtractedLine> lines;
    float line_width = 1.0f;
    float line_depth_bias = 0.0f;

    void clear() {
        views.clear();
        meshes.clear();
        joints.clear();
        light.reset();
        custom_items.clear();
        lines.clear();
    }

    // Render-world resources of the client's passes (per-frame uniforms, push-constant data,
    // extracted components), one value per type. `clear` keeps them: their owners replace them.
    template <class T>
    T& insert_resource(T value) {
        auto box = std::make_shared<T>(std::move(value));
        T& ref = *box;
        resources_.insert_or_assign(type_hash<T>(), std::shared_ptr<void>(std::move(box)));
        return ref;
    }
    template <class T>
    [[nodiscard]] const T* resource() const noexcept {
        auto it = resources_.find(type_hash<T>());
        return it == resources_.end() ? nullptr : static_cast<const T*>(it->second.get());
    }
    template <class T>
    [[nodiscard]] T* resource_mut() noexcept {
        auto it = resources_.find(type_hash<T>());
        return it == resources_.end() ? nullptr : static_cast<T*>(it->second.get());
    }

private:
    std::map<std::uint64_t, std::shared_ptr<void>> resources_;
};

} // namespace engine
