#pragma once

// What an entity is doing now (`Command`) and what the server asked it to do next (`NextCommand`).
// Plain values. Entities held here may have been despawned since; reach them through the world.
// Reflected with fixed field and variant orders: the command viewer shows them.

#include <optional>
#include <variant>

#include "engine/core/math.hpp"
#include "engine/ecs/entity.hpp"
#include "engine/ecs/reflect.hpp"
#include "src/components/game_common_reflect.hpp"
#include "vosk-data/src/ids.hpp"
#include "vosk-game-common/src/character_state.hpp"

namespace vosk_client {

// Walk or run to `destination`, or towards `target`; an empty `move_mode` keeps the current mode.
struct CommandMove {
    engine::Vec3 destination{0.0f};
    std::optional<engine::Entity> target{};
    std::optional<vosk_game_common::MoveMode> move_mode{};
    friend bool operator==(const CommandMove&, const CommandMove&) = default;
};
ENGINE_REFLECT(CommandMove, destination, target, move_mode)

struct CommandAttack {
    engine::Entity target;
    friend bool operator==(const CommandAttack&, const CommandAttack&) = default;
};
ENGINE_REFLECT(CommandAttack, target)

struct CommandEmote {
    vosk_data::MotionId motion_id;
    bool is_stop = false;
    friend bool operator==(const CommandEmote&, const CommandEmote&) = default;
};
ENGINE_REFLECT(CommandEmote, motion_id, is_stop)

// Going down, seated, getting up.
enum class CommandSit { Sitting, Sit, Standing };
ENGINE_REFLECT_ENUM(CommandSit, Sitting, Sit, Standing)

enum class CommandCastSkillState { Starting, Casting, CastingRepeat, Action };
ENGINE_REFLECT_ENUM(CommandCastSkillState, Starting, Casting, CastingRepeat, Action)

// An entity, or a ground point (x, y in game units).
struct CommandCastSkillTarget {
    std::variant<engine::Entity, engine::Vec2> value;
    friend bool operator==(const CommandCastSkillTarget&, const CommandCastSkillTarget&) = default;
};
ENGINE_REFLECT_VARIANT(CommandCastSkillTarget, value, Entity, Position)

struct CommandCastSkill {
    vosk_data::SkillId skill_id;
    std::optional<CommandCastSkillTarget> skill_target{};
    std::optional<vosk_data::MotionId> action_motion_id{};
    std::optional<vosk_data::MotionId> cast_motion_id{};
    std::optional<vosk_data::MotionId> cast_repeat_motion_id{};
    CommandCastSkillState cast_skill_state = CommandCastSkillState::Starting;
    bool ready_action = false;
    friend bool operator==(const CommandCastSkill&, const CommandCastSkill&) = default;
};
ENGINE_REFLECT(CommandCastSkill, skill_id, skill_target, action_motion_id, cast_motion_id, cast_repeat_motion_id,
               cast_skill_state, ready_action)

struct Command {
    struct Stop {
        friend bool operator==(Stop, Stop) = default;
    };
    struct Die {
        friend bool operator==(Die, Die) = default;
    };
    struct PersonalStore {
        friend bool operator==(PersonalStore, PersonalStore) = default;
    };
    // The item-drop entity to pick up.
    struct PickupItem {
        engine::Entity item;
        friend bool operator==(PickupItem, PickupItem) = default;
    };

    std::variant<Stop, CommandMove, CommandAttack, Die, PersonalStore, PickupItem, CommandEmote, CommandSit,
                 CommandCastSkill>
        value;
    friend bool operator==(const Command&, const Command&) = default;
};
ENGINE_REFLECT_NEWTYPE(Command::PickupItem, item)
ENGINE_REFLECT_VARIANT(Command, value, Stop, Move, Attack, Die, PersonalStore, PickupItem, Emote, Sit, CastSkill)

// Empty when there is none; the command logic resets it to empty once it starts the command.
struct NextCommand {
    std::optional<Command> command{};
    friend bool operator==(const NextCommand&, const NextCommand&) = default;
};
ENGINE_REFLECT_NEWTYPE(NextCommand, command)

} // namespace vosk_client
