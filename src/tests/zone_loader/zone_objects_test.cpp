/*
 * Checks what spawn_zone creates for the objects listed in a block's IFO file: entities,
 * materials, colliders, animations, effects and sounds. The fixture builds a zone in memory with
 * one block, and a test fills the IFO lists it needs before calling spawn, which runs spawn_zone
 * as a one-off system and hands back the result. Entities are then found by their components and
 * compared through their handles and parents. The last three tests call the pure helpers for
 * collision filters, lightmap cells and transforms directly.
 */
#include "src/zone_loader/zone_objects.hpp"

#include <gtest/gtest.h>

#include <glm/gtc/epsilon.hpp>

#include "engine/ecs/hierarchy.hpp"
#include "engine/physics/components.hpp"
#include "engine/render/components.hpp"
#include "engine/transform/visibility.hpp"
#include "src/animation/animation_state.hpp"
#include "src/audio/sound_radius.hpp"
#include "src/audio/spatial_sound.hpp"
#include "src/components/collider.hpp"
#include "src/components/effect.hpp"
#include "src/components/zone_interactive_object.hpp"
#include "src/resources/specular_texture.hpp"
#include "src/tests/zone_loader/zone_test_app.hpp"
#include "testing/files/eft_writer.hpp"
#include "testing/files/stb_writer.hpp"

namespace vosk_client {
namespace {

namespace vfr = vosk_file_readers;
namespace tf = vosk_testing_files;
using Flags = vfr::ZscCollisionFlags;
using Shape = vfr::ZscCollisionShape;

// Carries the input and the result across the system call, since a system gets its data from the
// world rather than from its caller. The zone is only pointed to and must outlive the run.
struct ZoneToSpawn {
    const ZoneLoaderAsset* zone = nullptr;
    std::optional<SpawnedZone> spawned;
};

void spawn_test_zone(SpawnZoneParams params, engine::Write<ZoneToSpawn> job) {
    auto spawned = spawn_zone(params, *job->zone);
    // A failed spawn leaves the result empty, which spawn() then reports as a test failure.
    if (spawned) {
        job->spawned = std::move(*spawned);
    }
}

// The indexes are signed and unchecked here, so tests can also build parts with invalid ids such
// as -2.
vfr::ZscObjectPart part(std::int16_t mesh, std::int16_t material, std::optional<Shape> shape = std::nullopt,
                        std::uint32_t flags = 0) {
    vfr::ZscObjectPart p;
    p.mesh_id = mesh;
    p.material_id = material;
    p.collision_shape = shape;
    p.collision_flags.bits = flags;
    return p;
}

// A model list of `meshes` meshes "<prefix>/M<n>.ZMS" and materials "<prefix>/T<n>.DDS".
vfr::ZscFile model_list(const std::string& prefix, std::size_t meshes, std::vector<vfr::ZscObject> objects) {
    vfr::ZscFile list;
    for (std::size_t n = 0; n < meshes; ++n) {
        list.meshes.emplace_back(fmt::format("{}/M{}.ZMS", prefix, n));
        vfr::ZscMaterial material;
        material.path = vfr::VfsPathBuf(fmt::format("{}/T{}.DDS", prefix, n));
        material.alpha = 1.0f;
        list.materials.push_back(std::move(material));
    }
    // This is the only effect in the list, so effect id 0 is valid and any higher id is not.
    list.effects.emplace_back("FX/GLOW.EFT");
    list.objects = std::move(objects);
    return list;
}

vfr::IfoObject ifo_object(std::int32_t object_id, vfr::Vec3<float> position = {}) {
    vfr::IfoObject object;
    object.object_id = object_id;
    object.position = position;
    // The rotation is stored as x, y, z, w, so this is the identity. Together with a scale of 1 it
    // leaves the position as the only thing that moves the object.
    object.rotation = {0, 0, 0, 1};
    object.scale = {1, 1, 1};
    return object;
}

// One zone with one block (31, 32) holding objects of every kind.
struct ZoneObjectsTest : ::testing::Test {
    testing::ZoneTestApp app;
    ZoneLoaderAsset zone;
    ZoneLoaderBlock* block = nullptr;
    engine::Handle<engine::Image> specular;

