// NPC, item-drop, stall and vehicle models in the world, and their colliders.

#include <gtest/gtest.h>

#include "src/animation/animation_state.hpp"
#include "src/components/character_model.hpp"
#include "src/components/client_entity.hpp"
#include "src/components/item_drop.hpp"
#include "src/components/item_drop_model.hpp"
#include "src/components/model_support.hpp"
#include "src/components/personal_store.hpp"
#include "src/components/vehicle_model.hpp"
#include "src/tests/systems/models/model_systems_fixture.hpp"
#include "testing/files/zmd_writer.hpp"

namespace vosk_client {
namespace {

namespace vfr = vosk_file_readers;
namespace vgc = vosk_game_common;
using testing::all_gone;
using vosk_data::ItemType;

// NPC 1 "Guard" (scale 1.5) and NPC 2 "Rat" (scale 0.5) have models; NPC 5 has a model and no
// record; NPC 7 neither. Skeletons have 3 bones (the root 10 cm up) and 2 dummy bones.
struct NpcApp : testing::ModelSystemsApp {
    // The skeleton file, the model list and the records must all be set before `start()`, which
    // passes the builder and its NPC table on as they are at that moment.
    NpcApp() {
        device->add("3DDATA/NPC/SKEL.ZMD", vosk_testing_files::write_zmd(testing::chain_skeleton(3, 2)));
        auto& chr = loader.npc_chr;
        chr.skeleton_files = {"3DDATA/NPC/SKEL.ZMD"};
        // The third field lists the model's parts: two for NPC 1, one each for 2 and 5. All three
        // share skeleton 0, so switching between them swaps 5 joints for 5 and leaves the entity
        // counts to the parts.
        chr.npcs[1] = vfr::NpcModelData{0, "one", {1, 2}, {}, {}};
        chr.npcs[2] = vfr::NpcModelData{0, "two", {3}, {}, {}};
        chr.npcs[5] = vfr::NpcModelData{0, "five", {1}, {}, {}};
        auto npcs = std::make_shared<vosk_data::NpcDatabase>();
        // Indexes 0 to 5 exist, so NPC 5 falls on an empty entry while NPC 7 lies beyond the end:
        // two different ways of having no record.
        npcs->npcs.resize(6);
        vosk_data::NpcData guard;
        guard.id = vosk_data::NpcId(1);
        guard.name = "Guard";
        guard.scale = 1.5f;
        npcs->npcs[1] = guard;
        vosk_data::NpcData rat;
        rat.id = vosk_data::NpcId(2);
        rat.name = "Rat";
        rat.scale = 0.5f;
        npcs->npcs[2] = rat;
        loader.npc_database = npcs;
        start();
    }

