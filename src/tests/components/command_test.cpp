/*
 * Checks that a queued command can be told apart from no command, and that the reflection data of
 * the cast command can be used to read and change a live object. The second test registers types
 * in a local registry, compares the listed names, then writes through the returned descriptions
 * and looks at the object itself.
 */
#include "src/components/command.hpp"

#include <gtest/gtest.h>

#include "engine/ecs/type_registry.hpp"

namespace vosk_client {
namespace {

TEST(NextCommand, holding_stop_differs_from_empty) {
    const NextCommand empty;
    // Stop is a real command held in the optional, so it must not compare equal to an empty one.
    const NextCommand stop{Command{Command::Stop{}}};
    EXPECT_FALSE(empty.command.has_value());
    EXPECT_NE(empty, stop);
    EXPECT_EQ(stop, (NextCommand{Command{Command::Stop{}}}));
}

TEST(CommandReflection, cast_skill_fields_and_state_variants_round_trip) {
    engine::TypeRegistry registry;
    const engine::TypeInfo& info = registry.register_type<CommandCastSkill>();
    std::vector<std::string_view> names;
    for (const engine::FieldInfo& f : info.fields) {
        names.push_back(f.name);
    }
    EXPECT_EQ(names, (std::vector<std::string_view>{"skill_id", "skill_target", "action_motion_id", "cast_motion_id",
                                                    "cast_repeat_motion_id", "cast_skill_state", "ready_action"}));
    CommandCastSkill cast{.skill_id = vosk_data::SkillId(7)};
    EXPECT_TRUE(info.field("ready_action")->set(&cast, true));
    EXPECT_TRUE(cast.ready_action);

    const engine::TypeInfo& state = registry.register_type<CommandCastSkillState>();
    EXPECT_EQ(state.variants, (std::vector<std::string_view>{"Starting", "Casting", "CastingRepeat", "Action"}));
    // The state is changed through the address of the field inside cast, so the enum needs no
    // setter of its own.
    EXPECT_TRUE(state.set_variant(info.field("cast_skill_state")->address(&cast), "CastingRepeat"));
    EXPECT_EQ(cast.cast_skill_state, CommandCastSkillState::CastingRepeat);
    EXPECT_EQ(registry.register_type<CommandSit>().variants,
              (std::vector<std::string_view>{"Sitting", "Sit", "Standing"}));
}

} // namespace
} // namespace vosk_client
