#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <random>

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

// The test one plane at a time, as the box test was first written: the lanes must give its answer
// for every box, including those that only graze a plane.
bool intersects_plane_by_plane(const Frustum& f, const Aabb& aabb, const Mat4& model) {
    const Vec3 center = Vec3(model * Vec4(aabb.center, 1.0f));
    const Vec3 ax = Vec3(model[0]) * aabb.half_extents.x;
    const Vec3 ay = Vec3(model[1]) * aabb.half_extents.y;
    const Vec3 az = Vec3(model[2]) * aabb.half_extents.z;
    for (const Vec4& p : f.planes) {
        const Vec3 n(p);
        const float radius = std::abs(glm::dot(n, ax)) + std::abs(glm::dot(n, ay)) + std::abs(glm::dot(n, az));
        if (glm::dot(n, center) + p.w + radius < 0.0f) {
            return false;
        }
    }
    return true;
}

// Boxes under rotated and scaled transforms whose centre crosses the frustum's side in steps of
// one float: the lanes made from the affine transform must take the products and sums in the
// order of the matrix test to give its answer at every step.
TEST(Frustum, AffineLanesGiveTheMatrixAnswerAtEveryStepAcrossTheSide) {
    std::mt19937 rng(92);
    const auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
    const auto random_vec = [&](float r) { return Vec3(uniform(-r, r), uniform(-r, r), uniform(-r, r)); };
    int crossings = 0;
    for (int view = 0; view < 60; ++view) {
        const Vec3 eye = random_vec(10);
        const Vec3 target = eye + glm::normalize(random_vec(1) + Vec3(0.01f, 0, 0)) * uniform(5, 15);
        const Frustum f = Frustum::from_view_projection(glm::perspectiveRH_ZO(uniform(0.5f, 2.0f), 1.3f, 100.0f, 0.1f) *
                                                        glm::lookAt(eye, target, Vec3(0, 1, 0)));
        const FrustumLanes lanes(f);
        const Mat4 model = glm::scale(glm::rotate(glm::translate(Mat4(1.0f), target), uniform(-3, 3),
                                                  glm::normalize(random_vec(1) + Vec3(0, 0, 2))),
                                      Vec3(uniform(0.2f, 3), uniform(0.2f, 3), uniform(0.2f, 3)));
        const Affine3 affine{Mat3(model), Vec3(model[3])};
        const Vec3 half(uniform(0, 1), uniform(0, 1), uniform(0, 1));
        const Vec3 offset = random_vec(0.3f);
        const auto box_at = [&](float s) { return Aabb{offset + Vec3(s, 0, 0), half}; };
        // The centre of the box at the target is inside; far along the model's x it is outside.
        float in = 0.0f;
        float out = 1e4f;
        if (!intersects_plane_by_plane(f, box_at(in), model) || intersects_plane_by_plane(f, box_at(out), model)) {
            continue;
        }
        for (int i = 0; i < 60; ++i) {
            const float mid = 0.5f * (in + out);
            (intersects_plane_by_plane(f, box_at(mid), model) ? in : out) = mid;
        }
        float s = in;
        for (int i = 0; i < 200; ++i) {
            s = std::nextafter(s, -1.0f);
        }
        for (int step = 0; step < 400; ++step, s = std::nextafter(s, 2e4f)) {
            const bool expected = f.intersects_obb(box_at(s), model);
            ASSERT_EQ(expected, intersects_plane_by_plane(f, box_at(s), model)) << "view " << view << ", step " << step;
            ASSERT_EQ(lanes.intersects_obb(box_at(s), affine), expected) << "view " << view << ", step " << step;
        }
        ++crossings;
    }
    EXPECT_GT(crossings, 30);
}

TEST(Frustum, RandomBoxesGetTheAnswerOfThePlaneByPlaneTest) {
    std::mt19937 rng(91);
    const auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
    const auto random_vec = [&](float r) { return Vec3(uniform(-r, r), uniform(-r, r), uniform(-r, r)); };
    int inside = 0;
    int outside = 0;
    for (int view = 0; view < 50; ++view) {
        const Mat4 proj = glm::perspectiveRH_ZO(uniform(0.3f, 2.5f), uniform(0.5f, 2.0f), uniform(20, 200), 0.1f);
        const Mat4 look = glm::lookAt(random_vec(10), random_vec(10) + Vec3(0.01f, 0, 0), Vec3(0, 1, 0));
        const Frustum f = Frustum::from_view_projection(proj * look);
        for (int box = 0; box < 400; ++box) {
            const Aabb aabb{random_vec(1), Vec3(uniform(0, 2), uniform(0, 2), uniform(0, 2))};
            const Mat4 model = glm::scale(glm::rotate(glm::translate(Mat4(1.0f), random_vec(60)), uniform(-3, 3),
                                                      glm::normalize(random_vec(1) + Vec3(0, 0, 2))),
                                          Vec3(uniform(0.2f, 3), uniform(0.2f, 3), uniform(0.2f, 3)));
            const bool expected = intersects_plane_by_plane(f, aabb, model);
            ASSERT_EQ(f.intersects_obb(aabb, model), expected) << "view " << view << ", box " << box;
            // The check's lanes, made once per view, from the affine transform the matrix comes from.
            const Affine3 affine{Mat3(model), Vec3(model[3])};
            ASSERT_EQ(affine.to_mat4(), model);
            ASSERT_EQ(FrustumLanes(f).intersects_obb(aabb, affine), expected) << "view " << view << ", box " << box;
            ++(expected ? inside : outside);
        }
    }
    // Boxes on a plane's edge, where the sum is zero or just below it: the box at x = 5.5 of a
    // 90° view touches its right plane.
    const Frustum f = Frustum::from_view_projection(glm::perspectiveRH_ZO(1.5707964f, 1.0f, 100.0f, 0.1f));
    for (float x = 5.49f; x < 5.51f; x = std::nextafter(x, 6.0f) + 1e-5f) {
        const Mat4 model = glm::translate(Mat4(1.0f), Vec3(x, 0, -5));
        const Aabb unit{Vec3(0.0f), Vec3(0.5f)};
        ASSERT_EQ(f.intersects_obb(unit, model), intersects_plane_by_plane(f, unit, model)) << x;
        ASSERT_EQ(FrustumLanes(f).intersects_obb(unit, Affine3{Mat3(1.0f), Vec3(x, 0, -5)}),
                  intersects_plane_by_plane(f, unit, model))
            << x;
    }
    // Small boxes on the axis around the near plane (z = -0.1), which alone decides for them.
    int cut_by_near = 0;
    for (float z = -0.2f; z < 0.0f; z += 0.001f) {
        const Mat4 model = glm::translate(Mat4(1.0f), Vec3(0, 0, z));
        const Aabb tiny{Vec3(0.0f), Vec3(0.005f)};
        const bool expected = intersects_plane_by_plane(f, tiny, model);
        ASSERT_EQ(f.intersects_obb(tiny, model), expected) << z;
        cut_by_near += expected ? 0 : 1;
    }
    EXPECT_GT(cut_by_near, 50);
    EXPECT_GT(inside, 1000);
    EXPECT_GT(outside, 1000);
}

} // namespace
} // namespace engine
