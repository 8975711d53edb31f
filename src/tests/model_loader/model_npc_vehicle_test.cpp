/*
 * Spawns NPCs, vehicles, dropped items and personal stores from small hand-built databases and
 * checks their entities, joints and motions. NpcApp and VehicleApp each fill the loader on
 * construction, then create root entities and pass them to the loader on each spawn. The results
 * are optional for NPCs and vehicles, since an unknown NPC or vehicle body gives no model. Broken
 * or missing skeletons are expected to yield a reduced model instead of none. Mesh and motion
 * names contain their numbers, so a path shows which table entry was chosen.
 */
#include <gtest/gtest.h>

#include "src/components/effect.hpp"
#include "src/tests/model_loader/model_test_fixture.hpp"

namespace vosk_client {
namespace {

using testing::ModelTestApp;
namespace vfr = vosk_file_readers;
namespace vgc = vosk_game_common;
using vosk_data::ItemType;
using vosk_data::VehiclePartIndex;

// NPC 1: skeleton 0 (3 bones, 2 dummies), parts 1 and 2, effects on dummy 1 and on a missing dummy,
// a right-hand weapon, motions for Stop and Attack. NPC 2: a skeleton number beyond the list.
// NPC 3: a cyclic skeleton. NPC 4: a skeleton file that is missing.
struct NpcApp : ModelTestApp {
    NpcApp() {
        vfr::ZmdFile skeleton = testing::chain_skeleton(3, 2);
        // File positions are scaled by 1/100 and their axes turned: (x, y, z) becomes (x, z, -y) /
        // 100, so (100, 200, 300) is expected as (1, 3, -2).
        skeleton.bones[0].position = {100, 200, 300};
        vfr::ZmdFile cyclic = testing::chain_skeleton(3, 1);
        // Bone 2 already hangs on bone 1 in the chain, so this closes a loop between the two.
        cyclic.bones[1].parent = 2;
        device->add("3DDATA/NPC/SKEL.ZMD", vosk_testing_files::write_zmd(skeleton));
        device->add("3DDATA/NPC/CYCLE.ZMD", vosk_testing_files::write_zmd(cyclic));
        auto& chr = loader.npc_chr;
        // Only the first two files are put on the device. The third is listed but absent, which is
        // the case NPC 4 needs.
        chr.skeleton_files = {"3DDATA/NPC/SKEL.ZMD", "3DDATA/NPC/CYCLE.ZMD", "3DDATA/NPC/MISSING.ZMD"};
        chr.effect_files = {"3DDATA/EFFECT/AURA.EFT"};
        // In the last list each pair is a dummy bone and an effect file number. (1, 0) can be
        // shown; (5, 0) names a dummy bone that the skeleton lacks, and (0, 3) an effect file
        // beyond the single one listed. So one effect of three is spawned.
        chr.npcs[1] = vfr::NpcModelData{0, "one", {1, 2}, {}, {{1, 0}, {5, 0}, {0, 3}}};
        chr.npcs[2] = vfr::NpcModelData{9, "two", {1}, {}, {{0, 0}}};
        chr.npcs[3] = vfr::NpcModelData{1, "three", {1}, {}, {}};
        chr.npcs[4] = vfr::NpcModelData{2, "four", {1}, {}, {}};
        auto npcs = std::make_shared<vosk_data::NpcDatabase>();
        npcs->npcs.resize(5);
        vosk_data::NpcData one;
        one.weapon_item_number = 3;
        npcs->motion_files = {vosk_data::MotionFileData{vfr::VfsPathBuf("NPC_STOP.ZMO")},
                              vosk_data::MotionFileData{vfr::VfsPathBuf("NPC_ATTACK.ZMO")}};
        // Motions are found in steps: an action gives a motion id, the id is looked up here, and
        // the entry names a file. Action 2 has id 9, which leads to file 1, NPC_ATTACK.ZMO.
        npcs->motions = {{7, 0}, {9, 1}};
        one.motions = {0, 2};
        npcs->npcs[1] = one;
        npcs->action_motion_ids[0] = 7;
        npcs->action_motion_ids[2] = 9;
        loader.npc_database = npcs;
    }

    // Gives the NPC a new root and returns nothing if the id has no model. The stored root is
    // replaced in either case.
    std::optional<SpawnedNpcModel> spawn_npc(std::uint16_t id) {
        model = world().spawn(engine::Transform());
        return spawn([&](ModelSpawnContext& c) { return loader.spawn_npc_model(c, model, vosk_data::NpcId(id)); });
    }

