#include <gtest/gtest.h>

#include <map>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/frustum.hpp"
#include "engine/render/phases.hpp"

namespace engine {
namespace {

AssetId material_id(std::uint64_t index) {
    return AssetId{42, index};
}

ExtractedMesh mesh_at(float z, std::uint64_t material, bool cast = true) {
    ExtractedMesh m;
    m.material = material_id(material);
    m.model = glm::translate(Mat4(1.0f), Vec3(0, 0, z));
    m.cast_shadows = cast;
    return m;
}

TEST(Phases, QueueByAlphaModeAndSortOpaqueFrontToBackTransparentBackToFront) {
    RenderWorld world;
    ExtractedView view; // at the origin looking along −Z
    world.views.push_back(view);
    world.light = ExtractedDirectionalLight{};
    world.light->shadows = true;
    // material 1 opaque, 2 mask, 3 blend, 4 the sky (opaque, huge bias), 5 not prepared.
    std::map<AssetId, MaterialPhaseInfo> info{{material_id(1), {AlphaMode::Opaque, 0.0f}},
                                              {material_id(2), {AlphaMode::Mask, 0.0f}},
                                              {material_id(3), {AlphaMode::Blend, 0.0f}},
                                              {material_id(4), {AlphaMode::Opaque, 1e10f}}};
    world.meshes = {mesh_at(-10, 1), mesh_at(-2, 1), mesh_at(-5, 3),  mesh_at(-1, 3), mesh_at(-20, 3),
                    mesh_at(-3, 2),  mesh_at(-1, 2), mesh_at(-50, 4), mesh_at(-4, 5), mesh_at(-6, 1, false)};
    QueuedPhases phases;
    queue_phases(
        world,
        [&](AssetId id) -> const MaterialPhaseInfo* {
            auto it = info.find(id);
            return it == info.end() ? nullptr : &it->second;
        },
        phases);
    sort_phases(phases);
    auto order = [](const std::vector<PhaseItem>& items) {
        std::vector<std::uint32_t> out;
        for (const PhaseItem& i : items) {
            out.push_back(i.mesh_index);
        }
        return out;
    };
    const ViewPhases& v = phases.views.at(0);
    EXPECT_EQ(order(v.opaque), (std::vector<std::uint32_t>{7, 1, 9, 0})) << "sky first, then near to far";
    EXPECT_EQ(order(v.mask), (std::vector<std::uint32_t>{6, 5}));
    EXPECT_EQ(order(v.transparent), (std::vector<std::uint32_t>{4, 2, 3})) << "far to near";
    EXPECT_EQ(phases.shadow.size(), 8u) << "all prepared items but the one that casts no shadow";
}

TEST(Frustum, BoxesInsideTouchingAndOutsideEachPlane) {
    const Mat4 proj = glm::perspectiveRH_ZO(1.5707964f, 1.0f, 100.0f, 0.1f); // reversed depth
    const Frustum f = Frustum::from_view_projection(proj);
    const Aabb unit{Vec3(0.0f), Vec3(0.5f)};
    struct Case {
        Vec3 at;
        bool visible;
    };
    for (const Case c : {Case{{0, 0, -5}, true}, Case{{5.4f, 0, -5}, true}, Case{{7, 0, -5}, false},
                         Case{{-7, 0, -5}, false}, Case{{0, 7, -5}, false}, Case{{0, -7, -5}, false},
                         Case{{0, 0, 2}, false}, Case{{0, 0, -101}, false}, Case{{0, 0, -100.2f}, true}}) {
        EXPECT_EQ(f.intersects_obb(unit, glm::translate(Mat4(1.0f), c.at)), c.visible)
            << c.at.x << " " << c.at.y << " " << c.at.z;
    }
    // A long box whose centre is outside but which reaches into the view.
    const Mat4 stretched = glm::scale(glm::translate(Mat4(1.0f), Vec3(9, 0, -5)), Vec3(10, 1, 1));
    EXPECT_TRUE(f.intersects_obb(unit, stretched));
}

} // namespace
} // namespace engine
