/*
 * Checks the conversion of ZMS data to engine meshes at two levels. The first tests call
 * zms_to_mesh on data built in memory and inspect the vertex streams. The later ones write files
 * to a test device and load them through the asset server, where one file yields a skinned mesh, a
 * variant without skin data and a separate list of face counts. skinned_mesh supplies the input
 * for both levels.
 */
#include "src/mesh_asset/zms_asset_loader.hpp"

#include <variant>

#include <gtest/gtest.h>

#include "src/mesh_asset/zms_material_num_faces.hpp"
#include "src/mesh_asset/zms_no_skin_asset_loader.hpp"
#include "src/tests/zone_loader/zone_test_app.hpp"
#include "testing/files/zms_writer.hpp"

namespace vosk_client {
namespace {

namespace vfr = vosk_file_readers;
using Flags = vfr::ZmsFormatFlags;

// The attribute must exist and T must be its exact element type: a missing attribute is a null
// pointer that gets dereferenced here, and a wrong type makes std::get throw. The reference is
// valid as long as the mesh is.
template <class T>
const std::vector<T>& values(const engine::Mesh& mesh, std::uint32_t id) {
    return std::get<std::vector<T>>(*mesh.attribute(id));
}

// Three vertices with every stream filled. Values differ between the streams and along the
// vertices, so a mixed-up stream or index shows in the checks.
vfr::ZmsFile skinned_mesh() {
    vfr::ZmsFile zms;
    // The bits name each stream filled below. zms_to_mesh itself goes by which vectors hold data:
    // a later test leaves the bits unset and still gets its positions.
    zms.format.bits = Flags::POSITION | Flags::NORMAL | Flags::COLOR | Flags::BONE_WEIGHT | Flags::BONE_INDEX |
                      Flags::UV1 | Flags::UV2 | Flags::UV3 | Flags::UV4;
    zms.position = {{1.0f, 2.0f, 3.0f}, {4.0f, 5.0f, 6.0f}, {0.0f, 0.0f, 0.0f}};
    zms.normal = {{0.0f, 0.0f, 1.0f}, {0.0f, 1.0f, 0.0f}, {1.0f, 0.0f, 0.0f}};
    zms.color = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}};
    zms.bone_weights = {{1, 0, 0, 0}, {0.5f, 0.5f, 0, 0}, {1, 0, 0, 0}};
    zms.bone_indices = {{{0, 0, 0, 0}}, {{1, 0, 0, 0}}, {{1, 1, 0, 0}}};
    zms.uv1 = {{0.1f, 0.2f}, {0.3f, 0.4f}, {0.5f, 0.6f}};
    zms.uv2 = {{1, 1}, {2, 2}, {3, 3}};
    zms.uv3 = {{4, 4}, {5, 5}, {6, 6}};
    zms.uv4 = {{7, 7}, {8, 8}, {9, 9}};
    // Two triangles over the same vertices, the second with reversed winding, so reordered indices
    // would be noticed. The face counts below add up to these two triangles.
    zms.indices = {0, 1, 2, 2, 1, 0};
    zms.material_num_faces = {1, 1};
    return zms;
}

TEST(ZmsMesh, converts_every_stream_to_y_up_and_keeps_the_rest_as_stored) {
    const engine::Mesh mesh = zms_to_mesh(skinned_mesh(), true);
    EXPECT_EQ(mesh.topology, engine::PrimitiveTopology::TriangleList);
    EXPECT_EQ(std::get<std::vector<std::uint16_t>>(mesh.indices), (std::vector<std::uint16_t>{0, 1, 2, 2, 1, 0}));
    // The axes change from (x, y, z) to (x, z, -y) with no scaling, so (1, 2, 3) becomes (1, 3,
    // -2). Normals turn the same way.
    EXPECT_EQ(values<engine::Vec3>(mesh, engine::mesh_attribute::Position)[0], engine::Vec3(1.0f, 3.0f, -2.0f));
    EXPECT_EQ(values<engine::Vec3>(mesh, engine::mesh_attribute::Normal)[0], engine::Vec3(0.0f, 1.0f, 0.0f));
    EXPECT_EQ(values<engine::Vec3>(mesh, engine::mesh_attribute::Normal)[1], engine::Vec3(0.0f, 0.0f, -1.0f));
    EXPECT_EQ(values<engine::Vec4>(mesh, engine::mesh_attribute::Color)[1], engine::Vec4(0, 1, 0, 1));
    EXPECT_EQ(values<engine::Vec4>(mesh, engine::mesh_attribute::JointWeight)[1], engine::Vec4(0.5f, 0.5f, 0, 0));
    // The extra parentheses keep the comma in the template arguments from being taken as a
    // separator between macro arguments.
    EXPECT_EQ((values<std::array<std::uint16_t, 4>>(mesh, engine::mesh_attribute::JointIndex)[2]),
              (std::array<std::uint16_t, 4>{1, 1, 0, 0}));
    EXPECT_EQ(values<engine::Vec2>(mesh, engine::mesh_attribute::Uv0)[2], engine::Vec2(0.5f, 0.6f));
    EXPECT_EQ(values<engine::Vec2>(mesh, Vertex_Uv2)[0], engine::Vec2(1, 1));
    EXPECT_EQ(values<engine::Vec2>(mesh, Vertex_Uv3)[1], engine::Vec2(5, 5));
    EXPECT_EQ(values<engine::Vec2>(mesh, Vertex_Uv4)[2], engine::Vec2(9, 9));
    EXPECT_EQ(mesh.attribute(engine::mesh_attribute::Tangent), nullptr);

    const engine::Mesh unskinned = zms_to_mesh(skinned_mesh(), false);
    EXPECT_EQ(unskinned.attribute(engine::mesh_attribute::JointWeight), nullptr);
    EXPECT_EQ(unskinned.attribute(engine::mesh_attribute::JointIndex), nullptr);
    // Comparing the totals shows that leaving out the skin removes the two joint attributes and
    // nothing else.
    EXPECT_EQ(unskinned.attributes.size(), mesh.attributes.size() - 2);
}

