/*
 * Describes an entity's current command as a variant of small structs, so exactly one command is
 * held at a time. Moving, attacking, picking up and running away carry a target position, and all
 * of these but running away have room for a target entity. The other commands are empty markers
 * whose type is the whole information.
 */
#pragma once

// The command an entity is executing when it comes into view. A plain value.

#include <optional>
#include <variant>

#include "vosk-file-readers/src/reader.hpp"
#include "vosk-game-common/src/messages/client_entity_id.hpp"

namespace vosk_game_common {

struct SpawnCommandState {
    using Vec3 = vosk_file_readers::Vec3<float>;

    struct Stop {
        friend bool operator==(const Stop&, const Stop&) = default;
    };
    struct Emote {
        friend bool operator==(const Emote&, const Emote&) = default;
    };
    // The position is present in each move, while the entity is optional; a reader must test it
    // before use.
    struct Move {
        Vec3 target_position;
        std::optional<ClientEntityId> target_entity_id;
        friend bool operator==(const Move&, const Move&) = default;
    };
    // Here the target entity is required, unlike in Move. PickupItemDrop has the same two fields
    // in the same order.
    struct Attack {
        ClientEntityId target_entity_id;
        Vec3 target_position;
        friend bool operator==(const Attack&, const Attack&) = default;
    };
    struct Die {
        friend bool operator==(const Die&, const Die&) = default;
    };
    struct PickupItemDrop {
        ClientEntityId target_entity_id;
        Vec3 target_position;
        friend bool operator==(const PickupItemDrop&, const PickupItemDrop&) = default;
    };
    // The three cast commands name neither skill nor target; they only tell which kind of cast is
    // running.
    struct CastSkillSelf {
        friend bool operator==(const CastSkillSelf&, const CastSkillSelf&) = default;
    };
    struct CastSkillTargetEntity {
        friend bool operator==(const CastSkillTargetEntity&, const CastSkillTargetEntity&) = default;
    };
    struct CastSkillTargetPosition {
        friend bool operator==(const CastSkillTargetPosition&, const CastSkillTargetPosition&) = default;
    };
    struct RunAway {
        Vec3 target_position;
        friend bool operator==(const RunAway&, const RunAway&) = default;
    };
    struct Sit {
        friend bool operator==(const Sit&, const Sit&) = default;
    };
    struct PersonalStore {
        friend bool operator==(const PersonalStore&, const PersonalStore&) = default;
    };

    // Stop stands first, so a default-constructed state is Stop; reordering the list changes that
    // default and the variant's indexes.
    std::variant<Stop, Emote, Move, Attack, Die, PickupItemDrop, CastSkillSelf, CastSkillTargetEntity,
                 CastSkillTargetPosition, RunAway, Sit, PersonalStore>
        value;
    friend bool operator==(const SpawnCommandState&, const SpawnCommandState&) = default;
};

} // namespace vosk_game_common
