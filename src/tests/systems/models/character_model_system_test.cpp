// Character models in the world: built on spawn, parts swapped on an equipment change, rebuilt on
// a gender change, left out while a personal store shows; eye blinks; the character collider.

#include <gtest/gtest.h>

#include "src/components/character_model.hpp"
#include "src/components/client_entity.hpp"
#include "src/components/model_support.hpp"
#include "src/components/personal_store.hpp"
#include "src/render/object_material.hpp"
#include "src/tests/systems/models/model_systems_fixture.hpp"
#include "testing/game/model_equipment_slots.hpp"

namespace vosk_client {
namespace {

namespace vgc = vosk_game_common;
using testing::all_gone;
using vosk_data::EquipmentIndex;
using vosk_data::ItemType;

// Fills each slot listed in `model_equipment_slots` with item number 3. A test that wants a
// visible change can then pick another number for one slot, as the equipment test does with weapon
// 4.
vgc::Equipment dressed() {
    vgc::Equipment e;
    for (const auto& [slot, type] : vosk_testing_game::model_equipment_slots) {
        e.equipped_items[static_cast<std::size_t>(slot)] = vosk_testing_game::equipment_item(type, 3);
    }
    return e;
}

// Face and hair are fixed, so two results differ in gender alone and a rebuild after swapping them
// can be put down to the gender.
vgc::CharacterInfo info(vgc::CharacterGender gender = vgc::CharacterGender::Male) {
    vgc::CharacterInfo out;
    out.gender = gender;
    out.face = 1;
    out.hair = 2;
    return out;
}

// The builder is handed over in the constructor, so it is in place before a test can run its first
// frame. The helpers below read components that the model systems add, which is why they need a
// frame after the spawn.
struct CharacterApp : testing::ModelSystemsApp {
    CharacterApp() { start(); }

