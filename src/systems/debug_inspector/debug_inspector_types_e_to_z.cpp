/*
 * Registers the second half of the inspected component types, through the shared `register_types`
 * template, whose fold expression makes one `register_type` call per type from left to right. The
 * plugin calls this after the A to D half and before the framework's own types, and that sequence
 * fixes the overall registration order.
 */
#include "src/systems/debug_inspector/debug_inspector_types.hpp"

#include "engine/ecs/hierarchy.hpp"
#include "engine/render/components.hpp"
#include "engine/transform/transform.hpp"
#include "src/components/client_entity.hpp"
#include "src/components/collider.hpp"
#include "src/components/command.hpp"
#include "src/components/effect.hpp"
#include "src/components/game_common_reflect.hpp"
#include "src/components/model_support.hpp"
#include "src/components/personal_store.hpp"
#include "src/components/position.hpp"
#include "src/components/sound_category.hpp"
#include "src/components/zone_interactive_object.hpp"
#include "src/components/zone_object.hpp"
#include "src/render/object_material.hpp"
#include "vosk-data/src/ids.hpp"
#include "vosk-game-common/src/ability_values.hpp"
#include "vosk-game-common/src/character_info.hpp"
#include "vosk-game-common/src/character_state.hpp"
#include "vosk-game-common/src/union_membership.hpp"

namespace vosk_client {

void register_inspected_types_e_to_z(engine::App& app) {
    namespace d = vosk_data;
    namespace g = vosk_game_common;
    // The list is alphabetical with the namespace prefix ignored, which is why
    // `g::ExperiencePoints` stands between `EventObject` and `FacingDirection`. A new type belongs
    // at its alphabetical place, with its header included above.
    register_types<Effect, EffectMesh, EffectParticle, EventObject, g::ExperiencePoints, FacingDirection,
                   g::HealthPoints, g::Level, g::ManaPoints, ModelHeight, MoveDestinationMarker, g::MoveMode,
                   g::MoveSpeed, NextCommand, NightTimeEffect, g::Npc, ObjectMaterialBlend, ObjectMaterialGlow,
                   PassiveRecoveryTime, PersonalStore, PersonalStoreModel, PlayerCharacter, Position, PositionRemainder,
                   g::SkillPoints, SoundCategory, g::Stamina, g::StatPoints, g::Team, g::UnionMembership, WarpObject,
                   ZoneObject, ZoneObjectAnimatedObject, ZoneObjectId, ZoneObjectPart, ZoneObjectPartCollisionShape,
                   ZoneObjectTerrain>(app);
}

} // namespace vosk_client
