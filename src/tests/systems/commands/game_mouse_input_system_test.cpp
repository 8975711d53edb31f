/*
 * Runs game_mouse_input_system against real colliders and checks what a pointer does to the hover,
 * the selection, the requested cursor and the command events sent. MouseWorld aims one vertical
 * ray from the camera through the cursor, so tests choose what is hit by stacking boxes at
 * different heights. Each frame presses and releases the button around one app step, and the tests
 * then read the shared resources and drain the collected commands. Targeting mode is fixed when
 * the world is built, which decides whether a first click acts or just selects.
 */
#include "src/systems/commands/game_mouse_input_system.hpp"

#include <numbers>

#include <gtest/gtest.h>

#include "src/tests/systems/systems_test_support.hpp"
#include "testing/app/test_app.hpp"

namespace vosk_client {
namespace {

using testing::Collected;
using Event = PlayerCommandEvent;

constexpr engine::CollisionGroups pickable{0x1u, 0xFFFFFFFFu};
// A box with these groups must not stop the picking ray, even when it is nearer the camera than a
// pickable one.
constexpr engine::CollisionGroups own_character{0x200u, 0x50020u};

// A camera 10 m up looking straight down through the window's centre, where the cursor is.
struct MouseWorld {
    explicit MouseWorld(TargetingType targeting = TargetingType::DoubleClick) {
        app.insert_resource(engine::PhysicsContext{});
        app.init_resource<engine::GuiContext>();
        app.init_resource<engine::MouseButtonState>();
        app.init_resource<SelectedTarget>();
        app.init_resource<UiRequestedCursor>();
        Config config;
        config.interface.targeting = targeting;
        app.insert_resource(std::move(config));
        testing::add_collector<PlayerCommandEvent>(app);
        testing::add_collector<MoveDestinationEffectEvent>(app);
        app.add_systems(engine::Update, engine::system<&game_mouse_input_system>());
        engine::Window primary;
        // Half of 1280 by 720, the window size whose edges the outside-the-window test probes.
        primary.physical_cursor_position = engine::Vec2(640.0f, 360.0f);
        window = app.world().spawn(std::move(primary), engine::PrimaryWindow{});
        engine::Transform camera = engine::Transform::from_xyz(0, 10, 0);
        // A camera looks along -Z, and a quarter turn of -pi/2 about X points that at -Y, so the
        // centre ray runs down the line x = 0, z = 0.
        camera.rotation = glm::angleAxis(-std::numbers::pi_v<float> / 2.0f, engine::Vec3(1, 0, 0));
        app.world().spawn(engine::GlobalTransform(camera), engine::Projection{}, engine::Camera3DTag{});
        player = app.world().spawn(PlayerCharacter{}, vosk_game_common::Team{testing::player_team});
    }

    // A box under the cursor whose top is at `top` metres; the highest box is the one picked.
    engine::Entity add_box(float top, engine::CollisionGroups groups = pickable) {
        const engine::Entity e = app.world().spawn();
        // The cuboid takes half extents, so the box is 1 m high and its centre lies 0.5 below
        // `top`: a top of -2 puts the centre at -2.5.
        const engine::Collider box{engine::Cuboid{{1.0f, 0.5f, 1.0f}}};
        app.world().resource_mut<engine::PhysicsContext>()->insert(
            e, engine::ColliderDesc{&box, std::nullopt, groups, {}},
            engine::Transform::from_xyz(0, top - 0.5f, 0).compute_affine());
        return e;
    }
    // The fixed Position is deliberately unlike the box's place under the cursor, so a move to
    // (100, 200, 300) proves the destination came from the component and not from the ray's hit
    // point. The entity's index serves as its id, which keeps creatures in one world distinct.
    engine::Entity add_creature(ClientEntityType kind, std::uint32_t team, float top) {
        const engine::Entity e = add_box(top);
        app.world().insert(e, ClientEntity{ClientEntityId{e.index()}, kind}, vosk_game_common::Team{team},
                           Position{{100, 200, 300}});
        return e;
    }
    void remove_box(engine::Entity e) { app.world().resource_mut<engine::PhysicsContext>()->remove(e); }
    // Ground 2 m below, as far as any ray from the camera reaches.
    void add_plain() {
        const engine::Entity ground = app.world().spawn(ZoneObject::terrain({}));
        const engine::Collider plain{engine::Cuboid{{1000.0f, 0.5f, 1000.0f}}};
        app.world().resource_mut<engine::PhysicsContext>()->insert(
            ground, engine::ColliderDesc{&plain, std::nullopt, pickable, {}},
            engine::Transform::from_xyz(0, -2.5f, 0).compute_affine());
    }