    ZoneObjectsTest() {
        vosk_data::ZoneList zones;
        zones.zones.resize(2);
        zones.zones[1] = testing::zone_entry(1, "Z1");
        app.set_zones(std::move(zones));
        app.device->add("FX/GLOW.EFT", tf::write_eft({}));
        tf::EftFixture fire;
        tf::EftFixtureMesh fire_mesh;
        fire_mesh.mesh_file = "FX/FIRE.ZMS";
        fire_mesh.mesh_texture_file = "FX/FIRE.DDS";
        fire.meshes.push_back(fire_mesh);
        app.device->add("FX/FIRE.EFT", tf::write_eft(fire));
        tf::StbTable morph;
        // Row 3 describes the one known animated object. Columns 1 to 3 hold its mesh, motion and
        // texture paths, and columns 4 to 11 the integers from which its render flags and blending
        // are taken.
        morph.set(3, 1, "MORPH/FLAG.ZMS").set(3, 2, "MORPH/FLAG.ZMO").set(3, 3, "MORPH/FLAG.DDS");
        for (const auto& [column, value] :
             {std::pair{4, 1}, {5, 0}, {6, 1}, {7, 1}, {8, 0}, {9, 5}, {10, 6}, {11, 4}}) {
            morph.set_int(3, static_cast<std::size_t>(column), value);
        }
        app.device->add("MORPH.STB", tf::write_stb(morph));
        // The table is read back through the file system, so MORPH.STB has to be on the device by
        // now.
        auto* data = app.world().resource_mut<GameData>();
        data->morph_object_table = std::make_shared<const vfr::StbFile>(
            *app.world().resource<VfsResource>()->vfs->read_file<vfr::StbFile>(vfr::VfsPath("MORPH.STB")));
        vfr::ZscObject event_model;
        event_model.parts = {part(0, 0, Shape::Sphere)};
        // The model sits at index 2 behind two empty ones, so a spawned part shows that the object
        // id was used as the index.
        data->event_object_models = std::make_shared<const vfr::ZscFile>(
            model_list("EVENT", 1, {vfr::ZscObject{}, vfr::ZscObject{}, event_model}));
        vfr::ZscObject warp_model;
        warp_model.parts = {part(0, 0, Shape::Polygon)};
        // The warp model is at index 1, the entry that warp objects use whatever their own object
        // id is.
        data->special_decoration_models =
            std::make_shared<const vfr::ZscFile>(model_list("WARP", 1, {vfr::ZscObject{}, warp_model}));

        zone.zone_id = vosk_data::ZoneId(1);
        zone.zone_path = "Z1";
        zone.zsc_cnst = model_list("CNST", 5, {cnst_model(), cnst_model()});
        // Material 4 is the one with every special setting, and parts 0 and 2 of the model use it.
        // Material 2 keeps the plain values for comparison.
        vfr::ZscMaterial& shiny = zone.zsc_cnst.materials[4];
        shiny.specular_enabled = true;
        shiny.blend = vfr::ZscMaterialBlend::Lighten;
        shiny.glow = vfr::ZscMaterialGlow{vfr::ZscMaterialGlow::Kind::TextureLight, {0.5f, 0.25f, 1.0f}};
        shiny.alpha = 0.5f;
        specular = app.world().resource_mut<engine::Assets<engine::Image>>()->add(engine::Image{});
        app.insert_resource(SpecularTexture{specular});
        app.insert_resource(RandomSource(4));
        vfr::ZscObject deco_model;
        deco_model.parts = {part(0, 0)};
        zone.zsc_deco = model_list("DECO", 1, {deco_model});
        zone.blocks.resize(zone_block_slots);
        auto owned = std::make_unique<ZoneLoaderBlock>();
        owned->block_x = 31;
        owned->block_y = 32;
        owned->him = vfr::HimFile{2, 2, {0, 0, 0, 0}};
        // The raw pointer is taken before ownership moves into the table. The block itself stays
        // where it is on the heap, so the pointer is good for as long as the slot keeps it.
        block = owned.get();
        zone.blocks[32 * zone_block_columns + 31] = std::move(owned);
        // An empty IFO file is put in place so that tests can fill its lists directly.
        block->ifo.emplace();
        // LIT objects are numbered from 1, so id 1 belongs to the first object of the IFO list.
        // The numbers after each name are the part index, the cells per row and the cell.
        block->lit_cnst = vfr::LitFile{{vfr::LitObject{1, {{"LM_A.DDS", 0, 4, 6}, {"LM_B.DDS", 5, 2, 1}}}}};
    }