    // Spawns only the inputs of a model. The parts, the skin and the blink timer are missing until
    // the next `frame()`, so `model()` and `joints()` must not be called before it.
    engine::Entity spawn_character(vgc::CharacterGender gender = vgc::CharacterGender::Male) {
        return world().spawn(info(gender), dressed(), engine::Transform(), engine::GlobalTransform());
    }
    // Dereferences without a check, so the character must have a model. The reference shows the
    // component as it is now; a test that compares across a frame copies it first.
    const CharacterModel& model(engine::Entity e) { return *world().get<CharacterModel>(e); }
    // Flattens the per-part entity lists into one list of its own, which stays usable for
    // `all_gone` after the model has been replaced or removed.
    std::vector<engine::Entity> all_parts(engine::Entity e) {
        std::vector<engine::Entity> out;
        for (const auto& [index, entities] : model(e).model_parts) {
            out.insert(out.end(), entities.begin(), entities.end());
        }
        return out;
    }
    // Returned by value, so the old joint list can still be checked once the skeleton is gone.
    std::vector<engine::Entity> joints(engine::Entity e) { return world().get<engine::SkinnedMesh>(e)->joints; }
    // A character built in one frame, whose face mesh has the triangle counts given; its face part.
    engine::Entity face_with_counts(engine::Entity c, ZmsMaterialNumFaces counts) {
        // The face part exists only after the model is built, so the frame has to come before the
        // lookup.
        frame();
        const engine::Entity face = model(c).part_entities(CharacterModelPart::Face).at(0);
        // Puts the counts on the face entity directly, so the blink tests don't depend on a mesh
        // file being loaded.
        world().insert(face, world().resource_mut<engine::Assets<ZmsMaterialNumFaces>>()->add(std::move(counts)));
        return face;
    }
    // Boxes on the body, hands and feet, whose union is (-0.3, 0, -0.3) to (0.6, 1.8, 0.3).
    void give_body_boxes(engine::Entity e) {
        // Each part sets some side of the union: the body gives the left side (-0.3) and the top
        // (1.0 + 0.8 = 1.8), the hands the right side (0.5 + 0.1 = 0.6), the feet the bottom (0)
        // and the depth (±0.3). Leaving one out would change the collider's size.
        give_boxes(model(e).part_entities(CharacterModelPart::Body), {0.0f, 1.0f, 0.0f}, {0.3f, 0.8f, 0.2f});
        give_boxes(model(e).part_entities(CharacterModelPart::Hands), {0.5f, 1.0f, 0.0f}, {0.1f, 0.1f, 0.1f});
        give_boxes(model(e).part_entities(CharacterModelPart::Feet), {0.0f, 0.1f, 0.0f}, {0.2f, 0.1f, 0.3f});
    }
};

TEST(CharacterModelSystem, a_spawned_character_gets_its_model_skin_and_blink_timer) {
    CharacterApp app;
    const engine::Entity c = app.spawn_character();
    app.frame();
    ASSERT_NE(app.world().get<CharacterModel>(c), nullptr);
    EXPECT_EQ(app.joints(c).size(), 14u) << "6 bones and 8 dummy bones";
    // The dummy bones follow the 6 real bones in the joint list, so the first one has index 6.
    EXPECT_EQ(app.world().get<DummyBoneOffset>(c)->index, 6u);
    EXPECT_NE(app.world().get<CharacterBlinkTimer>(c), nullptr);
    for (const CharacterModelPart part : {CharacterModelPart::Body, CharacterModelPart::Weapon}) {
        const auto& parts = app.model(c).part_entities(part);
        ASSERT_EQ(parts.size(), 1u);
        EXPECT_TRUE(app.world().contains(parts[0]));
    }
    // A quiet frame builds nothing more.
    const std::size_t entities = app.world().entity_count();
    // The entity count would rise if the systems built the model again without a change to its
    // inputs.
    app.frame();
    EXPECT_EQ(app.world().entity_count(), entities);
}

TEST(CharacterModelSystem, an_equipment_change_swaps_exactly_the_changed_parts_and_drops_the_collider) {
    CharacterApp app;
    const engine::Entity c = app.spawn_character();
    app.frame();
    app.give_body_boxes(c);
    // The collider is made in a frame after the boxes are there, so this second frame is needed to
    // have one to drop.
    app.frame();
    const auto old_collider = app.collider_of(c);
    ASSERT_TRUE(old_collider);
    // A copy, because the component is updated by the swap and the old part lists are needed
    // afterwards.
    const CharacterModel before = app.model(c);
    const auto joints = app.joints(c);
    const std::size_t entities = app.world().entity_count();

    // Item 3 becomes item 4 in the weapon slot alone. Writing through `get_mut` is what marks the
    // equipment as changed for the systems.
    app.world().get_mut<vgc::Equipment>(c)->equipped_items[static_cast<std::size_t>(EquipmentIndex::Weapon)] =
        vosk_testing_game::equipment_item(ItemType::Weapon, 4);
    app.frame();
    const CharacterModel& after = app.model(c);
    // The part's enum value is its index in `model_parts`; `first` identifies the model shown and
    // `second` holds its entities. Unchanged parts must keep the same entities, not equal new
    // ones.
    for (std::size_t p = 0; p < character_model_part_count; ++p) {
        const auto& old_parts = before.model_parts[p].second;
        if (p == static_cast<std::size_t>(CharacterModelPart::Weapon)) {
            EXPECT_TRUE(all_gone(app.world(), old_parts));
            ASSERT_EQ(after.model_parts[p].second.size(), 1u);
            EXPECT_NE(after.model_parts[p].second, old_parts);
            EXPECT_EQ(after.model_parts[p].first.id, 4u);
        } else {
            EXPECT_EQ(after.model_parts[p].second, old_parts) << "part " << p;
        }
    }
    EXPECT_EQ(app.joints(c), joints) << "the skeleton stays";
    EXPECT_FALSE(app.world().contains(*old_collider));
    EXPECT_EQ(app.world().get<ModelHeight>(c), nullptr);
    EXPECT_EQ(app.world().entity_count(), entities - 1) << "one weapon for another, the collider gone";
    // No boxes are given again: body, hands and feet kept theirs, and the new weapon, which has
    // none, doesn't hold the collider up.
    app.frame();
    EXPECT_TRUE(app.collider_of(c)) << "the unchanged body is measured again";
}

TEST(CharacterModelSystem, a_gender_change_replaces_every_part_and_joint) {
    CharacterApp app;
    const engine::Entity c = app.spawn_character();
    app.frame();
    // The old parts and joints are noted before the change, since the model and skin list only the
    // new ones afterwards.
    const auto parts = app.all_parts(c);
    const auto joints = app.joints(c);
    const std::size_t entities = app.world().entity_count();
    app.world().get_mut<vgc::CharacterInfo>(c)->gender = vgc::CharacterGender::Female;
    app.frame();
    EXPECT_TRUE(all_gone(app.world(), parts));
    EXPECT_TRUE(all_gone(app.world(), joints));
    EXPECT_EQ(app.model(c).gender, vgc::CharacterGender::Female);
    EXPECT_EQ(app.joints(c).size(), joints.size());
    EXPECT_EQ(app.world().entity_count(), entities) << "replaced, not added beside the old one";
    // The path shows both inputs at work: the female model list and body item 3 from `dressed()`.
    EXPECT_TRUE(app.has_mesh(app.model(c).part_entities(CharacterModelPart::Body)[0], "F/BODY3.ZMS"));
}

TEST(CharacterModelSystem, a_personal_store_keeps_a_new_model_from_being_built) {
    // Spawned with its store open: no model; once the store closes, the character gets one.
    {
        CharacterApp app;
        const engine::Entity c = app.world().spawn(info(), dressed(), PersonalStore{"shop", 1}, engine::Transform(),
                                                   engine::GlobalTransform());
        app.frame();
        EXPECT_EQ(app.world().get<CharacterModel>(c), nullptr);
        EXPECT_EQ(app.world().get<CharacterBlinkTimer>(c), nullptr);
        EXPECT_EQ(app.world().get<engine::SkinnedMesh>(c), nullptr);
        const auto* stall = app.world().get<PersonalStoreModel>(c);
        ASSERT_NE(stall, nullptr);
        // The entity is copied out because the `stall` pointer must not be used once the component
        // is removed.
        const engine::Entity stall_root = stall->model;
        app.world().remove<PersonalStore>(c);
        // Two frames leave room for the stall to go and the character to be built in different
        // frames.
        app.frame();
        app.frame();
        EXPECT_FALSE(app.world().contains(stall_root));
        EXPECT_EQ(app.world().get<PersonalStoreModel>(c), nullptr);
        EXPECT_NE(app.world().get<CharacterModel>(c), nullptr);
    }
    // A gender change while the store is open takes the old model away and builds none.
    {
        CharacterApp app;
        const engine::Entity c = app.spawn_character();
        app.frame();
        const auto parts = app.all_parts(c);
        const auto joints = app.joints(c);
        // The store opens and the gender changes before the same frame, so the systems see both at
        // once: the old model is outdated and a new one isn't allowed.
        app.world().insert(c, PersonalStore{"shop", 1});
        app.world().get_mut<vgc::CharacterInfo>(c)->gender = vgc::CharacterGender::Female;
        app.frame();
        EXPECT_TRUE(all_gone(app.world(), parts));
        EXPECT_TRUE(all_gone(app.world(), joints));
        EXPECT_EQ(app.world().get<CharacterModel>(c), nullptr);
        EXPECT_EQ(app.world().get<CharacterBlinkTimer>(c), nullptr);
        EXPECT_EQ(app.world().get<engine::SkinnedMesh>(c), nullptr);
        EXPECT_EQ(app.world().get<DummyBoneOffset>(c), nullptr);
    }
}

TEST(CharacterModelBlink, dead_eyes_stay_shut_and_open_at_once_on_revival) {
    CharacterApp app;
    const engine::Entity c = app.spawn_character();
    const engine::Entity face = app.face_with_counts(c, ZmsMaterialNumFaces{{10, 4}});
    // Looks the component up on each call, since the test removes it and the system puts it back.
    const auto clip = [&] { return app.world().get<ObjectMaterialClipFace>(face); };

    // Shut for 0.05 s, then open for 2.5 s.
    CharacterBlinkTimer timer;
    timer.timer = 0.0f;
    timer.is_open = false;
    timer.closed_duration = 0.05f;
    timer.open_duration = 2.5f;
    // Replaces the timer made at spawn with known durations. The 0.06 s frame then passes the 0.05
    // s of shut eyes, so they open.
    app.world().insert(c, timer);
    app.frame(0.06);
    ASSERT_NE(clip(), nullptr);
    EXPECT_EQ(clip()->kind, ObjectMaterialClipFace::Kind::First);
    EXPECT_EQ(clip()->count, 4u);

    app.world().insert(c, Dead{});
    for (int f = 0; f < 5; ++f) {
        // Taking the clip away before each frame proves that it is applied anew and not just left
        // over. The five seconds also exceed the 2.5 s open time, so a timer still running would
        // have opened or shut the eyes.
        app.world().remove<ObjectMaterialClipFace>(face);
        app.frame(1.0);
        ASSERT_NE(clip(), nullptr) << "applied every frame while dead";
        EXPECT_EQ(clip()->kind, ObjectMaterialClipFace::Kind::Last) << f;
    }
    app.world().remove<Dead>(c);
    // No time passes in this frame, so the eyes can open only because of the revival and not
    // because a blink ran out.
    app.frame(0.0);
    EXPECT_EQ(clip()->kind, ObjectMaterialClipFace::Kind::First);
    EXPECT_TRUE(app.world().get<CharacterBlinkTimer>(c)->is_open);
}

// A frame of minutes (a debugger stop, a dragged window) is one long span of open eyes, not a
// backlog of blinks that flutters the eyes shut and open on every following frame.
TEST(CharacterModelBlink, a_long_frame_does_not_leave_a_backlog_of_blinks) {
    CharacterApp app;
    const engine::Entity c = app.spawn_character();
    (void)app.face_with_counts(c, ZmsMaterialNumFaces{{10, 4}});
    for (const double pause : {60.0, 3600.0}) {
        app.frame(pause);
        int flips = 0;
        // Read after the long frame, so a flip within the pause itself isn't counted.
        bool open = app.world().get<CharacterBlinkTimer>(c)->is_open;
        for (int f = 0; f < 60; ++f) { // one second at 60 frames per second
            app.frame(1.0 / 60.0);
            const bool now_open = app.world().get<CharacterBlinkTimer>(c)->is_open;
            flips += now_open != open ? 1 : 0;
            open = now_open;
        }
        // Eyes stay open at least 0.1 s and shut at most 0.11 s: a second holds a few flips.
        EXPECT_LE(flips, 8) << pause;
        // A stored backlog would also show as a large timer value, even if few flips were seen.
        EXPECT_LT(app.world().get<CharacterBlinkTimer>(c)->timer, 3.0f) << pause;
    }
}

TEST(CharacterModelBlink, a_face_mesh_without_triangle_counts_is_left_alone) {
    CharacterApp app;
    const engine::Entity c = app.spawn_character();
    const engine::Entity face = app.face_with_counts(c, ZmsMaterialNumFaces{});
    // Ten seconds pass in all, and the timer must not put a clip on a face that has no counts to
    // clip by.
    for (int f = 0; f < 20; ++f) {
        app.frame(0.5);
    }
    EXPECT_EQ(app.world().get<ObjectMaterialClipFace>(face), nullptr);
}

TEST(CharacterModelCollider, a_box_around_body_hands_and_feet_once_all_have_bounds) {
    for (const bool local_player : {false, true}) {
        CharacterApp app;
        const engine::Entity c = app.spawn_character();
        if (local_player) {
            // The marker is added before the collider is made, because it decides the collider's
            // membership group.
            app.world().insert(c, PlayerCharacter{});
        }
        app.frame();
        // Hands and feet not loaded yet: no collider.
        app.give_boxes(app.model(c).part_entities(CharacterModelPart::Body), {0, 1, 0}, {0.3f, 0.8f, 0.2f});
        app.frame();
        EXPECT_FALSE(app.collider_of(c));
        app.give_body_boxes(c);
        app.frame();
        const auto collider = app.collider_of(c);
        ASSERT_TRUE(collider);
        const auto half = app.half_extents(*collider);
        // Half of the union's size: (0.6 + 0.3) / 2 = 0.45, 1.8 / 2 = 0.9 and (0.3 + 0.3) / 2 =
        // 0.3.
        EXPECT_NEAR(half.x, 0.45f, 1e-5f);
        EXPECT_NEAR(half.y, 0.9f, 1e-5f);
        EXPECT_NEAR(half.z, 0.3f, 1e-5f);
        // The full height of the box, 1.8, plus a fixed margin of 0.65.
        EXPECT_NEAR(app.world().get<ModelHeight>(c)->height, 1.8f + 0.65f, 1e-5f);
        const engine::CollisionGroups groups = *app.world().get<engine::CollisionGroups>(*collider);
        EXPECT_EQ(groups.memberships, local_player ? 0x200u : 0x400u);
        EXPECT_EQ(groups.filter, 0x50020u);
        EXPECT_EQ(app.world().get<ColliderParent>(*collider)->entity, c);
        EXPECT_EQ(app.parent_of(*collider), app.joints(c).front()) << "hung on the root bone";
        // The root bone rests 10 cm up: the box centre (0.15, 0.9, 0) sits 0.8 m above it.
        const auto* t = app.world().get<engine::Transform>(*collider);
        EXPECT_NEAR(t->translation.x, 0.15f, 1e-4f);
        EXPECT_NEAR(t->translation.y, 0.8f, 1e-4f);
        EXPECT_NEAR(t->translation.z, 0.0f, 1e-4f);
    }
}

TEST(CharacterModelCollider, none_without_body_hands_or_feet_meshes) {
    CharacterApp app;
    const engine::Entity c = app.spawn_character();
    app.frame();
    for (const CharacterModelPart part :
         {CharacterModelPart::Body, CharacterModelPart::Hands, CharacterModelPart::Feet}) {
        for (const engine::Entity e : app.model(c).part_entities(part)) {
            // The part entities stay and lose just their mesh, so the collider system finds the
            // parts but nothing in them to measure.
            app.world().remove<engine::Handle<engine::Mesh>>(e);
        }
    }
    // The weapon does have bounds, which must not stand in for the missing body, hands and feet.
    app.give_boxes(app.model(c).part_entities(CharacterModelPart::Weapon), {0, 1, 0}, {1, 1, 1});
    app.frame();
    app.frame();
    // Checks the component itself, since `collider_of` would also come back empty for a link to a
    // dead entity.
    EXPECT_EQ(app.world().get<ColliderEntity>(c), nullptr);
    EXPECT_EQ(app.world().get<ModelHeight>(c), nullptr);
}

} // namespace
} // namespace vosk_client
