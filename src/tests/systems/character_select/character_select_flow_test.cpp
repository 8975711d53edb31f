// The character-select screen's systems frame by frame, with the world server's end of the
// connection held by the test: entering and leaving the screen, the slot models, the requests to
// the world server, its answers, picking with the mouse and the move into the game.

#include <gtest/gtest.h>

#include <numbers>

#include "engine/app/time.hpp"
#include "engine/input/mouse.hpp"
#include "engine/physics/physics_context.hpp"
#include "engine/render/components.hpp"
#include "engine/transform/visibility.hpp"
#include "src/animation/animation_state.hpp"
#include "src/components/character_model.hpp"
#include "src/components/character_select_character.hpp"
#include "src/components/collider.hpp"
#include "src/components/free_camera.hpp"
#include "src/events/game_connection_event.hpp"
#include "src/resources/auto_login.hpp"
#include "src/resources/character_list.hpp"
#include "src/resources/character_select_state.hpp"
#include "src/resources/game_data.hpp"
#include "src/resources/name_tag_cache.hpp"
#include "src/startup/game_data_loader.hpp"
#include "src/systems/character_select/character_select_plugin.hpp"
#include "src/systems/character_select/character_select_system.hpp"
#include "src/tests/systems/login/login_test_world.hpp"

namespace vosk_client {
namespace {

namespace cm = vosk_game_common::client_message;
using Step = CharacterSelectState::Step;
using test::ServerEnd;
using vosk_game_common::CharacterListItem;
using vosk_game_common::ClientMessage;

using test::flow_account;

// Every character gets both a weapon and boots, so a test can tell a slot that drops just the
// weapon from one that drops all equipment.
CharacterListItem character(std::string name, bool deleting = false) {
    CharacterListItem item;
    item.info.name = std::move(name);
    item.level.level = 12;
    // Having a delete time at all is what marks a character as waiting for deletion; its value
    // does not matter to the tests that use this flag.
    if (deleting) {
        item.delete_time = vosk_game_common::CharacterDeleteTime{};
    }
    vosk_game_common::EquipmentItem weapon;
    weapon.item.item_type = vosk_data::ItemType::Weapon;
    weapon.item.item_number = 3;
    item.equipment.equipped_items[static_cast<std::size_t>(vosk_data::EquipmentIndex::Weapon)] = weapon;
    vosk_game_common::EquipmentItem boots;
    boots.item.item_type = vosk_data::ItemType::Feet;
    boots.item.item_number = 2;
    item.equipment.equipped_items[static_cast<std::size_t>(vosk_data::EquipmentIndex::Feet)] = boots;
    return item;
}

// The login screen's world with the character-select screen's systems, a camera, a window under
// which the cursor stands, and the world connection's far end; `enter` moves onto the screen.
struct SelectWorld {
    SelectWorld() {
        GameData data;
        data.character_slot_transforms = character_slot_transforms();
        w.app.insert_resource(std::move(data));
        w.app.init_resource<engine::MouseButtonState>();
        w.app.insert_resource(engine::PhysicsContext{});
        w.app.insert_resource(NameTagCache{});
        w.app.add_event<GameConnectionEvent>();
        w.app.add_plugin(CharacterSelectPlugin{});
        engine::Window primary;
        primary.physical_cursor_position = engine::Vec2(640.0f, 360.0f);
        // The cursor starts hidden and locked, and the camera below starts with a FreeCamera, so
        // the entry test can see that the screen itself undoes them.
        primary.cursor.visible = false;
        primary.cursor.grab_mode = engine::CursorGrabMode::Locked;
        window = w.world().spawn(std::move(primary), engine::PrimaryWindow{});
        // 10 m up, looking straight down through the window's centre, where the cursor is.
        engine::Transform eye = engine::Transform::from_xyz(0, 10, 0);
        // A quarter turn of -90 degrees about X takes the direction (0, 0, -1) to (0, -1, 0). A
        // ray through the window's centre then runs down the Y axis, where the picking tests put
        // their boxes.
        eye.rotation = glm::angleAxis(-std::numbers::pi_v<float> / 2.0f, engine::Vec3(1, 0, 0));
        camera =
            w.world().spawn(engine::GlobalTransform(eye), engine::Projection{}, engine::Camera3DTag{}, FreeCamera{});
        w.frame();
    }

