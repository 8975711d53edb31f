/*
 * Parses the bytes of a ZMS file and builds an engine mesh from them. load_zms reads the file,
 * publishes the face counts if there are any, and hands the rest to zms_to_mesh, whose result
 * becomes the default asset of the load. Empty streams are left out of the mesh, except that
 * missing normals are filled in.
 */
#include "src/mesh_asset/zms_asset_loader.hpp"

#include <utility>

#include "engine/asset/load_context.hpp"
#include "src/mesh_asset/zms_material_num_faces.hpp"

namespace vosk_client {

namespace {

namespace vfr = vosk_file_readers;

// Z-up to Y-up.
std::vector<engine::Vec3> to_y_up(const std::vector<std::array<float, 3>>& values) {
    std::vector<engine::Vec3> out;
    out.reserve(values.size());
    for (const auto& [x, y, z] : values) {
        // (1, 2, 3) becomes (1, 3, -2). This is a rotation about X and not a mirroring, so the
        // triangle winding is kept and the indices can be used unchanged.
        out.emplace_back(x, z, -y);
    }
    return out;
}

std::vector<engine::Vec2> to_vec2(const std::vector<std::array<float, 2>>& values) {
    std::vector<engine::Vec2> out;
    out.reserve(values.size());
    for (const auto& [u, v] : values) {
        out.emplace_back(u, v);
    }
    return out;
}

std::vector<engine::Vec4> to_vec4(const std::vector<std::array<float, 4>>& values) {
    std::vector<engine::Vec4> out;
    out.reserve(values.size());
    for (const auto& [x, y, z, w] : values) {
        out.emplace_back(x, y, z, w);
    }
    return out;
}

// An empty stream adds no attribute, so a mesh never gets a UV set whose length disagrees with its
// vertex count merely because the file lacks that set.
void insert_uv(engine::Mesh& mesh, std::uint32_t id, const std::vector<std::array<float, 2>>& values) {
    if (!values.empty()) {
        mesh.insert_attribute(id, to_vec2(values));
    }
}

} // namespace

engine::Mesh zms_to_mesh(vfr::ZmsFile zms, bool skinned) {
    engine::Mesh mesh;
    mesh.topology = engine::PrimitiveTopology::TriangleList;
    mesh.indices = std::move(zms.indices);
    if (!zms.normal.empty()) {
        mesh.insert_attribute(engine::mesh_attribute::Normal, to_y_up(zms.normal));
    } else {
        // The fill value is already Y-up and must not go through to_y_up, which would turn (0, 1,
        // 0) into (0, 0, -1).
        mesh.insert_attribute(engine::mesh_attribute::Normal,
                              std::vector<engine::Vec3>(zms.position.size(), engine::Vec3(0.0f, 1.0f, 0.0f)));
    }
    if (!zms.position.empty()) {
        mesh.insert_attribute(engine::mesh_attribute::Position, to_y_up(zms.position));
    }
    if (!zms.color.empty()) {
        mesh.insert_attribute(engine::mesh_attribute::Color, to_vec4(zms.color));
    }
    if (skinned && !zms.bone_weights.empty()) {
        mesh.insert_attribute(engine::mesh_attribute::JointWeight, to_vec4(zms.bone_weights));
    }
    if (skinned && !zms.bone_indices.empty()) {
        mesh.insert_attribute(engine::mesh_attribute::JointIndex, std::move(zms.bone_indices));
    }
    insert_uv(mesh, engine::mesh_attribute::Uv0, zms.uv1);
    insert_uv(mesh, Vertex_Uv2, zms.uv2);
    insert_uv(mesh, Vertex_Uv3, zms.uv3);
    insert_uv(mesh, Vertex_Uv4, zms.uv4);
    return mesh;
}

vosk_core::Result<void> load_zms(std::span<const std::uint8_t> bytes, engine::LoadContext& context, bool skinned) {
    vfr::VoskFileReader reader(bytes);
    VOSK_TRY(vfr::ZmsFile zms, vfr::ZmsFile::read(reader, {}));
    // Has to come before zms is moved into zms_to_mesh. Only the face counts are moved out here,
    // and zms_to_mesh does not read them.
    if (!zms.material_num_faces.empty()) {
        (void)context.add_labeled("material_num_faces", ZmsMaterialNumFaces{std::move(zms.material_num_faces)});
    }
    context.set_default(zms_to_mesh(std::move(zms), skinned));
    return {};
}

vosk_core::Result<void> ZmsAssetLoader::load(std::span<const std::uint8_t> bytes, engine::LoadContext& context) const {
    return load_zms(bytes, context, true);
}

} // namespace vosk_client