    // Root of the last spawn, the expected parent of parts that have no joint to hang on.
    engine::Entity model;
};

TEST(NpcModel, spawns_skeleton_parts_effects_weapons_and_motions) {
    NpcApp app;
    const auto npc = app.spawn_npc(1);
    ASSERT_TRUE(npc);
    // The skeleton has 3 bones, so its dummy bones begin at joint 3 and dummy bone 1 is joint 4.
    EXPECT_EQ(npc->dummy_bone_offset.index, 3u);
    EXPECT_EQ(npc->model.root_bone_position, engine::Vec3(1, 3, -2));
    const auto& parts = npc->model.model_parts;
    ASSERT_EQ(parts.size(), 4u); // two parts, one effect, one weapon
    EXPECT_TRUE(app.has_mesh(parts[0], "NPC1.ZMS"));
    EXPECT_TRUE(app.has_mesh(parts[1], "NPC2.ZMS"));
    EXPECT_NE(app.world().get<Effect>(parts[2]), nullptr);
    EXPECT_EQ(app.parent_of(parts[2]), npc->skinned_mesh.joints[3 + 1]);
    EXPECT_TRUE(app.has_mesh(parts[3], "WEAPON3.ZMS"));
    EXPECT_TRUE(app.is_path(npc->model.action_motions[0], "NPC_STOP.ZMO"));
    EXPECT_TRUE(app.is_path(npc->model.action_motions[2], "NPC_ATTACK.ZMO"));
    // No motion id is set for action 1, so its handle stays empty while its neighbours are filled.
    EXPECT_TRUE(npc->model.action_motions[1].is_empty());
    EXPECT_FALSE(app.spawn_npc(99));
}

TEST(NpcModel, without_a_skeleton_parts_hang_under_the_model_and_effects_are_skipped) {
    // NPC 2 names skeleton 9 of a list of three, and the skeleton file of NPC 4 does not exist.
    // Both must end in the same reduced model.
    for (const std::uint16_t id : {2, 4}) {
        NpcApp app;
        const auto npc = app.spawn_npc(id);
        ASSERT_TRUE(npc);
        EXPECT_TRUE(npc->skinned_mesh.joints.empty());
        EXPECT_TRUE(npc->skinned_mesh.inverse_bindposes.is_empty());
        EXPECT_EQ(npc->dummy_bone_offset.index, 0u);
        // Only the mesh is left. NPC 2 also lists an effect on dummy bone 0, but without joints
        // there is nowhere to attach it.
        ASSERT_EQ(npc->model.model_parts.size(), 1u) << id;
        EXPECT_EQ(app.parent_of(npc->model.model_parts[0]), app.model);
        EXPECT_EQ(npc->model.root_bone_position, engine::Vec3(0));
    }
}

TEST(NpcModel, a_cyclic_skeleton_spawns_with_one_warning_for_its_file) {
    NpcApp app;
    // Spawning repeatedly shows that the warning is tied to the file and not to each spawned NPC.
    for (int i = 0; i < 3; ++i) {
        const auto npc = app.spawn_npc(3);
        ASSERT_TRUE(npc);
        // The loop is broken at bone 1, which hangs under the model instead of bone 2.
        EXPECT_EQ(app.parent_of(npc->skinned_mesh.joints[1]), app.model);
    }
    EXPECT_EQ(app.logs().count("3DDATA/NPC/CYCLE.ZMD", spdlog::level::warn), 1u);
}

// Bodies 10 (cart) and 11 (castle gear): vehicle rows from 2, rider rows from 3; body 10 shows the
// effect file 1 on dummy bone 1; arms 12 move the vehicle motions to column 1. Grid cell i names
// motion i, file "V<i>.ZMO".
struct VehicleApp : ModelTestApp {
    VehicleApp() {
        vosk_data::ItemDatabase::Lists lists;
        auto& parts = std::get<static_cast<std::size_t>(ItemType::Vehicle)>(lists);
        // Parts are indexed by item number, and the highest one used is 12.
        parts.resize(13);
        vosk_data::VehicleItemData body;
        body.value_31 = 2;
        body.value_32 = 3;
        // The position in the array is the dummy bone and the value is the effect, so effect 1
        // goes on dummy bone 1.
        body.effect_ids_56_63[1] = vosk_data::EffectId(1);
        parts[10] = body;
        // The object is reused, so body 11 has the same rows and effect as body 10. Any difference
        // between them in the tests comes from the vehicle type or the skeleton.
        body.vehicle_type = vosk_data::VehicleType::Heavy;
        parts[11] = body;
        vosk_data::VehicleItemData arms;
        arms.vehicle_part = VehiclePartIndex::Arms;
        // For arms this field is the motion table column, while for a body it is the first row of
        // the vehicle motions.
        arms.value_31 = 1;
        parts[12] = arms;
        set_items(std::move(lists));
        // No effect entries are added, only files: the id on a vehicle part selects the file
        // directly.
        vosk_data::EffectDatabase effects;
        effects.effect_files = {std::nullopt, vfr::VfsPathBuf("3DDATA/EFFECT/AURA.EFT")};
        loader.effect_database = std::make_shared<const vosk_data::EffectDatabase>(std::move(effects));
        auto motions = std::make_shared<vosk_data::CharacterMotionDatabase>();
        motions->motion_indices_columns = 4;
        motions->motion_files.resize(1);
        // As each cell holds its own number, the file name gives the cell back: V17.ZMO is row 4,
        // column 1.
        for (std::uint16_t i = 0; i < 18 * 4; ++i) {
            motions->motion_indices.push_back(i);
            motions->motion_files[0].push_back(
                vosk_data::MotionFileData{vfr::VfsPathBuf("V" + std::to_string(i) + ".ZMO")});
        }
        for (std::uint16_t a = 0; a < 8; ++a) {
            motions->vehicle_action_rows[a] = a;
        }
        loader.character_motion_database = motions;
    }

