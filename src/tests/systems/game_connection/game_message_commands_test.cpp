// The server's commands: what each message leaves in `NextCommand`, sitting, cast cooldowns, the
// end of a cast with its costs, and its cancellation.

#include <gtest/gtest.h>

#include <chrono>

#include "src/components/command.hpp"
#include "src/components/cooldowns.hpp"
#include "testing/game/game_message_world.hpp"
#include "testing/game/game_messages.hpp"

namespace vosk_client {
namespace {

namespace gc = vosk_game_common;
namespace sm = vosk_game_common::server_message;
using namespace std::chrono_literals;
using vosk_game_common::ServerMessage;
using vosk_testing_game::GameMessageWorld;

// Checks how single server messages change an entity's commands, cooldowns, health and mana,
// without a network. Each test places entities under chosen server ids with just the components it
// needs, applies messages in one frame, and compares what is left. `Command` is what an entity is
// doing and `NextCommand` what it is to do next: orders to move, attack, sit or cast are written
// to the latter, while the end or the cancellation of a cast may change the former. Most tests are
// tables of cases with a fresh world per row, so that no row sees another's state.
constexpr std::size_t actor_id = 1;
constexpr std::size_t target_id = 2;
// Stands for an id with no entity behind it in the tables below. The tests that place entities 1
// to 4 by plain numbers do record an entity 3.
constexpr std::size_t unknown_id = 3;

const gc::ClientEntityId actor_entity{actor_id};
const gc::ClientEntityId target_entity{target_id};
const gc::ClientEntityId unknown_entity{unknown_id};
// Skill 5 of the sample data, as the log line checked further down shows. It has a cooldown of its
// own of 3 s and costs 50 mana.
const vosk_data::SkillId cast_skill = vosk_data::SkillId(vosk_testing_game::own_cooldown_skill);
const vosk_data::MotionId motion(4);

// The command expected right after a cast message: in its starting state and not yet ready. It
// carries the file's `motion`, so a message compared with it must name the same motion.
CommandCastSkill cast(std::optional<CommandCastSkillTarget> at, vosk_data::SkillId of = cast_skill) {
    return CommandCastSkill{of,   std::move(at), std::nullopt, motion, std::nullopt, CommandCastSkillState::Starting,
                            false};
}

// Always moves entity 1, with y fixed at 20. The height is a whole number in the message and a
// float in the command, so 1500 is expected back as 1500.0f.
sm::MoveEntity move(std::optional<gc::ClientEntityId> to, float x, std::uint16_t z,
                    std::optional<gc::MoveMode> mode = std::nullopt) {
    sm::MoveEntity message;
    message.entity_id = actor_entity;
    message.target_entity_id = to;
    message.x = x;
    message.y = 20.0f;
    message.z = z;
    message.move_mode = mode;
    return message;
}

// Every command message, with the next command it leaves on entity 1 (which starts with none).
// `target` rows name entity 2, which is recorded; entity 3 is not.
TEST(ServerCommands, each_message_leaves_its_next_command) {
    struct Case {
        const char* name;
        ServerMessage message;
        // A function and not a value, because the target's handle exists only once the row's world
        // has been built.
        std::function<std::optional<Command>(engine::Entity target)> expected;
    };
    const auto none = [](engine::Entity) { return std::optional<Command>{}; };
    std::vector<Case> cases;
    cases.push_back({"attack", ServerMessage{sm::AttackEntity{actor_entity, target_entity}},
                     [](engine::Entity t) { return Command{CommandAttack{t}}; }});
    // An attack is nothing without its target, so the message is dropped. Compare the move to an
    // unknown target below, which is still carried out.
    cases.push_back({"attack an unknown target", ServerMessage{sm::AttackEntity{actor_entity, unknown_entity}}, none});
    cases.push_back({"move with target and mode", ServerMessage{move(target_entity, 10.0f, 1500, gc::MoveMode::Walk)},
                     [](engine::Entity t) {
                         return Command{CommandMove{{10.0f, 20.0f, 1500.0f}, t, gc::MoveMode::Walk}};
                     }});
    // The destination is enough to walk to: the command keeps the position and just leaves the
    // target empty.
    cases.push_back({"move to an unknown target", ServerMessage{move(unknown_entity, 10.0f, 1500)}, [](engine::Entity) {
                         return Command{CommandMove{{10.0f, 20.0f, 1500.0f}, std::nullopt, std::nullopt}};
                     }});
    // The position in the message, (1, 2, 3), does not reach the command, which is a plain stop.
    cases.push_back({"stop", ServerMessage{sm::StopMoveEntity{actor_entity, 1.0f, 2.0f, 3}},
                     [](engine::Entity) { return Command{Command::Stop{}}; }});
    // A correction does not become a command of its own kind but a move to the corrected position,
    // without target or mode.
    cases.push_back({"position correction", ServerMessage{sm::AdjustPosition{actor_entity, {7.0f, 8.0f, 9.0f}}},
                     [](engine::Entity) {
                         return Command{CommandMove{{7.0f, 8.0f, 9.0f}, std::nullopt, std::nullopt}};
                     }});
    cases.push_back({"emote", ServerMessage{sm::UseEmote{actor_entity, motion, true}}, [](engine::Entity) {
                         return Command{CommandEmote{motion, true}};
                     }});
    cases.push_back({"cast at self", ServerMessage{sm::CastSkillSelf{actor_entity, cast_skill, motion}},
                     [](engine::Entity) { return Command{cast(std::nullopt)}; }});
    cases.push_back(
        {"cast at an entity",
         ServerMessage{sm::CastSkillTargetEntity{actor_entity, cast_skill, target_entity, 1.0f, {}, motion}},
         [](engine::Entity t) { return Command{cast(CommandCastSkillTarget{t})}; }});
    // No command is left, yet the same message from the player still starts the cooldown, as the
    // cooldown test below shows.
    cases.push_back(
        {"cast at an unknown entity",
         ServerMessage{sm::CastSkillTargetEntity{actor_entity, cast_skill, unknown_entity, 1.0f, {}, motion}}, none});
    cases.push_back({"cast at a position",
                     ServerMessage{sm::CastSkillTargetPosition{actor_entity, cast_skill, {30.0f, 40.0f}, motion}},
                     [](engine::Entity) { return Command{cast(CommandCastSkillTarget{engine::Vec2(30.0f, 40.0f)})}; }});
    // Changes the `MoveMode` component and leaves the next command alone. The new mode itself is
    // checked in the next test.
    cases.push_back({"move mode only", ServerMessage{sm::MoveToggle{actor_entity, gc::MoveMode::Drive, 900}}, none});
    cases.push_back(
        {"a message for an unknown entity", ServerMessage{sm::StopMoveEntity{unknown_entity, 0.0f, 0.0f, 0}}, none});

    for (Case& c : cases) {
        GameMessageWorld w;
        const engine::Entity e = w.place(actor_id, Command{Command::Stop{}}, NextCommand{}, gc::MoveMode::Run);
        const engine::Entity t = w.place(target_id, Command{Command::Stop{}}, NextCommand{});
        w.apply({std::move(c.message)});
        // The message has been moved out of the row by now, but the name and the expectation are
        // untouched and can still be used.
        EXPECT_EQ(w.get<NextCommand>(e)->command, c.expected(t)) << c.name;
        // The running command must still be the stop it was placed with: these messages set what
        // comes next and do not interrupt.
        EXPECT_EQ(*w.get<Command>(e), Command{Command::Stop{}}) << c.name;
        EXPECT_FALSE(w.get<NextCommand>(t)->command) << c.name;
        // The caster is not the local player here and was placed without cooldowns, so the cast
        // rows must not add the component.
        EXPECT_FALSE(w.world().get<Cooldowns>(e)) << c.name;
    }
}

TEST(ServerCommands, move_toggle_sets_the_move_mode_and_the_last_command_of_a_frame_wins) {
    GameMessageWorld w;
    const engine::Entity e = w.place(actor_id, Command{Command::Stop{}}, NextCommand{}, gc::MoveMode::Run);
    w.apply({ServerMessage{sm::MoveToggle{actor_entity, gc::MoveMode::Walk, std::nullopt}},
             ServerMessage{move(std::nullopt, 1.0f, 0)}, ServerMessage{move(std::nullopt, 2.0f, 0)}});
    EXPECT_EQ(*w.get<gc::MoveMode>(e), gc::MoveMode::Walk);
    // x is 2, from the later of the two moves. The mode is empty although the entity now walks,
    // because the moves named none and the toggle's mode is not copied into them.
    EXPECT_EQ(w.get<NextCommand>(e)->command, (Command{CommandMove{{2.0f, 20.0f, 0.0f}, std::nullopt, std::nullopt}}));
}

TEST(ServerCommands, sit_toggle_sits_down_stands_up_or_leaves_a_pending_command) {
    const Command moving{CommandMove{{1.0f, 2.0f, 3.0f}, std::nullopt, std::nullopt}};
    struct Case {
        const char* name;
        Command command;
        // Three different cases: no value means that the entity lacks the component, an empty
        // `NextCommand` that nothing is pending, and a filled one that a command waits.
        std::optional<NextCommand> next;
        std::optional<NextCommand> expected;
    };
    // What decides is the running command first and then the pending one. A standing entity sits
    // down even if a move was waiting, which is replaced. A seated one gets up only if nothing is
    // waiting, otherwise the waiting move stays.
    for (const Case& c : {
             Case{"standing with a pending move", Command{Command::Stop{}}, NextCommand{moving},
                  NextCommand{Command{CommandSit::Sitting}}},
             Case{"standing", Command{Command::Stop{}}, NextCommand{}, NextCommand{Command{CommandSit::Sitting}}},
             Case{"seated", Command{CommandSit::Sit}, NextCommand{}, NextCommand{Command{CommandSit::Standing}}},
             Case{"seated with a pending move", Command{CommandSit::Sit}, NextCommand{moving}, NextCommand{moving}},
             Case{"without a next command", Command{Command::Stop{}}, std::nullopt, std::nullopt},
         }) {
        GameMessageWorld w;
        const engine::Entity e = w.place(actor_id, c.command);
        // Inserted separately so that the last row really has no such component. The toggle must
        // then not create one.
        if (c.next) {
            w.world().insert(e, *c.next);
        }
        w.apply({ServerMessage{sm::SitToggle{actor_entity}}});
        const NextCommand* next = w.get<NextCommand>(e);
        EXPECT_EQ(next != nullptr, c.expected.has_value()) << c.name;
        if (next != nullptr && c.expected) {
            EXPECT_EQ(*next, *c.expected) << c.name;
        }
    }
}

// The player's casts start the skill's cooldown, even when the cast names an unknown target.
TEST(ServerCommands, casts_by_the_player_start_the_skill_or_group_cooldown) {
    const vosk_data::SkillId grouped = vosk_data::SkillId(vosk_testing_game::group_cooldown_skill);
    struct Case {
        const char* name;
        bool by_player;
        ServerMessage message;
        std::optional<std::chrono::nanoseconds> skill_cooldown;
        std::optional<std::chrono::nanoseconds> group_cooldown;
    };
    std::vector<Case> cases;
    cases.push_back(
        {"own cooldown", true, ServerMessage{sm::CastSkillSelf{actor_entity, cast_skill, {}}}, 3s, std::nullopt});
    // The cooldown of this skill is kept under its group, so 5 s are expected there and nothing
    // under the skill's own entry.
    cases.push_back({"group cooldown", true, ServerMessage{sm::CastSkillTargetPosition{actor_entity, grouped, {}, {}}},
                     std::nullopt, 5s});
    cases.push_back({"unknown target", true,
                     ServerMessage{sm::CastSkillTargetEntity{actor_entity, cast_skill, unknown_entity, 0.0f, {}, {}}},
                     3s, std::nullopt});
    cases.push_back({"skill not in the database", true,
                     ServerMessage{sm::CastSkillSelf{actor_entity, vosk_data::SkillId(77), {}}}, std::nullopt,
                     std::nullopt});
    // The same message as in the first row, but `local_player` stays unset, so the caster counts
    // as somebody else and its cooldowns stay empty.
    cases.push_back({"another entity", false, ServerMessage{sm::CastSkillSelf{actor_entity, cast_skill, {}}},
                     std::nullopt, std::nullopt});
    for (Case& c : cases) {
        GameMessageWorld w;
        const engine::Entity e = w.place(actor_id, Command{Command::Stop{}}, NextCommand{}, Cooldowns{});
        if (c.by_player) {
            w.world().resource_mut<ClientEntityList>()->local_player = e;
        }
        w.apply({std::move(c.message)});
        const Cooldowns& cooldowns = *w.get<Cooldowns>(e);
        const auto own = cooldowns.skill_cooldowns.find(cast_skill);
        const auto group = cooldowns.skill_group_cooldowns.find(vosk_testing_game::group_cooldown_group);
        // A fresh cooldown holds the same duration twice, so 3 s becomes {3 s, 3 s}. Equality also
        // shows that the frame that applied the cast has not counted any of it down.
        const auto slot = [](std::optional<std::chrono::nanoseconds> d) {
            return d ? CooldownSlot{std::pair{*d, *d}} : CooldownSlot{};
        };
        // A missing entry and an empty slot both mean that there is no cooldown, so they are made
        // equal before the comparison.
        const CooldownSlot own_slot = own != cooldowns.skill_cooldowns.end() ? own->second : CooldownSlot{};
        const CooldownSlot group_slot = group != cooldowns.skill_group_cooldowns.end() ? group->second : CooldownSlot{};
        EXPECT_EQ(own_slot, slot(c.skill_cooldown)) << c.name;
        EXPECT_EQ(group_slot, slot(c.group_cooldown)) << c.name;
    }
}

TEST(ServerCommands, a_finished_cast_is_marked_ready_in_the_command_or_else_the_next_command) {
    const Command casting{cast(std::nullopt)};
    const Command moving{CommandMove{}};
    GameMessageWorld w;
    // The four entities cover where the cast can be: running, waiting as the next command, in
    // neither place, and in neither with no next command component at all.
    const engine::Entity running = w.place(1, casting, NextCommand{moving});
    const engine::Entity pending = w.place(2, moving, NextCommand{casting});
    const engine::Entity elsewhere = w.place(3, moving, NextCommand{});
    const engine::Entity bare = w.place(4, moving);
    w.apply({ServerMessage{sm::FinishCastingSkill{{1}, cast_skill}},
             ServerMessage{sm::FinishCastingSkill{{2}, cast_skill}},
             ServerMessage{sm::FinishCastingSkill{{3}, cast_skill}},
             ServerMessage{sm::FinishCastingSkill{{4}, cast_skill}}});

    // The expected command is the original cast with `ready_action` set. Comparing whole commands
    // also proves that the skill, motion and state are left as they were.
    Command ready = casting;
    std::get<CommandCastSkill>(ready.value).ready_action = true;
    EXPECT_EQ(*w.get<Command>(running), ready);
    // The running command is looked at first: the waiting move stays although the message found
    // its cast.
    EXPECT_EQ(w.get<NextCommand>(running)->command, moving);
    EXPECT_EQ(w.get<NextCommand>(pending)->command, ready);
    EXPECT_EQ(*w.get<Command>(elsewhere), moving);
    EXPECT_EQ(*w.get<Command>(bare), moving);
    // Only the entity with both command components reports that it was not casting.
    EXPECT_EQ(w.log_lines(),
              std::vector<std::string>{
                  "FinishCastingSkill entity was not in expected state, command: Move(CommandMove { destination: "
                  "Vec3(0, 0, 0), target: None, move_mode: None }), next command: NextCommand(None), expected "
                  "CastSkill(5)"});
}

// Other entities pay only health; the player's mana cost shrinks by its mana saving.
TEST(ServerCommands, a_finished_cast_pays_the_skills_costs) {
    const vosk_data::SkillId grouped = vosk_data::SkillId(vosk_testing_game::group_cooldown_skill);
    struct Case {
        const char* name;
        bool by_player;
        vosk_data::SkillId skill;
        // A percentage taken off the mana cost: with 20, the 50 mana of `cast_skill` become 40, so
        // 100 falls to 60.
        std::int32_t save_mana;
        std::int32_t health;
        std::int32_t mana;
    };
    // The grouped skill costs 10 health and 20 mana, hence 90 and 80 for the player but 90 and an
    // unchanged 100 for the monster. A skill that the database lacks costs nothing.
    for (const Case& c : {Case{"monster pays health only", false, grouped, 0, 90, 100},
                          Case{"player pays both", true, grouped, 0, 90, 80},
                          Case{"player saves 20 % of 50 mana", true, cast_skill, 20, 100, 60},
                          Case{"skill not in the database", true, vosk_data::SkillId(77), 0, 100, 100}}) {
        GameMessageWorld w;
        gc::AbilityValues values;
        // The maximums lie well above the 100 that health and mana start with, so a limit at the
        // maximum cannot influence the results.
        values.max_health = 500;
        values.max_mana = 500;
        values.save_mana = c.save_mana;
        const engine::Entity e = w.place(actor_id, Command{cast(std::nullopt, c.skill)}, NextCommand{}, values,
                                         gc::HealthPoints{100}, gc::ManaPoints{100});
        if (c.by_player) {
            w.world().resource_mut<ClientEntityList>()->local_player = e;
        }
        w.apply({ServerMessage{sm::FinishCastingSkill{actor_entity, c.skill}}});
        EXPECT_EQ(w.get<gc::HealthPoints>(e)->hp, c.health) << c.name;
        EXPECT_EQ(w.get<gc::ManaPoints>(e)->mp, c.mana) << c.name;
        // Holds for each row, the unknown skill included: marking the cast ready does not depend
        // on finding the skill's data.
        EXPECT_TRUE(std::get<CommandCastSkill>(w.get<Command>(e)->value).ready_action) << c.name;
        EXPECT_TRUE(w.log_lines().empty()) << c.name;
    }
}

TEST(ServerCommands, a_cancelled_cast_stops_and_any_other_command_stays) {
    const Command moving{CommandMove{}};
    GameMessageWorld w;
    // The waiting move must outlive the cancellation: just the running cast turns into a stop, and
    // the move is still there to follow it.
    const engine::Entity casting = w.place(1, Command{cast(std::nullopt)}, NextCommand{moving});
    const engine::Entity walking = w.place(2, moving, NextCommand{});
    w.apply({ServerMessage{sm::CancelCastingSkill{{1}, {}}}, ServerMessage{sm::CancelCastingSkill{{2}, {}}}});
    EXPECT_EQ(*w.get<Command>(casting), Command{Command::Stop{}});
    EXPECT_EQ(w.get<NextCommand>(casting)->command, moving);
    EXPECT_EQ(*w.get<Command>(walking), moving);
}

// A recorded entity that is gone by the time its step runs changes nothing and logs nothing.
TEST(ServerCommands, steps_for_an_entity_that_is_gone_do_nothing) {
    GameMessageWorld w;
    const engine::Entity e = w.place(actor_id, Command{Command::Stop{}}, NextCommand{});
    // The entity list still records the handle under id 1, so the messages below find an entity by
    // id that the world no longer contains.
    w.world().despawn(e);
    w.apply({ServerMessage{move(std::nullopt, 1.0f, 0)}, ServerMessage{sm::SitToggle{actor_entity}},
             ServerMessage{sm::FinishCastingSkill{actor_entity, cast_skill}},
             ServerMessage{sm::RemoveEntities{{actor_entity}}}});
    EXPECT_EQ(w.world().entity_count(), 0u);
    // Differs from a living entity that is not casting, for which the end of a cast logs a line:
    // here the steps end before they look at any command.
    EXPECT_TRUE(w.log_lines().empty());
}

} // namespace
} // namespace vosk_client