    // Onto the screen with the world connection; the entry camera motion is let finish at once.
    void enter() {
        w.world().insert_resource(Account{flow_account});
        // The connection has to be in place before the state changes, because the screen goes back
        // to the login screen when it finds none.
        server = test::connect<WorldConnection>(w.app);
        w.world().resource_mut<engine::Pending<AppState>>()->set(AppState::GameCharacterSelect);
        w.frame();
        // With the motion gone, the next frame finds nothing to wait for and leaves
        // CharacterSelectStart, so tests begin with a row that accepts selections.
        w.world().remove<CameraAnimation>(camera);
        w.frame();
    }
    void list(std::vector<CharacterListItem> characters) {
        w.world().insert_resource(CharacterList{std::move(characters)});
    }
    void frame() { w.frame(); }
    void send(CharacterSelectEvent event) {
        // This only queues the event. Several sent before one frame are handled in that frame, in
        // the order they were sent.
        w.world().resource_mut<engine::Events<CharacterSelectEvent>>()->send(std::move(event));
    }
    void answer(WorldConnectionEvent event) {
        w.world().resource_mut<engine::Events<WorldConnectionEvent>>()->send(std::move(event));
    }
    // The reference is good only while the screen is up, since leaving removes the resource. Tests
    // that leave ask has() instead.
    CharacterSelectState& state() { return *w.world().resource_mut<CharacterSelectState>(); }
    const CharacterSelectModelList& models() { return *w.world().resource<CharacterSelectModelList>(); }
    // Looks the entity up anew on each call, because emptying a slot replaces its entity and an id
    // kept from earlier would go stale.
    engine::Entity slot(std::size_t i) { return models().models[i].entity; }
    // Reading takes the messages out: a second call returns just what was sent since the first.
    // Tests use this to throw away the requests made on entry before they check their own.
    std::vector<ClientMessage> sent() { return server.sent(); }
    const CharacterList& characters() { return *w.world().resource<CharacterList>(); }

