#pragma once

// What the command system's steps share about the frame and about the entity being commanded.
// Internal to the command system's files.

#include <optional>
#include <random>

#include "src/systems/commands/command_system.hpp"

namespace vosk_client::command_detail {

struct Frame {
    engine::Commands& commands;
    engine::Query<engine::Data<engine::Opt<SkeletalAnimation&>>>& animations;
    CommandLookups& lookups;
    engine::EventOut<ConversationDialogEvent>& conversation_dialog_events;
    engine::EventOut<ClientEntityEvent>& client_entity_events;
    engine::EventOut<PersonalStoreEvent>& personal_store_events;
    std::mt19937& rng;
};

struct Commanded {
    engine::Entity entity;
    engine::Tracked<Command> command;
    engine::Tracked<NextCommand> next;
    const vosk_game_common::AbilityValues& abilities;
    const CharacterModel* character;
    const NpcModel* npc;
    const vosk_game_common::Equipment* equipment;
    const Position& position;
    vosk_game_common::MoveMode move_mode;
    float move_speed;
    const Vehicle* vehicle;
    engine::Tracked<FacingDirection> facing;
    bool dead;
    bool is_player;
    // The entities that take the driver and the vehicle animations; either may be absent.
    std::optional<engine::Entity> driver_entity;
    std::optional<engine::Entity> vehicle_entity;
    const VehicleModel* vehicle_model;
    // The weapon's motion type and the gender row, for motion lookups by id.
    std::size_t weapon_motion_type = 0;
    std::size_t gender_row = 0;
};

// Plays `motion` on `target` (nothing for an absent target or a missing motion).
void play(Frame& frame, std::optional<engine::Entity> target, const std::optional<MotionHandle>& motion, float speed,
          bool repeat);
// The motion of a skill or emote id for this entity's model, loaded through the asset server.
// The handle, or none when it names no motion.
[[nodiscard]] std::optional<MotionHandle> present(const MotionHandle& handle);
[[nodiscard]] std::optional<MotionHandle> resolve_motion(Frame& frame, const Commanded& c, vosk_data::MotionId id);
// A model's action motion; none when the model or the motion is missing.
[[nodiscard]] std::optional<MotionHandle> character_motion(const Commanded& c, std::size_t action);
[[nodiscard]] std::optional<MotionHandle> npc_motion(const Commanded& c, std::size_t action);
// The idle motions of `Stop`.
void play_idle(Frame& frame, const Commanded& c);
// Turns toward a point in game units.
void face(Commanded& c, engine::Vec3 target);

[[nodiscard]] float planar_distance(engine::Vec3 a, engine::Vec3 b);
// `vehicle_attack_range` while driving, else `attack_range`.
[[nodiscard]] float attack_range(const Commanded& c);
// Runs toward `destination` while the pending command stays; drops the pending command when the
// entity has no move motion. The move motion loops, and the vehicle moves too, only `with_vehicle`.
void chase(Frame& frame, Commanded& c, engine::Vec3 destination, std::optional<engine::Entity> target,
           bool with_vehicle);
// Makes the command `CommandMove` and plays the move motions.
void walk(Frame& frame, Commanded& c, CommandMove move, bool repeat, bool with_vehicle);

// Starts the pending command (step 10), and the two starts that live in their own file.
void start_next_command(Frame& frame, Commanded& c);
void start_cast(Frame& frame, Commanded& c, const CommandCastSkill& pending);
void start_die(Frame& frame, Commanded& c);

} // namespace vosk_client::command_detail
