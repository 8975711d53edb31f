/*
 * Checks how one frame of the command system changes an entity's current command, its pending
 * command and its animation. A table drives the state machine: a row becomes a character in a
 * fresh CommandWorld, the world steps once, and the three results are compared with the row. A
 * second test follows a death over several frames, where a player and a monster part ways once the
 * death motion has completed. Animations do not advance by themselves here, so the tests set their
 * completion by hand.
 */
#include "src/systems/command_system.hpp"

#include <gtest/gtest.h>

#include "src/components/command_debug_format.hpp"
#include "src/tests/systems/command_test_world.hpp"

namespace vosk_client {
namespace {

using testing::CommandWorld;
using testing::GivenAnimation;
using Sit = CommandSit;
using State = CommandCastSkillState;

const Command stop{Command::Stop{}};
const Command die{Command::Die{}};
// The goal is 5000 units from the origin, where character() places entities by default, so the
// move cannot arrive within the one frame a row runs. It names no target and no move mode.
const Command far_move{CommandMove{engine::Vec3(5000, 0, 0), std::nullopt, std::nullopt}};

Command sit(Sit state) {
    return Command{state};
}
Command emote() {
    return Command{CommandEmote{vosk_data::MotionId(3), false}};
}
// The cast has no target, so the table rows depend only on the phase, the confirmation flag and
// whether the given motion has completed.
Command cast(State state, bool ready) {
    CommandCastSkill c{vosk_data::SkillId(5)};
    c.cast_skill_state = state;
    c.ready_action = ready;
    return Command{c};
}

// What the entity plays after the frame: an action's motion, looping or once, at a speed, and
// whether it is the animation it had (kept) or a new one.
struct Playing {
    std::size_t action;
    bool loops;
    float speed;
    // Read from the frame index: character() starts a given animation at frame 5, and a newly
    // started one does not carry that value.
    bool kept;
};

struct Case {
    const char* what;
    Command command;
    std::optional<Command> next;
    // Empty means the character starts without a SkeletalAnimation component, which differs from
    // having a completed one.
    std::optional<GivenAnimation> animation;
    Command expected_command;
    std::optional<Command> expected_next;
    // Empty means the entity must have no SkeletalAnimation at all after the frame, as in the two
    // store rows.
    std::optional<Playing> expected_animation;
};

TEST(CommandSystem, runs_the_state_machine_of_command_next_command_and_animation) {
    // Columns run: command, pending command, given animation, then the same three as expected. For
    // example, Sitting with action 4 completed becomes Sit and loops action 5, while Sit with a
    // pending move becomes Standing, plays action 6 once and leaves the move pending until that
    // motion completes. Kept animations show loops as false even for idle, because character()
    // starts a given animation as play-once.
    const Case cases[] = {
        {"stop keeps its idle loop", stop, {}, GivenAnimation{0, false}, stop, {}, Playing{0, false, 1.0f, true}},
        {"stop starts idle when nothing plays", stop, {}, {}, stop, {}, Playing{0, true, 1.0f, false}},
        {"stop starts a move and keeps it pending", stop, far_move, {},
         Command{CommandMove{engine::Vec3(5000, 0, 0), {}, {}}}, far_move, Playing{3, true, 1.0f, false}},
        {"an ended move stops", far_move, {}, GivenAnimation{3, false}, stop, {}, Playing{0, true, 1.0f, false}},
        {"a swing in progress waits", Command{CommandAttack{engine::Entity{}}}, stop, GivenAnimation{8, false},
         Command{CommandAttack{engine::Entity{}}}, stop, Playing{8, false, 1.0f, true}},
        {"a finished swing with nothing pending stops", Command{CommandAttack{engine::Entity{}}}, {},
         GivenAnimation{8, true}, stop, {}, Playing{0, true, 1.0f, false}},
        {"a pending death cuts a swing", Command{CommandAttack{engine::Entity{}}}, die, GivenAnimation{8, false}, die,
         {}, Playing{13, false, 1.0f, false}},
        {"an emote waits while nothing is pending", emote(), {}, GivenAnimation{1, false}, emote(), {},
         Playing{1, false, 1.0f, true}},
        {"an emote is cut off by a new command", emote(), stop, GivenAnimation{1, false}, stop, {},
         Playing{0, true, 1.0f, false}},
        {"a finished emote stops", emote(), {}, GivenAnimation{1, true}, stop, {}, Playing{0, true, 1.0f, false}},
        {"sitting down waits for its motion", sit(Sit::Sitting), stop, GivenAnimation{4, false}, sit(Sit::Sitting),
         stop, Playing{4, false, 1.0f, true}},
        {"sat down: the seated loop", sit(Sit::Sitting), {}, GivenAnimation{4, true}, sit(Sit::Sit), {},
         Playing{5, true, 1.0f, false}},
        {"seated with something pending stands up first", sit(Sit::Sit), far_move, GivenAnimation{5, false},
         sit(Sit::Standing), far_move, Playing{6, false, 1.0f, false}},
        {"standing up waits for its motion", sit(Sit::Standing), far_move, GivenAnimation{6, false},
         sit(Sit::Standing), far_move, Playing{6, false, 1.0f, true}},
        {"stood up: the pending command starts", sit(Sit::Standing), stop, GivenAnimation{6, true}, stop, {},
         Playing{0, true, 1.0f, false}},
        {"a pending sit-down sits", stop, sit(Sit::Sitting), {}, sit(Sit::Sitting), {},
         Playing{4, false, 1.0f, false}},
        {"a pending sit in another state is dropped", stop, sit(Sit::Sit), GivenAnimation{0, false}, stop, {},
         Playing{0, false, 1.0f, true}},
        {"a finished pick-up stops", Command{Command::PickupItem{engine::Entity{}}}, {}, GivenAnimation{17, true},
         stop, {}, Playing{0, true, 1.0f, false}},
        {"a store keeps running", Command{Command::PersonalStore{}}, {}, {}, Command{Command::PersonalStore{}}, {},
         {}},
        {"a pending store opens", stop, Command{Command::PersonalStore{}}, {}, Command{Command::PersonalStore{}}, {},
         {}},
        {"a cast motion done without confirmation repeats", cast(State::Casting, false), {}, GivenAnimation{1, true},
         cast(State::CastingRepeat, false), {}, Playing{1, false, 1.0f, true}},
        {"the repeat phase lets a pending move wait", cast(State::CastingRepeat, false), far_move,
         GivenAnimation{1, false}, cast(State::CastingRepeat, false), far_move, Playing{1, false, 1.0f, true}},
        {"a confirmed cast goes to its action", cast(State::CastingRepeat, true), {}, GivenAnimation{1, false},
         cast(State::Action, true), {}, Playing{1, false, 1.0f, true}},
        {"the action done with nothing pending stops", cast(State::Action, true), {}, GivenAnimation{1, true}, stop,
         {}, Playing{0, true, 1.0f, false}},
        {"the action done starts the pending command", cast(State::Action, true), sit(Sit::Sitting),
         GivenAnimation{1, true}, sit(Sit::Sitting), {}, Playing{4, false, 1.0f, false}},
        {"a character in Die stays", die, {}, GivenAnimation{13, true}, die, {}, Playing{13, false, 1.0f, true}},
    };
    for (const Case& c : cases) {
        // A new world for each row keeps entities, events and the random sequence of one case out
        // of the next.
        CommandWorld world;
        const engine::Entity e = world.character(c.command, c.next, c.animation);
        // One step only, so a row checks a single transition; a second step could already take the
        // pending command further.
        world.frame();
        EXPECT_EQ(world.command(e), c.expected_command) << c.what;
        EXPECT_EQ(world.next(e), c.expected_next) << c.what;
        const SkeletalAnimation* a = world.animation(e);
        // This has to be an ASSERT because the pointer is dereferenced below. A failure ends the
        // whole test, so later rows do not run.
        ASSERT_EQ(a != nullptr, c.expected_animation.has_value()) << c.what;
        if (!c.expected_animation) {
            continue;
        }
        EXPECT_EQ(world.playing_action(e), c.expected_animation->action) << c.what;
        EXPECT_EQ(!a->state.max_loop_count.has_value(), c.expected_animation->loops) << c.what;
        EXPECT_FLOAT_EQ(a->state.animation_speed, c.expected_animation->speed) << c.what;
        EXPECT_EQ(a->state.current_frame_index == 5, c.expected_animation->kept) << c.what;
    }
}

TEST(CommandSystem, death_plays_once_then_despawns_a_monster_and_keeps_a_player) {
    CommandWorld world;
    const engine::Entity player = world.character(stop);
    // No death command is pending here: the Dead component alone must lead to the Die command, its
    // motion and one Die event.
    world.app.world().insert(player, Dead{});
    world.frame();
    EXPECT_EQ(world.command(player), die);
    EXPECT_EQ(world.playing_action(player), 13u);
    ASSERT_EQ(world.events<ClientEntityEvent>().size(), 1u);
    EXPECT_EQ(world.events<ClientEntityEvent>()[0], ClientEntityEvent{ClientEntityEvent::Die{player}});

    NpcModel model{vosk_data::NpcId(1), {}, {}, engine::Vec3(0.0f)};
    model.action_motions[0] = world.motions[0];
    // An NPC model keeps its death motion at action 4, where a character uses 13. Sharing
    // motions[13] lets both be recognised by the same handle.
    model.action_motions[4] = world.motions[13];
    const engine::Entity monster = world.app.world().spawn(
        stop, NextCommand{die}, vosk_game_common::AbilityValues{}, std::move(model), Position{},
        vosk_game_common::MoveMode::Walk, vosk_game_common::MoveSpeed{}, FacingDirection{});
    // The monster goes the other way round from the player: its pending Die command must add the
    // Dead component.
    world.frame();
    EXPECT_EQ(world.command(monster), die);
    EXPECT_TRUE(world.app.world().has<Dead>(monster));
    world.frame();
    EXPECT_TRUE(world.app.world().contains(monster)) << "the death motion is still playing";
    world.app.world().get_mut<SkeletalAnimation>(monster)->state.completed = true;
    // Both death motions complete before the same frame, so the different outcome comes from the
    // kind of entity and not from timing.
    world.app.world().get_mut<SkeletalAnimation>(player)->state.completed = true;
    world.frame();
    EXPECT_FALSE(world.app.world().contains(monster));
    EXPECT_EQ(world.command(player), die);
}

} // namespace
} // namespace vosk_client