    test::LoginWorld w;
    ServerEnd server;
    engine::Entity window;
    engine::Entity camera;
};

TEST(CharacterSelectFlow, entering_sets_up_the_row_asks_for_the_list_and_loads_the_title_zone) {
    // Goes through the steps of enter() by hand, because enter() removes the camera motion and the
    // state while it still runs is part of what is checked here.
    SelectWorld s;
    s.w.world().insert_resource(Account{flow_account});
    s.server = test::connect<WorldConnection>(s.w.app);
    // Drops the zone loads recorded so far, so the count of one below belongs to the entry alone.
    s.w.seen<LoadZoneEvent>().clear();
    s.w.world().resource_mut<engine::Pending<AppState>>()->set(AppState::GameCharacterSelect);
    s.frame();

    const engine::Window& window = *s.w.world().get<engine::Window>(s.window);
    EXPECT_TRUE(window.cursor.visible);
    EXPECT_EQ(window.cursor.grab_mode, engine::CursorGrabMode::None);
    EXPECT_EQ(s.w.world().get<FreeCamera>(s.camera), nullptr);
    ASSERT_NE(s.w.world().get<CameraAnimation>(s.camera), nullptr) << "the entry camera motion";
    EXPECT_EQ(s.state(), CharacterSelectState::at(Step::CharacterSelectStart)) << "waits for the camera";
    const auto slots = character_slot_transforms();
    // Stops the test on a different size, since the loop indexes the model list by the number of
    // slot transforms.
    ASSERT_EQ(s.models().models.size(), slots.size());
    for (std::size_t i = 0; i < slots.size(); ++i) {
        const engine::Entity e = s.slot(i);
        ASSERT_NE(s.w.world().get<CharacterSelectCharacter>(e), nullptr);
        EXPECT_EQ(s.w.world().get<CharacterSelectCharacter>(e)->index, i);
        EXPECT_EQ(s.w.world().get<engine::Transform>(e)->translation, slots[i].translation);
        EXPECT_EQ(s.models().models[i].name, std::nullopt);
    }
    EXPECT_EQ(s.sent(), std::vector<ClientMessage>{{cm::GetCharacterList{}}});
    ASSERT_EQ(s.w.seen<LoadZoneEvent>().size(), 1u);
    EXPECT_EQ(s.w.seen<LoadZoneEvent>()[0].id, vosk_data::ZoneId(4));
    EXPECT_TRUE(s.w.seen<LoadZoneEvent>()[0].despawn_other_zones);

    // The motion's end opens the row with nothing selected.
    s.w.world().get_mut<CameraAnimation>(s.camera)->state.completed = true;
    // The motion is marked as completed instead of being played out, so the result does not depend
    // on its length.
    s.frame();
    EXPECT_EQ(s.state(), CharacterSelectState::selecting());
}

TEST(CharacterSelectFlow, without_the_world_connection_the_screen_returns_to_the_login_screen) {
    SelectWorld s;
    // The connection went in the frame that brought the screen up: nothing is sent and the login
    // screen comes back.
    s.w.world().resource_mut<engine::Pending<AppState>>()->set(AppState::GameCharacterSelect);
    s.frame();
    // The first frame brings the screen up and finds no connection; the second carries out the
    // change back to the login screen.
    s.frame();
    EXPECT_EQ(s.w.state(), AppState::GameLogin);
    EXPECT_FALSE(s.w.has<CharacterSelectState>());

    SelectWorld lost;
    lost.enter();
    // The same rule holds when the connection goes while the screen is already running.
    lost.w.world().remove_resource<WorldConnection>();
    lost.frame();
    lost.frame();
    EXPECT_EQ(lost.w.state(), AppState::GameLogin);
}

TEST(CharacterSelectFlow, leaving_despawns_the_row_and_drops_the_screen_s_resources) {
    SelectWorld s;
    s.enter();
    s.list({character("Hero")});
    s.frame();
    // The entity ids are copied out first, because the model list that holds them is removed along
    // with the screen.
    std::vector<engine::Entity> slots;
    for (const auto& model : s.models().models) {
        slots.push_back(model.entity);
    }
    s.send({CharacterSelectEvent::Exit{}});
    s.frame();
    s.frame();
    EXPECT_EQ(s.w.state(), AppState::GameLogin);
    for (const engine::Entity e : slots) {
        EXPECT_FALSE(s.w.world().contains(e));
    }
    EXPECT_FALSE(s.w.has<CharacterList>());
    EXPECT_FALSE(s.w.has<CharacterSelectState>());
    EXPECT_FALSE(s.w.has<CharacterSelectModelList>());
    // The cache itself stays and is only flagged to be cleared, so the resource must still be
    // there after the screen has gone.
    EXPECT_TRUE(s.w.world().resource<NameTagCache>()->clear_all);
}

TEST(CharacterSelectFlow, listed_characters_stand_unarmed_on_their_slots_and_vanished_ones_leave) {
    SelectWorld s;
    s.enter();
    s.list({character("Hero"), character("Sidekick")});
    s.frame();
    s.frame();
    for (std::size_t i = 0; i < 2; ++i) {
        // The info and equipment sit on the slot entity itself, so finding them there shows that
        // the listed character took that slot. List position decides the slot: Hero is 0 and
        // Sidekick is 1.
        const auto* info = s.w.world().get<vosk_game_common::CharacterInfo>(s.slot(i));
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->name, i == 0 ? "Hero" : "Sidekick");
        const auto* equipment = s.w.world().get<vosk_game_common::Equipment>(s.slot(i));
        ASSERT_NE(equipment, nullptr);
        const auto& items = equipment->equipped_items;
        EXPECT_FALSE(items[static_cast<std::size_t>(vosk_data::EquipmentIndex::Weapon)]) << "no weapon in hand";
        EXPECT_TRUE(items[static_cast<std::size_t>(vosk_data::EquipmentIndex::Feet)]) << "the rest is worn";
    }
    EXPECT_EQ(s.w.world().get<vosk_game_common::CharacterInfo>(s.slot(2)), nullptr);

    // The second character was deleted: its slot is emptied at its place.
    const engine::Entity second = s.slot(1);
    s.list({character("Hero")});
    s.frame();
    s.frame();
    // The slot is not stripped but replaced: the old entity is gone, and a new one with the same
    // index and place stands there without a character. Anything still attached to the old entity
    // therefore cannot carry over to the next character.
    EXPECT_FALSE(s.w.world().contains(second));
    EXPECT_EQ(s.models().models[1].name, std::nullopt);
    EXPECT_EQ(s.w.world().get<vosk_game_common::CharacterInfo>(s.slot(1)), nullptr);
    EXPECT_EQ(s.w.world().get<CharacterSelectCharacter>(s.slot(1))->index, 1u);
    EXPECT_EQ(s.w.world().get<engine::Transform>(s.slot(1))->translation, character_slot_transforms()[1].translation);