    // Equips the body and, if asked, arms 12, then spawns on two new roots, one for the vehicle
    // and one for its driver.
    std::optional<SpawnedVehicleModel> spawn_vehicle(std::size_t body, bool with_arms) {
        vgc::Equipment equipment;
        vgc::EquipmentItem part;
        part.item = vosk_data::ItemReference{ItemType::Vehicle, body};
        equipment.equipped_vehicle[static_cast<std::size_t>(VehiclePartIndex::Body)] = part;
        if (with_arms) {
            // The body slot already holds its own copy, so changing the part here turns only the
            // next slot into arms.
            part.item.item_number = 12;
            equipment.equipped_vehicle[static_cast<std::size_t>(VehiclePartIndex::Arms)] = part;
        }
        vehicle = world().spawn(engine::Transform());
        driver = world().spawn(engine::Transform());
        return spawn([&](ModelSpawnContext& c) { return loader.spawn_vehicle_model(c, vehicle, driver, equipment); });
    }

    engine::Entity vehicle;
    engine::Entity driver;
};

TEST(VehicleModel, cart_and_castle_gear_motions_parts_and_effects) {
    struct Case {
        std::size_t body;
        bool arms;
        std::array<int, 8> vehicle_motion; // grid cells of actions 0..7
    };
    // row = 2 + action (cart: actions 3 and 4 use 2), column 1 with arms: cell = row * 4 + column.
    const Case cases[] = {
        {10, false, {8, 12, 16, 16, 16, 28, 32, 36}},
        {11, false, {8, 12, 16, 20, 24, 28, 32, 36}},
        {10, true, {9, 13, 17, 17, 17, 29, 33, 37}},
    };
    for (const Case& c : cases) {
        VehicleApp app;
        const auto spawned = app.spawn_vehicle(c.body, c.arms);
        ASSERT_TRUE(spawned);
        // The two vehicle types use different skeletons, with 2 bones for the cart and 3 for the
        // castle gear, so the dummy bones start at different joints.
        const std::size_t bones = c.body == 10 ? 2 : 3;
        EXPECT_EQ(spawned->dummy_bone_offset.index, bones);
        // The driver's place is the first dummy bone, dummy bone 0.
        EXPECT_EQ(spawned->model.driver_dummy_entity, spawned->skinned_mesh.joints[bones]);
        EXPECT_EQ(spawned->model.driver_model_entity, app.driver);
        for (std::size_t a = 0; a < 8; ++a) {
            // For action 3 the cart with arms uses action 2 instead, giving (2 + 2) * 4 + 1 = 17,
            // while the castle gear without arms gives (2 + 3) * 4 = 20.
            const std::string path = "V" + std::to_string(c.vehicle_motion[a]) + ".ZMO";
            EXPECT_TRUE(app.is_path(spawned->model.vehicle_action_motions[a], path)) << c.body << " action " << a;
            // Rider motions: rows from 3, always column 0 (cart actions 3 and 4 use 2 as well).
            const std::size_t rider_action = c.body == 10 && (a == 3 || a == 4) ? 2 : a;
            // For action 3 the cart gives (3 + 2) * 4 = 20 and the castle gear (3 + 3) * 4 = 24.
            // Arms do not shift these numbers.
            EXPECT_TRUE(app.is_path(spawned->model.character_action_motions[a],
                                    "V" + std::to_string((3 + rider_action) * 4) + ".ZMO"));
        }
        const auto& body = spawned->model.model_parts[0];
        EXPECT_EQ(body.item_number, c.body);
        ASSERT_EQ(body.entities.size(), 2u); // the mesh and the effect on dummy bone 1
        EXPECT_TRUE(app.has_mesh(body.entities[0], "PAT" + std::to_string(c.body) + ".ZMS"));
        EXPECT_EQ(app.parent_of(body.entities[1]), spawned->skinned_mesh.joints[bones + 1]);
        // Slot 3 holds the arms. They add a mesh but no effect, since the effect was set on the
        // bodies alone.
        EXPECT_EQ(spawned->model.model_parts[3].entities.size(), c.arms ? 1u : 0u);
    }
}

TEST(VehicleModel, without_a_known_body_nothing_is_built) {
    VehicleApp app;
    // Number 5 lies inside the parts list but was given no data. The valid arms do not make up for
    // the missing body.
    EXPECT_FALSE(app.spawn_vehicle(5, true));
}

TEST(ItemDropAndStore, pick_their_field_item_models) {
    ModelTestApp app;
    vosk_data::ItemDatabase::Lists lists;
    auto& bodies = std::get<static_cast<std::size_t>(ItemType::Body)>(lists);
    // Body 2 is the last entry, so number 7 below is an unknown item.
    bodies.resize(3);
    vosk_data::BodyItemData body;
    body.item_data.field_model_index = 42;
    bodies[2] = body;
    app.set_items(std::move(lists));
    struct Case {
        std::optional<vgc::DroppedItem> item;
        const char* mesh;
    };
    vgc::EquipmentItem armour;
    armour.item = vosk_data::ItemReference{ItemType::Body, 2};
    vgc::EquipmentItem unknown;
    unknown.item = vosk_data::ItemReference{ItemType::Body, 7};
    // A known item shows the field model it names, here 42. An unknown item, money and an empty
    // drop share field model 0.
    const Case cases[] = {
        {vgc::DroppedItem{vgc::Item{armour}}, "ITEM/FIELD42.ZMS"},
        {vgc::DroppedItem{vgc::Item{unknown}}, "ITEM/FIELD0.ZMS"},
        {vgc::DroppedItem{vgc::Money{100}}, "ITEM/FIELD0.ZMS"},
        {std::nullopt, "ITEM/FIELD0.ZMS"},
    };
    for (const Case& c : cases) {
        const engine::Entity drop = app.world().spawn(engine::Transform());
        const auto spawned =
            app.spawn([&](ModelSpawnContext& ctx) { return app.loader.spawn_item_drop_model(ctx, drop, c.item); });
        // The loader puts a root entity of its own between the drop and the mesh, so the parts are
        // grandchildren of the drop.
        EXPECT_EQ(app.parent_of(spawned.model.root_entity), drop);
        ASSERT_EQ(spawned.model.model_parts.size(), 1u);
        EXPECT_TRUE(app.has_mesh(spawned.model.model_parts[0], c.mesh)) << c.mesh;
        EXPECT_EQ(app.parent_of(spawned.model.model_parts[0]), spawned.model.root_entity);
        EXPECT_EQ(spawned.model.dropped_item, c.item);
        // The motion is the same for all drops, whatever item they hold.
        EXPECT_TRUE(app.is_path(spawned.motion, "3DDATA/MOTION/ITEM_ANI.ZMO"));
    }
    const engine::Entity owner = app.world().spawn(engine::Transform());
    const auto store =
        app.spawn([&](ModelSpawnContext& ctx) { return app.loader.spawn_personal_store_model(ctx, owner, 3); });
    EXPECT_EQ(store.skin, 3u);
    EXPECT_EQ(app.parent_of(store.model), owner);
    ASSERT_EQ(store.model_parts.size(), 1u);
    // Personal stores take their mesh from the field item models too; skin 3 shows number 263.
    EXPECT_TRUE(app.has_mesh(store.model_parts[0], "ITEM/FIELD263.ZMS"));
}

} // namespace
} // namespace vosk_client