    // Parts: mesh 3 / material 4, mesh 3 / material 2, mesh 1 / material 4 (animated); effect points:
    // a night effect on part 1, one with an invalid effect id, one whose parent is out of range.
    static vfr::ZscObject cnst_model() {
        vfr::ZscObject model;
        model.parts = {part(3, 4, Shape::AxisAlignedBoundingBox, Flags::NOT_PICKABLE | Flags::HEIGHT_ONLY),
                       part(3, 2, Shape::ObjectOrientedBoundingBox), part(1, 4)};
        model.parts[1].position = {100, 200, 300};
        model.parts[2].animation_path = vfr::VfsPathBuf("CNST/SPIN.ZMO");
        vfr::ZscObjectEffect night;
        night.effect_type = vfr::ZscEffectType::from_raw(1);
        night.parent = 1;
        night.position = {0, 0, 100};
        vfr::ZscObjectEffect invalid;
        invalid.effect_id = 3;
        vfr::ZscObjectEffect orphan;
        orphan.parent = 9;
        model.effects = {night, invalid, orphan};
        return model;
    }

    SpawnedZone spawn() {
        // Inserting the resource anew clears the result of any earlier call.
        app.insert_resource(ZoneToSpawn{&zone, std::nullopt});
        auto system = engine::make_system<&spawn_test_zone>();
        // The system runs by itself, without a frame of the app, so the tests see the entities
        // just as spawn_zone left them.
        EXPECT_TRUE(engine::run_system_once(app.world(), *system));
        auto spawned = app.world().resource_mut<ZoneToSpawn>()->spawned;
        EXPECT_TRUE(spawned.has_value());
        return spawned ? std::move(*spawned) : SpawnedZone{};
    }

