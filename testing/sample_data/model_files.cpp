#include "testing/sample_data/model_files.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include <fmt/format.h>

#include "testing/files/zmd_writer.hpp"
#include "testing/files/zmo_writer.hpp"
#include "testing/files/zms_writer.hpp"
#include "testing/files/zsc_writer.hpp"
#include "testing/sample_data/canvas.hpp"
#include "testing/sample_data/image_files.hpp"

namespace vosk_testing_sample_data {

namespace {

namespace vfr = vosk_file_readers;

struct BoneDef {
    std::uint16_t parent;
    vfr::Vec3<float> offset; // centimetres from the parent, Z up
};

// A standing figure facing -y: pelvis 1 m up, spine, head, two arms hanging from the shoulders
// (bones 5 to 7 on +x, 8 to 10 on -x: shoulder, elbow, wrist) and two legs (11 to 13 and 14 to 16:
// hip, knee, ankle).
constexpr std::array<BoneDef, sample_skeleton_bones> figure_bones = {{
    {0, {0, 0, 100}},
    {0, {0, 0, 15}},
    {1, {0, 0, 20}},
    {2, {0, 0, 20}},
    {3, {0, 0, 10}},
    {2, {20, 0, 15}},
    {5, {0, 0, -28}},
    {6, {0, 0, -25}},
    {2, {-20, 0, 15}},
    {8, {0, 0, -28}},
    {9, {0, 0, -25}},
    {0, {10, 0, -5}},
    {11, {0, 0, -45}},
    {12, {0, 0, -45}},
    {0, {-10, 0, -5}},
    {14, {0, 0, -45}},
    {15, {0, 0, -45}},
}};
// Weapon (right hand), second weapon (left hand), shield, back, face item, waist, hat, waist.
constexpr std::array<BoneDef, 8> figure_dummies = {{
    {10, {0, -4, -8}},
    {7, {0, -4, -8}},
    {7, {6, 0, -6}},
    {2, {0, 15, 0}},
    {4, {0, -10, 5}},
    {0, {0, 0, 0}},
    {4, {0, 0, 15}},
    {0, {0, 0, 0}},
}};
// A cart or castle gear: a body and two axles; the seat is dummy bone 0.
constexpr std::array<BoneDef, 3> vehicle_bones = {{{0, {0, 0, 50}}, {0, {0, 60, -30}}, {0, {0, -60, -30}}}};
constexpr std::array<BoneDef, 8> vehicle_dummies = {{
    {0, {0, 0, 40}},
    {0, {50, 0, 0}},
    {0, {-50, 0, 0}},
    {1, {0, 0, 0}},
    {2, {0, 0, 0}},
    {0, {0, 80, 0}},
    {0, {0, -80, 0}},
    {0, {0, 0, 60}},
}};

using Quat = vfr::Quat4<float>; // x, y, z, w

Quat multiply(const Quat& a, const Quat& b) {
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
            a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

Quat inverse(const Quat& q) {
    return {-q.x, -q.y, -q.z, q.w};
}

vfr::Vec3<float> rotate(const Quat& q, const vfr::Vec3<float>& v) {
    const Quat p = multiply(multiply(q, Quat{v.x, v.y, v.z, 0}), inverse(q));
    return {p.x, p.y, p.z};
}

// The figure's root bone is turned a quarter about its y axis, as a biped's pelvis is (the client
// turns a character's collider back by a quarter about the root's axis); its children undo the
// turn, so that every other bone keeps the model's axes. Offsets below are given on the model's
// axes and turned into the root's where they hang on it.
constexpr float half_sqrt2 = 0.70710678f;
constexpr Quat root_turn{0, half_sqrt2, 0, half_sqrt2};

// The rest (and unanimated) rotation of a figure bone hanging on `parent`.
Quat figure_rest_rotation(std::size_t bone, std::size_t parent) {
    if (bone == 0) {
        return root_turn;
    }
    return parent == 0 ? inverse(root_turn) : Quat{0, 0, 0, 1};
}

vfr::ZmdFile skeleton(const auto& bones, const auto& dummies, bool turned_root) {
    vfr::ZmdFile out;
    const auto on_parent = [&](std::size_t index, const BoneDef& b) {
        if (!turned_root) {
            return vfr::ZmdBone{b.parent, b.offset, {0, 0, 0, 1}};
        }
        const bool on_root = index != 0 && b.parent == 0;
        return vfr::ZmdBone{b.parent, on_root ? rotate(inverse(root_turn), b.offset) : b.offset,
                            figure_rest_rotation(index, b.parent)};
    };
    for (std::size_t i = 0; i < bones.size(); ++i) {
        out.bones.push_back(on_parent(i, bones[i]));
    }
    for (const BoneDef& d : dummies) {
        // Dummies are never the root: index 1 stands for "a bone that is not the root".
        out.dummy_bones.push_back(on_parent(1, d));
    }
    return out;
}

// A bone's model-space position in metres (rotations are all identity at rest).
std::array<float, 3> rest_position(std::size_t bone) {
    std::array<float, 3> p{0, 0, 0};
    for (std::size_t b = bone;; b = figure_bones[b].parent) {
        p[0] += figure_bones[b].offset.x / 100.0f;
        p[1] += figure_bones[b].offset.y / 100.0f;
        p[2] += figure_bones[b].offset.z / 100.0f;
        if (figure_bones[b].parent == b) {
            return p;
        }
    }
}

struct Box {
    std::array<float, 3> centre; // metres, Z up
    std::array<float, 3> half;
    std::uint16_t bone;
    std::optional<std::array<float, 2>> uv = std::nullopt; // one texture point for the whole box
};

// Boxes as one mesh; skinned meshes give each box's vertices full weight on its bone. Static meshes
// of zone objects also carry light-map coordinates (the same as the texture's).
// `last_faces` splits the faces into two materials, the last that many (a face's open eyes).
vosk_testing_files::Bytes box_mesh(const std::vector<Box>& boxes, bool skinned, bool lightmap_uv = false,
                                   std::uint16_t last_faces = 0) {
    using Flags = vfr::ZmsFormatFlags;
    vfr::ZmsFile mesh;
    mesh.format.bits = Flags::POSITION | Flags::NORMAL | Flags::UV1 |
                       (skinned ? Flags::BONE_WEIGHT | Flags::BONE_INDEX : 0u) | (lightmap_uv ? Flags::UV2 : 0u);
    for (const Box& box : boxes) {
        const auto base = static_cast<std::uint16_t>(mesh.position.size());
        for (int corner = 0; corner < 8; ++corner) {
            const float sx = (corner & 1) != 0 ? 1.0f : -1.0f;
            const float sy = (corner & 2) != 0 ? 1.0f : -1.0f;
            const float sz = (corner & 4) != 0 ? 1.0f : -1.0f;
            mesh.position.push_back(
                {box.centre[0] + sx * box.half[0], box.centre[1] + sy * box.half[1], box.centre[2] + sz * box.half[2]});
            const float n = 1.0f / std::sqrt(3.0f);
            mesh.normal.push_back({sx * n, sy * n, sz * n});
            mesh.uv1.push_back(box.uv.value_or(std::array<float, 2>{(sx + 1.0f) / 2.0f, (sz + 1.0f) / 2.0f}));
            if (lightmap_uv) {
                mesh.uv2.push_back(mesh.uv1.back());
            }
            if (skinned) {
                mesh.bone_weights.push_back({1, 0, 0, 0});
                mesh.bone_indices.push_back({box.bone, 0, 0, 0});
            }
        }
        constexpr std::array<std::uint16_t, 36> faces = {0, 2, 1, 1, 2, 3, 4, 5, 6, 5, 7, 6, 0, 1, 4, 1, 5, 4,
                                                         2, 6, 3, 3, 6, 7, 0, 4, 2, 2, 4, 6, 1, 3, 5, 3, 7, 5};
        for (const std::uint16_t i : faces) {
            mesh.indices.push_back(static_cast<std::uint16_t>(base + i));
        }
    }
    const auto faces = static_cast<std::uint16_t>(mesh.indices.size() / 3);
    mesh.material_num_faces = {static_cast<std::uint16_t>(faces - last_faces)};
    if (last_faces != 0) {
        mesh.material_num_faces.push_back(last_faces);
    }
    vosk_testing_files::ZmsWriteOptions options;
    for (std::uint16_t b = 0; b < sample_skeleton_bones; ++b) {
        options.bones.push_back(b);
    }
    return vosk_testing_files::write_zms(mesh, options);
}

Box at_bone(std::uint16_t bone, std::array<float, 3> half, std::array<float, 3> shift = {0, 0, 0}) {
    const auto p = rest_position(bone);
    return Box{{p[0] + shift[0], p[1] + shift[1], p[2] + shift[2]}, half, bone};
}

// A limb from `bone` to its child `end` (one straight up or down from it), `thickness` across,
// following `bone`.
Box limb(std::uint16_t bone, std::uint16_t end, float thickness) {
    const auto a = rest_position(bone);
    const auto b = rest_position(end);
    return Box{{(a[0] + b[0]) / 2, (a[1] + b[1]) / 2, (a[2] + b[2]) / 2},
               {thickness / 2, thickness / 2, std::fabs(a[2] - b[2]) / 2},
               bone};
}

struct ListDef {
    const char* path;
    const char* name;       // names the list's meshes and texture
    std::vector<Box> boxes; // the one mesh every object shows
    bool skinned;
    std::optional<std::uint16_t> dummy;                      // the parts' dummy bone
    vosk_testing_files::Rgba8 colour = {132, 130, 132, 255}; // of its texture
};

// Object n shows the list's mesh; weapons carry four effect points along the blade (two trails)
// and every object can hold a gem at point 0.
vfr::ZscFile model_list(const ListDef& def, std::size_t objects) {
    vfr::ZscFile list;
    list.meshes.emplace_back(fmt::format("3DDATA/SAMPLE/MODELS/{}.ZMS", def.name));
    vfr::ZscMaterial material;
    material.path = vfr::VfsPathBuf(fmt::format("3DDATA/SAMPLE/MODELS/{}.DDS", def.name));
    material.is_skin = def.skinned;
    material.z_test_enabled = true;
    material.z_write_enabled = true;
    material.alpha = 1.0f;
    list.materials.push_back(material);
    for (std::size_t n = 0; n < objects; ++n) {
        vfr::ZscObject object;
        vfr::ZscObjectPart part;
        part.dummy_index = def.dummy;
        object.parts.push_back(part);
        for (const float z : {0.0f, 80.0f, 0.0f, 80.0f}) {
            vfr::ZscObjectEffect point;
            point.position = {0, 0, z};
            object.effects.push_back(point);
        }
        list.objects.push_back(std::move(object));
    }
    return list;
}

std::vector<ListDef> list_defs() {
    // Faces and hair hang on the head bone, hats, masks and capes on their dummy bones: rigid boxes
    // around the joint they hang on.
    const auto head = [](std::array<float, 3> half, std::array<float, 3> shift) {
        return std::vector<Box>{Box{shift, half, 0}};
    };
    // The body is the torso with the arms to the wrists and the legs to the ankles, each part on its
    // bone, so that the figure stands whole before gloves and shoes are added.
    const std::vector<Box> body = {at_bone(2, {0.16f, 0.1f, 0.25f}, {0, 0, -0.08f}),
                                   at_bone(0, {0.15f, 0.09f, 0.08f}, {0, 0, 0.02f}),
                                   limb(5, 6, 0.09f),
                                   limb(6, 7, 0.08f),
                                   limb(8, 9, 0.09f),
                                   limb(9, 10, 0.08f),
                                   limb(11, 12, 0.12f),
                                   limb(12, 13, 0.1f),
                                   limb(14, 15, 0.12f),
                                   limb(15, 16, 0.1f)};
    const std::vector<Box> hands = {at_bone(7, {0.045f, 0.045f, 0.06f}, {0, 0, -0.05f}),
                                    at_bone(10, {0.045f, 0.045f, 0.06f}, {0, 0, -0.05f})};
    const std::vector<Box> feet = {at_bone(13, {0.06f, 0.1f, 0.04f}, {0, -0.04f, -0.01f}),
                                   at_bone(16, {0.06f, 0.1f, 0.04f}, {0, -0.04f, -0.01f})};
    const std::vector<Box> blade = {Box{{0, 0, 0.4f}, {0.02f, 0.02f, 0.4f}, 0}};
    const std::vector<Box> shield = {Box{{0, 0, 0}, {0.02f, 0.2f, 0.25f}, 0}};
    const std::vector<Box> cart = {Box{{0, 0, 0.5f}, {0.5f, 0.8f, 0.3f}, 0}};
    // A robed villager: body and head, the legs from the hips to the ankles, and the feet.
    const std::vector<Box> npc = {at_bone(2, {0.2f, 0.12f, 0.5f}, {0, 0, -0.3f}),
                                  at_bone(4, {0.1f, 0.1f, 0.1f}),
                                  at_bone(12, {0.07f, 0.07f, 0.45f}),
                                  at_bone(15, {0.07f, 0.07f, 0.45f}),
                                  at_bone(13, {0.06f, 0.1f, 0.04f}),
                                  at_bone(16, {0.06f, 0.1f, 0.04f})};
    const std::vector<Box> drop = {Box{{0, 0, 0.15f}, {0.15f, 0.15f, 0.15f}, 0}};
    constexpr vosk_testing_files::Rgba8 skin{226, 184, 146, 255};
    // A face blinks by drawing all but its first or its last eye faces: closed eyes (two slits)
    // first, then the head, then open eyes; the texture is skin on its left half and dark on its
    // right (face_dds).
    constexpr std::array<float, 2> skin_uv{0.25f, 0.5f};
    constexpr std::array<float, 2> eye_uv{0.75f, 0.5f};
    const std::vector<Box> face = {
        Box{{-0.03f, -0.081f, 0.01f}, {0.018f, 0.004f, 0.004f}, 0, eye_uv},
        Box{{0.03f, -0.081f, 0.01f}, {0.018f, 0.004f, 0.004f}, 0, eye_uv},
        Box{{0, 0, 0}, {0.08f, 0.08f, 0.08f}, 0, skin_uv},
        Box{{-0.03f, -0.081f, 0.01f}, {0.014f, 0.004f, 0.014f}, 0, eye_uv},
        Box{{0.03f, -0.081f, 0.01f}, {0.014f, 0.004f, 0.014f}, 0, eye_uv},
    };
    return {
        {"3DDATA/AVATAR/LIST_MFACE.ZSC", "FACE", face, false, {}, skin},
        {"3DDATA/AVATAR/LIST_MHAIR.ZSC",
         "HAIR",
         head({0.09f, 0.09f, 0.04f}, {0, 0, 0.08f}),
         false,
         {},
         {92, 60, 30, 255}},
        {"3DDATA/AVATAR/LIST_MCAP.ZSC",
         "CAP",
         head({0.1f, 0.1f, 0.04f}, {0, 0, -0.03f}),
         false,
         {},
         {60, 110, 60, 255}},
        {"3DDATA/AVATAR/LIST_MBODY.ZSC", "BODY", body, true, {}, {60, 90, 160, 255}},
        {"3DDATA/AVATAR/LIST_MARMS.ZSC", "ARMS", hands, true, {}, {120, 84, 50, 255}},
        {"3DDATA/AVATAR/LIST_MFOOT.ZSC", "FOOT", feet, true, {}, {70, 48, 30, 255}},
        {"3DDATA/AVATAR/LIST_WFACE.ZSC", "FACE", face, false, {}, skin},
        {"3DDATA/AVATAR/LIST_WHAIR.ZSC",
         "WHAIR",
         head({0.09f, 0.09f, 0.08f}, {0, 0, 0.04f}),
         false,
         {},
         {200, 160, 70, 255}},
        {"3DDATA/AVATAR/LIST_WCAP.ZSC",
         "CAP",
         head({0.1f, 0.1f, 0.04f}, {0, 0, -0.03f}),
         false,
         {},
         {60, 110, 60, 255}},
        {"3DDATA/AVATAR/LIST_WBODY.ZSC", "WBODY", body, true, {}, {150, 60, 110, 255}},
        {"3DDATA/AVATAR/LIST_WARMS.ZSC", "ARMS", hands, true, {}, {120, 84, 50, 255}},
        {"3DDATA/AVATAR/LIST_WFOOT.ZSC", "FOOT", feet, true, {}, {70, 48, 30, 255}},
        {"3DDATA/AVATAR/LIST_FACEIEM.ZSC",
         "MASK",
         head({0.06f, 0.02f, 0.03f}, {0, 0.01f, -0.05f}),
         false,
         {},
         {30, 30, 30, 255}},
        {"3DDATA/AVATAR/LIST_BACK.ZSC",
         "CAPE",
         head({0.15f, 0.02f, 0.3f}, {0, -0.03f, -0.1f}),
         false,
         {},
         {170, 40, 40, 255}},
        {"3DDATA/WEAPON/LIST_WEAPON.ZSC", "SWORD", blade, false, 0, {190, 196, 204, 255}},
        {"3DDATA/WEAPON/LIST_SUBWPN.ZSC", "SHIELD", shield, false, 2, {140, 100, 60, 255}},
        {"3DDATA/PAT/LIST_PAT.ZSC", "CART", cart, true, {}, {150, 110, 70, 255}},
        {"3DDATA/NPC/PART_NPC.ZSC", "VILLAGER", npc, true, {}, {120, 132, 84, 255}},
        {"3DDATA/ITEM/LIST_FIELDITEM.ZSC", "BAG", drop, false, {}, {176, 136, 84, 255}},
    };
}

// The rotation (w, x, y, z) of an angle about the file's x axis, kept as x, y, z, w.
vfr::Quat4<float> about_x(float angle) {
    return vfr::Quat4<float>{std::sin(angle / 2.0f), 0, 0, std::cos(angle / 2.0f)};
}

// Skin on the left half, dark eyes on the right.
vosk_testing_files::Bytes face_dds(vosk_testing_files::Rgba8 skin) {
    Canvas canvas(16, 16, skin);
    canvas.fill(8, 0, 8, 16, {30, 24, 20, 255});
    return canvas_dds_mipmapped(canvas);
}

} // namespace

vosk_testing_files::Bytes grey_dds() {
    return sample_dds(4, {132, 130, 132, 255});
}

vosk_testing_files::Bytes standing_box_mesh(float half_x, float half_y, float height) {
    return box_mesh({Box{{0.0f, 0.0f, height / 2.0f}, {half_x, half_y, height / 2.0f}, 0}}, false, true);
}

vosk_testing_files::Bytes sample_skeleton_motion(std::size_t phase, std::vector<std::uint16_t> frame_events) {
    vfr::ZmoFile motion;
    motion.fps = 30;
    motion.num_frames = 30;
    motion.frame_events = std::move(frame_events);
    vfr::ZmoChannel::Position root;
    for (std::size_t f = 0; f < motion.num_frames; ++f) {
        root.values.push_back(figure_bones[0].offset);
    }
    motion.channels.emplace_back(0, vfr::ZmoChannel{root});
    // A stride: the legs swing against each other and the arms against the legs, the knees and
    // elbows bend forwards only; the body sways a little. Motions differ in how far they swing.
    const float reach = 0.15f + 0.2f * static_cast<float>(phase % 3);
    const auto swing = [&](std::uint32_t bone, float t) -> float {
        const float s = std::sin(t);
        switch (bone) {
        case 11:
            return reach * s;
        case 14:
            return -reach * s;
        case 12: // the shin goes back, to +y
            return reach * std::max(0.0f, s);
        case 15:
            return reach * std::max(0.0f, -s);
        case 5:
            return -0.8f * reach * s;
        case 8:
            return 0.8f * reach * s;
        case 6: // the forearm comes forwards, to -y
        case 9:
            return -0.4f * reach;
        case 1:
        case 3:
            return 0.05f * std::sin(2.0f * t);
        default:
            return 0.0f;
        }
    };
    for (std::uint32_t bone = 0; bone < sample_skeleton_bones; ++bone) {
        vfr::ZmoChannel::Rotation rotation;
        for (std::size_t f = 0; f < motion.num_frames; ++f) {
            const float t = 6.2831853f * static_cast<float>(f) / static_cast<float>(motion.num_frames);
            rotation.values.push_back(
                multiply(figure_rest_rotation(bone, figure_bones[bone].parent), about_x(swing(bone, t))));
        }
        motion.channels.emplace_back(bone, vfr::ZmoChannel{rotation});
    }
    return vosk_testing_files::write_zmo(motion);
}

vosk_testing_files::Bytes sample_wave_motion() {
    vfr::ZmoFile motion;
    motion.fps = 30;
    motion.num_frames = 40;
    vfr::ZmoChannel::Position root;
    for (std::size_t f = 0; f < motion.num_frames; ++f) {
        root.values.push_back(figure_bones[0].offset);
    }
    motion.channels.emplace_back(0, vfr::ZmoChannel{root});
    for (std::uint32_t bone = 0; bone < sample_skeleton_bones; ++bone) {
        vfr::ZmoChannel::Rotation rotation;
        for (std::size_t f = 0; f < motion.num_frames; ++f) {
            const float t = 6.2831853f * static_cast<float>(f) / static_cast<float>(motion.num_frames);
            if (bone == 8) {
                // The -x arm raised out to the side and waving over the head.
                const float angle = 2.5f + 0.3f * std::sin(t);
                rotation.values.push_back(vfr::Quat4<float>{0, std::sin(angle / 2.0f), 0, std::cos(angle / 2.0f)});
            } else if (bone == 9) {
                rotation.values.push_back(vfr::Quat4<float>{0, std::sin(0.2f), 0, std::cos(0.2f)});
            } else {
                rotation.values.push_back(multiply(figure_rest_rotation(bone, figure_bones[bone].parent),
                                                   about_x(bone == 3 ? 0.05f * std::sin(t) : 0.0f)));
            }
        }
        motion.channels.emplace_back(bone, vfr::ZmoChannel{rotation});
    }
    return vosk_testing_files::write_zmo(motion);
}

void add_model_files(SampleDataTree& tree, SampleSize size) {
    const auto figure = vosk_testing_files::write_zmd(skeleton(figure_bones, figure_dummies, true));
    tree.files["3DDATA/AVATAR/MALE.ZMD"] = figure;
    tree.files["3DDATA/AVATAR/FEMALE.ZMD"] = figure;
    tree.files["3DDATA/NPC/SAMPLE/SKELETON.ZMD"] = figure;
    const auto vehicle = vosk_testing_files::write_zmd(skeleton(vehicle_bones, vehicle_dummies, false));
    tree.files["3DDATA/PAT/CART/CART01.ZMD"] = vehicle;
    tree.files["3DDATA/PAT/CASTLEGEAR/CASTLEGEAR02/CASTLEGEAR02.ZMD"] = vehicle;
    // Enough objects for every generated item number, face, hair, NPC and stall skin (260 + skin).
    const std::size_t objects = size == SampleSize::Small ? 270 : 1500;
    for (const ListDef& def : list_defs()) {
        const bool face = std::string_view(def.name) == "FACE";
        tree.files[def.path] = vosk_testing_files::write_zsc(model_list(def, objects));
        tree.files[fmt::format("3DDATA/SAMPLE/MODELS/{}.ZMS", def.name)] =
            box_mesh(def.boxes, def.skinned, false, face ? 24 : 0);
        tree.files[fmt::format("3DDATA/SAMPLE/MODELS/{}.DDS", def.name)] =
            face ? face_dds(def.colour) : sample_dds(4, def.colour);
    }
    vfr::ZmoFile spin;
    spin.fps = 10;
    spin.num_frames = 10;
    vfr::ZmoChannel::Rotation turn;
    for (std::size_t f = 0; f < spin.num_frames; ++f) {
        const float angle = 6.2831853f * static_cast<float>(f) / 10.0f;
        turn.values.push_back(vfr::Quat4<float>{0, 0, std::sin(angle / 2.0f), std::cos(angle / 2.0f)});
    }
    spin.channels.emplace_back(0, vfr::ZmoChannel{turn});
    tree.files["3DDATA/MOTION/ITEM_ANI.ZMO"] = vosk_testing_files::write_zmo(spin);
    tree.files["3DDATA/MOTION/AVATAR/EVENT_SELECT_M1.ZMO"] = sample_wave_motion();
    // Damage numbers rise 1 m and grow over one second.
    vfr::ZmoFile rise;
    rise.fps = 10;
    rise.num_frames = 10;
    vfr::ZmoChannel::Position up;
    vfr::ZmoChannel::Scale grow;
    for (std::size_t f = 0; f < rise.num_frames; ++f) {
        up.values.push_back({0, 0, 10.0f * static_cast<float>(f)});
        grow.values.push_back(1.0f + 0.05f * static_cast<float>(f));
    }
    rise.channels.emplace_back(0, vfr::ZmoChannel{up});
    rise.channels.emplace_back(0, vfr::ZmoChannel{grow});
    tree.files["3DDATA/EFFECT/SPECIAL/HIT_FIGURE_01.ZMO"] = vosk_testing_files::write_zmo(rise);
}

} // namespace vosk_testing_sample_data
