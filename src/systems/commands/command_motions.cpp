/*
 * Finds the motions for commands and plays them. Lookups turn an empty handle, a missing model or
 * a missing database entry into an absent value, and play ignores an absent value, so callers can
 * chain the two without checks. The driver and the vehicle are animated as separate entities.
 */
#include <cmath>

#include "src/systems/commands/command_context.hpp"

namespace vosk_client::command_detail {

std::optional<MotionHandle> present(const MotionHandle& handle) {
    return handle.is_empty() ? std::nullopt : std::optional<MotionHandle>(handle);
}

void play(Frame& frame, std::optional<engine::Entity> target, const std::optional<MotionHandle>& motion, float speed,
          bool repeat) {
    if (!target || !motion) {
        return;
    }
    // The target may have no animation component yet; an empty tracked value is then passed on
    // together with the entity's commands.
    auto current = frame.animations.get(*target);
    update_active_motion(frame.commands.entity(*target), current ? *current : engine::Tracked<SkeletalAnimation>(),
                         *motion, speed, repeat);
}

std::optional<MotionHandle> resolve_motion(Frame& frame, const Commanded& c, vosk_data::MotionId id) {
    const GameData& data = *frame.lookups.game_data;
    const vosk_data::MotionFileData* file = nullptr;
    // An NPC's motion depends on its NPC id, a character's on the weapon type and gender row. If
    // the database needed is absent, the result is none.
    if (c.npc != nullptr) {
        file = data.npc_database ? data.npc_database->get_npc_motion(c.npc->npc_id, id.get()) : nullptr;
    } else if (data.character_motion_list) {
        file = data.character_motion_list->find_first_character_motion(id.get(), c.weapon_motion_type, c.gender_row);
    }
    if (file == nullptr) {
        return std::nullopt;
    }
    return present(frame.lookups.asset_server->load<ZmoAsset>(file->path.text()));
}

// `action` is used as an index without a check, so it must lie within the model's motion table.
std::optional<MotionHandle> character_motion(const Commanded& c, std::size_t action) {
    return c.character != nullptr ? present(c.character->action_motions[action]) : std::nullopt;
}

std::optional<MotionHandle> npc_motion(const Commanded& c, std::size_t action) {
    return c.npc != nullptr ? present(c.npc->action_motions[action]) : std::nullopt;
}

void play_idle(Frame& frame, const Commanded& c) {
    std::optional<MotionHandle> driver_idle;
    // A driver takes the idle motion from the vehicle's table even though it has a character
    // model, so this case has to come first.
    if (c.vehicle != nullptr) {
        driver_idle = present(c.vehicle->action_motions[0]);
    } else if (c.character != nullptr) {
        driver_idle = character_motion(c, 0);
    } else {
        driver_idle = npc_motion(c, 0);
    }
    play(frame, c.driver_entity, driver_idle, 1.0f, true);
    if (c.vehicle_model != nullptr) {
        play(frame, c.vehicle_entity, present(c.vehicle_model->vehicle_action_motions[0]), 1.0f, true);
    }
}

// Only the planar direction counts, so a target above or below does not matter.
void face(Commanded& c, engine::Vec3 target) {
    c.facing->set_desired_vector(target.x - c.position.position.x, target.y - c.position.position.y);
}

} // namespace vosk_client::command_detail