    // The scale of 2 matches neither record (1.5 and 0.5), so a test can tell a scale taken from a
    // record from one left alone.
    engine::Entity spawn_npc(std::uint16_t id) {
        engine::Transform transform = engine::Transform::from_xyz(1, 2, 3);
        transform.scale = engine::Vec3(2.0f);
        return world().spawn(vgc::Npc{vosk_data::NpcId(id), 0}, transform, engine::GlobalTransform());
    }
    // Dereferences without a check, so the NPC needs a frame after its spawn before this is
    // called.
    const NpcModel& model(engine::Entity e) { return *world().get<NpcModel>(e); }
    std::string name(engine::Entity e) { return world().get<ClientEntityName>(e)->name; }
};

TEST(NpcModelSystem, builds_the_model_with_the_records_name_and_scale) {
    // The values expected for one NPC number. Joints count real and dummy bones together, 3 + 2 =
    // 5.
    struct Case {
        std::uint16_t id;
        std::size_t parts;
        std::size_t joints;
        const char* name;
        float scale;
    };
    const Case cases[] = {
        {1, 2, 5, "Guard", 1.5f},
        {5, 1, 5, "??? [5]", 2.0f}, // no record: the scale stays
        {7, 0, 0, "??? [7]", 2.0f}, // no model entry either: an empty model
    };
    for (const Case& c : cases) {
        // A new app for each case, so no model or name from the case before can be found.
        NpcApp app;
        const engine::Entity npc = app.spawn_npc(c.id);
        app.frame();
        ASSERT_NE(app.world().get<NpcModel>(npc), nullptr) << c.id;
        EXPECT_EQ(app.model(npc).npc_id.get(), c.id);
        EXPECT_EQ(app.model(npc).model_parts.size(), c.parts) << c.id;
        // The skin is read for NPC 7 too: an empty model still gets a `SkinnedMesh`, just one
        // without joints.
        EXPECT_EQ(app.world().get<engine::SkinnedMesh>(npc)->joints.size(), c.joints) << c.id;
        EXPECT_EQ(app.name(npc), c.name);
        const auto* t = app.world().get<engine::Transform>(npc);
        EXPECT_EQ(t->scale, engine::Vec3(c.scale)) << c.id;
        // Applying the record's scale must leave the rest of the transform as it was spawned.
        EXPECT_EQ(t->translation, engine::Vec3(1, 2, 3)) << c.id;
    }
}

TEST(NpcModelSystem, a_new_quest_index_keeps_the_model_and_a_new_number_rebuilds_it) {
    NpcApp app;
    const engine::Entity npc = app.spawn_npc(1);
    app.frame();
    app.give_boxes(app.model(npc).model_parts, {0, 1, 0}, {0.5f, 1, 0.5f});
    app.frame();
    const auto collider = app.collider_of(npc);
    ASSERT_TRUE(collider);
    // Copied, because the component will describe the new model after the rebuild, while the old
    // parts still have to be checked.
    const NpcModel before = app.model(npc);
    const auto joints = app.world().get<engine::SkinnedMesh>(npc)->joints;

    // This marks the NPC component as changed while its number stays 1, so the system has to
    // compare the number and not act on the change alone.
    app.world().get_mut<vgc::Npc>(npc)->quest_index = 4;
    // A rebuild writes the name from the record, so this text survives only if no rebuild took
    // place.
    app.world().get_mut<ClientEntityName>(npc)->name = "renamed";
    app.frame();
    EXPECT_EQ(app.model(npc).model_parts, before.model_parts);
    EXPECT_EQ(app.name(npc), "renamed");
    EXPECT_EQ(app.collider_of(npc), collider);

    // Counted while the collider exists. Going from NPC 1 to NPC 2 then takes away one part and
    // the collider, and the joints cancel out.
    const std::size_t entities = app.world().entity_count();
    app.world().get_mut<vgc::Npc>(npc)->id = vosk_data::NpcId(2);
    app.frame();
    EXPECT_TRUE(all_gone(app.world(), before.model_parts));
    EXPECT_TRUE(all_gone(app.world(), joints));
    EXPECT_FALSE(app.world().contains(*collider));
    EXPECT_EQ(app.world().get<ColliderEntity>(npc), nullptr);
    EXPECT_EQ(app.world().get<ModelHeight>(npc), nullptr);
    EXPECT_EQ(app.model(npc).npc_id.get(), 2);
    EXPECT_EQ(app.model(npc).model_parts.size(), 1u);
    // The rebuild overwrites "renamed" with the new record's name.
    EXPECT_EQ(app.name(npc), "Rat");
    // The record's scale replaces the old one and isn't multiplied into it, which would give 1.5 ×
    // 0.5 = 0.75.
    EXPECT_EQ(app.world().get<engine::Transform>(npc)->scale, engine::Vec3(0.5f));
    EXPECT_EQ(app.world().entity_count(), entities - 2) << "one part instead of two, no collider";
}

TEST(NpcModelCollider, the_model_height_adds_the_lift_of_the_first_motion) {
    // The root bone rests at 0.1 m; the first frame of the first motion puts it at `top`.
    struct Case {
        std::optional<float> top; // none: the motion's file is missing
        float expected_height;
    };
    // The box is 2 m high. A motion that starts at 0.5 lifts the root by 0.5 - 0.1 = 0.4, giving
    // 2.4. One that starts at 0.05 lies below the rest height, and the negative lift isn't
    // subtracted. With no motion file the height is that of the box.
    const Case cases[] = {{0.5f, 2.0f + 0.4f}, {0.05f, 2.0f}, {std::nullopt, 2.0f}};
    for (const Case& c : cases) {
        NpcApp app;
        const engine::Entity npc = app.spawn_npc(1);
        app.frame();
        // The motion is set before the boxes are given, because the height is worked out when the
        // collider is made and the boxes are what allows that.
        auto* model = app.world().get_mut<NpcModel>(npc);
        if (c.top) {
            ZmoAsset motion;
            motion.bones.resize(1);
            // The second frame is at 9 m, so a height taken from anything but the first frame
            // would be far off.
            motion.bones[0].translation = {engine::Vec3(0, *c.top, 0), engine::Vec3(0, 9, 0)};
            model->action_motions[0] = app.world().resource_mut<engine::Assets<ZmoAsset>>()->add(motion);
        } else {
            model->action_motions[0] = app.world().resource<engine::AssetServer>()->load<ZmoAsset>("NONE.ZMO");
        }
        app.give_boxes(app.model(npc).model_parts, {0, 1, 0}, {0.5f, 1, 0.5f});
        // Waits for the collider itself, for up to 20 frames, because a load that has to fail
        // first may take more than one. A missing motion must not hold the collider back for good.
        ASSERT_TRUE(app.run_until([&](engine::TestApp&) { return app.collider_of(npc).has_value(); }, 20));
        EXPECT_NEAR(app.world().get<ModelHeight>(npc)->height, c.expected_height, 1e-5f);
        const auto collider = *app.collider_of(npc);
        EXPECT_EQ(app.world().get<engine::CollisionGroups>(collider)->memberships, 0x800u);
        // The half extents are those of the box as given, although the NPC itself is scaled by
        // 1.5; the height above leaves the scale out as well.
        EXPECT_EQ(app.half_extents(collider), engine::Vec3(0.5f, 1, 0.5f));
        // The collider hangs on the root bone and so moves with it.
        EXPECT_EQ(app.parent_of(collider), app.world().get<engine::SkinnedMesh>(npc)->joints.front());
    }
}

TEST(NpcModelCollider, an_npc_without_parts_never_gets_one) {
    NpcApp app;
    const engine::Entity npc = app.spawn_npc(7);
    // With no parts there is no box to wait for, and an empty list must not pass for one whose
    // parts all have bounds. Several frames show that none comes later either.
    for (int f = 0; f < 5; ++f) {
        app.frame();
    }
    EXPECT_EQ(app.world().get<ColliderEntity>(npc), nullptr);
    EXPECT_EQ(app.world().get<ModelHeight>(npc), nullptr);
}

struct DropApp : testing::ModelSystemsApp {
    DropApp() { start(); }
    // The drop gets its model from the item alone, in the next frame.
    engine::Entity spawn_drop(vgc::DroppedItem item) {
        return world().spawn(ItemDrop{std::move(item)}, engine::Transform(), engine::GlobalTransform());
    }
    // Needs a drop whose model has been built, as the component is dereferenced without a check.
    const ItemDropModel& model(engine::Entity e) { return *world().get<ItemDropModel>(e); }
};

TEST(ItemDropModelSystem, builds_the_drop_model_with_its_animation_and_a_collider_without_height) {
    DropApp app;
    const engine::Entity drop = app.spawn_drop(vgc::DroppedItem{vgc::Money{75}});
    app.frame();
    ASSERT_NE(app.world().get<ItemDropModel>(drop), nullptr);
    const engine::Entity root = app.model(drop).root_entity;
    // The animation sits on a root of its own below the drop, so it can move the model while the
    // drop's own transform stays put.
    EXPECT_EQ(app.parent_of(root), drop);
    ASSERT_NE(app.world().get<TransformAnimation>(root), nullptr);
    EXPECT_TRUE(app.is_path(app.world().get<TransformAnimation>(root)->state.motion, "3DDATA/MOTION/ITEM_ANI.ZMO"));
    ASSERT_EQ(app.model(drop).model_parts.size(), 1u);
    EXPECT_TRUE(app.has_mesh(app.model(drop).model_parts[0], "ITEM/FIELD0.ZMS"));

    // The box is off centre in x and y, so the collider's translation below shows that it is
    // placed at the box's centre relative to the root.
    app.give_boxes(app.model(drop).model_parts, {0.2f, 0.3f, 0}, {0.1f, 0.3f, 0.1f});
    app.frame();
    const auto collider = app.collider_of(drop);
    ASSERT_TRUE(collider);
    // Under the animated root and not under the drop, so the collider follows the motion of the
    // model.
    EXPECT_EQ(app.parent_of(*collider), root);
    EXPECT_EQ(app.world().get<engine::Transform>(*collider)->translation, engine::Vec3(0.2f, 0.3f, 0));
    EXPECT_EQ(app.world().get<engine::CollisionGroups>(*collider)->memberships, 0x1000u);
    EXPECT_EQ(app.world().get<ModelHeight>(drop), nullptr);
}

TEST(ItemDropModelSystem, an_equal_notification_keeps_the_model_and_a_new_item_replaces_root_and_collider) {
    DropApp app;
    const engine::Entity drop = app.spawn_drop(vgc::DroppedItem{vgc::Money{75}});
    app.frame();
    app.give_boxes(app.model(drop).model_parts, {0, 0.3f, 0}, {0.1f, 0.3f, 0.1f});
    app.frame();
    const engine::Entity root = app.model(drop).root_entity;
    const auto collider = app.collider_of(drop);
    ASSERT_TRUE(collider);
    const std::size_t entities = app.world().entity_count();

    // An equal value still counts as a change when written through `get_mut`, so the model is kept
    // only because the system compares the items.
    app.world().get_mut<ItemDrop>(drop)->item = vgc::DroppedItem{vgc::Money{75}};
    app.frame();
    EXPECT_EQ(app.model(drop).root_entity, root);
    EXPECT_EQ(app.collider_of(drop), collider);

    // A different amount of money is a different item, which is enough for a replacement.
    app.world().get_mut<ItemDrop>(drop)->item = vgc::DroppedItem{vgc::Money{80}};
    app.frame();
    EXPECT_FALSE(app.world().contains(root)) << "the old root and its animation go";
    EXPECT_FALSE(app.world().contains(*collider));
    EXPECT_NE(app.model(drop).root_entity, root);
    EXPECT_EQ(app.world().entity_count(), entities - 1) << "a new root and part, no collider yet";
    // The new part is a new entity without bounds, so it needs its own box before a collider can
    // be made.
    app.give_boxes(app.model(drop).model_parts, {0, 0.3f, 0}, {0.1f, 0.3f, 0.1f});
    app.frame();
    EXPECT_TRUE(app.collider_of(drop)) << "the new model gets its own collider";
    // Root, part and collider have each been replaced one for one, so nothing of the old model is
    // left behind.
    EXPECT_EQ(app.world().entity_count(), entities);
}

struct StoreApp : testing::ModelSystemsApp {
    StoreApp() { start(); }
    const PersonalStoreModel& stall(engine::Entity e) { return *world().get<PersonalStoreModel>(e); }
};

TEST(PersonalStoreModelSystem, the_stall_follows_the_skin_and_goes_when_the_store_closes) {
    StoreApp app;
    // The owner has no character info or equipment, so the stall is the only model in play.
    const engine::Entity owner =
        app.world().spawn(PersonalStore{"shop", 3}, PlayerCharacter{}, engine::Transform(), engine::GlobalTransform());
    app.frame();
    ASSERT_NE(app.world().get<PersonalStoreModel>(owner), nullptr);
    // Skin 3 gives mesh 263 here, and skin 4 gives 264 further down.
    EXPECT_TRUE(app.has_mesh(app.stall(owner).model_parts.at(0), "ITEM/FIELD263.ZMS"));
    // The stall's meshes are offset sideways and float 0.5 m up: the collider stays on the stall's
    // vertical axis, at the height of the box's centre.
    app.give_boxes(app.stall(owner).model_parts, {1.0f, 1.0f, 2.0f}, {0.5f, 0.5f, 0.5f});
    app.frame();
    const auto collider = app.collider_of(owner);
    ASSERT_TRUE(collider);
    // The sideways offsets of 1 and 2 are dropped and the height of 1 is kept, unlike an item
    // drop's collider, which takes the box's centre as it is.
    EXPECT_EQ(app.world().get<engine::Transform>(*collider)->translation, engine::Vec3(0, 1.0f, 0));
    // The same membership as the local player's character collider, because the owner carries
    // `PlayerCharacter`.
    EXPECT_EQ(app.world().get<engine::CollisionGroups>(*collider)->memberships, 0x200u);
    // The 1.0 is the box's own height, 2 × 0.5. Measured from the ground to the top of the box it
    // would be 1.5, since the stall floats.
    EXPECT_NEAR(app.world().get<ModelHeight>(owner)->height, 1.0f + 0.65f, 1e-5f);
    const engine::Entity first = app.stall(owner).model;

    // The title is part of the store component but not of the model, so this change must leave
    // both the stall and its collider in place.
    app.world().get_mut<PersonalStore>(owner)->title = "new title";
    app.frame();
    EXPECT_EQ(app.stall(owner).model, first);
    EXPECT_EQ(app.collider_of(owner), collider);

    app.world().get_mut<PersonalStore>(owner)->skin = 4;
    app.frame();
    EXPECT_FALSE(app.world().contains(first));
    EXPECT_FALSE(app.world().contains(*collider));
    // The link is removed together with the collider, so the owner doesn't keep pointing at a dead
    // entity.
    EXPECT_EQ(app.world().get<ColliderEntity>(owner), nullptr);
    // The new stall is there in the same frame in which the old one goes.
    EXPECT_TRUE(app.has_mesh(app.stall(owner).model_parts.at(0), "ITEM/FIELD264.ZMS"));

    const engine::Entity second = app.stall(owner).model;
    // The new stall has no boxes and so no collider, which leaves just its root and its part to
    // disappear.
    const std::size_t entities = app.world().entity_count();
    app.world().remove<PersonalStore>(owner);
    app.frame();
    EXPECT_FALSE(app.world().contains(second));
    EXPECT_EQ(app.world().get<PersonalStoreModel>(owner), nullptr);
    EXPECT_EQ(app.world().entity_count(), entities - 2) << "the stall root and its part";
}

// Body 10 is a cart the fixture's model lists can show.
struct VehicleApp : testing::ModelSystemsApp {
    // Runs in three steps whose order matters: the item and weapon lists are set before `start()`
    // hands them over, one frame on foot builds the character, and only then are its skin and
    // weapon part noted. Tests compare against that state after mounting and dismounting.
    VehicleApp() {
        vosk_data::ItemDatabase::Lists lists;
        auto& parts = std::get<static_cast<std::size_t>(ItemType::Vehicle)>(lists);
        // Eleven entries make index 10 valid, the number the equipment below refers to.
        parts.resize(11);
        parts[10] = vosk_data::VehicleItemData{};
        set_items(std::move(lists));
        // Weapons hang on the first dummy bone.
        loader.weapon = testing::model_list("WEAPON", 20, [](std::size_t) { return testing::PartAttachment{{}, 0}; });
        start();
        vgc::Equipment equipment;
        vgc::EquipmentItem body;
        body.item = vosk_data::ItemReference{ItemType::Vehicle, 10};
        equipment.equipped_vehicle[static_cast<std::size_t>(vosk_data::VehiclePartIndex::Body)] = body;
        vgc::EquipmentItem weapon;
        weapon.item = vosk_data::ItemReference{ItemType::Weapon, 2};
        equipment.equipped_items[static_cast<std::size_t>(vosk_data::EquipmentIndex::Weapon)] = weapon;
        vgc::CharacterInfo info;
        // Starts running, with the vehicle equipped but not in use, so that mounting later needs
        // nothing more than a new move mode.
        character = world().spawn(info, equipment, vgc::MoveMode::Run, engine::Transform(), engine::GlobalTransform());
        frame();
        // Added once the model exists, so that the tests can follow the animation as it moves
        // between the character and its root bone.
        world().insert(character,
                       SkeletalAnimation::repeat(world().resource<engine::AssetServer>()->load<ZmoAsset>("IDLE.ZMO"),
                                                 std::nullopt));
        // Copies of the state on foot; the character's own skin component is changed by mounting.
        skin = *world().get<engine::SkinnedMesh>(character);
        weapon_part = world().get<CharacterModel>(character)->part_entities(CharacterModelPart::Weapon).at(0);
    }