    // The press has to come before the step for the system to see it as new. Releasing and
    // clearing afterwards lets the next call with `click` count as a fresh press instead of a held
    // button. A failed ASSERT_TRUE returns from this helper alone, leaving the button down while
    // the calling test goes on.
    void frame(bool click) {
        auto* buttons = app.world().resource_mut<engine::MouseButtonState>();
        if (click) {
            buttons->press(engine::MouseButton::Left);
        }
        ASSERT_TRUE(app.step(1.0 / 60.0));
        buttons = app.world().resource_mut<engine::MouseButtonState>();
        buttons->release(engine::MouseButton::Left);
        buttons->clear_just();
    }

    // Takes the events out, so each call returns what was sent since the previous call. A test can
    // therefore check one click at a time without counting earlier ones.
    std::vector<Event> commands() {
        auto& events = app.world().resource_mut<Collected<Event>>()->events;
        return std::exchange(events, {});
    }
    const SelectedTarget& selected() { return *app.world().resource<SelectedTarget>(); }
    UiCursorType cursor() { return app.world().resource<UiRequestedCursor>()->cursor; }

    engine::TestApp app;
    engine::Entity window;
    engine::Entity player;
};

// The expected walk to an entity; the position must match the one given in add_creature and to the
// item drop.
Event move_to(engine::Entity target) {
    return Event{Event::Move{{100, 200, 300}, target}};
}

TEST(GameMouseInput, a_click_on_the_ground_moves_there_and_shows_the_marker) {
    MouseWorld world;
    const engine::Entity ground = world.add_box(-2.0f);
    world.app.world().insert(ground, ZoneObject::terrain({}));
    // Its top at 3 is above the ground's -2, so the ray would meet it first if its groups did not
    // exclude it.
    world.add_box(3.0f, own_character); // the player's own character is never picked
    world.frame(false);
    EXPECT_TRUE(world.commands().empty()) << "no click, no move";
    world.frame(true);
    const std::vector<Event> commands = world.commands();
    ASSERT_EQ(commands.size(), 1u);
    const auto& move = std::get<Event::Move>(commands[0].value);
    EXPECT_NEAR(move.position[0], 0.0f, 0.01f);
    EXPECT_NEAR(move.position[1], 0.0f, 0.01f);
    EXPECT_EQ(move.position[2], 0.0f) << "below sea level the height is 0";
    EXPECT_EQ(move.target, std::nullopt);
    // This collector is not drained between frames, so a size of 1 also shows that the frame
    // without a click sent no marker. The marker keeps the real ground height of -2, unlike the
    // move, whose height is held at 0.
    const auto& markers = world.app.world().resource<Collected<MoveDestinationEffectEvent>>()->events;
    ASSERT_EQ(markers.size(), 1u);
    EXPECT_NEAR(std::get<MoveDestinationEffectEvent::Show>(markers[0].value).position.y, -2.0f, 1e-3f);
}

TEST(GameMouseInput, double_click_mode_selects_first_and_acts_second) {
    MouseWorld world;
    const engine::Entity first = world.add_creature(ClientEntityType::Monster, 100, 1.0f);
    world.frame(false);
    EXPECT_EQ(world.cursor(), UiCursorType::Attack);
    EXPECT_EQ(world.selected().hover_entity, first);
    EXPECT_EQ(world.selected().selected_entity, std::nullopt) << "hovering selects nothing";
    world.frame(true);
    EXPECT_EQ(world.selected().selected_entity, first);
    EXPECT_TRUE(world.commands().empty()) << "the first click only selects";
    // The target is already selected, so this press sends the attack; the list holds just that
    // event because the check above drained the collector.
    world.frame(true);
    EXPECT_EQ(world.commands(), std::vector<Event>{Event{Event::Attack{first}}});

    // A top of 2 is above the first monster's 1, so the same ray now hits this one while the first
    // is still selected.
    const engine::Entity second = world.add_creature(ClientEntityType::Monster, 100, 2.0f);
    world.frame(true);
    EXPECT_EQ(world.selected().selected_entity, second);
    EXPECT_TRUE(world.commands().empty()) << "a click on another monster only moves the selection";
}

TEST(GameMouseInput, clicks_by_target_kind_give_cursors_moves_and_attacks) {
    const struct {
        const char* what;
        ClientEntityType kind;
        std::uint32_t team;
        UiCursorType cursor;
        bool attacks;
    } cases[] = {
        {"a neutral NPC is walked to", ClientEntityType::Npc, 1, UiCursorType::Npc, false},
        {"a monster of the player's team is walked to", ClientEntityType::Monster, testing::player_team,
         UiCursorType::Npc, false},
        {"a hostile character is attacked", ClientEntityType::Character, 7, UiCursorType::Attack, true},
        {"a friendly character is walked to", ClientEntityType::Character, testing::player_team,
         UiCursorType::Character, false},
    };
    // A new world for each case keeps the selection and boxes of one from affecting the next. In
    // single-click mode one press both selects the target and sends its command. Team decides
    // between attack and walk: the same Monster kind is walked to here on the player's team but
    // attacked on team 100 in the double-click test.
    for (const auto& c : cases) {
        MouseWorld world(TargetingType::SingleClick);
        const engine::Entity target = world.add_creature(c.kind, c.team, 1.0f);
        world.frame(true);
        EXPECT_EQ(world.cursor(), c.cursor) << c.what;
        EXPECT_EQ(world.selected().selected_entity, target) << c.what;
        EXPECT_EQ(world.commands(), std::vector<Event>{c.attacks ? Event{Event::Attack{target}} : move_to(target)})
            << c.what;
    }
}

TEST(GameMouseInput, item_drops_are_walked_to_without_selecting_and_model_parts_act_for_their_owner) {
    MouseWorld world(TargetingType::SingleClick);
    // The drop has no collider of its own; the ray hits the part below, and ColliderParent leads
    // from there to the drop, whose Position becomes the destination.
    const engine::Entity drop = world.app.world().spawn(ItemDrop{}, Position{{100, 200, 300}},
                                                        ClientEntity{ClientEntityId{3}, ClientEntityType::ItemDrop});
    const engine::Entity drop_part = world.add_box(1.0f);
    world.app.world().insert(drop_part, ColliderParent{drop});
    world.frame(true);
    EXPECT_EQ(world.cursor(), UiCursorType::PickupItem);
    EXPECT_EQ(world.selected().hover_entity, drop);
    EXPECT_EQ(world.selected().selected_entity, std::nullopt);
    EXPECT_EQ(world.commands(), std::vector<Event>{move_to(drop)});
}

TEST(GameMouseInput, a_window_under_the_pointer_takes_the_click) {
    MouseWorld world(TargetingType::SingleClick);
    // Without the window this click would select and attack the monster, since the mode is
    // single-click and team 100 is hostile.
    world.add_creature(ClientEntityType::Monster, 100, 1.0f);
    world.app.insert_resource(testing::gui_wanting_pointer());
    world.frame(true);
    EXPECT_EQ(world.cursor(), UiCursorType::Default);
    EXPECT_EQ(world.selected().selected_entity, std::nullopt);
    EXPECT_TRUE(world.commands().empty());
}

TEST(GameMouseInput, a_grabbed_cursor_neither_moves_nor_selects) {
    MouseWorld world(TargetingType::SingleClick);
    const engine::Entity monster = world.add_creature(ClientEntityType::Monster, 100, 1.0f);
    world.app.world().get_mut<engine::Window>(world.window)->cursor.grab_mode = engine::CursorGrabMode::Confined;
    // Hover and cursor start with leftover values, so the checks prove that a grabbed cursor
    // resets them and does not merely skip the update.
    world.app.world().resource_mut<SelectedTarget>()->hover_entity = monster;
    world.app.world().resource_mut<UiRequestedCursor>()->cursor = UiCursorType::Attack;
    world.frame(true);
    EXPECT_EQ(world.cursor(), UiCursorType::Default);
    EXPECT_EQ(world.selected().hover_entity, std::nullopt);
    EXPECT_EQ(world.selected().selected_entity, std::nullopt);
    EXPECT_TRUE(world.commands().empty());
}

// The cursor reported outside the window (a button held while it left) points at nothing: no
// hover, no move, even where the ray would meet the ground.
TEST(GameMouseInput, a_cursor_outside_the_window_acts_on_nothing) {
    // One point past each edge. The range is half-open: x = 1280 and y = 720 already count as
    // outside, while 0 is inside, as the last check shows.
    const engine::Vec2 outside[] = {{-1.0f, 360.0f}, {640.0f, -0.5f}, {1280.0f, 360.0f}, {640.0f, 720.0f}};
    for (const engine::Vec2 at : outside) {
        SCOPED_TRACE(fmt::format("{}, {}", at.x, at.y));
        MouseWorld world(TargetingType::SingleClick);
        world.add_plain();
        world.app.world().get_mut<engine::Window>(world.window)->physical_cursor_position = at;
        world.frame(true);
        EXPECT_EQ(world.cursor(), UiCursorType::Default);
        EXPECT_TRUE(world.commands().empty());
    }
    // The same ground just inside the corner is walked to.
    MouseWorld world(TargetingType::SingleClick);
    // This control case shows that a ray through the window's corner does reach the plain, so the
    // empty results above come from the cursor's position and not from a missed ground.
    world.add_plain();
    world.app.world().get_mut<engine::Window>(world.window)->physical_cursor_position = engine::Vec2(0.0f, 0.0f);
    world.frame(true);
    EXPECT_EQ(world.commands().size(), 1u);
}

} // namespace
} // namespace vosk_client