TEST(ZmsMesh, missing_streams_set_no_attribute_except_the_normal) {
    vfr::ZmsFile no_normals;
    no_normals.position = {{1, 2, 3}, {4, 5, 6}};
    // Normals are filled in as straight up, one per position, so two positions give two normals.
    // The count of 2 below proves that no other stream was invented.
    const engine::Mesh mesh = zms_to_mesh(no_normals, true);
    EXPECT_EQ(values<engine::Vec3>(mesh, engine::mesh_attribute::Normal),
              std::vector<engine::Vec3>(2, engine::Vec3(0.0f, 1.0f, 0.0f)));
    EXPECT_EQ(mesh.attributes.size(), 2u);

    // With no vertices the normal attribute is still set but empty, while the position attribute
    // is absent.
    const engine::Mesh empty = zms_to_mesh(vfr::ZmsFile{}, true);
    EXPECT_EQ(empty.attribute(engine::mesh_attribute::Position), nullptr);
    EXPECT_TRUE(values<engine::Vec3>(empty, engine::mesh_attribute::Normal).empty());
}

TEST(ZmsAssetLoaders, a_mesh_and_its_no_skin_variant_are_two_assets_with_their_own_face_counts) {
    testing::ZoneTestApp app;
    app.set_zones({});
    app.device->add("3DDATA/A.ZMS", vosk_testing_files::write_zms(skinned_mesh(), {.bones = {0, 1}}));
    // The same mesh without face counts, to show that the mesh loads even when its labelled
    // sub-asset does not exist.
    vfr::ZmsFile without_faces = skinned_mesh();
    without_faces.material_num_faces.clear();
    app.device->add("3DDATA/B.ZMS", vosk_testing_files::write_zms(without_faces, {.bones = {0, 1}}));
    app.device->add("3DDATA/BROKEN.ZMS", "not a mesh");
    const auto& server = *app.world().resource<engine::AssetServer>();
    const auto skinned = server.load<engine::Mesh>("3DDATA/A.ZMS");
    // The variant has its own path, and so its own asset id, though both read the same file. The
    // text after # in the paths below selects the face counts within an asset.
    const auto unskinned = server.load<engine::Mesh>(ZmsNoSkinAssetLoader::convert_path("3DDATA/A.ZMS"));
    const auto faces = server.load<ZmsMaterialNumFaces>("3DDATA/A.ZMS#material_num_faces");
    const auto no_skin_faces = server.load<ZmsMaterialNumFaces>("3DDATA/A.ZMS.no_skin#material_num_faces");
    const auto b = server.load<engine::Mesh>("3DDATA/B.ZMS");
    const auto b_faces = server.load<ZmsMaterialNumFaces>("3DDATA/B.ZMS#material_num_faces");
    const auto broken = server.load<engine::Mesh>("3DDATA/BROKEN.ZMS");
    // The wait ends when the broken file has failed, which does not by itself say that the other
    // results have arrived.
    ASSERT_TRUE(
        app.run_until([&](engine::TestApp&) { return server.load_state(broken) == engine::LoadState::Failed; }, 5));
    // Two more frames give finished loads time to reach the asset collections that are read below.
    for (int frame = 0; frame < 2; ++frame) {
        ASSERT_TRUE(app.step(0.016));
    }
    const auto& meshes = *app.world().resource<engine::Assets<engine::Mesh>>();
    // These two are ASSERTs because the pointers are dereferenced a few lines down.
    ASSERT_NE(meshes.get(skinned), nullptr);
    ASSERT_NE(meshes.get(unskinned), nullptr);
    EXPECT_NE(skinned.id(), unskinned.id());
    EXPECT_NE(meshes.get(skinned)->attribute(engine::mesh_attribute::JointIndex), nullptr);
    EXPECT_EQ(meshes.get(unskinned)->attribute(engine::mesh_attribute::JointIndex), nullptr);
    const auto& face_counts = *app.world().resource<engine::Assets<ZmsMaterialNumFaces>>();
    ASSERT_NE(face_counts.get(faces), nullptr);
    EXPECT_EQ(face_counts.get(faces)->material_num_faces, (std::vector<std::uint16_t>{1, 1}));
    EXPECT_NE(face_counts.get(no_skin_faces), nullptr);
    EXPECT_NE(meshes.get(b), nullptr);
    EXPECT_EQ(server.load_state(b_faces), engine::LoadState::Failed) << "no face counts, no sub-asset";
    EXPECT_EQ(meshes.get(broken), nullptr);
}

TEST(ZmsAssetLoaders, no_skin_paths_keep_the_file_extension_before_their_own) {
    // The suffix is appended after .ZMS, not put in its place, so the source file's name can still
    // be recovered from the path.
    EXPECT_EQ(ZmsNoSkinAssetLoader::convert_path("3DDATA/NPC/A.ZMS"), "3DDATA/NPC/A.ZMS.no_skin");
}

} // namespace
} // namespace vosk_client
