/*
 * Checks how the ECS world becomes a RenderWorld of mesh items and joint matrices. Most tests
 * spawn entities into an ExtractionScene, step the app and read the RenderWorld resource; pointers
 * into its mesh list are collected anew after a step, because the step refills the list. The
 * randomised test calls extract_material_meshes directly and compares it with plain_extraction on
 * the same world. The last test needs no world and compares the joint matrix builds with the
 * general matrix product. These two compare matrices with memcmp, because == takes 0.0 and -0.0 as
 * equal.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <limits>
#include <map>
#include <random>
#include <vector>

#include "engine/core/cpu_features.hpp"
#include "engine/render/joint_matrix.hpp"
#include "engine/render/tests/render_fixture.hpp"

namespace engine {
namespace {

using testing::add_asset;
using testing::quad_mesh;
using testing::spawn_camera;
using testing::spawn_mesh;

// Headless: the plugin without a context still extracts, so the render world can be checked. A
// camera looks at the origin; one quad mesh and one material serve every test entity.
struct ExtractionScene {
    // Members are initialised in the order of their declaration: app refers to what owner holds, w
    // comes from app, and both assets are added through app. Moving one above a member it uses
    // would read that member before it is set. The constructor body runs last, so the camera is
    // spawned into a finished world.
    std::unique_ptr<TestApp> owner = testing::make_render_app(false);
    TestApp& app = *owner;
    World& w = app.world();
    Handle<Mesh> quad = add_asset(app, quad_mesh(1.0f));
    Handle<StandardMaterial> material = add_asset(app, StandardMaterial{});
    ExtractionScene() { spawn_camera(w, Vec3(0, 0, 5)); }
};

TEST(Extraction, CullsHiddenAndOutOfViewMeshesAndComputesJointMatrices) {
    ExtractionScene scene;
    // A structured binding has to name every member in declaration order, so adding or moving a
    // member of ExtractionScene means changing this line in each test that uses it.
    auto& [owner, app, w, quad, material] = scene;
    ASSERT_FALSE(owner->failure().has_value());
    const Entity shown = spawn_mesh(w, quad, material, Transform{});
    const Entity hidden = spawn_mesh(w, quad, material, Transform{});
    w.insert(hidden, Visibility::Hidden);
    // The camera at z = 5 looks towards the origin, so z = 20 lies 15 units behind it.
    const Entity behind = spawn_mesh(w, quad, material, Transform::from_xyz(0, 0, 20));
    const Entity unculled = spawn_mesh(w, quad, material, Transform::from_xyz(0, 0, 20));
    // This entity stands exactly where the culled one stands, so SkipFrustumCulling is what keeps
    // it in the result. NoShadowCast lets the same entity test the shadow flag.
    w.insert(unculled, SkipFrustumCulling{}, NoShadowCast{});
    const Entity joint = w.spawn(Transform::from_xyz(0, 2, 0), GlobalTransform{});
    const Mat4 inverse_bind = glm::translate(Mat4(1.0f), Vec3(-1, 0, 0));
    const auto poses = add_asset(app, SkinnedMeshInverseBindposes{{inverse_bind}});
    const Entity skinned = spawn_mesh(w, quad, material, Transform{});
    w.insert(skinned, SkinnedMesh{poses, {joint}});
    const Entity unloaded_skin = spawn_mesh(w, quad, material, Transform{});
    // An empty pose handle stands for poses that have not been loaded. Such a mesh is expected to
    // be left out altogether, not drawn without its skin.
    w.insert(unloaded_skin, SkinnedMesh{Handle<SkinnedMeshInverseBindposes>{}, {joint}});

    // Frame 1 computes bounds; frame 2 culls with them.
    ASSERT_TRUE(app.step(0.016).has_value());
    ASSERT_TRUE(app.step(0.016).has_value());
    const RenderWorld& rw = *w.resource<RenderWorld>();
    ASSERT_EQ(rw.views.size(), 1u);
    std::vector<Entity> extracted;
    // Points into rw.meshes, so it holds as long as that vector is unchanged; no step follows in
    // this test.
    const ExtractedMesh* skinned_item = nullptr;
    for (const ExtractedMesh& m : rw.meshes) {
        extracted.push_back(m.entity);
        if (m.entity == skinned) {
            skinned_item = &m;
        }
        if (m.entity == unculled) {
            EXPECT_FALSE(m.cast_shadows);
        }
    }
    EXPECT_NE(std::find(extracted.begin(), extracted.end(), shown), extracted.end());
    EXPECT_NE(std::find(extracted.begin(), extracted.end(), unculled), extracted.end());
    EXPECT_EQ(std::find(extracted.begin(), extracted.end(), hidden), extracted.end());
    EXPECT_EQ(std::find(extracted.begin(), extracted.end(), behind), extracted.end());
    EXPECT_EQ(std::find(extracted.begin(), extracted.end(), unloaded_skin), extracted.end());
    ASSERT_NE(skinned_item, nullptr);
    ASSERT_EQ(skinned_item->joint_count, 1u);
    // Column 3 of a glm matrix is its translation: the inverse bind pose moves by (-1, 0, 0), then
    // the joint by (0, 2, 0), giving (-1, 2, 0). The 2 also shows that stepping brought the
    // joint's default GlobalTransform up to date with its Transform.
    const Mat4 joint_matrix = rw.joints.at(skinned_item->joint_offset);
    EXPECT_EQ(Vec3(joint_matrix[3]), Vec3(-1, 2, 0)) << "joint global × inverse bind pose";
    // The query must match exactly one camera, the one spawned by the scene's constructor; its
    // VisibleEntities list holds the outcome of culling.
    const auto* visible = w.get<VisibleEntities>(w.query<Data<Entity>, With<Camera>>().single().value());
    ASSERT_NE(visible, nullptr);
    EXPECT_EQ(std::find(visible->entities.begin(), visible->entities.end(), behind), visible->entities.end());
}

// A vertex that is not a point (infinite or NaN) stays out of the mesh's box: the box stays the one
// of its other vertices, so culling still works and model colliders built from it keep a size.
TEST(Extraction, BoundsLeaveOutVerticesThatAreNotFinite) {
    ExtractionScene scene;
    auto& [owner, app, w, quad, material] = scene;
    constexpr float inf = std::numeric_limits<float>::infinity();
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* what;
        Vec3 stray;
    };
    const Case cases[] = {
        {"+inf", Vec3(inf, 0, 0)}, {"-inf", Vec3(0, -inf, 0)},      {"inf depth", Vec3(0, 0, inf)},
        {"NaN", Vec3(nan, 0, 0)},  {"mixed", Vec3(inf, nan, -inf)},
    };
    std::vector<std::pair<Entity, Entity>> entities; // in view, behind the camera
    for (const Case& c : cases) {
        Mesh mesh = quad_mesh(1.0f);
        // The stray vertex takes the third place. The other three still reach every side of the
        // unit square, so the expected box stays -0.5 to 0.5 in x and y and flat in z, whichever
        // stray value is used.
        mesh.insert_attribute(mesh_attribute::Position,
                              std::vector<Vec3>{{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, c.stray, {0.5f, 0.5f, 0}});
        const Handle<Mesh> h = add_asset(app, std::move(mesh));
        // Both entities share the mesh and differ in position alone. The one behind the camera
        // catches a box that has grown without limit, and the one in view catches a box that
        // culling rejects, as comparisons with NaN could cause.
        entities.emplace_back(spawn_mesh(w, h, material, Transform{}),
                              spawn_mesh(w, h, material, Transform::from_xyz(0, 0, 20)));
    }
    ASSERT_TRUE(app.step(0.016).has_value());
    ASSERT_TRUE(app.step(0.016).has_value());
    const auto* visible = w.get<VisibleEntities>(w.query<Data<Entity>, With<Camera>>().single().value());
    ASSERT_NE(visible, nullptr);
    const auto seen = [&](Entity e) {
        return std::find(visible->entities.begin(), visible->entities.end(), e) != visible->entities.end();
    };
    // The entities were added in the order of the cases, so one index serves both lists and names
    // the failing case in the messages.
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const auto [in_view, behind] = entities[i];
        const Aabb* box = w.get<Aabb>(in_view);
        ASSERT_NE(box, nullptr) << cases[i].what;
        EXPECT_EQ(*box, Aabb::from_min_max(Vec3(-0.5f, -0.5f, 0), Vec3(0.5f, 0.5f, 0))) << cases[i].what;
        EXPECT_TRUE(seen(in_view)) << cases[i].what;
        EXPECT_FALSE(seen(behind)) << cases[i].what;
    }
}

// The parts of one skeleton carry copies of one skin: its matrices are computed once per frame and
// every part points at them. A skin that only starts with the same joint, or pairs the joints with
// other inverse bind poses, gets its own.
TEST(Extraction, SkinsWithTheSameJointsShareOneRangeOfMatrices) {
    ExtractionScene scene;
    auto& [owner, app, w, quad, material] = scene;
    const Entity hip = w.spawn(Transform::from_xyz(0, 1, 0), GlobalTransform{});
    const Entity knee = w.spawn(Transform::from_xyz(0, 2, 0), GlobalTransform{});
    const Entity foot = w.spawn(Transform::from_xyz(0, 3, 0), GlobalTransform{});
    const Mat4 one(1.0f);
    const auto poses = add_asset(app, SkinnedMeshInverseBindposes{{one, one}});
    // Only the first pose differs from the other asset, so a comparison of joint lists alone would
    // wrongly merge the two skins.
    const auto shifted = add_asset(app, SkinnedMeshInverseBindposes{{glm::translate(one, Vec3(5, 0, 0)), one}});
    const SkinnedMesh skin{poses, {hip, knee}};
    std::vector<Entity> parts;
    // The first three skins are equal, the fourth differs in its second joint and the fifth in its
    // poses. That makes three distinct skins of two joints each, hence six matrices for five
    // parts.
    for (const SkinnedMesh& s :
         {skin, skin, skin, SkinnedMesh{poses, {hip, foot}}, SkinnedMesh{shifted, {hip, knee}}}) {
        parts.push_back(spawn_mesh(w, quad, material, Transform{}));
        w.insert(parts.back(), s);
    }
    // Stepping more than once shows that the matrices do not pile up: if ranges were appended to
    // those of earlier frames, the count below would be 18, not 6.
    for (int frame = 0; frame < 3; ++frame) {
        ASSERT_TRUE(app.step(0.016).has_value());
    }
    const RenderWorld& rw = *w.resource<RenderWorld>();
    // The pointers lead into rw.meshes, so the map has to be cleared and filled again after each
    // later step. The map itself makes the checks independent of the order of extraction.
    std::map<Entity, const ExtractedMesh*> items;
    for (const ExtractedMesh& m : rw.meshes) {
        items[m.entity] = &m;
    }
    ASSERT_EQ(items.size(), parts.size());
    EXPECT_EQ(rw.joints.size(), 6u) << "three ranges of two";
    // Despite its name this returns the whole translation of the part's k-th joint matrix. It
    // captures items by reference, so it also works on the refilled map after the next step; at()
    // throws for a part that was not extracted.
    const auto joint_y = [&](Entity part, std::size_t k) {
        const ExtractedMesh& m = *items.at(part);
        EXPECT_EQ(m.joint_count, 2u);
        return Vec3(rw.joints.at(m.joint_offset + k)[3]);
    };
    EXPECT_EQ(items.at(parts[1])->joint_offset, items.at(parts[0])->joint_offset);
    EXPECT_EQ(items.at(parts[2])->joint_offset, items.at(parts[0])->joint_offset);
    EXPECT_EQ(joint_y(parts[0], 1), Vec3(0, 2, 0));
    EXPECT_EQ(joint_y(parts[3], 1), Vec3(0, 3, 0)) << "another second joint";
    // The shifted pose moves by (5, 0, 0) and the hip then by (0, 1, 0), which gives (5, 1, 0).
    EXPECT_EQ(joint_y(parts[4], 0), Vec3(5, 1, 0)) << "other inverse bind poses";

    // A new frame forgets the last one's ranges: the skin that made one is gone, another part
    // changes its joints, and the knee moves.
    w.despawn(parts[0]);
    // Part 2 leaves the group of equal skins and now matches part 3, so these two must share a
    // range from the next frame on.
    w.get_mut<SkinnedMesh>(parts[2])->joints = {hip, foot};
    w.get_mut<Transform>(knee)->translation = Vec3(0, 4, 0);
    ASSERT_TRUE(app.step(0.016).has_value());
    items.clear();
    for (const ExtractedMesh& m : rw.meshes) {
        items[m.entity] = &m;
    }
    ASSERT_EQ(items.size(), parts.size() - 1);
    // Still three distinct skins: part 1 with hip and knee, parts 2 and 3 with hip and foot, and
    // part 4 with the shifted poses.
    EXPECT_EQ(rw.joints.size(), 6u);
    EXPECT_EQ(joint_y(parts[1], 1), Vec3(0, 4, 0)) << "the moved knee";
    EXPECT_EQ(joint_y(parts[2], 1), Vec3(0, 3, 0)) << "the changed joints";
    EXPECT_EQ(items.at(parts[3])->joint_offset, items.at(parts[2])->joint_offset);
}

// The extraction of one material's meshes as first written, every entity looked up in its query.
RenderWorld plain_extraction(World& w) {
    RenderWorld out;
    // An entity must have the first four components to be visited. The Opt ones do not restrict
    // the query and arrive as null pointers when absent.
    w.query<Data<Entity, const Handle<Mesh>&, const Handle<StandardMaterial>&, const GlobalTransform&,
                 const ComputedVisibility&, Opt<const SkinnedMesh&>, Opt<const NoShadowCast&>,
                 Opt<const NoShadowReceive&>>>()
        .for_each([&](Entity e, const Handle<Mesh>& mesh, const Handle<StandardMaterial>& material,
                      const GlobalTransform& transform, const ComputedVisibility& visibility, const SkinnedMesh* skin,
                      const NoShadowCast* no_cast, const NoShadowReceive* no_receive) {
            if (!visibility.is_visible() || mesh.is_empty() || material.is_empty()) {
                return;
            }
            // The two zeros are the joint offset and count, which stay zero for a mesh without a
            // skin. The shadow flags are the reverse of the markers: an absent NoShadowCast means
            // that the mesh casts shadows.
            ExtractedMesh item{e, mesh.id(), material.id(),      transform.compute_matrix(),
                               0, 0,         no_cast == nullptr, no_receive == nullptr};
            // extract_skin adds the matrices to out and fills the joint range of item, so it has
            // to run before item is copied into the list. When it returns false the whole mesh is
            // dropped.
            if (skin != nullptr && !extract_skin(w, *skin, out, item)) {
                return;
            }
            out.meshes.push_back(item);
        });
    return out;
}

// Random frames against the plain extraction, with the slots kept from frame to frame: meshes that
// gain and lose each component the query reads (or get an empty handle), are hidden and shown,
// change skins (shared joint lists, other poses, poses not loaded) and transforms, and unrelated
// entities spawned and despawned, which move them to other dense slots. Items and joint matrices
// must be the same to the bit.
TEST(Extraction, RandomFramesWithKeptSlotsMatchThePlainExtraction) {
    // No step runs in this test, so no system rewrites the transforms and visibility flags set by
    // hand, and both extractions see just these values.
    ExtractionScene scene;
    auto& [owner, app, w, quad, material] = scene;
    // The fixed seed repeats the same sequence on each run with the same standard library, so a
    // reported frame and item can be reached again.
    std::mt19937 rng(91);
    const auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
    // Returns an index from 0 to n - 1. n must not be 0, since n - 1 would then wrap to the
    // largest size_t.
    const auto pick = [&](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng); };
    // The rotation axis has a z of 0.5 before it is normalised, so its length cannot be zero and
    // normalize cannot yield NaN.
    const auto random_global = [&] {
        return GlobalTransform(
            Transform{Vec3(uniform(-5, 5), uniform(-5, 5), uniform(-5, 5)),
                      glm::angleAxis(uniform(-3, 3), glm::normalize(Vec3(uniform(0.1f, 1), uniform(-1, 1), 0.5f))),
                      Vec3(uniform(0.5f, 2))});
    };
    std::vector<Entity> joints;
    for (int j = 0; j < 6; ++j) {
        joints.push_back(w.spawn(random_global()));
    }
    const Mat4 one(1.0f);
    const auto poses = add_asset(app, SkinnedMeshInverseBindposes{{one, glm::translate(one, Vec3(1, 0, 0)), one}});
    const auto other_poses = add_asset(app, SkinnedMeshInverseBindposes{{glm::scale(one, Vec3(2)), one, one}});
    // Entries 0 and 1 are equal and may share matrices, entry 2 has the same first joint only, and
    // entry 3 has other poses for the same joints. Entry 4 lists two joints against three poses,
    // and entry 5 has no poses at all.
    const std::vector<SkinnedMesh> skins{{poses, {joints[0], joints[1], joints[2]}},
                                         {poses, {joints[0], joints[1], joints[2]}},
                                         {poses, {joints[0], joints[3], joints[4]}},
                                         {other_poses, {joints[0], joints[1], joints[2]}},
                                         {poses, {joints[5], joints[4]}},
                                         {Handle<SkinnedMeshInverseBindposes>{}, {joints[1]}}};
    const Handle<Mesh> other_mesh = add_asset(app, quad_mesh(2.0f));
    std::vector<Entity> parts;
    for (int i = 0; i < 40; ++i) {
        parts.push_back(w.spawn(quad, material, random_global(), ComputedVisibility{true, true}));
        if (i % 2 == 0) {
            w.insert(parts.back(), skins[pick(skins.size())]);
        }
    }
    std::vector<Entity> unrelated;
    // Reused for all frames and only cleared in between, whereas the plain result is built from
    // nothing each time. Anything stale that survives from an earlier frame therefore shows up as
    // a difference.
    RenderWorld kept;
    int extracted = 0;
    int matrices = 0;
    for (int frame = 0; frame < 300; ++frame) {
        for (int op = 0; op < 3; ++op) {
            const Entity e = parts[pick(parts.size())];
            // Removes the component if the entity has it, otherwise inserts the given value. An
            // entity can thus drop out of the query and come back later, possibly with another
            // value than it had.
            const auto toggle = [&](auto component) {
                if (!w.remove<decltype(component)>(e)) {
                    w.insert(e, component);
                }
            };
            // Values 0 to 10 have their own case and 11 falls to the default. With three
            // operations a frame, the run makes 900 changes to the world, besides one joint move
            // per frame.
            switch (pick(12)) {
            case 0:
                w.insert(e, ComputedVisibility{pick(4) != 0, pick(4) != 0});
                break;
            case 1:
                toggle(ComputedVisibility{true, true});
                break;
            case 2:
                // The empty handle, quad and other_mesh each come up one time in three: the first
                // draw takes a third, and the second halves the remaining two thirds.
                w.insert(e, pick(3) == 0 ? Handle<Mesh>{} : pick(2) == 0 ? quad : other_mesh);
                break;
            case 3:
                toggle(Handle<Mesh>(quad));
                break;
            case 4:
                toggle(Handle<StandardMaterial>(material));
                break;
            case 5:
                w.insert(e, random_global());
                break;
            case 6:
                toggle(GlobalTransform{});
                break;
            case 7:
                w.insert(e, skins[pick(skins.size())]);
                break;
            case 8:
                toggle(skins[pick(skins.size())]);
                break;
            case 9:
                toggle(NoShadowCast{});
                break;
            case 10:
                toggle(NoShadowReceive{});
                break;
            default:
                // The empty check comes first because pick(0) is not allowed. These entities carry
                // the same four required components as the parts, so the query meets them too.
                if (unrelated.empty() || pick(2) == 0) {
                    unrelated.push_back(w.spawn(quad, material, GlobalTransform{}, ComputedVisibility{}));
                } else {
                    const std::size_t k = pick(unrelated.size());
                    w.despawn(unrelated[k]);
                    // The entity is taken off the list with its despawn, so it cannot be picked
                    // and despawned a second time.
                    unrelated.erase(unrelated.begin() + static_cast<std::ptrdiff_t>(k));
                }
                break;
            }
        }
        // Moves a joint whether or not a part changed, so matrices remembered from the frame
        // before would be caught.
        w.insert(joints[pick(joints.size())], random_global());

        // Nothing changes the world between the two extractions. Items are compared by index, so
        // the order of the items has to agree as well as their content.
        const RenderWorld plain = plain_extraction(w);
        kept.clear();
        extract_material_meshes<StandardMaterial>(w, kept);
        ASSERT_EQ(kept.meshes.size(), plain.meshes.size()) << "frame " << frame;
        for (std::size_t i = 0; i < plain.meshes.size(); ++i) {
            const ExtractedMesh& a = kept.meshes[i];
            const ExtractedMesh& b = plain.meshes[i];
            ASSERT_EQ(a.entity, b.entity) << "frame " << frame << ", item " << i;
            ASSERT_EQ(a.mesh, b.mesh) << "frame " << frame << ", item " << i;
            ASSERT_EQ(a.material, b.material) << "frame " << frame << ", item " << i;
            ASSERT_EQ(std::memcmp(&a.model, &b.model, sizeof(Mat4)), 0) << "frame " << frame << ", item " << i;
            ASSERT_EQ(a.joint_offset, b.joint_offset) << "frame " << frame << ", item " << i;
            ASSERT_EQ(a.joint_count, b.joint_count) << "frame " << frame << ", item " << i;
            ASSERT_EQ(a.cast_shadows, b.cast_shadows) << "frame " << frame << ", item " << i;
            ASSERT_EQ(a.receive_shadows, b.receive_shadows) << "frame " << frame << ", item " << i;
        }
        ASSERT_EQ(kept.joints.size(), plain.joints.size()) << "frame " << frame;
        // The empty case is tested first because data() of an empty vector may be null, which
        // memcmp does not accept even for a length of zero.
        ASSERT_TRUE(plain.joints.empty() ||
                    std::memcmp(kept.joints.data(), plain.joints.data(), plain.joints.size() * sizeof(Mat4)) == 0)
            << "frame " << frame;
        extracted += static_cast<int>(plain.meshes.size());
        matrices += static_cast<int>(plain.joints.size());
    }
    // Guards against a run that passes because nothing was extracted: the total must exceed 900
    // items, more than three a frame on average.
    EXPECT_GT(extracted, 300 * 3) << "most frames extract several meshes";
    EXPECT_GT(matrices, 300) << "and skins";
}

// Rotated, scaled and mirrored joints with general inverse bind poses, a joint entity without a
// global transform and a despawned one (both taken as the identity), and joints listed out of the
// order of their slots: each matrix is exactly the 4×4 product.
TEST(Extraction, JointMatricesEqualTheProductOfGlobalAndInverseBindPoseToTheBit) {
    ExtractionScene scene;
    auto& [owner, app, w, quad, material] = scene;
    const GlobalTransform globals[] = {
        GlobalTransform(Transform{Vec3(0.25f, -3.0f, 7.5f), glm::angleAxis(0.9f, glm::normalize(Vec3(1, 2, 3))),
                                  Vec3(1.5f, 0.5f, 2.0f)}),
        GlobalTransform(Transform{Vec3(-1e3f, 1e-3f, 0.0f), glm::angleAxis(-2.5f, Vec3(0, 1, 0)), Vec3(-1, 1, 1)}),
    };
    Mat4 general(1.0f);
    // Fills all sixteen elements with different values, from -2.1 to about 3.45. The bottom row is
    // not (0, 0, 0, 1), so a shortcut that assumes an affine inverse bind pose would give another
    // result.
    for (int c = 0; c < 4; ++c) {
        for (int r = 0; r < 4; ++r) {
            general[c][r] = 0.37f * static_cast<float>(c * 4 + r) - 2.1f;
        }
    }
    const std::vector<Mat4> inverse_binds{general, glm::inverse(globals[1].compute_matrix()), general, general, general,
                                          general};
    std::vector<Entity> joints;
    for (const GlobalTransform& g : globals) {
        joints.push_back(w.spawn(g));
    }
    // This joint has a Transform but no GlobalTransform, which is why its expected global is the
    // identity and not a shift by 1 in z.
    joints.push_back(w.spawn(Transform::from_xyz(0, 0, 1)));
    const Entity gone = w.spawn(globals[0]);
    w.despawn(gone);
    // The braces copy the two joints before insert runs, so a reallocation of the vector cannot
    // disturb them. Listing joint 1 before joint 0 breaks the order in which they were spawned.
    joints.insert(joints.end(), {gone, joints[1], joints[0]});
    const Mat4 expected_globals[] = {globals[0].compute_matrix(), globals[1].compute_matrix(), Mat4(1.0f), Mat4(1.0f),
                                     globals[1].compute_matrix(), globals[0].compute_matrix()};
    const Entity skinned = spawn_mesh(w, quad, material, Transform{});
    w.insert(skinned, SkinnedMesh{add_asset(app, SkinnedMeshInverseBindposes{inverse_binds}), joints});
    ASSERT_TRUE(app.step(0.016).has_value());
    ASSERT_TRUE(app.step(0.016).has_value());
    const RenderWorld& rw = *w.resource<RenderWorld>();
    ASSERT_EQ(rw.meshes.size(), 1u);
    ASSERT_EQ(rw.meshes[0].joint_count, joints.size());
    for (std::size_t k = 0; k < joints.size(); ++k) {
        // The global stands on the left because the inverse bind pose is applied to the vertex
        // first; with rotations and scales the other order gives a different matrix.
        EXPECT_EQ(rw.joints.at(rw.meshes[0].joint_offset + k), expected_globals[k] * inverse_binds[k]) << "joint " << k;
    }
}

// Both builds of the joint matrix, the baseline's and AVX2's (where the processor has it), against
// the 4×4 product byte for byte, over random affine transforms and matrices with zeros of either
// sign, ones, and tiny and huge components.
TEST(Extraction, JointMatrixBuildsEqualTheProductToTheBit) {
    std::mt19937 rng(91);
    const float special[] = {0.0f, -0.0f, 1.0f, -1.0f, 1e-30f, -3e30f};
    // One component in four is drawn from the special values, so most matrices mix them with
    // ordinary numbers.
    const auto component = [&] {
        if (std::uniform_int_distribution<int>(0, 3)(rng) == 0) {
            return special[std::uniform_int_distribution<std::size_t>(0, std::size(special) - 1)(rng)];
        }
        return std::uniform_real_distribution<float>(-20, 20)(rng);
    };
    const auto baseline = [](const Affine3& g, const Mat4& b, Mat4& o) { write_joint_matrix(g, b, o); };
    // A lambda without captures converts to a plain function pointer, which lets both builds go
    // through the same loop.
    struct Build {
        const char* name;
        void (*write)(const Affine3&, const Mat4&, Mat4&);
    };
    std::vector<Build> builds{{"baseline", baseline}};
#if defined(__x86_64__)
    // Asked at run time, because executing AVX2 instructions on a processor without them would end
    // the program.
    if (has_avx2()) {
        const auto avx2 = [](const Affine3& g, const Mat4& b, Mat4& o) { write_joint_matrix_avx2(g, b, o); };
        builds.push_back({"avx2", avx2});
    }
#endif
    int checked = 0;
    for (int i = 0; i < 3000; ++i) {
        Affine3 global;
        Mat4 inverse_bindpose;
        for (int c = 0; c < 4; ++c) {
            for (int r = 0; r < 4; ++r) {
                inverse_bindpose[c][r] = component();
                // An affine transform has no bottom row, so the fourth row is skipped. Columns 0
                // to 2 go into the 3×3 matrix and column 3 into the translation.
                if (r < 3) {
                    (c < 3 ? global.matrix3[c][r] : global.translation[r]) = component();
                }
            }
        }
        const Mat4 expected = global.to_mat4() * inverse_bindpose;
        // NaN can arise here: -3e30 times itself overflows to infinity, and infinity plus a term
        // of minus infinity is NaN.
        bool nan = false;
        for (int c = 0; c < 4; ++c) {
            nan = nan || glm::any(glm::isnan(expected[c]));
        }
        if (nan) {
            continue; // a NaN may differ in its sign
        }
        for (const Build& build : builds) {
            Mat4 out;
            build.write(global, inverse_bindpose, out);
            ASSERT_EQ(std::memcmp(&out, &expected, sizeof out), 0) << build.name << ", case " << i;
        }
        ++checked;
    }
    // Limits how many cases the NaN test may discard: fewer than 500 of the 3000.
    EXPECT_GT(checked, 2500);
}

} // namespace
} // namespace engine