    template <class T>
    std::vector<engine::Entity> with() {
        std::vector<engine::Entity> out;
        app.world().query<engine::Data<engine::Entity, const T&>>().for_each(
            [&](engine::Entity e, const T&) { out.push_back(e); });
        return out;
    }
    std::vector<engine::Entity> objects_where(bool (*pick)(const ZoneObject&)) {
        std::vector<engine::Entity> out;
        app.world().query<engine::Data<engine::Entity, const ZoneObject&>>().for_each(
            [&](engine::Entity e, const ZoneObject& z) {
                if (pick(z)) {
                    out.push_back(e);
                }
            });
        return out;
    }
    std::vector<engine::Entity> children(engine::Entity e) {
        // An entity without children has no Children component, which is turned into an empty list
        // here.
        const auto* c = app.world().get<engine::Children>(e);
        return c != nullptr ? std::vector<engine::Entity>(c->begin(), c->end()) : std::vector<engine::Entity>{};
    }
    // Meant for entities known to have a parent; the component is used without a null check.
    engine::Entity parent(engine::Entity e) { return app.world().get<engine::Parent>(e)->get(); }
    template <class T>
    bool is_path(const engine::Handle<T>& handle, std::string_view path) {
        // The server gives the same id for the same path and type, so a handle can be compared
        // with a path without the file being loaded.
        return app.world().resource<engine::AssetServer>()->load<T>(path).id() == handle.id();
    }
    const ObjectMaterial& material_of(engine::Entity e) {
        // The entity must carry a material handle whose asset exists, because neither lookup is
        // checked.
        return *app.world().resource<engine::Assets<ObjectMaterial>>()->get(
            *app.world().get<engine::Handle<ObjectMaterial>>(e));
    }
};

template <class V>
bool holds(const ZoneObject& z) {
    return std::holds_alternative<V>(z.value);
}

TEST_F(ZoneObjectsTest, construction_objects_share_meshes_and_materials_within_an_object_only) {
    block->ifo->cnst_objects = {ifo_object(0, {1000, 2000, 300}), ifo_object(1)};
    const SpawnedZone spawned = spawn();
    auto& w = app.world();
    const auto objects = objects_where(&holds<ZoneObject::CnstObject>);
    ASSERT_EQ(objects.size(), 2u);
    EXPECT_EQ(parent(objects[0]), spawned.root);
    const auto* transform = w.get<engine::Transform>(objects[0]);
    // The position is scaled by 1/100, its y and z are swapped and the world offset is added: x =
    // 10 + 5200, height = 3, z = -(20 + 5200).
    EXPECT_EQ(transform->translation, engine::Vec3(5210.0f, 3.0f, -5220.0f));
    EXPECT_EQ(*w.get<engine::RigidBody>(objects[0]), engine::RigidBody::Fixed);
    EXPECT_EQ(w.get<engine::ColliderFromMesh>(objects[0]), nullptr);
    // The payload is the index in the IFO list followed by the model id; both are 1 for this
    // object.
    EXPECT_EQ(std::get<ZoneObject::CnstObject>(w.get<ZoneObject>(objects[1])->value).payload, (ZoneObjectId{1, 1}));

    ASSERT_EQ(spawned.mesh_handles.size(), 6u); // one per part, cache hits included
    // Parts 0 and 1 both use mesh 3, so they have to share one handle.
    EXPECT_EQ(spawned.mesh_handles[0].id(), spawned.mesh_handles[1].id());
    const auto parts = children(objects[0]);
    ASSERT_EQ(parts.size(), 3u + 1u); // three parts, then the effect whose parent is out of range
    const auto material = [&](engine::Entity e) { return w.get<engine::Handle<ObjectMaterial>>(e)->id(); };
    EXPECT_EQ(material(parts[0]), material(parts[2]));
    EXPECT_NE(material(parts[0]), material(parts[1]));
    EXPECT_NE(material(parts[0]), material(children(objects[1])[0]));
    // Each object uses materials 4 and 2, so two objects make 2 × 2 = 4. Sharing stops at the
    // object because the lightmap is part of the material and differs from object to object.
    EXPECT_EQ(w.resource<engine::Assets<ObjectMaterial>>()->size(), 4u);

    // Part 0 takes LIT part index 0 (cell 6 of 4 per row); part 1 has no index match and takes the
    // second LIT part; part 2 reuses part 0's material. Object 1 has no LIT object.
    const ObjectMaterial& first = material_of(parts[0]);
    EXPECT_TRUE(is_path(*first.lightmap_texture, "Z1/31_32/LIGHTMAP/LM_A.DDS"));
    // Cell 6 with 4 cells per row is column 6 % 4 = 2 and row 6 / 4 = 1, and one cell covers 1/4
    // of the texture.
    EXPECT_EQ(first.lightmap_uv_offset, engine::Vec2(2.0f, 1.0f));
    EXPECT_EQ(first.lightmap_uv_scale, 0.25f);
    EXPECT_TRUE(is_path(*first.base_texture, "CNST/T4.DDS"));
    EXPECT_EQ(first.specular_texture->id(), specular.id());
    EXPECT_EQ(first.blend, ObjectMaterialBlend::Lighten);
    ASSERT_TRUE(first.glow.has_value());
    EXPECT_EQ(first.glow->kind, ObjectMaterialGlow::Kind::TextureLight);
    EXPECT_EQ(first.glow->color, engine::Vec3(0.5f, 0.25f, 1.0f));
    EXPECT_EQ(first.alpha_value, std::optional(0.5f));
    const ObjectMaterial& second = material_of(parts[1]);
    EXPECT_TRUE(is_path(*second.lightmap_texture, "Z1/31_32/LIGHTMAP/LM_B.DDS"));
    EXPECT_FALSE(second.specular_texture || second.glow || second.alpha_value);
    EXPECT_EQ(second.blend, ObjectMaterialBlend::Normal);
    // Cell 1 with 2 cells per row is column 1, row 0.
    EXPECT_EQ(second.lightmap_uv_offset, engine::Vec2(1.0f, 0.0f));
    EXPECT_FALSE(material_of(children(objects[1])[0]).lightmap_texture.has_value());

    const auto* zone_part = w.get<ZoneObject>(parts[0]);
    const ZoneObjectPart& p0 = std::get<ZoneObject::CnstObjectPart>(zone_part->value).payload;
    // The two true values are the NOT_PICKABLE and HEIGHT_ONLY bits set on part 0.
    EXPECT_EQ(p0, (ZoneObjectPart{0, 0, 0, "CNST/M3.ZMS", ZoneObjectPartCollisionShape::AxisAlignedBoundingBox, false,
                                  true, true, false}));
    EXPECT_EQ(*w.get<engine::CollisionGroups>(parts[0]), (engine::CollisionGroups{0x1, 0x90000}));
    EXPECT_EQ(*w.get<engine::CollisionGroups>(parts[1]), (engine::CollisionGroups{0x1, 0xF0020}));
    // Part 2 has no collision shape and keeps only the filter bit 0x10000, but it still gets a
    // collider built from its mesh, as the checks below show.
    EXPECT_EQ(*w.get<engine::CollisionGroups>(parts[2]), (engine::CollisionGroups{0x1, 0x10000}));
    // A hit is reported on the part, so this link is what leads back to the whole object.
    EXPECT_EQ(w.get<ColliderParent>(parts[2])->entity, objects[0]);
    EXPECT_NE(w.get<engine::ColliderFromMesh>(parts[2]), nullptr);
    EXPECT_NE(w.get<engine::NoShadowCast>(parts[2]), nullptr);
    // Positions of parts are relative to the object: the axes are swapped and scaled as for
    // objects, but the world offset is not added.
    EXPECT_EQ(w.get<engine::Transform>(parts[1])->translation, engine::Vec3(1.0f, 3.0f, -2.0f));
    const auto* spin = w.get<TransformAnimation>(parts[2]);
    ASSERT_NE(spin, nullptr);
    EXPECT_TRUE(is_path(spin->state.motion, "CNST/SPIN.ZMO"));
    // No loop limit is set, so the part keeps turning.
    EXPECT_EQ(spin->state.max_loop_count, std::nullopt);
    EXPECT_EQ(w.get<TransformAnimation>(parts[0]), nullptr);

    // Effect points: the night effect hangs on part 1, the invalid id is skipped with a warning.
    const auto night = children(parts[1]);
    ASSERT_EQ(night.size(), 1u);
    EXPECT_NE(w.get<Effect>(night[0]), nullptr);
    EXPECT_NE(w.get<NightTimeEffect>(night[0]), nullptr);
    EXPECT_EQ(w.get<engine::Transform>(night[0])->translation, engine::Vec3(0.0f, 1.0f, 0.0f));
    EXPECT_NE(w.get<Effect>(parts[3]), nullptr);
    EXPECT_EQ(w.get<NightTimeEffect>(parts[3]), nullptr);
    // Both objects use a model with this bad effect point, yet there is a single warning.
    EXPECT_EQ(app.logs().count("invalid effect id 3", spdlog::level::warn), 1u); // once for the list
}

TEST_F(ZoneObjectsTest, event_and_warp_objects_carry_their_triggers) {
    block->ifo->event_objects = {vfr::IfoEventObject{ifo_object(2), "TRIGGER", "function"}};
    block->ifo->warp_objects = {ifo_object(7)};
    block->ifo->warp_objects[0].warp_id = 12;
    spawn();
    auto& w = app.world();
    const auto events = with<EventObject>();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(w.get<EventObject>(events[0])->quest_trigger_name, "TRIGGER");
    EXPECT_EQ(w.get<EventObject>(events[0])->script_function_name, "function");
    // The event object is first in its list and uses model 2.
    EXPECT_EQ(std::get<ZoneObject::EventObject>(w.get<ZoneObject>(events[0])->value).payload, (ZoneObjectId{0, 2}));
    const auto event_part = children(events[0]).at(0);
    EXPECT_TRUE(holds<ZoneObject::EventObjectPart>(*w.get<ZoneObject>(event_part)));
    EXPECT_EQ(*w.get<engine::CollisionGroups>(event_part), (engine::CollisionGroups{0x8, 0xD0000}));

    const auto warps = with<WarpObject>();
    ASSERT_EQ(warps.size(), 1u);
    EXPECT_EQ(w.get<WarpObject>(warps[0])->warp_id, vosk_data::WarpGateId(12));
    // The object id was 7, but the payload names model 1.
    EXPECT_EQ(std::get<ZoneObject::WarpObject>(w.get<ZoneObject>(warps[0])->value).payload, (ZoneObjectId{0, 1}));
    const auto warp_part = children(warps[0]).at(0);
    EXPECT_TRUE(is_path(*w.get<engine::Handle<engine::Mesh>>(warp_part), "WARP/M0.ZMS"));
    // The warp part has a polygon shape, yet its group gets only the bit 0x10000, unlike
    // construction parts with a shape.
    EXPECT_EQ(*w.get<engine::CollisionGroups>(warp_part), (engine::CollisionGroups{0x10, 0x10000}));
}

TEST_F(ZoneObjectsTest, animated_objects_read_the_morph_table_and_missing_rows_read_empty) {
    // Object id 3 is the filled row of the table, and 99 lies far behind its last row.
    block->ifo->animated_objects = {ifo_object(3), ifo_object(99)};
    spawn();
    auto& w = app.world();
    const auto animated = objects_where(&holds<ZoneObject::AnimatedObject>);
    ASSERT_EQ(animated.size(), 2u);
    EXPECT_EQ(std::get<ZoneObject::AnimatedObject>(w.get<ZoneObject>(animated[0])->value).payload,
              (ZoneObjectAnimatedObject{"MORPH/FLAG.ZMS", "MORPH/FLAG.ZMO", "MORPH/FLAG.DDS"}));
    EXPECT_TRUE(is_path(*w.get<engine::Handle<engine::Mesh>>(animated[0]), "MORPH/FLAG.ZMS"));
    const auto* animation = w.get<MeshAnimation>(animated[0]);
    // The motion is requested under a path with a suffix of its own, and the material takes the
    // image labelled inside that same asset. Both have to name the same file, or the mesh would
    // play one motion with the data of another.
    EXPECT_TRUE(is_path(animation->state.motion, "MORPH/FLAG.ZMO.zmo_texture"));
    EXPECT_EQ(animation->state.max_loop_count, std::nullopt);
    EXPECT_NE(w.get<EffectMeshAnimationRenderState>(animated[0]), nullptr);
    // The vertices are moved by the animation, so bounds taken from the resting mesh could cull it
    // while it is still in view.
    EXPECT_NE(w.get<engine::SkipFrustumCulling>(animated[0]), nullptr);
    EXPECT_EQ(*w.get<engine::CollisionGroups>(animated[0]), (engine::CollisionGroups{0x1, 0x10000}));
    EXPECT_NE(w.get<engine::ColliderFromMesh>(animated[0]), nullptr);
    const auto& materials = *w.resource<engine::Assets<EffectMeshMaterial>>();
    const EffectMeshMaterial& flag = *materials.get(*w.get<engine::Handle<EffectMeshMaterial>>(animated[0]));
    EXPECT_TRUE(is_path(*flag.base_texture, "MORPH/FLAG.DDS"));
    EXPECT_TRUE(is_path(*flag.animation_texture, "MORPH/FLAG.ZMO.zmo_texture#image"));
    EXPECT_TRUE(flag.alpha_enabled && flag.alpha_test && flag.depth_test);
    EXPECT_FALSE(flag.two_sided || flag.depth_write);
    EXPECT_EQ(flag.src_blend_factor, engine::gpu::BlendFactor::SrcAlpha);
    EXPECT_EQ(flag.dst_blend_factor, engine::gpu::BlendFactor::OneMinusSrcAlpha);
    EXPECT_EQ(flag.blend_op, engine::gpu::BlendOperation::Min);

    EXPECT_EQ(std::get<ZoneObject::AnimatedObject>(w.get<ZoneObject>(animated[1])->value).payload,
              ZoneObjectAnimatedObject{});
    // In a missing row each number reads as 0, which turns all flags off and selects the blend
    // factor Zero and the operation Add.
    const EffectMeshMaterial& empty = *materials.get(*w.get<engine::Handle<EffectMeshMaterial>>(animated[1]));
    EXPECT_FALSE(empty.alpha_enabled || empty.alpha_test || empty.depth_test || empty.depth_write);
    EXPECT_EQ(empty.src_blend_factor, engine::gpu::BlendFactor::Zero);
    EXPECT_EQ(empty.blend_op, engine::gpu::BlendOperation::Add);
    // Empty paths request nothing (one empty path as a mesh and as an image would clash).
    EXPECT_FALSE(empty.base_texture || empty.animation_texture);
    // With no paths there is nothing to draw or play, so the entity keeps its place in the zone
    // but gets neither mesh nor animation.
    EXPECT_EQ(w.get<engine::Handle<engine::Mesh>>(animated[1]), nullptr);
    EXPECT_EQ(w.get<MeshAnimation>(animated[1]), nullptr);
    EXPECT_EQ(app.logs().count("already known with another type"), 0u);
}

TEST_F(ZoneObjectsTest, effect_and_sound_objects_spawn_in_place) {
    // FX/FIRE.EFT was written by the fixture with a single mesh, while FX/NONE.EFT is not on the
    // device.
    block->ifo->effect_objects = {vfr::IfoEffectObject{ifo_object(0, {100, 0, 0}), "FX/FIRE.EFT"},
                                  vfr::IfoEffectObject{ifo_object(0), "FX/NONE.EFT"}};
    block->ifo->sound_objects = {vfr::IfoSoundObject{ifo_object(0), "SOUND/WIND.WAV", 500, {}}};
    const SpawnedZone spawned = spawn();
    auto& w = app.world();
    const auto effects = objects_where(&holds<ZoneObject::EffectObject>);
    ASSERT_EQ(effects.size(), 2u);
    EXPECT_EQ(std::get<ZoneObject::EffectObject>(w.get<ZoneObject>(effects[0])->value),
              (ZoneObjectEffectObject{0, "FX/FIRE.EFT"}));
    EXPECT_EQ(parent(effects[0]), spawned.root);
    EXPECT_EQ(w.get<Effect>(effects[0])->manual_despawn, false);
    EXPECT_EQ(children(effects[0]).size(), 1u); // the mesh holder
    // The global transform has to be right at once, since no frame has run that could have derived
    // it from the parent. The file position of 100 adds 1 to the offset of 5200.
    EXPECT_EQ(w.get<engine::GlobalTransform>(effects[0])->translation(), engine::Vec3(5201.0f, 0.0f, -5200.0f));
    EXPECT_EQ(w.get<Effect>(effects[1]), nullptr); // an unreadable effect leaves the object bare

    const auto sounds = objects_where(&holds<ZoneObject::SoundObject>);
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_EQ(std::get<ZoneObject::SoundObject>(w.get<ZoneObject>(sounds[0])->value),
              (ZoneObjectSoundObject{0, "SOUND/WIND.WAV"}));
    // The range of 500 in the file becomes a radius of 50: it is divided by 10, while positions
    // are divided by 100.
    EXPECT_EQ(w.get<SoundRadius>(sounds[0])->value, 50.0f);
    EXPECT_TRUE(w.get<SpatialSound>(sounds[0])->repeating);
    EXPECT_TRUE(is_path(w.get<SpatialSound>(sounds[0])->asset_handle, "SOUND/WIND.WAV"));
}

TEST_F(ZoneObjectsTest, invalid_model_ids_are_skipped_with_one_warning_per_list) {
    // The list has one model, so 5 is too large and -1 is negative; only the last object can be
    // spawned.
    block->ifo->deco_objects = {ifo_object(5), ifo_object(-1), ifo_object(0)};
    // One added part names a mesh that does not exist and the other a negative material. Both are
    // dropped, which leaves the original part as the only child.
    zone.zsc_deco.objects[0].parts.push_back(part(7, 0));
    zone.zsc_deco.objects[0].parts.push_back(part(0, -2));
    spawn();
    const auto decos = objects_where(&holds<ZoneObject::DecoObject>);
    ASSERT_EQ(decos.size(), 1u);
    EXPECT_EQ(children(decos[0]).size(), 1u);
    // Four bad ids of different kinds share this one warning, so a damaged list cannot flood the
    // log.
    EXPECT_EQ(app.logs().count("Invalid zone object data", spdlog::level::warn), 1u);
}

TEST(ZoneObjectCollision, filters_by_group_shape_and_flags) {
    struct Case {
        std::uint32_t group;
        std::optional<Shape> shape;
        std::uint32_t flags;
        std::uint32_t filter;
    };
    // Bits are taken away from a starting filter. For group 0x1 with a shape that is 0xF0020:
    // NOT_MOVEABLE removes 0x80000, NOT_PICKABLE removes 0x40000, and HEIGHT_ONLY removes 0x20000
    // and 0x20. The first case therefore keeps 0x80000 + 0x10000 = 0x90000. Without a shape, or in
    // group 0x10, only 0x10000 is left.
    const Case cases[] = {
        {0x1, Shape::Polygon, Flags::NOT_PICKABLE | Flags::HEIGHT_ONLY, 0x90000},
        {0x1, Shape::Polygon, 0, 0xF0020},
        {0x1, Shape::Sphere, Flags::NOT_MOVEABLE | Flags::NOT_PICKABLE, 0x30020},
        {0x1, std::nullopt, 0, 0x10000},
        {0x8, Shape::Sphere, 0, 0xD0000},
        {0x8, Shape::Sphere, Flags::NOT_MOVEABLE, 0x50000},
        {0x10, Shape::Sphere, 0, 0x10000},
        {0x10, std::nullopt, 0, 0x10000},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(zone_object_part_collision_filter(c.group, c.shape, Flags{c.flags}), c.filter)
            << c.group << " " << c.flags;
    }
}

TEST(ZoneObjectLightmap, chooses_by_part_index_then_position_and_rejects_empty_cells) {
    // The part indexes 3 and 0 disagree with the positions 0 and 1 on purpose, so the two ways of
    // choosing give different answers.
    const vfr::LitObject lit{1, {{"A.DDS", 3, 4, 6}, {"B.DDS", 0, 2, 3}}};
    EXPECT_EQ(lit_object_part(lit, 3), &lit.parts[0]);
    // The index match wins over the position: entry 0 of the list is A.DDS, but B.DDS carries
    // index 0.
    EXPECT_EQ(lit_object_part(lit, 0), &lit.parts[1]);
    // No entry has index 1, so the entry at position 1 is taken.
    EXPECT_EQ(lit_object_part(lit, 1), &lit.parts[1]);
    EXPECT_EQ(lit_object_part(lit, 2), nullptr); // list shorter than the part number, no index match
    const auto cell = lightmap_cell(lit.parts[0]);
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->uv_offset, engine::Vec2(2.0f, 1.0f));
    EXPECT_EQ(cell->uv_scale, 0.25f);
    // With no cells per row there is nothing to divide by, so no cell can be given.
    EXPECT_EQ(lightmap_cell(vfr::LitObjectPart{"C.DDS", 0, 0, 0}), std::nullopt);
    // Two cells per row make a grid of four, numbered 0 to 3, and cell 4 is already outside it.
    EXPECT_EQ(lightmap_cell(vfr::LitObjectPart{"C.DDS", 0, 2, 4}), std::nullopt);
}

TEST(ZoneObjectTransform, swaps_axes_and_offsets_positions) {
    vfr::IfoObject object;
    object.position = {1000, 2000, 300};
    object.rotation = {0.1f, 0.2f, 0.3f, 0.9f};
    object.scale = {1, 2, 3};
    const engine::Transform t = ifo_object_transform(object);
    EXPECT_EQ(t.translation, engine::Vec3(5210.0f, 3.0f, -5220.0f));
    // The rotation axis is swapped like a position, (x, y, z) to (x, z, -y), and w stays. If the
    // two differed, rotated objects would turn about the wrong axis.
    EXPECT_EQ(t.rotation, engine::quat_from_xyzw(0.1f, 0.3f, -0.2f, 0.9f));
    // A scale has no direction, so its y and z change places without a change of sign.
    EXPECT_EQ(t.scale, engine::Vec3(1, 3, 2));
    const engine::Transform local = zsc_local_transform({100, 200, 300}, {0.1f, 0.2f, 0.3f, 0.9f}, {1, 2, 3});
    EXPECT_EQ(local.translation, engine::Vec3(1.0f, 3.0f, -2.0f));
    EXPECT_EQ(local.scale, engine::Vec3(1, 3, 2));
}

} // namespace
} // namespace vosk_client