    // More characters than slots: the surplus has no place, and nothing breaks.
    std::vector<CharacterListItem> many;
    // Seven characters meet five slots, so C0 to C4 get a place and C5 and C6 do not. The list is
    // longer than the model array, and a loop over it must stop at the slots.
    for (int i = 0; i < 7; ++i) {
        many.push_back(character(fmt::format("C{}", i)));
    }
    s.list(many);
    s.frame();
    EXPECT_EQ(s.models().models.size(), 5u);
    EXPECT_EQ(s.models().models[4].name, "C4");
}

TEST(CharacterSelectFlow, each_character_plays_the_motion_of_its_standing) {
    SelectWorld s;
    s.enter();
    s.list({character("Hero"), character("Doomed", true), character("Idle")});
    s.frame();
    // The models as the model systems would build them.
    auto& assets = *s.w.world().resource_mut<engine::AssetServer>();
    CharacterModel model;
    // Every action gets a motion from a path of its own, so comparing handles tells exactly which
    // action is playing.
    for (std::size_t a = 0; a < model.action_motions.size(); ++a) {
        model.action_motions[a] = assets.load<ZmoAsset>(fmt::format("MOTION_{}.ZMO", a));
    }
    for (std::size_t i = 0; i < 3; ++i) {
        // These components are put on by hand, as this world does not build real models. The slot
        // entities were already filled by the frame above, so the model lands on entities that
        // hold a character.
        s.w.world().insert(s.slot(i), model, engine::SkinnedMesh{});
    }
    // A slot without an animation gives an empty handle, so it shows up as a failed comparison and
    // not as a null access.
    const auto playing = [&](std::size_t i) {
        const auto* animation = s.w.world().get<SkeletalAnimation>(s.slot(i));
        return animation != nullptr ? animation->state.motion : MotionHandle{};
    };
    // The selected character's motion comes from the model list and is shared by the slots, unlike
    // the others, which come from each character's own model.
    const MotionHandle select = s.models().select_motion;
    struct Case {
        std::optional<std::size_t> selected;
        std::array<MotionHandle, 3> motions;
    };
    // Motion 0 is the ordinary stand and motion 5 belongs to a character waiting for deletion. The
    // rows run one after another in the same world, so going from the second to the third also
    // checks that slot 0 drops the select motion once it is no longer selected.
    const Case cases[] = {
        {std::nullopt, {model.action_motions[0], model.action_motions[5], model.action_motions[0]}},
        {0, {select, model.action_motions[5], model.action_motions[0]}},
        // One waiting for deletion keeps its motion even when selected.
        {1, {model.action_motions[0], model.action_motions[5], model.action_motions[0]}},
    };
    for (const Case& c : cases) {
        s.state() = CharacterSelectState::selecting(c.selected);
        s.frame();
        for (std::size_t i = 0; i < 3; ++i) {
            // The 99 appears just in the failure text and stands for no selection.
            EXPECT_EQ(playing(i), c.motions[i]) << "slot " << i << " with " << c.selected.value_or(99) << " selected";
        }
    }
    // A motion already playing is not restarted.
    s.w.world().get_mut<SkeletalAnimation>(s.slot(2))->state.current_loop_count = 3;
    // The loop count set above is a marker. If this frame started the same motion again, the fresh
    // state would not keep the 3.
    s.frame();
    EXPECT_EQ(s.w.world().get<SkeletalAnimation>(s.slot(2))->state.current_loop_count, 3u);
}

TEST(CharacterSelectFlow, play_and_delete_go_to_the_world_server_only_for_a_fitting_selection) {
    SelectWorld s;
    s.enter();
    s.list({character("Hero"), character("Doomed", true)});
    s.frame();
    (void)s.sent();

    // Nothing selected, an index past the list, a character waiting for deletion: no play.
    s.send({CharacterSelectEvent::PlaySelected{}});
    s.send({CharacterSelectEvent::SelectCharacter{5}});
    s.send({CharacterSelectEvent::PlaySelected{}});
    s.send({CharacterSelectEvent::SelectCharacter{1}});
    s.send({CharacterSelectEvent::PlaySelected{}});
    // One frame handles all five requests in order. The first play finds no selection, index 5
    // lies past the list of two and is dropped, so the second play finds none either, and the
    // third meets Doomed, who is waiting for deletion. Selecting Doomed is allowed, which is why
    // the state ends at 1.
    s.frame();
    EXPECT_TRUE(s.sent().empty());
    EXPECT_EQ(s.state(), CharacterSelectState::selecting(1));

    // Deleting asks to delete, or to undelete one already waiting.
    s.send({CharacterSelectEvent::DeleteSelected{}});
    s.send({CharacterSelectEvent::SelectCharacter{0}});
    s.send({CharacterSelectEvent::DeleteSelected{}});
    s.frame();
    // The last field tells the two requests apart: true asks for deletion, false takes it back.
    // Doomed is already waiting and gets false, Hero gets true. The selection moved between the
    // two requests, so each one used the selection in force when it was handled.
    EXPECT_EQ(s.sent(), (std::vector<ClientMessage>{{cm::DeleteCharacter{1, "Doomed", false}},
                                                    {cm::DeleteCharacter{0, "Hero", true}}}));
    EXPECT_EQ(s.state(), CharacterSelectState::selecting(0)) << "the answer comes as an event";

    // Handling this request moves the step on at once, so the selection sent right after it in the
    // same frame already finds the row closed.
    s.send({CharacterSelectEvent::PlaySelected{}});
    s.send({CharacterSelectEvent::SelectCharacter{1}}); // no longer selecting: ignored
    s.frame();
    EXPECT_EQ(s.sent(), (std::vector<ClientMessage>{{cm::SelectCharacter{0, "Hero"}}}));
    EXPECT_EQ(s.state(), CharacterSelectState::at(Step::ConnectingGameServer));
}

TEST(CharacterSelectFlow, the_world_server_s_answers_update_the_list_and_report_failures) {
    SelectWorld s;
    s.enter();
    s.list({character("Hero"), character("Sidekick")});
    s.frame();
    (void)s.sent();
    // Made once and compared later, so the test checks that the server's time is stored in the
    // list as it came.
    const auto deleting = vosk_game_common::CharacterDeleteTime::from_seconds_remaining(1800);

    s.answer({WorldConnectionEvent::CharacterDeleteStart{"Sidekick", deleting}});
    // Answers are matched to the list by name, not by index, so a name that is not listed must
    // leave both characters alone.
    s.answer({WorldConnectionEvent::CharacterDeleteStart{"Nobody", deleting}}); // changes nothing
    s.frame();
    EXPECT_EQ(s.characters().characters[1].delete_time, deleting);
    EXPECT_FALSE(s.characters().characters[0].delete_time);
    s.answer({WorldConnectionEvent::CharacterDeleteCancel{"Sidekick"}});
    // A refused deletion changes no entry and is shown to the player in a message box instead.
    s.answer({WorldConnectionEvent::CharacterDeleteFailed{"Hero"}});
    s.frame();
    EXPECT_FALSE(s.characters().characters[1].delete_time);
    EXPECT_EQ(s.w.message_boxes(), std::vector<std::string>{"Failed to delete character Hero."});
    EXPECT_TRUE(s.sent().empty());

    // Without a list the answer asks for a fresh one.
    s.w.world().remove_resource<CharacterList>();
    // Without a list there is no entry to change, so the current state has to come from the server
    // again.
    s.answer({WorldConnectionEvent::CharacterDeleteCancel{"Sidekick"}});
    s.frame();
    EXPECT_EQ(s.sent(), std::vector<ClientMessage>{{cm::GetCharacterList{}}});

    using vosk_game_common::CreateCharacterError;
    const std::pair<CreateCharacterError, std::string> refusals[] = {
        {CreateCharacterError::Failed, "Unknown error creating character."},
        {CreateCharacterError::AlreadyExists, "Character name already exists."},
        {CreateCharacterError::InvalidValue, "Invalid character name or attributes."},
        {CreateCharacterError::NoMoreSlots, "Cannot create more characters."},
    };
    for (const auto& [error, text] : refusals) {
        // Empties the boxes of the previous round, and of the failed deletion before the loop, so
        // each comparison sees a single message.
        s.w.message_boxes().clear();
        // The step is set directly, so each refusal is tested from the same point without going
        // through the creation window.
        s.state() = CharacterSelectState::at(Step::CharacterCreating);
        s.answer({WorldConnectionEvent::CharacterCreateFailed{error}});
        s.frame();
        EXPECT_EQ(s.w.message_boxes(), std::vector<std::string>{text});
        EXPECT_EQ(s.state(), CharacterSelectState::at(Step::CharacterCreate)) << "the creation window reopens";
    }

    // Clears the camera first, so a motion found at the end must have been started by the answer.
    s.w.world().remove<CameraAnimation>(s.camera);
    s.state() = CharacterSelectState::at(Step::CharacterCreating);
    s.answer({WorldConnectionEvent::CharacterCreated{2}});
    s.frame();
    EXPECT_EQ(s.state(), CharacterSelectState::selecting()) << "nothing selected";
    // A single request also shows that the four refusals above sent nothing, since the messages
    // were last read before them.
    EXPECT_EQ(s.sent(), std::vector<ClientMessage>{{cm::GetCharacterList{}}});
    EXPECT_NE(s.w.world().get<CameraAnimation>(s.camera), nullptr) << "the camera flies back to the row";
}

TEST(CharacterSelectFlow, the_game_server_s_acceptance_flies_the_camera_and_then_loads_the_joined_zone) {
    SelectWorld s;
    s.enter();
    s.state() = CharacterSelectState::at(Step::ConnectingGameServer);
    // A frame without an event checks that the step does not move on by itself while the game
    // server has yet to answer.
    s.frame();
    EXPECT_EQ(s.state(), CharacterSelectState::at(Step::ConnectingGameServer));
    s.w.seen<LoadZoneEvent>().clear();

    // The event carries the zone that was joined. It must be remembered while the camera flies,
    // because the load is requested some frames later.
    s.w.world().resource_mut<engine::Events<GameConnectionEvent>>()->send(GameConnectionEvent{vosk_data::ZoneId(22)});
    s.frame();
    EXPECT_EQ(s.state(), CharacterSelectState::at(Step::Leaving));
    ASSERT_NE(s.w.world().get<CameraAnimation>(s.camera), nullptr);
    s.frame();
    EXPECT_EQ(s.state(), CharacterSelectState::at(Step::Leaving)) << "the camera motion plays first";
    EXPECT_TRUE(s.w.seen<LoadZoneEvent>().empty());

    s.w.world().get_mut<CameraAnimation>(s.camera)->state.completed = true;
    s.frame();
    // The extra frame gives the screen a chance to ask for the zone a second time, which the count
    // of one below rules out.
    s.frame();
    EXPECT_EQ(s.state(), CharacterSelectState::at(Step::Loading));
    ASSERT_EQ(s.w.seen<LoadZoneEvent>().size(), 1u) << "once";
    EXPECT_EQ(s.w.seen<LoadZoneEvent>()[0].id, vosk_data::ZoneId(22));
    EXPECT_TRUE(s.w.seen<LoadZoneEvent>()[0].despawn_other_zones);
}

TEST(CharacterSelectFlow, the_first_automatic_login_skips_the_camera_motions_and_later_ones_wait) {
    SelectWorld s;
    // The resource has to be there before the screen is entered, and one world serves both passes,
    // so the second pass counts as a later login.
    s.w.world().insert_resource(AutoLogin{});
    s.enter();
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        // A motion that has not completed is put on the camera in each pass. Going on in spite of
        // it means the motion was skipped, and staying means it was waited for.
        s.w.world().insert(s.camera, CameraAnimation{});
        s.state() = CharacterSelectState::at(Step::CharacterSelectStart);
        s.frame();
        EXPECT_EQ(s.state().step, pass == 0 ? Step::SelectingCharacter : Step::CharacterSelectStart);
        s.state() = CharacterSelectState::at(Step::ConnectingGameServer);
        s.w.world().resource_mut<engine::Events<GameConnectionEvent>>()->send(
            GameConnectionEvent{vosk_data::ZoneId(1)});
        s.frame();
        s.frame();
        // Pass 0 goes through Leaving to Loading within the two frames, with the motion still
        // unfinished. Pass 1 stops at Leaving, as it would without automatic login.
        EXPECT_EQ(s.state().step, pass == 0 ? Step::Loading : Step::Leaving);
    }
}

