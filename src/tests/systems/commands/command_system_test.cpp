/*
 * Tests the command system from single transitions up to whole sequences. A table checks one frame
 * of the state machine, and further tests follow moves to their arrival, attacks and casts in and
 * out of range, vehicles with two sets of motions, and deaths. Most start from a pending command
 * in NextCommand, step the world, and look at what became the current command, what stayed or was
 * put in NextCommand, and which motion plays. Waiting commands depend on the completed flag of an
 * animation, which only the tests set, so a test must mark a motion completed before expecting the
 * next step.
 */
#include "src/systems/commands/command_system.hpp"

#include <cmath>

#include <gtest/gtest.h>

#include "src/components/command_debug_format.hpp"
#include "src/tests/systems/commands/command_test_world.hpp"

namespace vosk_client {
namespace {

using testing::CommandWorld;
using testing::GivenAnimation;
using Sit = CommandSit;
using State = CommandCastSkillState;

const Command stop_command{Command::Stop{}};
const Command die{Command::Die{}};
// As a pending command this is a move that cannot arrive in a few frames. As a current command
// with nothing pending it counts as ended.
const Command far_move{CommandMove{engine::Vec3(5000, 0, 0), std::nullopt, std::nullopt}};

Command sit(Sit state) {
    return Command{state};
}
// The table gives an emote action 1's motion to play; the rows depend on whether that motion has
// completed, not on the id 3.
Command emote() {
    return Command{CommandEmote{vosk_data::MotionId(3), false}};
}
Command cast(State state, bool ready) {
    CommandCastSkill c{vosk_data::SkillId(5)};
    c.cast_skill_state = state;
    c.ready_action = ready;
    return Command{c};
}

// This is the form in which the system writes a chase: the target's position, the target itself
// and Run, even if the attack or cast that caused it named no mode.
Command run_to(engine::Vec3 destination, engine::Entity target) {
    return Command{CommandMove{destination, target, vosk_game_common::MoveMode::Run}};
}

// What the entity plays after the frame: an action's motion, looping or once, at a speed, and
// whether it is the animation it had (kept) or a new one.
struct Playing {
    // An index into CommandWorld::motions, which equals the action number for entities made by
    // character().
    std::size_t action;
    // True when the animation has no maximum loop count. Such a motion never completes, so a
    // command must not wait for it.
    bool loops;
    float speed;
    // A given animation starts at frame 5, so finding 5 again means it was left alone, and any
    // other index means it was restarted or replaced.
    bool kept;
};

struct CommandCase {
    const char* what;
    Command command;
    std::optional<Command> next;
    // An empty value spawns the character without a SkeletalAnimation; the system then has to add
    // one if the command has a motion.
    std::optional<GivenAnimation> animation;
    Command expected_command;
    std::optional<Command> expected_next;
    std::optional<Playing> expected_animation;
};

TEST(CommandSystem, runs_the_state_machine_of_command_next_command_and_animation) {
    // The rows form chains in which one row's result is the next one's start. A cast goes from
    // Casting through CastingRepeat to Action, and each of those steps keeps the motion here. A
    // sitting character with a move pending goes from Sit to Standing and gives way to the pending
    // command only when action 6 has completed. A pending move or attack stays in NextCommand
    // after it starts, whereas Stop, Die and sitting down are taken out of it.
    const CommandCase cases[] = {
        {"stop keeps its idle loop",
         stop_command,
         {},
         GivenAnimation{0, false},
         stop_command,
         {},
         Playing{0, false, 1.0f, true}},
        {"stop starts idle when nothing plays", stop_command, {}, {}, stop_command, {}, Playing{0, true, 1.0f, false}},
        {"stop restarts a completed idle",
         stop_command,
         {},
         GivenAnimation{0, true},
         stop_command,
         {},
         Playing{0, true, 1.0f, false}},
        {"stop starts a move and keeps it pending",
         stop_command,
         far_move,
         {},
         Command{CommandMove{engine::Vec3(5000, 0, 0), {}, {}}},
         far_move,
         Playing{3, true, 1.0f, false}},
        {"an ended move stops",
         far_move,
         {},
         GivenAnimation{3, false},
         stop_command,
         {},
         Playing{0, true, 1.0f, false}},
        {"a swing in progress waits", Command{CommandAttack{engine::Entity{}}}, stop_command, GivenAnimation{8, false},
         Command{CommandAttack{engine::Entity{}}}, stop_command, Playing{8, false, 1.0f, true}},
        {"a finished swing with nothing pending stops",
         Command{CommandAttack{engine::Entity{}}},
         {},
         GivenAnimation{8, true},
         stop_command,
         {},
         Playing{0, true, 1.0f, false}},
        {"a pending death cuts a swing",
         Command{CommandAttack{engine::Entity{}}},
         die,
         GivenAnimation{8, false},
         die,
         {},
         Playing{13, false, 1.0f, false}},
        {"an emote waits while nothing is pending",
         emote(),
         {},
         GivenAnimation{1, false},
         emote(),
         {},
         Playing{1, false, 1.0f, true}},
        {"an emote is cut off by a new command",
         emote(),
         stop_command,
         GivenAnimation{1, false},
         stop_command,
         {},
         Playing{0, true, 1.0f, false}},
        {"a finished emote stops",
         emote(),
         {},
         GivenAnimation{1, true},
         stop_command,
         {},
         Playing{0, true, 1.0f, false}},
        {"sitting down waits for its motion", sit(Sit::Sitting), stop_command, GivenAnimation{4, false},
         sit(Sit::Sitting), stop_command, Playing{4, false, 1.0f, true}},
        {"sat down: the seated loop",
         sit(Sit::Sitting),
         {},
         GivenAnimation{4, true},
         sit(Sit::Sit),
         {},
         Playing{5, true, 1.0f, false}},
        {"seated with something pending stands up first", sit(Sit::Sit), far_move, GivenAnimation{5, false},
         sit(Sit::Standing), far_move, Playing{6, false, 1.0f, false}},
        {"standing up waits for its motion", sit(Sit::Standing), far_move, GivenAnimation{6, false}, sit(Sit::Standing),
         far_move, Playing{6, false, 1.0f, true}},
        {"stood up: the pending command starts",
         sit(Sit::Standing),
         stop_command,
         GivenAnimation{6, true},
         stop_command,
         {},
         Playing{0, true, 1.0f, false}},
        {"a pending sit-down sits",
         stop_command,
         sit(Sit::Sitting),
         {},
         sit(Sit::Sitting),
         {},
         Playing{4, false, 1.0f, false}},
        {"a pending sit in another state is dropped",
         stop_command,
         sit(Sit::Sit),
         GivenAnimation{0, false},
         stop_command,
         {},
         Playing{0, false, 1.0f, true}},
        {"a finished pick-up stops",
         Command{Command::PickupItem{engine::Entity{}}},
         {},
         GivenAnimation{17, true},
         stop_command,
         {},
         Playing{0, true, 1.0f, false}},
        {"a store keeps running", Command{Command::PersonalStore{}}, {}, {}, Command{Command::PersonalStore{}}, {}, {}},
        {"a pending store opens",
         stop_command,
         Command{Command::PersonalStore{}},
         {},
         Command{Command::PersonalStore{}},
         {},
         {}},
        {"a cast motion done without confirmation repeats",
         cast(State::Casting, false),
         {},
         GivenAnimation{1, true},
         cast(State::CastingRepeat, false),
         {},
         Playing{1, false, 1.0f, true}},
        {"the repeat phase lets a pending move wait", cast(State::CastingRepeat, false), far_move,
         GivenAnimation{1, false}, cast(State::CastingRepeat, false), far_move, Playing{1, false, 1.0f, true}},
        {"a confirmed cast goes to its action",
         cast(State::CastingRepeat, true),
         {},
         GivenAnimation{1, false},
         cast(State::Action, true),
         {},
         Playing{1, false, 1.0f, true}},
        {"the action done with nothing pending stops",
         cast(State::Action, true),
         {},
         GivenAnimation{1, true},
         stop_command,
         {},
         Playing{0, true, 1.0f, false}},
        {"the action done starts the pending command",
         cast(State::Action, true),
         sit(Sit::Sitting),
         GivenAnimation{1, true},
         sit(Sit::Sitting),
         {},
         Playing{4, false, 1.0f, false}},
        {"a character in Die stays", die, {}, GivenAnimation{13, true}, die, {}, Playing{13, false, 1.0f, true}},
    };
    for (const CommandCase& c : cases) {
        CommandWorld world;
        const engine::Entity e = world.character(c.command, c.next, c.animation);
        // A single step is enough and must not become two: the started move, for example, would be
        // evaluated again on the second.
        world.frame();
        EXPECT_EQ(world.command(e), c.expected_command) << c.what;
        EXPECT_EQ(world.next(e), c.expected_next) << c.what;
        const SkeletalAnimation* a = world.animation(e);
        // Stops the test before a null animation is read below; the rows after a failing one are
        // then not run.
        ASSERT_EQ(a != nullptr, c.expected_animation.has_value()) << c.what;
        if (!c.expected_animation) {
            continue;
        }
        EXPECT_EQ(world.playing_action(e), c.expected_animation->action) << c.what;
        // A kept animation reports no loop even if it is an idle, because character() starts it as
        // play-once.
        EXPECT_EQ(!a->state.max_loop_count.has_value(), c.expected_animation->loops) << c.what;
        EXPECT_FLOAT_EQ(a->state.animation_speed, c.expected_animation->speed) << c.what;
        EXPECT_EQ(a->state.current_frame_index == 5, c.expected_animation->kept) << c.what;
    }
}

TEST(CommandSystem, move_animations_by_model_and_mode) {
    CommandWorld world;
    CharacterModel character;
    NpcModel npc{vosk_data::NpcId(1), {}, {}, engine::Vec3(0.0f)};
    Vehicle vehicle;
    for (std::size_t i = 0; i < 8; ++i) {
        character.action_motions[i] = world.motions[i];
        npc.action_motions[i] = world.motions[i];
        // The offset keeps vehicle motions apart from the character's and the NPC's: vehicle
        // motion 1 is motions[11], so a mix-up shows as a wrong handle.
        vehicle.action_motions[i] = world.motions[i + 10];
    }
    using vosk_game_common::MoveMode;
    // A vehicle takes precedence over the character model and uses its motion 1 whatever the mode.
    // On foot a character has motion 2 for Walk, 3 for Run and none for Drive. An NPC walks with 1
    // and uses 5 for the other modes. Without a model there is no motion.
    const struct {
        MoveMode mode;
        const CharacterModel* character;
        const NpcModel* npc;
        const Vehicle* vehicle;
        std::optional<MotionHandle> expected;
    } cases[] = {
        {MoveMode::Walk, &character, nullptr, nullptr, world.motions[2]},
        {MoveMode::Run, &character, nullptr, nullptr, world.motions[3]},
        {MoveMode::Drive, &character, nullptr, nullptr, std::nullopt},
        {MoveMode::Walk, &character, nullptr, &vehicle, world.motions[11]},
        {MoveMode::Drive, &character, nullptr, &vehicle, world.motions[11]},
        {MoveMode::Walk, nullptr, &npc, nullptr, world.motions[1]},
        {MoveMode::Run, nullptr, &npc, nullptr, world.motions[5]},
        {MoveMode::Drive, nullptr, &npc, nullptr, world.motions[5]},
        {MoveMode::Run, nullptr, nullptr, nullptr, std::nullopt},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        EXPECT_EQ(get_move_animation(c.mode, c.character, c.npc, c.vehicle), c.expected) << "case " << i;
    }
}

TEST(CommandSystem, a_driver_and_its_vehicle_take_their_own_motions) {
    CommandWorld world;
    auto& w = world.app.world();
    // The driver is a bare entity, so the SkeletalAnimation found on it later was added by the
    // system.
    const engine::Entity driver = w.spawn();
    VehicleModel vehicle_model;
    Vehicle vehicle;
    for (std::size_t i = 0; i < 5; ++i) {
        vehicle.action_motions[i] = world.motions[i]; // the driver's riding motions
        // The two sets overlap in action number but not in handle: riding motion 1 is motions[1],
        // vehicle motion 1 is motions[11].
        vehicle_model.vehicle_action_motions[i] = world.motions[10 + i];
    }
    vehicle.driver_model_entity = driver;
    vehicle.vehicle_model_entity = w.spawn(vehicle_model);
    const engine::Entity monster = world.target(ClientEntityType::Monster, {300, 0, 0});

    const engine::Entity cart = world.character(stop_command, far_move);
    w.insert(cart, vehicle);
    world.frame();
    ASSERT_NE(w.get<SkeletalAnimation>(driver), nullptr);
    EXPECT_EQ(w.get<SkeletalAnimation>(driver)->state.motion, world.motions[1]) << "riding motion 1 for any mode";
    EXPECT_EQ(world.playing_action(cart), 11u) << "vehicle motion 1";
    // The vehicle's own formula gives 0.92 here, where the same speed of 420 on foot plays at 1.0.
    EXPECT_FLOAT_EQ(world.animation(cart)->state.animation_speed, (420.0f + 500.0f) / 1000.0f);

    w.get_mut<vosk_game_common::AbilityValues>(cart)->is_driving = true;
    // The monster is 300 units away, outside the character's range of 150 but inside these 500. A
    // swing instead of a chase shows that the driving range is used.
    w.get_mut<vosk_game_common::AbilityValues>(cart)->vehicle_attack_range = 500;
    // The earlier move is still pending, so it is overwritten and not added to.
    w.get_mut<NextCommand>(cart)->command = Command{CommandAttack{monster}};
    world.frame();
    EXPECT_EQ(world.command(cart), Command{CommandAttack{monster}});
    const std::optional<std::size_t> swing = world.playing_action(cart);
    ASSERT_TRUE(swing);
    EXPECT_TRUE(*swing >= 12 && *swing <= 14) << "one of vehicle motions 2, 3 and 4";

    world.frame();
    EXPECT_EQ(world.animation(cart)->state.current_frame_index, 0u) << "the vehicle's swing is awaited";
    // Only the cart's animation is completed, not the driver's, since it is the cart's swing that
    // holds the command.
    w.get_mut<SkeletalAnimation>(cart)->state.completed = true;
    auto* model = w.get_mut<VehicleModel>(vehicle.vehicle_model_entity);
    for (std::size_t i = 2; i < 5; ++i) {
        // Motions 2 to 4 are the whole choice for a vehicle attack, so emptying them leaves
        // nothing to pick.
        model->vehicle_action_motions[i] = MotionHandle();
    }
    world.frame();
    EXPECT_EQ(world.command(cart), Command{CommandAttack{monster}}) << "no vehicle attack motion: nothing changes";
    EXPECT_EQ(world.next(cart), std::nullopt) << "and the attack is dropped";
}

TEST(CommandSystem, death_plays_once_then_despawns_a_monster_and_keeps_a_player) {
    CommandWorld world;
    const engine::Entity player = world.character(stop_command);
    // The component alone starts the death here; the monster below takes the other way, from a
    // pending Die command to the Dead component.
    world.app.world().insert(player, Dead{});
    world.frame();
    EXPECT_EQ(world.command(player), die);
    EXPECT_EQ(world.playing_action(player), 13u);
    ASSERT_EQ(world.events<ClientEntityEvent>().size(), 1u);
    EXPECT_EQ(world.events<ClientEntityEvent>()[0], ClientEntityEvent{ClientEntityEvent::Die{player}});

    NpcModel model{vosk_data::NpcId(1), {}, {}, engine::Vec3(0.0f)};
    model.action_motions[0] = world.motions[0];
    // Action 4 is the death motion of an NPC model, action 13 that of a character.
    model.action_motions[4] = world.motions[13];
    const engine::Entity monster = world.app.world().spawn(
        stop_command, NextCommand{die}, vosk_game_common::AbilityValues{}, std::move(model), Position{},
        vosk_game_common::MoveMode::Walk, vosk_game_common::MoveSpeed{}, FacingDirection{});
    world.frame();
    EXPECT_EQ(world.command(monster), die);
    EXPECT_TRUE(world.app.world().has<Dead>(monster));
    world.frame();
    EXPECT_TRUE(world.app.world().contains(monster)) << "the death motion is still playing";
    world.app.world().get_mut<SkeletalAnimation>(monster)->state.completed = true;
    // Completing both motions before the same frame shows that the player is kept by rule and not
    // because its motion is still running.
    world.app.world().get_mut<SkeletalAnimation>(player)->state.completed = true;
    world.frame();
    EXPECT_FALSE(world.app.world().contains(monster));
    EXPECT_EQ(world.command(player), die);
}

TEST(CommandSystem, a_move_toward_a_target_ends_short_of_it_by_its_kind) {
    // The move stops 1000 units short of a character, 250 short of an NPC and 150 short of an item
    // drop, and goes right up to a monster. From the origin to a target at 3000 that gives 2000,
    // 2750, 2850 and 3000.
    const struct {
        ClientEntityType kind;
        float expected_x;
    } cases[] = {{ClientEntityType::Monster, 3000.0f},
                 {ClientEntityType::Character, 2000.0f},
                 {ClientEntityType::Npc, 2750.0f},
                 {ClientEntityType::ItemDrop, 2850.0f}};
    for (const auto& c : cases) {
        CommandWorld world;
        const engine::Entity target = world.target(c.kind, {3000, 0, 77});
        // The destination is left at its default, so the expected one can only come from the
        // target's position.
        const engine::Entity e = world.character(stop_command, Command{CommandMove{{}, target, {}}});
        world.frame();
        const auto* move = std::get_if<CommandMove>(&world.command(e).value);
        ASSERT_NE(move, nullptr);
        EXPECT_NEAR(move->destination.x, c.expected_x, 0.01f);
        EXPECT_EQ(move->destination.z, 77.0f) << "the target's height";
        EXPECT_EQ(move->target, target);
        // The pending move is updated along with the current one, so the next frame starts from
        // the adjusted destination.
        EXPECT_EQ(std::get<CommandMove>(world.next(e)->value).destination, move->destination) << "written back";
    }
}

TEST(CommandSystem, reaching_an_npc_faces_it_and_opens_its_conversation) {
    auto tables = vosk_testing_game::sample_tables();
    vosk_data::NpcConversationData conversation;
    conversation.filename = "3DDATA/EVENT/TALK.CON";
    // The conversation is found by this index: the NPC below carries the same 4, and the event
    // must then name this entry's file.
    conversation.index = 4;
    tables.npcs.conversations.emplace("TALK", conversation);
    CommandWorld world(std::move(tables));
    const engine::Entity npc = world.target(ClientEntityType::Npc, {0, 200, 0});
    world.app.world().insert(npc, vosk_game_common::Npc{vosk_data::NpcId(1), 4});
    const engine::Entity player = world.character(stop_command, Command{CommandMove{{}, npc, {}}});
    // The events for the interface belong to the player's own character; the store test below
    // shows another character arriving without one.
    world.app.world().insert(player, PlayerCharacter{});
    world.frame();
    EXPECT_EQ(world.next(player), stop_command) << "within 250 units: arrived at once";
    // The NPC lies along +y, so atan2(200, 0) is half pi. With the half turn that facing angles
    // carry, the result is about 4.712.
    EXPECT_NEAR(world.app.world().get<FacingDirection>(player)->desired, std::atan2(200.0f, 0.0f) + 3.14159265f, 1e-5f);
    const std::vector<ConversationDialogEvent> expected{
        ConversationDialogEvent{ConversationDialogEvent::OpenNpcDialog{npc, "3DDATA/EVENT/TALK.CON"}}};
    EXPECT_EQ(world.events<ConversationDialogEvent>(), expected);
}

TEST(CommandSystem, reaching_an_item_drop_asks_for_it_only_with_a_connection) {
    for (const bool connected : {true, false}) {
        CommandWorld world;
        // The connection exists only if this is filled. It stays outside the if so that it lives
        // until the frame has run and the messages are read.
        std::optional<testing::SentMessages> sent;
        if (connected) {
            sent.emplace(world.app);
        }
        // At 100 units the player is within the 150 for item drops and arrives in the first frame.
        // The id 44 must come back in the request.
        const engine::Entity drop = world.target(ClientEntityType::ItemDrop, {100, 0, 0}, 44);
        const engine::Entity player = world.character(stop_command, Command{CommandMove{{}, drop, {}}});
        world.app.world().insert(player, PlayerCharacter{});
        world.frame();
        if (connected) {
            EXPECT_EQ(world.next(player), Command{Command::PickupItem{drop}});
            const auto messages = sent->take();
            ASSERT_EQ(messages.size(), 1u);
            EXPECT_EQ(std::get<vosk_game_common::client_message::PickupItemDrop>(messages[0].value).target_entity_id,
                      ClientEntityId{44});
            // Arrival only puts the pick-up in NextCommand; it becomes the current command, with
            // action 17, one frame later.
            world.frame();
            EXPECT_EQ(world.command(player), Command{Command::PickupItem{drop}});
            EXPECT_EQ(world.playing_action(player), 17u);
        } else {
            EXPECT_EQ(world.next(player), stop_command);
        }
    }
}

TEST(CommandSystem, reaching_a_character_with_a_store_opens_it_and_others_arrive_silently) {
    CommandWorld world;
    // 500 units is inside the 1000 at which a move toward a character ends, so both characters
    // arrive in the same frame.
    const engine::Entity seller = world.target(ClientEntityType::Character, {500, 0, 0});
    world.app.world().insert(seller, PersonalStore{"Bargains", 1});
    const engine::Entity player = world.character(stop_command, Command{CommandMove{{}, seller, {}}});
    world.app.world().insert(player, PlayerCharacter{});
    // Has the same command and place as the player and differs only in lacking PlayerCharacter.
    const engine::Entity other = world.character(stop_command, Command{CommandMove{{}, seller, {}}});
    world.frame();
    const std::vector<PersonalStoreEvent> expected{PersonalStoreEvent{PersonalStoreEvent::OpenEntityStore{seller}}};
    EXPECT_EQ(world.events<PersonalStoreEvent>(), expected) << "only the player's own arrival opens it";
    EXPECT_EQ(world.next(other), stop_command);
}

TEST(CommandSystem, a_new_move_mode_changes_mode_and_speed) {
    // Characters spawn in Run at 420, so both cases are a real change of mode and of speed.
    const struct {
        vosk_game_common::MoveMode mode;
        float speed;
    } cases[] = {{vosk_game_common::MoveMode::Walk, 200.0f},
                 {vosk_game_common::MoveMode::Drive, 20.0f}}; // vehicle speed 0 + the run adjustment
    for (const auto& c : cases) {
        CommandWorld world;
        const engine::Entity e = world.character(stop_command, Command{CommandMove{{5000, 0, 0}, {}, c.mode}});
        world.frame();
        EXPECT_EQ(*world.app.world().get<vosk_game_common::MoveMode>(e), c.mode);
        EXPECT_EQ(world.app.world().get<vosk_game_common::MoveSpeed>(e)->speed, c.speed);
    }
}

TEST(CommandSystem, attacks_swing_in_range_chase_out_of_range_and_stop_on_a_dead_target) {
    CommandWorld world;
    const engine::Entity near = world.target(ClientEntityType::Monster, {100, 0, 0});
    const engine::Entity far = world.target(ClientEntityType::Monster, {0, 1000, 0});
    // Placed within range at 50 units, so that its death and not its distance is what stops the
    // attack.
    const engine::Entity dead = world.target(ClientEntityType::Monster, {50, 0, 0});
    world.app.world().insert(dead, Dead{});
    const engine::Entity swinging = world.character(stop_command, Command{CommandAttack{near}});
    const engine::Entity chasing = world.character(stop_command, Command{CommandAttack{far}});
    const engine::Entity late = world.character(stop_command, Command{CommandAttack{dead}});
    world.app.world().get_mut<vosk_game_common::AbilityValues>(swinging)->attack_speed = 20;
    world.frame();

    EXPECT_EQ(world.command(swinging), Command{CommandAttack{near}});
    EXPECT_EQ(world.next(swinging), Command{CommandAttack{near}}) << "the attack stays pending";
    const std::optional<std::size_t> swing = world.playing_action(swinging);
    ASSERT_TRUE(swing);
    EXPECT_TRUE(*swing >= 8 && *swing <= 10);
    EXPECT_FLOAT_EQ(world.animation(swinging)->state.animation_speed, 0.3f) << "attack speed below 30 plays at 0.3";
    // The target lies along +x, so the angle itself is 0 and the half turn alone remains.
    EXPECT_FLOAT_EQ(world.app.world().get<FacingDirection>(swinging)->desired, 3.14159265f);

    // At 1000 units the range of 150 is exceeded, so a run to the target becomes the current
    // command.
    EXPECT_EQ(world.command(chasing), run_to(engine::Vec3(0, 1000, 0), far));
    EXPECT_EQ(world.playing_action(chasing), 3u);
    EXPECT_EQ(world.next(late), stop_command);

    // Another swing starts only once this one completes; a target that died turns it into Stop.
    world.frame();
    EXPECT_EQ(world.animation(swinging)->state.current_frame_index, 0u);
    // The swing completes and the target dies before the same frame. The attack still pending is
    // checked against the dead target and becomes Stop.
    world.app.world().get_mut<SkeletalAnimation>(swinging)->state.completed = true;
    world.app.world().insert(near, Dead{});
    world.frame();
    EXPECT_EQ(world.next(swinging), stop_command);
}

TEST(CommandSystem, casting_uses_the_attack_range_for_range_0_and_never_turns_without_a_target) {
    auto tables = vosk_testing_game::sample_tables();
    tables.add_skill(21).cast_range = 10;
    vosk_data::SkillData& ranged = tables.add_skill(20);
    // Range 0 falls back to the attack range of 150, which puts the target at 120 in reach and the
    // one at 400 out of it.
    ranged.cast_range = 0;
    ranged.action_mode = vosk_data::SkillActionMode::Attack;
    CommandWorld world(std::move(tables));
    const engine::Entity near = world.target(ClientEntityType::Monster, {120, 0, 0});
    const engine::Entity far = world.target(ClientEntityType::Monster, {400, 0, 0});

    const auto cast_at = [](std::uint16_t skill, std::optional<engine::Entity> target) {
        CommandCastSkill c{vosk_data::SkillId(skill)};
        // Without a target the field stays empty, so the system has no distance to measure and no
        // direction to turn to.
        if (target) {
            c.skill_target = CommandCastSkillTarget{*target};
        }
        return Command{c};
    };
    const engine::Entity in_range = world.character(stop_command, cast_at(20, near));
    const engine::Entity out_of_range = world.character(stop_command, cast_at(20, far));
    const engine::Entity untargeted = world.character(stop_command, cast_at(21, std::nullopt), {}, {0, 0, 0});
    // A value that a turn would overwrite, which makes an unwanted one visible.
    world.app.world().get_mut<FacingDirection>(untargeted)->desired = 1.0f;
    world.frame();

    const auto& started = std::get<CommandCastSkill>(world.command(in_range).value);
    EXPECT_EQ(started.cast_skill_state, CommandCastSkillState::Casting);
    EXPECT_EQ(world.next(in_range), Command{CommandAttack{near}}) << "after-cast mode 1 attacks the target";
    EXPECT_EQ(world.command(out_of_range), run_to(engine::Vec3(400, 0, 0), far));
    // The cast stays pending during the chase, so it can start once the caster is in range.
    EXPECT_EQ(world.next(out_of_range), cast_at(20, far));
    EXPECT_FALSE(world.animation(out_of_range)->state.max_loop_count == std::nullopt) << "the chase motion plays once";
    EXPECT_TRUE(std::holds_alternative<CommandCastSkill>(world.command(untargeted).value));
    EXPECT_EQ(world.app.world().get<FacingDirection>(untargeted)->desired, 1.0f);
}

} // namespace
} // namespace vosk_client

