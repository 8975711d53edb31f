/*
 * Sets up the entity inspector: its resource, its picking system and the types it can show.
 * `build` drives everything, registering the game's types through `register_game_types` and then
 * the framework's types. Both go through one variadic helper, so the order of the template
 * arguments is the order of registration.
 */
#include "src/systems/debug_inspector_plugin.hpp"

#include "engine/app/system_config.hpp"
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
#include "src/resources/debug_inspector.hpp"
#include "src/systems/debug_inspector_picking_system.hpp"
#include "vosk-data/src/ids.hpp"
#include "vosk-game-common/src/ability_values.hpp"
#include "vosk-game-common/src/character_info.hpp"
#include "vosk-game-common/src/character_state.hpp"
#include "vosk-game-common/src/union_membership.hpp"

// Reflection of the framework types the inspector edits, used only by the registration below.
namespace engine::reflect {

// Each line names a type and then the fields exposed for it; a field left out here is not part of
// that type's reflection. The macros stand in `engine::reflect`, ahead of the registrations that
// use them.
ENGINE_REFLECT(Transform, translation, rotation, scale)
ENGINE_REFLECT(Camera, active, order, hdr, msaa_writeback)
ENGINE_REFLECT(DirectionalLight, color, illuminance, shadows_enabled, shadow_depth_bias, shadow_normal_bias)

} // namespace engine::reflect

namespace vosk_client {

namespace {

// The comma fold runs strictly left to right, so `register_types<A, B>` registers A before B. An
// empty list does nothing.
template <class... Ts>
void register_types(engine::App& app) {
    (app.register_type<Ts>(), ...);
}

void register_game_types(engine::App& app) {
    namespace d = vosk_data;
    namespace g = vosk_game_common;
    // The id types from `vosk_data` come first, then the components from A to D in alphabetical
    // order, ignoring the namespace prefix.
    register_types<d::MotionId, d::NpcId, d::SkillId, d::WarpGateId, d::ZoneId, g::AbilityValues,
                   g::AbilityValuesAdjust, g::BasicStats, CharacterBlinkTimer, g::CharacterGender, g::CharacterInfo,
                   ClientEntity, g::ClientEntityId, ClientEntityName, ClientEntityType, ColliderEntity, ColliderParent,
                   Command, CommandAttack, CommandCastSkill, CommandCastSkillState, CommandCastSkillTarget,
                   CommandEmote, CommandMove, CommandSit, g::DamageCategory, g::DamageType, Dead, DummyBoneOffset>(app);
    // Continues the same sequence from E to Z; splitting it into two calls does not change the
    // order.
    register_types<Effect, EffectMesh, EffectParticle, EventObject, g::ExperiencePoints, FacingDirection,
                   g::HealthPoints, g::Level, g::ManaPoints, ModelHeight, g::MoveMode, g::MoveSpeed, NextCommand,
                   NightTimeEffect, g::Npc, ObjectMaterialBlend, ObjectMaterialGlow, PassiveRecoveryTime,
                   PersonalStore, PersonalStoreModel, PlayerCharacter, Position, g::SkillPoints, SoundCategory,
                   g::Stamina, g::StatPoints, g::Team, g::UnionMembership, WarpObject, ZoneObject,
                   ZoneObjectAnimatedObject, ZoneObjectId, ZoneObjectPart, ZoneObjectPartCollisionShape,
                   ZoneObjectTerrain>(app);
}

} // namespace

void DebugInspectorPlugin::build(engine::App& app) {
    app.init_resource<DebugInspector>();
    // The picking system takes `DebugInspector` as a required `Write` parameter, so the resource
    // set up above has to exist by the time it runs.
    app.add_systems(engine::Update, engine::system<&debug_inspector_picking_system>());
    register_game_types(app);
    // The framework's own types that the inspector shows.
    register_types<engine::Transform, engine::GlobalTransform, engine::Camera, engine::DirectionalLight,
                   engine::Parent>(app);
}

} // namespace vosk_client