// A character's collider under the cursor, hung on its slot as the collider systems hang it.
engine::Entity box_under_cursor(SelectWorld& s, engine::Entity e, float top, engine::CollisionGroups groups) {
    const engine::Collider box{engine::Cuboid{{1.0f, 0.5f, 1.0f}}};
    s.w.world().resource_mut<engine::PhysicsContext>()->insert(
        e, engine::ColliderDesc{&box, std::nullopt, groups, {}},
        engine::Transform::from_xyz(0, top - 0.5f, 0).compute_affine());
    return e;
}

// The collider is an entity of its own that points to the slot through ColliderParent. A hit on it
// has to be followed to that owner before it can select a character. The collider is what is
// returned, so a test can take it out of the physics context again.
engine::Entity collider_under_cursor(SelectWorld& s, engine::Entity owner) {
    return box_under_cursor(s, s.w.world().spawn(ColliderParent{owner}), 1.0f,
                            engine::CollisionGroups{0x400u, 0x50020u});
}

// Presses the button, runs one frame and releases it. The frame itself lasts the given seconds, so
// for two calls in a row the second argument is the time between the two presses. A frame run
// between the calls would add to that time. ASSERT_TRUE needs a function that returns void.
void click(SelectWorld& s, double seconds_after) {
    auto* buttons = s.w.world().resource_mut<engine::MouseButtonState>();
    buttons->press(engine::MouseButton::Left);
    ASSERT_TRUE(s.w.app.step(seconds_after));
    buttons = s.w.world().resource_mut<engine::MouseButtonState>();
    buttons->release(engine::MouseButton::Left);
    // Drops the marks of a button just pressed or released, so the next frame does not take them
    // for another click.
    buttons->clear_just();
}

