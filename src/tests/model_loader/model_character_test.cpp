/*
 * Spawns character models from small hand-built databases and compares the resulting entities with
 * expected meshes, joints, effects and motions. The database builders fill the loader while
 * CharacterApp is constructed, so a spawn afterwards finds its items, effects and motions in
 * place. A spawn creates a fresh root entity, hands it to the loader together with character info
 * and equipment, and returns the part entities with the skeleton's joints. The update test then
 * passes that same root, model and joints back to the loader with changed equipment. Item numbers
 * recur in mesh and motion names, so a wrong lookup shows up as a wrong path.
 */
#include <gtest/gtest.h>

#include "src/components/effect.hpp"
#include "src/render/trail_effect.hpp"
#include "src/tests/model_loader/model_test_fixture.hpp"
#include "testing/game/model_equipment_slots.hpp"

namespace vosk_client {
namespace {

using testing::ModelTestApp;
using testing::PartAttachment;
namespace vfr = vosk_file_readers;
namespace vgc = vosk_game_common;
using vosk_data::EquipmentIndex;
using vosk_data::ItemType;

// Dummy bones follow the real bones in the joint list, so dummy bone d is joint 6 + d: dummy bone
// 3 is joint 9.
constexpr std::size_t dummy_offset = 6; // the fixture's character skeletons have 6 bones

// The item numbers 2 to 9 are all different, so a mesh name such as WEAPON8.ZMS tells which slot
// it came from. Both weapons also carry gem 301 in a socket. Changing a number here changes the
// expected names and indices in the tests below.
vgc::Equipment full_equipment() {
    vgc::Equipment e;
    const auto put = [&](EquipmentIndex slot, vgc::EquipmentItem i) {
        e.equipped_items[static_cast<std::size_t>(slot)] = i;
    };
    put(EquipmentIndex::Face, vosk_testing_game::equipment_item(ItemType::Face, 2));
    put(EquipmentIndex::Head, vosk_testing_game::equipment_item(ItemType::Head, 3));
    put(EquipmentIndex::Body, vosk_testing_game::equipment_item(ItemType::Body, 4));
    put(EquipmentIndex::Back, vosk_testing_game::equipment_item(ItemType::Back, 5));
    put(EquipmentIndex::Hands, vosk_testing_game::equipment_item(ItemType::Hands, 6));
    put(EquipmentIndex::Feet, vosk_testing_game::equipment_item(ItemType::Feet, 7));
    put(EquipmentIndex::Weapon, vosk_testing_game::equipment_item(ItemType::Weapon, 8, 301, true));
    put(EquipmentIndex::SubWeapon, vosk_testing_game::equipment_item(ItemType::SubWeapon, 9, 301, true));
    return e;
}

// Hair 2 is the base that a head item's hair type is added to: with head 3 the hair model becomes
// 2 + 5 = 7, without a head item it stays 2.
vgc::CharacterInfo character(vgc::CharacterGender gender = vgc::CharacterGender::Male) {
    vgc::CharacterInfo info;
    info.gender = gender;
    info.face = 1;
    info.hair = 2;
    return info;
}

// Items: head 3 adds hair type 5; weapon 8 (motion type 2, trail effect 1, class 251, gems at point 1)
// and 10 (motion type 3, no trail); sub-weapon 9 (gems at point 0); gem 301 shows effect 2.
vosk_data::ItemDatabase::Lists items() {
    vosk_data::ItemDatabase::Lists lists;
    auto& heads = std::get<static_cast<std::size_t>(ItemType::Head)>(lists);
    // Each list is indexed by item number, so it must hold one entry more than the highest number
    // used: item 3 needs a size of 4.
    heads.resize(4);
    heads[3] = vosk_data::HeadItemData{{}, 5};
    auto& weapons = std::get<static_cast<std::size_t>(ItemType::Weapon)>(lists);
    weapons.resize(11);
    vosk_data::WeaponItemData weapon;
    weapon.motion_type = 2;
    weapon.effect_id_38 = vosk_data::EffectId(1);
    weapon.item_data.class_ = vosk_data::ItemClass::Class251;
    weapon.gem_position = 1;
    weapons[8] = weapon;
    // The same object is changed and stored again, so weapon 10 keeps class 251 and gem point 1
    // from weapon 8. Only the motion type and the trail effect differ.
    weapon.motion_type = 3;
    weapon.effect_id_38 = std::nullopt;
    weapons[10] = weapon;
    auto& subs = std::get<static_cast<std::size_t>(ItemType::SubWeapon)>(lists);
    subs.resize(10);
    subs[9] = vosk_data::SubWeaponItemData{{}, 0};
    auto& gems = std::get<static_cast<std::size_t>(ItemType::Gem)>(lists);
    // The last valid gem number is 301. Gem 300 is inside the list but has no effect, while 302
    // lies past its end; the tests use both as gems that show nothing.
    gems.resize(302);
    vosk_data::GemItemData gem;
    gem.gem_effect_id = vosk_data::EffectId(2);
    gems[301] = gem;
    return lists;
}

// Builds effect 1, the weapon trail, and effect 2, the gem effect. A trail_colour of 0 means that
// no colour is set, and a weapon with such an effect gets no trail.
vosk_data::EffectDatabase effects(std::uint64_t trail_colour) {
    vosk_data::EffectDatabase db;
    // File ids index this list. Entry 0 holds no file, so id 1 is the first usable one and names
    // AURA.EFT.
    db.effect_files = {std::nullopt, vfr::VfsPathBuf("3DDATA/EFFECT/AURA.EFT")};
    db.effects.resize(3);
    vosk_data::EffectData trail;
    trail.id = vosk_data::EffectId(1);
    if (trail_colour != 0) {
        trail.value_6 = trail_colour;
    }
    // The trail component holds seconds, so the tests expect 0.25 there.
    trail.duration_8 = std::chrono::milliseconds(250);
    db.effects[1] = trail;
    vosk_data::EffectData glow;
    glow.id = vosk_data::EffectId(2);
    glow.effect_file_ids.push_back(vosk_data::EffectFileId(1));
    db.effects[2] = glow;
    return db;
}

// Action k, weapon type t names motion 10 + 10k + t where the test wants one. Male files are
// "M<n>.ZMO", female "F<n>.ZMO".
std::shared_ptr<vosk_data::CharacterMotionDatabase> motions() {
    auto db = std::make_shared<vosk_data::CharacterMotionDatabase>();
    db->motion_indices_columns = 4;
    // The table is stored row by row, 18 actions by 4 weapon types. A cell left at 0 names motion
    // 0, which gets no file below, so it stands for an action without a motion.
    db->motion_indices.assign(18 * 4, 0);
    // Action and table row are the same number here, so a cell is found at action * 4 + type.
    for (std::size_t a = 0; a < 18; ++a) {
        db->character_action_rows[a] = static_cast<std::uint16_t>(a);
    }
    // Fills one cell and names its files. Action 4 with type 3 gives n = 10 + 40 + 3 = 53, stored
    // in cell 19, with files M53.ZMO and F53.ZMO.
    const auto set = [&](std::size_t action, std::size_t type, bool male, bool female) {
        const std::size_t n = 10 + 10 * action + type;
        db->motion_indices[action * 4 + type] = static_cast<std::uint16_t>(n);
        db->motion_files.resize(2);
        for (auto& column : db->motion_files) {
            // Both gender columns grow together, even if only one gets a file, so motion n exists
            // in the other as an entry without a file. Taking the maximum keeps a smaller n from
            // cutting off entries set earlier.
            column.resize(std::max(column.size(), n + 1));
        }
        if (male) {
            db->motion_files[0][n] = vosk_data::MotionFileData{vfr::VfsPathBuf("M" + std::to_string(n) + ".ZMO")};
        }
        if (female) {
            db->motion_files[1][n] = vosk_data::MotionFileData{vfr::VfsPathBuf("F" + std::to_string(n) + ".ZMO")};
        }
    };
    set(0, 2, true, true);  // both genders for weapon type 2
    set(1, 2, true, false); // males only: females take the male motion of the same weapon type
    set(2, 0, true, true);  // weapon type 0 only
    set(3, 0, true, false); // weapon type 0, males only
    set(4, 3, true, true);  // weapon type 3 only
    return db;
}

// Fixture app whose loader knows the items, effects and motions above. The loader's fields can
// still be replaced between construction and the spawn, as the test with one dummy bone does with
// the skeleton.
struct CharacterApp : ModelTestApp {
    explicit CharacterApp(std::uint64_t trail_colour = 4) {
        set_items(items());
        loader.effect_database = std::make_shared<const vosk_data::EffectDatabase>(effects(trail_colour));
        loader.character_motion_database = motions();
        // Head items name their own dummy bone; hair names bone 2.
        loader.head_male = testing::model_list("M/HEAD", 5, [](std::size_t) {
            // The first value is a bone and the second a dummy bone. Head parts therefore go to
            // joint 6 + 1 = 7, while hair goes straight to joint 2.
            return PartAttachment{std::nullopt, 1};
        });
        loader.hair_male = testing::model_list("M/HAIR", 10, [](std::size_t) {
            return PartAttachment{2, std::nullopt};
        });
    }

