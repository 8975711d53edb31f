#pragma once

// A vehicle (cart or armour) built for a driving character, the link from the driver to it, and
// the vehicle's looping engine sounds. Plain values; the entities may have been despawned since.

#include <array>
#include <cstddef>
#include <vector>

#include "engine/ecs/entity.hpp"
#include "engine/ecs/reflect.hpp"
#include "src/components/character_model.hpp"
#include "vosk-data/src/character_motion_database.hpp"
#include "vosk-data/src/equipment_index.hpp"

namespace vosk_client {

// The item number a vehicle part was built from and the entities spawned for it.
struct VehicleModelPart {
    std::size_t item_number = 0;
    std::vector<engine::Entity> entities;
};
ENGINE_REFLECT(VehicleModelPart, item_number, entities)

using VehicleMotions = std::array<MotionHandle, vosk_data::vehicle_motion_action_count>;

// On the vehicle's model entity.
struct VehicleModel {
    engine::Entity driver_model_entity; // the driver's root-bone entity it was built for
    engine::Entity driver_dummy_entity; // the vehicle bone the driver's skeleton hangs on
    std::array<VehicleModelPart, vosk_data::vehicle_part_index_count> model_parts{}; // by VehiclePartIndex
    VehicleMotions vehicle_action_motions{};
    VehicleMotions character_action_motions{}; // the driver's motions, copied into `Vehicle`
};
ENGINE_REFLECT(VehicleModel, driver_model_entity, driver_dummy_entity, model_parts, vehicle_action_motions,
               character_action_motions)

// On the driving character, only while it drives.
struct Vehicle {
    VehicleMotions action_motions{};
    engine::Entity driver_model_entity;  // the character's skeleton root
    engine::Entity vehicle_model_entity; // carries the VehicleModel
};
ENGINE_REFLECT(Vehicle, action_motions, driver_model_entity, vehicle_model_entity)

// One looping sound entity per vehicle part; `is_moving` tells whether they are the moving or the
// idle sounds.
struct VehicleSound {
    std::array<engine::Entity, vosk_data::vehicle_part_index_count> sound_entities{};
    bool is_moving = false;
};
ENGINE_REFLECT(VehicleSound, sound_entities, is_moving)

} // namespace vosk_client