    // Writes the mode even when it is the same as before, which still counts as a change, and runs
    // the one frame in which the systems react.
    void set_mode(vgc::MoveMode mode) {
        *world().get_mut<vgc::MoveMode>(character) = mode;
        frame();
    }
    engine::Visibility weapon_visibility() { return *world().get<engine::Visibility>(weapon_part); }

    // The character stays the same entity throughout, while `skin` and `weapon_part` record what
    // it had before any mounting.
    engine::Entity character;
    engine::SkinnedMesh skin;
    engine::Entity weapon_part;
};

TEST(VehicleModelSystem, mounting_seats_the_skeleton_and_dismounting_restores_the_character) {
    VehicleApp app;
    const engine::Entity root = app.skin.joints.front();
    // Taken on foot, and compared again after dismounting to show that the vehicle leaves no
    // entities behind.
    const std::size_t entities = app.world().entity_count();
    app.set_mode(vgc::MoveMode::Drive);
    const auto* vehicle = app.world().get<Vehicle>(app.character);
    ASSERT_NE(vehicle, nullptr);
    // Copied out, since the `Vehicle` component is gone by the time this entity is checked for
    // removal.
    const engine::Entity vehicle_entity = vehicle->vehicle_model_entity;
    const auto* model = app.world().get<VehicleModel>(vehicle_entity);
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(vehicle->driver_model_entity, root);
    EXPECT_EQ(app.parent_of(vehicle_entity), app.character);
    // Only the root bone is moved to the driver's seat; the rest of the skeleton follows as its
    // descendants.
    EXPECT_EQ(app.parent_of(root), model->driver_dummy_entity);
    // While mounted, the character entity carries a different skin, and its own skin and animation
    // move to the root bone entity. Code that wants the driver's bones has to look there.
    EXPECT_NE(app.world().get<engine::SkinnedMesh>(app.character)->joints, app.skin.joints);
    EXPECT_EQ(app.world().get<engine::SkinnedMesh>(root)->joints, app.skin.joints);
    EXPECT_NE(app.world().get<SkeletalAnimation>(root), nullptr);
    EXPECT_EQ(app.world().get<SkeletalAnimation>(app.character), nullptr);
    EXPECT_EQ(app.weapon_visibility(), engine::Visibility::Hidden);

    // Another notification while still driving builds nothing.
    app.set_mode(vgc::MoveMode::Drive);
    EXPECT_EQ(app.world().get<Vehicle>(app.character)->vehicle_model_entity, vehicle_entity);

    // A weapon taken up while driving hangs on the character's own (seated) skeleton.
    app.world()
        .get_mut<vgc::Equipment>(app.character)
        ->equipped_items[static_cast<std::size_t>(vosk_data::EquipmentIndex::Weapon)]
        ->item.item_number = 3;
    app.frame();
    const engine::Entity new_weapon =
        app.world().get<CharacterModel>(app.character)->part_entities(CharacterModelPart::Weapon).at(0);
    // The weapons attach to dummy bone 0, which is joint 6 + 0 of the character's own skeleton.
    // Using the skin found on the character entity at this moment would hang the weapon on other
    // joints.
    EXPECT_EQ(app.parent_of(new_weapon), app.skin.joints.at(6));
    // The offset of the dummy bones has moved to the root along with the skin it belongs to.
    EXPECT_EQ(app.world().get<DummyBoneOffset>(root)->index, 6u);

    app.set_mode(vgc::MoveMode::Walk);
    EXPECT_EQ(app.world().get<Vehicle>(app.character), nullptr);
    EXPECT_FALSE(app.world().contains(vehicle_entity));
    EXPECT_EQ(app.parent_of(root), app.character);
    // The very same joints come back, so the skeleton was moved and not built anew.
    EXPECT_EQ(app.world().get<engine::SkinnedMesh>(app.character)->joints, app.skin.joints);
    EXPECT_EQ(app.world().get<DummyBoneOffset>(app.character)->index, 6u);
    EXPECT_NE(app.world().get<SkeletalAnimation>(app.character), nullptr);
    EXPECT_EQ(app.world().get<engine::SkinnedMesh>(root), nullptr);
    // The weapon taken up during the drive must be shown as well, not just the one that was hidden
    // on mounting.
    EXPECT_EQ(*app.world().get<engine::Visibility>(new_weapon), engine::Visibility::Inherited);
    // The weapon swap cancels out, so an equal count means that the vehicle's entities are all
    // gone.
    EXPECT_EQ(app.world().entity_count(), entities);
}

TEST(VehicleModelSystem, a_character_that_arrives_driving_gets_its_vehicle) {
    // Another player seen for the first time while on a cart: its move mode is there before its
    // skin, which the model system builds in the first frame.
    VehicleApp app;
    // Copied out of the world, so that no reference into its components is held while the spawn
    // adds another entity.
    const vgc::Equipment equipment = *app.world().get<vgc::Equipment>(app.character);
    const engine::Entity driver = app.world().spawn(vgc::CharacterInfo{}, equipment, vgc::MoveMode::Drive,
                                                    engine::Transform(), engine::GlobalTransform());
    app.frame();
    // The second frame gives the vehicle system a skin to work with, as the skin is built only in
    // the first. The move mode doesn't change again in between, so the system must not miss a
    // driver who had no skin at first.
    app.frame();
    const auto* vehicle = app.world().get<Vehicle>(driver);
    ASSERT_NE(vehicle, nullptr);
    const auto* model = app.world().get<VehicleModel>(vehicle->vehicle_model_entity);
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(app.parent_of(vehicle->driver_model_entity), model->driver_dummy_entity);
    // The driver's skin sits on the root bone, just as it does after mounting from on foot.
    EXPECT_NE(app.world().get<engine::SkinnedMesh>(vehicle->driver_model_entity), nullptr);
}

} // namespace
} // namespace vosk_client
