/*
 * Fills the sample tree with the placed objects of one terrain block and the files they draw on:
 * models, textures, motions, light maps, particles and effects. Four steps each write finished
 * bytes into `tree.files` under their virtual path, where a later write to the same path replaces
 * the earlier one. Two of them first parse a file that must already be in the tree, the block's
 * IFO and the effect file table, and `at` throws if it is absent. The pieces refer to one another
 * by path or by position in a list, so reordering a model list or a table row also changes what
 * the placed objects show.
 */
#include "testing/sample_data/zone_object_files.hpp"

#include <cmath>
#include <string>
#include <string_view>
#include <utility>

#include <fmt/format.h>

#include "testing/files/eft_writer.hpp"
#include "testing/files/ifo_writer.hpp"
#include "testing/files/lit_writer.hpp"
#include "testing/files/ptl_writer.hpp"
#include "testing/files/stb_writer.hpp"
#include "testing/files/zmo_writer.hpp"
#include "testing/files/zsc_writer.hpp"
#include "testing/sample_data/model_files.hpp"
#include "testing/sample_data/sound_files.hpp"
#include "testing/sample_data/surface_textures.hpp"
#include "testing/sample_data/zone_terrain_files.hpp"
#include "vosk-file-readers/src/stb.hpp"

namespace vosk_testing_sample_data {

namespace {

namespace vfr = vosk_file_readers;
namespace tf = vosk_testing_files;

constexpr const char* sample_zone_folder = "3DDATA/SAMPLE/ZONE";
// This path and `lamp_effect` are each used twice, by the object that names the effect and by
// `add_effects`, which writes the file. Sharing the constant keeps the two in step.
constexpr const char* fire_effect = "3DDATA/EFFECT/SAMPLE_FIRE.EFT";
constexpr const char* lamp_effect = "3DDATA/EFFECT/SAMPLE_LAMP.EFT";

std::string file(std::string_view name) {
    return fmt::format("{}/{}", sample_zone_folder, name);
}

// A material of the texture `name`, lit as an opaque object.
vfr::ZscMaterial material(std::string_view name, bool specular = false) {
    vfr::ZscMaterial m;
    m.path = vfr::VfsPathBuf(file(name));
    m.alpha = 1.0f;
    m.z_test_enabled = true;
    m.z_write_enabled = true;
    m.specular_enabled = specular;
    return m;
}

// `mesh` and `material_id` are positions in the lists that `model_list` builds, in the order its
// arguments name them. A `shape` of `std::nullopt` leaves the part without a collision shape.
vfr::ZscObjectPart part(std::int16_t mesh, std::int16_t material_id, std::optional<vfr::ZscCollisionShape> shape,
                        std::uint32_t flags = 0, vfr::Vec3<float> position = {}) {
    vfr::ZscObjectPart p;
    p.mesh_id = mesh;
    p.material_id = material_id;
    p.collision_shape = shape;
    p.collision_flags.bits = flags;
    p.position = position;
    return p;
}

// What each object texture shows, by its file name.
vosk_testing_files::Bytes object_texture(std::string_view path) {
    constexpr std::pair<std::string_view, Surface> surfaces[] = {
        {"WALLS.DDS", Surface::Walls},  {"ROOF.DDS", Surface::Roof}, {"TRUNK.DDS", Surface::Bark},
        {"CROWN.DDS", Surface::Leaves}, {"SIGN.DDS", Surface::Wood}, {"GATE.DDS", Surface::Stone},
    };
    for (const auto& [name, surface] : surfaces) {
        if (path.ends_with(name)) {
            return surface_dds(surface);
        }
    }
    // A name that is not in the table still gets a valid image, so a new material works before it
    // has a surface of its own.
    return grey_dds();
}

// A model list over the meshes and textures named, written with its files.
vfr::ZscFile model_list(SampleDataTree& tree, std::initializer_list<std::pair<const char*, vfr::Vec3<float>>> meshes,
                        std::vector<vfr::ZscMaterial> materials) {
    vfr::ZscFile list;
    for (const auto& [name, size] : meshes) {
        list.meshes.emplace_back(file(name));
        tree.files[file(name)] = standing_box_mesh(size.x, size.y, size.z);
    }
    for (vfr::ZscMaterial& m : materials) {
        // The path has to be read before the next line moves the material away.
        tree.files[std::string(m.path.text())] = object_texture(m.path.text());
        list.materials.push_back(std::move(m));
    }
    return list;
}

void add_special_model_lists(SampleDataTree& tree) {
    vfr::ZscFile events = model_list(tree, {{"SIGN.ZMS", {0.3f, 0.3f, 1.5f}}}, {material("SIGN.DDS")});
    vfr::ZscObject sign;
    sign.parts = {part(0, 0, vfr::ZscCollisionShape::Sphere)};
    events.objects = {sign};
    tree.files["3DDATA/SPECIAL/EVENT_OBJECT.ZSC"] = tf::write_zsc(events);

    vfr::ZscFile specials = model_list(tree, {{"GATE_POST.ZMS", {0.5f, 0.5f, 4.0f}}}, {material("GATE.DDS")});
    vfr::ZscObject gate;
    // One post mesh used twice, 300 to either side of the object's origin, so the opening is
    // centred on the place where the gate is put.
    gate.parts = {part(0, 0, vfr::ZscCollisionShape::ObjectOrientedBoundingBox, 0, {-300, 0, 0}),
                  part(0, 0, vfr::ZscCollisionShape::ObjectOrientedBoundingBox, 0, {300, 0, 0})};
    // The empty object takes index 0 so that the gate is object 1, the id that `add_block_objects`
    // gives its warp gate.
    specials.objects = {vfr::ZscObject{}, gate};
    tree.files["3DDATA/SPECIAL/LIST_DECO_SPECIAL.ZSC"] = tf::write_zsc(specials);
}

// Buildings: a house (walls, roof with a lamp lit at night) and a mill whose sails turn.
vfr::ZscFile building_list(SampleDataTree& tree) {
    using Flags = vfr::ZscCollisionFlags;
    // Mesh ids are 0 walls, 1 roof and 2 sails; material ids are 0 walls and 1 roof. The sails
    // have no material of their own and borrow the walls' (0).
    vfr::ZscFile list = model_list(
        tree, {{"WALLS.ZMS", {3.0f, 3.0f, 3.0f}}, {"ROOF.ZMS", {3.5f, 3.5f, 1.0f}}, {"SAILS.ZMS", {4.0f, 0.2f, 0.5f}}},
        {material("WALLS.DDS"), material("ROOF.DDS", true)});
    list.effects.emplace_back(lamp_effect);
    vfr::ZscObject house;
    house.parts = {part(0, 0, vfr::ZscCollisionShape::Polygon),
                   part(1, 1, vfr::ZscCollisionShape::Polygon, Flags::NOT_PICKABLE, {0, 0, 300})};
    vfr::ZscObjectEffect lamp;
    lamp.effect_type = vfr::ZscEffectType::from_raw(1);
    lamp.parent = 1;
    lamp.position = {0, -350, 50};
    house.effects = {lamp};
    vfr::ZscObject mill;
    mill.parts = {part(0, 0, vfr::ZscCollisionShape::Polygon),
                  part(1, 1, vfr::ZscCollisionShape::Polygon, 0, {0, 0, 300}),
                  part(2, 0, std::nullopt, 0, {0, -320, 350})};
    mill.parts[2].animation_path = vfr::VfsPathBuf(file("SAILS.ZMO"));
    list.objects = {house, mill};

    vfr::ZmoFile spin;
    spin.fps = 10;
    spin.num_frames = 20;
    vfr::ZmoChannel::Rotation turn;
    for (std::size_t f = 0; f < spin.num_frames; ++f) {
        // Each frame turns 18 degrees further, and 20 frames at 10 fps make one turn in two
        // seconds. The last frame stands at 342 degrees, not 360, so a loop back to frame 0 goes
        // on evenly instead of showing the same pose twice.
        const float angle = 6.2831853f * static_cast<float>(f) / 20.0f;
        // A quaternion about the Y axis takes half the angle, with w last: frame 0 gives {0, 0, 0,
        // 1}, no turn, and frame 5 (90 degrees) about {0, 0.707, 0, 0.707}.
        turn.values.push_back(vfr::Quat4<float>{0, std::sin(angle / 2.0f), 0, std::cos(angle / 2.0f)});
    }
    spin.channels.emplace_back(0, vfr::ZmoChannel{turn});
    tree.files[file("SAILS.ZMO")] = tf::write_zmo(spin);
    return list;
}

// Trees: a trunk and a crown that blocks only heights.
vfr::ZscFile tree_list(SampleDataTree& tree) {
    using Flags = vfr::ZscCollisionFlags;
    vfr::ZscFile list = model_list(tree, {{"TRUNK.ZMS", {0.3f, 0.3f, 3.0f}}, {"CROWN.ZMS", {1.5f, 1.5f, 2.0f}}},
                                   {material("TRUNK.DDS"), material("CROWN.DDS")});
    vfr::ZscObject pine;
    pine.parts = {
        part(0, 0, vfr::ZscCollisionShape::Polygon, Flags::NOT_MOVEABLE),
        part(1, 1, vfr::ZscCollisionShape::Sphere, Flags::HEIGHT_ONLY | Flags::NOT_CAMERA_COLLISION, {0, 0, 300})};
    // The list has a single object, so 0 is the one id a placed tree can use.
    list.objects = {pine};
    return list;
}

// One light map per list, cut into 2 × 2 cells, one cell per part.
vfr::LitFile light_maps(SampleDataTree& tree, std::string_view image, std::size_t objects, std::size_t parts) {
    const std::string block = fmt::format("{}/31_32/LIGHTMAP", terrain_zone_folder);
    // All bits set is white in RGB565, so the cells look alike and the choice of cell does not
    // show.
    tree.files[fmt::format("{}/{}", block, image)] = solid_dds(0xFFFF);
    vfr::LitFile lit;
    for (std::size_t o = 0; o < objects; ++o) {
        // Object numbers in the light map file count from 1, while part and cell numbers count
        // from 0.
        vfr::LitObject object{static_cast<std::int32_t>(o + 1), {}};
        for (std::size_t p = 0; p < parts; ++p) {
            // Part p takes cell p of a grid 2 cells wide, and the objects share those cells. With
            // 2 × 2 cells `parts` must not exceed 4.
            object.parts.push_back({std::string(image), static_cast<std::int32_t>(p), 2, static_cast<std::int32_t>(p)});
        }
        lit.objects.push_back(std::move(object));
    }
    return lit;
}

// A flag of 8 vertices whose top corners wave, as a per-vertex motion.
void add_flag(SampleDataTree& tree) {
    tree.files[file("FLAG.ZMS")] = standing_box_mesh(1.0f, 0.05f, 1.0f);
    tree.files[file("FLAG.DDS")] = surface_dds(Surface::Cloth);
    vfr::ZmoFile wave;
    wave.fps = 10;
    wave.num_frames = 10;
    for (std::uint32_t v = 0; v < 8; ++v) {
        vfr::ZmoChannel::Position position;
        for (std::size_t f = 0; f < wave.num_frames; ++f) {
            // The bits of `v` pick the corner: 1 for the x side, 2 for the y side, 4 for the top.
            // They have to follow the vertex order of `standing_box_mesh`, or the flag would fold
            // up. Bottom corners stay still; the top ones swing by up to 0.3 in a sine whose
            // period is the 10 frames, so the wave loops smoothly. Vertex 5 in frame 2 is at x 1,
            // y -0.05 + 0.285 = 0.235, z 2.
            const float sway = (v & 4) != 0 ? 0.3f * std::sin(0.6283f * static_cast<float>(f)) : 0.0f;
            position.values.push_back(
                {(v & 1) != 0 ? 1.0f : -1.0f, ((v & 2) != 0 ? 0.05f : -0.05f) + sway, (v & 4) != 0 ? 2.0f : 0.0f});
        }
        wave.channels.emplace_back(v, vfr::ZmoChannel{position});
    }
    tree.files[file("FLAG.ZMO")] = tf::write_zmo(wave);
    // The flag is row 1, the id `add_block_objects` places as its animated object; row 0 is left
    // unset.
    tf::StbTable morph(2, 12);
    morph.set(1, 1, file("FLAG.ZMS")).set(1, 2, file("FLAG.ZMO")).set(1, 3, file("FLAG.DDS"));
    for (const auto& [column, value] : {std::pair{4, 0}, {5, 1}, {6, 0}, {7, 1}, {8, 1}, {9, 2}, {10, 1}, {11, 1}}) {
        morph.set_int(1, static_cast<std::size_t>(column), value);
    }
    tree.files["3DDATA/STB/LIST_MORPH_OBJECT.STB"] = tf::write_stb(morph);
}

// IFO position (centimetres from the zone's centre) of a place in block (31, 32), `x` metres east
// and `y` metres south of its north-west corner, standing on the ground.
vfr::IfoObject placed(std::int32_t object_id, float x, float y) {
    // Height samples lie 2.5 m apart and the division rounds down, so the object takes the height
    // of the sample at or just north-west of it, without interpolation: x = 66 gives column 26,
    // which is at 65 m. `x` and `y` must lie inside the block, from 0 to below 160.
    const std::size_t column = static_cast<std::size_t>(x / 2.5f);
    const std::size_t row = static_cast<std::size_t>(y / 2.5f);
    vfr::IfoObject object;
    object.object_id = object_id;
    // North is positive, so `y` is subtracted from the block's north edge at (65 - 32) · 160 m.
    // The gate at (40, 40) gets x = (4960 + 40 - 5200) · 100 = -20000 and y = (5280 - 40 - 5200) ·
    // 100 = 4000.
    object.position = {(31.0f * 160.0f + x - 5200.0f) * 100.0f, (33.0f * 160.0f - y - 5200.0f) * 100.0f,
                       sample_terrain_height(31, 32, column, row)};
    object.rotation = {0.0f, 0.0f, 0.0f, 1.0f};
    object.scale = {1.0f, 1.0f, 1.0f};
    return object;
}

void add_block_objects(SampleDataTree& tree) {
    const std::string ifo_path = fmt::format("{}/31_32.IFO", terrain_zone_folder);
    vfr::VoskFileReader reader(tree.files.at(ifo_path));
    // The file is parsed and changed rather than built anew, so what the terrain step put there,
    // such as the water plane, survives; the lists assigned below are replaced whole.
    vfr::IfoFile ifo = vfr::IfoFile::read(reader, {}).value();
    vfr::IfoObject gate = placed(1, 40.0f, 40.0f);
    gate.warp_id = 1;
    ifo.warp_objects = {gate};
    // Ids follow the order of `building_list`: 0 is the house, 1 the mill.
    ifo.cnst_objects = {placed(0, 60.0f, 30.0f), placed(1, 80.0f, 30.0f)};
    ifo.deco_objects = {placed(0, 50.0f, 60.0f), placed(0, 56.0f, 64.0f)};
    ifo.animated_objects = {placed(1, 70.0f, 50.0f)};
    ifo.effect_objects = {vfr::IfoEffectObject{placed(0, 66.0f, 40.0f), fire_effect}};
    ifo.sound_objects = {vfr::IfoSoundObject{placed(0, 66.0f, 40.0f), sample_sound_path(1), 500, {}}};
    tree.files[ifo_path] = tf::write_ifo(ifo);
    const std::string block = fmt::format("{}/31_32/LIGHTMAP", terrain_zone_folder);
    // The counts follow the placements above: two buildings with up to three parts (the mill; the
    // house uses two), then two trees with two parts each. Placing more objects or adding parts
    // means raising them here.
    tree.files[block + "/BUILDINGLIGHTMAPDATA.LIT"] = tf::write_lit(light_maps(tree, "BUILDINGS.DDS", 2, 3));
    tree.files[block + "/OBJECTLIGHTMAPDATA.LIT"] = tf::write_lit(light_maps(tree, "TREES.DDS", 2, 2));
    // This and the next line replace the empty lists that `add_zone_terrain_files` writes at the
    // same paths, so that function has to run first; run later, it would empty them again.
    tree.files[fmt::format("{}/CNST.ZSC", terrain_zone_folder)] = tf::write_zsc(building_list(tree));
    tree.files[fmt::format("{}/DECO.ZSC", terrain_zone_folder)] = tf::write_zsc(tree_list(tree));
}

// An effect of a spark particle system and an additive ring mesh.
tf::Bytes effect_file(float height, const char* particle_file) {
    tf::EftFixture eft;
    tf::EftFixtureParticle sparks;
    sparks.particle_file = particle_file;
    // `height` lifts the sparks alone; the ring stays at the effect's origin.
    sparks.placement.position = {0.0f, 0.0f, height};
    eft.particles.push_back(sparks);
    tf::EftFixtureMesh ring;
    ring.mesh_file = "3DDATA/EFFECT/SAMPLE_RING.ZMS";
    ring.mesh_texture_file = "3DDATA/EFFECT/SAMPLE_RING.DDS";
    ring.switches = {1, 1, 0, 1, 0};
    // The same three blend values as in `sparks`, so that ring and particles are both drawn
    // additive.
    ring.src_blend_factor = 5;
    ring.dst_blend_factor = 2;
    ring.blend_op = 1;
    ring.placement.rotation_angles = {0.0f, 0.0f, 45.0f};
    eft.meshes.push_back(ring);
    return tf::write_eft(eft);
}

vfr::PtlKeyframe ptl_keyframe(vfr::PtlKeyframeData::Alpha value, float start, bool fade) {
    return vfr::PtlKeyframe{vfr::PtlKeyframeData{value}, {start, start}, fade};
}

// Small grey sparks drawn additive that start up to 30 cm from the emitter, rise at 50 to 75 cm per
// particle time unit and fade out over their life of 2.4 units (half a second).
vfr::PtlSequence sparks(vfr::PtlRange emit_rate, std::int32_t num_particles, std::int32_t loop_count) {
    vfr::PtlSequence s;
    s.name = "sparks";
    s.texture_path = vfr::VfsPathBuf("3DDATA/EFFECT/SAMPLE_SPARK.DDS");
    s.life = {2.4f, 2.4f};
    s.emit_rate = emit_rate;
    s.num_particles = num_particles;
    // With 1 the emitter plays once and ends, with 0 it keeps going; `add_effects` uses both.
    s.loop_count = loop_count;
    s.spawn_offset = {{-30.0f, 30.0f}, {-30.0f, 30.0f}, {0.0f, 0.0f}};
    s.texture_atlas_columns = 1;
    s.texture_atlas_rows = 1;
    s.src_blend_factor = 5;
    s.dst_blend_factor = 2;
    s.blend_op = 1;
    // Size and rise are set at time 0 and stay. Alpha starts at 1 and fades to 0 at 2.4, which
    // must equal `life`: with a longer life the sparks would linger unseen, with a shorter one
    // they would vanish before they had faded. Rising 50 to 75 per unit, a spark climbs 120 to 180
    // cm in its life.
    s.keyframes = {
        vfr::PtlKeyframe{vfr::PtlKeyframeData{vfr::PtlKeyframeData::Size{{8.0f, 8.0f}, {8.0f, 8.0f}}}, {0, 0}, false},
        vfr::PtlKeyframe{vfr::PtlKeyframeData{vfr::PtlKeyframeData::VelocityZ{{50.0f, 75.0f}}}, {0, 0}, false},
        ptl_keyframe({{1.0f, 1.0f}}, 0.0f, false), ptl_keyframe({{0.0f, 0.0f}}, 2.4f, true)};
    return s;
}

void add_sparks(SampleDataTree& tree, const char* path, vfr::PtlSequence sequence) {
    vfr::PtlFile ptl;
    ptl.sequences = {std::move(sequence)};
    tree.files[path] = tf::write_ptl(ptl);
}

void add_effects(SampleDataTree& tree) {
    // The effects of the effect table burst once (eight sparks in their first tenth of a second)
    // and end; the zone's fire and lamps keep sparking.
    constexpr const char* burst = "3DDATA/EFFECT/SAMPLE_SPARKS.PTL";
    constexpr const char* steady = "3DDATA/EFFECT/SAMPLE_FIRE_SPARKS.PTL";
    add_sparks(tree, burst, sparks({160.0f, 160.0f}, 8, 1));
    add_sparks(tree, steady, sparks({10.0f, 20.0f}, 20, 0));
    tree.files["3DDATA/EFFECT/SAMPLE_SPARK.DDS"] = grey_dds();
    tree.files["3DDATA/EFFECT/SAMPLE_RING.ZMS"] = standing_box_mesh(0.5f, 0.5f, 0.05f);
    tree.files["3DDATA/EFFECT/SAMPLE_RING.DDS"] = grey_dds();
    tree.files[fire_effect] = effect_file(50.0f, steady);
    tree.files[lamp_effect] = effect_file(0.0f, steady);
    vfr::VoskFileReader reader(tree.files.at("3DDATA/STB/FILE_EFFECT.STB"));
    const vfr::StbFile files = vfr::StbFile::read(reader, {}).value();
    // Built once, since the rows of the table all get the same bytes.
    const tf::Bytes named = effect_file(100.0f, burst);
    for (std::size_t row = 0; row < files.rows; ++row) {
        // Column 1 holds the path, and a row without one is skipped. Rows that share a path just
        // write it again. This loop runs after the fire and lamp files are written, so a row
        // naming either of them would turn its steady sparks into a single burst.
        if (const auto path = files.try_get(row, 1)) {
            tree.files[std::string(*path)] = named;
        }
    }
}

} // namespace

// `add_title_zone_files` copies what lies in the terrain zone's folder at the time of its call, so
// these buildings, trees and light maps reach the title zone only if this has run before it.
void add_zone_object_files(SampleDataTree& tree) {
    add_special_model_lists(tree);
    add_flag(tree);
    add_block_objects(tree);
    add_effects(tree);
}

} // namespace vosk_testing_sample_data