TEST(CharacterSelectFlow, a_second_click_on_the_selected_character_within_250_ms_plays_it) {
    struct Case {
        const char* name;
        double gap; // seconds between the two clicks
        bool same;  // the second click meets the same character
        bool plays;
    };
    // The limit is 0.25 s: 0.2 plays and 0.3 comes too late. In the last case 0.05 is well within
    // the limit, so only the change of character can hold the play back.
    const Case cases[] = {
        {"200 ms, same", 0.2, true, true},
        {"300 ms, same", 0.3, true, false},
        {"50 ms, another", 0.05, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SelectWorld s;
        s.enter();
        s.list({character("Hero"), character("Sidekick")});
        s.frame();
        const engine::Entity first = collider_under_cursor(s, s.slot(0));
        // Anything else above it (here the ground of a zone) is looked through.
        (void)box_under_cursor(s, s.w.world().spawn(), 3.0f, engine::CollisionGroups{0x1u, 0xFFFFFFFFu});
        // From height 10 the ray meets the other box at 3 before the character's at 1. That box
        // has different groups and no owner, so selecting slot 0 shows that the pick went on to
        // what lies behind it.
        click(s, 0.1);
        EXPECT_EQ(s.state(), CharacterSelectState::selecting(0));
        if (!c.same) {
            // Both characters' boxes have the same place and height, so the first must go before
            // the second is added, or the hit would be a tie.
            s.w.world().resource_mut<engine::PhysicsContext>()->remove(first);
            (void)collider_under_cursor(s, s.slot(1));
        }
        click(s, c.gap);
        s.frame();
        const auto& requests = s.w.seen<CharacterSelectEvent>();
        // Looks for the play request among the recorded events, not for a change of step, so the
        // check covers the click alone and not what the request leads to.
        const bool played =
            std::ranges::count(requests, CharacterSelectEvent{CharacterSelectEvent::PlaySelected{}}) > 0;
        EXPECT_EQ(played, c.plays);
        if (!c.plays) {
            // A second click that does not play still selects: the same character stays selected
            // after 300 ms and the other one takes over after 50 ms.
            EXPECT_EQ(s.state(), CharacterSelectState::selecting(c.same ? 0 : 1));
        }
    }
}

} // namespace
} // namespace vosk_client