    // Creates the root before the loader runs, because the parts are attached beneath it. A
    // further call replaces the stored root, so parent checks then refer to the latest character.
    SpawnedCharacterModel spawn_character(const vgc::CharacterInfo& info, const vgc::Equipment& equipment) {
        model = world().spawn(engine::Transform());
        return spawn([&](ModelSpawnContext& c) { return loader.spawn_character_model(c, model, info, equipment); });
    }

    // Root entity of the last spawn. Tests compare it with the parent of unattached parts and pass
    // it on when equipment is updated.
    engine::Entity model;
};

// Wears one item in each slot that full_equipment fills and checks for each part the recorded
// index, the mesh and the parent.
TEST(CharacterModel, every_slot_spawns_its_part_on_the_joint_it_follows) {
    CharacterApp app;
    const auto spawned = app.spawn_character(character(), full_equipment());
    const auto& joints = spawned.skinned_mesh.joints;
    // 6 bones plus 8 dummy bones.
    ASSERT_EQ(joints.size(), 14u);
    EXPECT_EQ(spawned.dummy_bone_offset.index, dummy_offset);
    struct Case {
        CharacterModelPart part;
        const char* mesh;
        // Holds the model number first and the gem number second. For hair the model number is the
        // sum, 7, and not the character's own hair number.
        CharacterModelPartIndex index;
        std::optional<std::size_t> joint; // none: the model entity
    };
    const Case cases[] = {
        {CharacterModelPart::Face, "M/FACE1.ZMS", {1, 0, 0}, 4},
        {CharacterModelPart::Hair, "M/HAIR7.ZMS", {7, 0, 0}, 2},                // hair 2 + type 5; own bone
        {CharacterModelPart::Head, "M/HEAD3.ZMS", {3, 0, 0}, dummy_offset + 1}, // own dummy bone
        {CharacterModelPart::FaceItem, "FACEITEM2.ZMS", {2, 0, 0}, dummy_offset + 4},
        {CharacterModelPart::Body, "M/BODY4.ZMS", {4, 0, 0}, std::nullopt},
        {CharacterModelPart::Hands, "M/HANDS6.ZMS", {6, 0, 0}, std::nullopt},
        {CharacterModelPart::Feet, "M/FEET7.ZMS", {7, 0, 0}, std::nullopt},
        {CharacterModelPart::Back, "BACK5.ZMS", {5, 0, 0}, dummy_offset + 3},
        {CharacterModelPart::Weapon, "WEAPON8.ZMS", {8, 301, 0}, std::nullopt},
        {CharacterModelPart::SubWeapon, "SUBWPN9.ZMS", {9, 301, 0}, std::nullopt},
    };
    for (const Case& c : cases) {
        // model_parts pairs the recorded index with the spawned entities, and the mesh comes first
        // among them. The emptiness check has to stop the test, since entities[0] is read next.
        const auto& [index, entities] = spawned.model.model_parts[static_cast<std::size_t>(c.part)];
        ASSERT_FALSE(entities.empty()) << c.mesh;
        EXPECT_EQ(index, c.index) << c.mesh;
        EXPECT_TRUE(app.has_mesh(entities[0], c.mesh)) << c.mesh;
        // The condition asks whether a joint is given, not whether its number is nonzero, so a
        // case with joint 0 would still compare with a joint.
        EXPECT_EQ(app.parent_of(entities[0]), c.joint ? joints[*c.joint] : app.model) << c.mesh;
        // Parts hanging on a joint carry a SkinnedMesh just like those directly under the model.
        EXPECT_NE(app.world().get<engine::SkinnedMesh>(entities[0]), nullptr) << c.mesh;
        // Of the parts listed, the face alone has the handle with face counts per material.
        EXPECT_EQ(app.world().get<engine::Handle<ZmsMaterialNumFaces>>(entities[0]) != nullptr,
                  c.part == CharacterModelPart::Face);
    }
    EXPECT_EQ(spawned.model.gender, vgc::CharacterGender::Male);
}

TEST(CharacterModel, weapon_carries_two_trails_and_a_gem_effect) {
    CharacterApp app;
    const auto spawned = app.spawn_character(character(), full_equipment());
    const auto& weapon = spawned.model.part_entities(CharacterModelPart::Weapon);
    ASSERT_EQ(weapon.size(), 4u); // mesh, two trails (class 251), gem effect
    const auto& joints = spawned.skinned_mesh.joints;
    // Trail t sits on dummy bone t and takes its own pair of points: trail 0 spans x from 0 to 1,
    // trail 1 from 2 to 3. Swapped trails would fail on both the joint and the points.
    for (std::size_t t = 0; t < 2; ++t) {
        const auto* trail = app.world().get<TrailEffect>(weapon[1 + t]);
        ASSERT_NE(trail, nullptr);
        EXPECT_EQ(app.parent_of(weapon[1 + t]), joints[dummy_offset + t]);
        EXPECT_EQ(trail->start, engine::Vec3(2.0f * static_cast<float>(t), 0, 0));
        EXPECT_EQ(trail->end, engine::Vec3(2.0f * static_cast<float>(t) + 1.0f, 0, 0));
        EXPECT_EQ(trail->colour, engine::Vec4(1, 1, 1, 1));
        EXPECT_FLOAT_EQ(trail->duration, 0.25f);
        EXPECT_EQ(trail->distance_per_point, 0.1f);
        // A weak handle does not keep the texture loaded, so the trail relies on the loader's own
        // handle, whose id it shares.
        EXPECT_TRUE(trail->texture.is_weak());
        EXPECT_EQ(trail->texture.id(), app.loader.trail_texture.id());
    }
    EXPECT_NE(app.world().get<Effect>(weapon[3]), nullptr);
    // The gem effect is a child of the weapon mesh, which makes the translation checked next
    // relative to the weapon and lets the effect move with it.
    EXPECT_EQ(app.parent_of(weapon[3]), weapon[0]);
    EXPECT_EQ(app.world().get<engine::Transform>(weapon[3])->translation, engine::Vec3(1, 0, 0)); // point 1
    // The sub-weapon has its mesh and a gem effect but no trails, so its effect is at index 1 and
    // not 3.
    const auto& sub = spawned.model.part_entities(CharacterModelPart::SubWeapon);
    ASSERT_EQ(sub.size(), 2u);
    EXPECT_EQ(app.world().get<engine::Transform>(sub[1])->translation, engine::Vec3(0, 0, 0)); // point 0
}

// Varies the trail colour value, the gem number and the socket to see which entities the weapon
// gets and how the trail is coloured.
TEST(CharacterModel, trail_colour_and_gem_number_rules) {
    struct Case {
        std::uint64_t colour;
        std::uint16_t gem;
        bool socket;
        // One mesh, plus two for the trails, plus one for the gem effect. Colour 1 with gem 301
        // but no socket gives 1 + 2 + 0 = 3.
        std::size_t weapon_entities;
        engine::Vec4 expected;
    };
    const Case cases[] = {
        {0, 300, true, 1, {}},            // no trail, gem 300 gives no effect
        {1, 301, false, 3, {0, 1, 0, 1}}, // no socket: no gem effect
        {8, 301, true, 4, {1, 0.5f, 0, 1}},
        {12, 301, true, 4, {1, 1, 1, 1}},
    };
    for (const Case& c : cases) {
        // The colour goes into the effect database on construction, so each case needs an app of
        // its own.
        CharacterApp app(c.colour);
        vgc::Equipment equipment = full_equipment();
        equipment.equipped_items[static_cast<std::size_t>(EquipmentIndex::Weapon)] =
            vosk_testing_game::equipment_item(ItemType::Weapon, 8, c.gem, c.socket);
        const auto spawned = app.spawn_character(character(), equipment);
        const auto& weapon = spawned.model.part_entities(CharacterModelPart::Weapon);
        ASSERT_EQ(weapon.size(), c.weapon_entities) << c.colour;
        // A lone mesh has no trail to look at. In the cases with more entities the trails come
        // right after the mesh, so index 1 is a trail and not the gem effect.
        if (weapon.size() > 1) {
            EXPECT_EQ(app.world().get<TrailEffect>(weapon[1])->colour, c.expected) << c.colour;
        }
    }
}

TEST(CharacterModel, a_skeleton_with_one_dummy_bone_gets_no_trails) {
    CharacterApp app;
    // Must happen before the spawn. The two trails need dummy bones 0 and 1; with only dummy bone
    // 0 present neither is made, not even the first.
    app.loader.skeleton_male = testing::chain_skeleton(6, 1);
    const auto spawned = app.spawn_character(character(), full_equipment());
    const auto& weapon = spawned.model.part_entities(CharacterModelPart::Weapon);
    ASSERT_EQ(weapon.size(), 2u); // the mesh and the gem effect
    // Without trails the gem effect moves up from index 3 to index 1.
    EXPECT_EQ(app.world().get<TrailEffect>(weapon[1]), nullptr);
    // Parts whose default dummy bone is missing hang under the model.
    EXPECT_EQ(app.parent_of(spawned.model.part_entities(CharacterModelPart::Back)[0]), app.model);
}

// Empty body and feet slots fall back to model 1, while empty weapon and head slots spawn nothing.
// The hair keeps its own number because no head item adds to it.
TEST(CharacterModel, bare_character_has_default_armour_and_no_weapon) {
    CharacterApp app;
    const auto spawned = app.spawn_character(character(), vgc::Equipment{});
    const auto index = [&](CharacterModelPart p) { return spawned.model.model_parts[static_cast<std::size_t>(p)]; };
    EXPECT_EQ(index(CharacterModelPart::Body).first, (CharacterModelPartIndex{1, 0, 0}));
    EXPECT_EQ(index(CharacterModelPart::Feet).first, (CharacterModelPartIndex{1, 0, 0}));
    EXPECT_EQ(index(CharacterModelPart::Hair).first, (CharacterModelPartIndex{2, 0, 0}));
    EXPECT_TRUE(index(CharacterModelPart::Weapon).second.empty());
    EXPECT_TRUE(index(CharacterModelPart::Head).second.empty());
    EXPECT_EQ(index(CharacterModelPart::Weapon).first, (CharacterModelPartIndex{0, 0, 0}));
}

// Weapon 8 has motion type 2, weapon 10 type 3, and an unarmed character uses type 0. For a woman
// with weapon 8, action 0 finds F12, action 1 has only the male M22, action 2 has no type 2 motion
// and drops to F30, and action 3 ends at the male M40. Action 4 exists for type 3 alone and stays
// empty.
TEST(CharacterModel, action_motions_fall_back_by_gender_then_weapon_type) {
    struct Case {
        vgc::CharacterGender gender;
        std::size_t weapon;                  // 0: none
        std::array<const char*, 5> expected; // actions 0 to 4; "" for no motion
    };
    const auto M = vgc::CharacterGender::Male;
    const auto F = vgc::CharacterGender::Female;
    const Case cases[] = {
        {M, 8, {"M12.ZMO", "M22.ZMO", "M30.ZMO", "M40.ZMO", ""}},
        {F, 8, {"F12.ZMO", "M22.ZMO", "F30.ZMO", "M40.ZMO", ""}},
        {F, 0, {"", "", "F30.ZMO", "M40.ZMO", ""}},
        {M, 10, {"", "", "M30.ZMO", "M40.ZMO", "M53.ZMO"}},
    };
    for (const Case& c : cases) {
        CharacterApp app;
        vgc::Equipment equipment;
        if (c.weapon != 0) {
            equipment.equipped_items[static_cast<std::size_t>(EquipmentIndex::Weapon)] =
                vosk_testing_game::equipment_item(ItemType::Weapon, c.weapon);
        }
        const auto& server = *app.world().resource<engine::AssetServer>();
        // The motions are loaded directly from character info and equipment, so no model has to be
        // spawned here.
        const auto motions = app.loader.load_character_action_motions(server, character(c.gender), equipment);
        for (std::size_t a = 0; a < 5; ++a) {
            const std::string expected = c.expected[a];
            if (expected.empty()) {
                EXPECT_TRUE(motions[a].is_empty()) << c.weapon << " action " << a;
            } else {
                EXPECT_TRUE(app.is_path(motions[a], expected)) << c.weapon << " action " << a << " " << expected;
            }
        }
        // Action 17 is the last table row and its cells are all 0, so it yields no motion even
        // after the fallbacks.
        EXPECT_TRUE(motions[17].is_empty());
    }
}

// Applies four equipment changes in a row to one character. Each step builds on the state left by
// the one before, so the steps cannot be reordered.
TEST(CharacterModel, equipment_updates_rebuild_only_changed_parts) {
    CharacterApp app;
    const vgc::CharacterInfo info = character();
    vgc::Equipment equipment = full_equipment();
    auto spawned = app.spawn_character(info, equipment);
    // A reference, so the checks below see what each update writes into the model.
    CharacterModel& model = spawned.model;
    // Captures the equipment by reference: a test step edits the equipment first and then calls
    // update to apply it.
    const auto update = [&] {
        app.spawn([&](ModelSpawnContext& c) {
            app.loader.update_character_equipment(c, app.model, info, equipment, model, spawned.dummy_bone_offset,
                                                  spawned.skinned_mesh);
            // app.spawn hands back what its callback returns. An update has no result, so 0 fills
            // the place.
            return 0;
        });
    };
    // Returns a copy of the entity list. The lists saved next therefore keep the old entities
    // after an update has replaced those in the model.
    const auto entities = [&](CharacterModelPart p) { return model.part_entities(p); };
    const auto face = entities(CharacterModelPart::Face);
    const auto old_weapon = entities(CharacterModelPart::Weapon);
    const auto motions = model.action_motions;

    // Unequipping the body armour shows body model 1; nothing else changes.
    equipment.equipped_items[static_cast<std::size_t>(EquipmentIndex::Body)].reset();
    update();
    EXPECT_EQ(model.model_parts[static_cast<std::size_t>(CharacterModelPart::Body)].first,
              (CharacterModelPartIndex{1, 0, 0}));
    EXPECT_TRUE(app.has_mesh(entities(CharacterModelPart::Body)[0], "M/BODY1.ZMS"));
    // Equal entity lists show that the face was left alone, not despawned and built again with the
    // same look.
    EXPECT_EQ(entities(CharacterModelPart::Face), face);

    // A new gem rebuilds the weapon with its trails but keeps the motions.
    equipment.equipped_items[static_cast<std::size_t>(EquipmentIndex::Weapon)] =
        vosk_testing_game::equipment_item(ItemType::Weapon, 8, 302, true);
    update();
    // The old mesh, both trails and the gem effect must all be gone, or a rebuilt weapon would
    // leave stray entities behind.
    for (const engine::Entity e : old_weapon) {
        EXPECT_FALSE(app.world().contains(e));
    }
    EXPECT_EQ(entities(CharacterModelPart::Weapon).size(), 3u); // mesh and trails; gem 302 is unknown
    // The weapon number is still 8, so its motion type and with it the motions are unchanged.
    EXPECT_EQ(model.action_motions, motions);

    // Another weapon reloads the motions; removing the head item brings the hair back to 2.
    equipment.equipped_items[static_cast<std::size_t>(EquipmentIndex::Weapon)] =
        vosk_testing_game::equipment_item(ItemType::Weapon, 10);
    equipment.equipped_items[static_cast<std::size_t>(EquipmentIndex::Head)].reset();
    update();
    EXPECT_NE(model.action_motions, motions);
    // Weapon 10 has motion type 3, the one type with a motion for action 4: 10 + 40 + 3 = 53.
    EXPECT_TRUE(app.is_path(model.action_motions[4], "M53.ZMO"));
    EXPECT_EQ(model.model_parts[static_cast<std::size_t>(CharacterModelPart::Hair)].first,
              (CharacterModelPartIndex{2, 0, 0}));
    EXPECT_TRUE(entities(CharacterModelPart::Head).empty());

    // Emptying the weapon slot records (0, 0, 0) without entities.
    equipment.equipped_items[static_cast<std::size_t>(EquipmentIndex::Weapon)].reset();
    update();
    EXPECT_TRUE(entities(CharacterModelPart::Weapon).empty());
    EXPECT_EQ(model.model_parts[static_cast<std::size_t>(CharacterModelPart::Weapon)].first,
              (CharacterModelPartIndex{0, 0, 0}));
}

} // namespace
} // namespace vosk_client