namespace vosk_client {
namespace {

// The game server's order after a killing blow: the monster dies and leaves the entity list, its
// drop appears, then a walk to the drop. The player reached the monster running, and its model's
// swings share the run's motion file, so the first swing finds that motion already looping.
TEST(CommandSystem, a_swing_on_the_running_motion_ends_so_the_walk_to_the_drop_starts) {
    CommandWorld world;
    NpcModel model{vosk_data::NpcId(1), {}, {}, engine::Vec3(0.0f)};
    model.action_motions[0] = world.motions[0];
    model.action_motions[4] = world.motions[13];
    const engine::Entity monster = world.app.world().spawn(
        stop_command, NextCommand{}, vosk_game_common::AbilityValues{}, std::move(model),
        Position{engine::Vec3(100, 0, 0)}, ClientEntity{ClientEntityId{4}, ClientEntityType::Monster},
        vosk_game_common::MoveMode::Walk, vosk_game_common::MoveSpeed{}, FacingDirection{});
    // The target is 100 units away and the attack range is 150, so the attack starts in the first
    // frame and cuts the run short.
    const engine::Entity player =
        world.character(run_to(engine::Vec3(100, 0, 0), monster), Command{CommandAttack{monster}});
    auto& actions = world.app.world().get_mut<CharacterModel>(player)->action_motions;
    // Setting all three swings makes the outcome independent of which one the random choice picks.
    actions[8] = actions[9] = actions[10] = world.motions[3];
    // Inserted directly because character() gives only play-once animations, and the case needs a
    // running motion that loops.
    world.app.world().insert(player, SkeletalAnimation::repeat(world.motions[3], std::nullopt));
    // What the animation player does between frames: a motion played once completes, a loop never.
    const auto play_out = [&] {
        for (const engine::Entity e : {player, monster}) {
            // The monster is despawned partway through the test, so its existence is checked
            // before its animation is asked for.
            auto* a = world.app.world().contains(e) ? world.app.world().get_mut<SkeletalAnimation>(e) : nullptr;
            if (a != nullptr && a->state.max_loop_count) {
                a->state.completed = true;
            }
        }
    };

    world.frame();
    ASSERT_EQ(world.command(player), Command{CommandAttack{monster}});
    // If the loop were kept because the motion is the same, the swing would never complete and the
    // player would stay in the attack.
    EXPECT_EQ(world.animation(player)->state.max_loop_count, std::optional<std::size_t>(1)) << "the swing plays once";

    world.app.world().insert(monster, Dead{}, NextCommand{die});
    // The monster loses its ClientEntity while its entity still exists, so the attack must cope
    // with a target that is dying and no longer listed.
    world.app.world().remove<ClientEntity>(monster);
    world.frame();
    play_out();
    world.frame();
    const engine::Entity drop = world.target(ClientEntityType::ItemDrop, {60, 0, 0}, 5);
    // Replaces whatever the ended attack left pending. The drop is 60 units away, within the 150
    // for item drops, so the walk arrives as soon as it is evaluated.
    world.app.world().get_mut<NextCommand>(player)->command = Command{CommandMove{engine::Vec3(60, 0, 0), drop, {}}};
    // Leaves room for the swing to end, the walk to be taken up and the resulting Stop to become
    // current. The player has no PlayerCharacter, so arrival asks for no item.
    for (int i = 0; i < 3; ++i) {
        play_out();
        world.frame();
    }
    EXPECT_FALSE(world.app.world().contains(monster));
    EXPECT_EQ(world.command(player), stop_command)
        << "the walk to the drop has arrived, not " << debug_text(world.command(player));
}

// A busy command that plays no motion of its own leaves the previous loop playing (the idle loop
// of a character, the cart's loop under a driver), and a loop never completes.
TEST(CommandSystem, a_busy_command_without_its_own_motion_does_not_wait_on_the_loop_before_it) {
    auto tables = vosk_testing_game::sample_tables();
    tables.add_skill(21); // no casting, action or repeat motion
    CommandWorld world(std::move(tables));
    auto& w = world.app.world();
    const auto play_out = [&](engine::Entity e) {
        auto* a = w.get_mut<SkeletalAnimation>(e);
        // Loops are left alone as in real playback, so a command that waits on one would be stuck
        // and fail the checks below.
        if (a != nullptr && a->state.max_loop_count) {
            a->state.completed = true;
        }
    };

    const engine::Entity caster = world.character(stop_command, Command{CommandCastSkill{vosk_data::SkillId(21)}});
    // The idle loop is what remains playing during the cast, because the skill has no motion to
    // replace it.
    w.insert(caster, SkeletalAnimation::repeat(world.motions[0], std::nullopt));
    world.frame();
    ASSERT_TRUE(std::holds_alternative<CommandCastSkill>(world.command(caster).value));
    // Sets the confirmation by hand. The ASSERT above guards this access, as std::get throws if
    // another command is held.
    std::get<CommandCastSkill>(w.get_mut<Command>(caster)->value).ready_action = true;
    w.get_mut<NextCommand>(caster)->command = far_move;
    // No motion is completed between these frames: the cast has to pass through its phases to the
    // move on the confirmation alone.
    for (int i = 0; i < 3; ++i) {
        world.frame();
    }
    EXPECT_TRUE(std::holds_alternative<CommandMove>(world.command(caster).value))
        << "the confirmed cast ends and the move starts, not " << debug_text(world.command(caster));

    const engine::Entity driver = w.spawn();
    const engine::Entity cart = world.character(stop_command);
    Vehicle vehicle;
    VehicleModel vehicle_model;
    for (std::size_t i = 0; i < 5; ++i) {
        vehicle.action_motions[i] = world.motions[i];
        vehicle_model.vehicle_action_motions[i] = world.motions[10 + i];
    }
    vehicle.driver_model_entity = driver;
    vehicle.vehicle_model_entity = w.spawn(vehicle_model);
    w.insert(cart, vehicle);
    world.frame();
    // Confirms the starting point: the cart must be looping before the pick-up, or the test would
    // not show that this loop is ignored.
    ASSERT_FALSE(world.animation(cart)->state.max_loop_count) << "the cart's idle loop";
    // Both the drop and the cart are at the origin, and the pick-up is given directly, so no walk
    // comes before it.
    const engine::Entity drop = world.target(ClientEntityType::ItemDrop, {0, 0, 0}, 5);
    w.get_mut<NextCommand>(cart)->command = Command{Command::PickupItem{drop}};
    world.frame();
    ASSERT_EQ(world.command(cart), Command{Command::PickupItem{drop}});
    w.get_mut<NextCommand>(cart)->command = far_move;
    for (int i = 0; i < 3; ++i) {
        // Only the driver's motion is played out. The cart keeps its loop, so the pick-up must not
        // wait for the cart's animation.
        play_out(driver);
        world.frame();
    }
    EXPECT_TRUE(std::holds_alternative<CommandMove>(world.command(cart).value))
        << "the pick-up ends and the move starts, not " << debug_text(world.command(cart));
}

} // namespace
} // namespace vosk_client
