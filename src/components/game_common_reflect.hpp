/*
 * Describes shared game types to the engine's reflection by listing their fields, enumerators or
 * variant alternatives. The using-declarations let the macro lines name the types without their
 * namespace, while nested types such as `ClanMark::Premade` are reached through their outer type
 * and need no line of their own. It includes only the engine's reflection header and headers of
 * the common game library, none of the client's components, so component headers can include it
 * without a cycle. A type added here needs its header, a using-declaration and a macro line.
 */
#pragma once

// Reflection data of the common game types that the client's components hold. The common game
// library stays free of the engine, so its types are reflected here; include this header wherever
// their reflection is used (the component headers that hold them do).

#include "engine/ecs/reflect.hpp"
#include "vosk-game-common/src/ability_values.hpp"
#include "vosk-game-common/src/character_info.hpp"
#include "vosk-game-common/src/character_state.hpp"
#include "vosk-game-common/src/clan_values.hpp"
#include "vosk-game-common/src/damage.hpp"
#include "vosk-game-common/src/dropped_item.hpp"
#include "vosk-game-common/src/item.hpp"
#include "vosk-game-common/src/messages/clan_mark.hpp"
#include "vosk-game-common/src/messages/client_entity_id.hpp"
#include "vosk-game-common/src/union_membership.hpp"

namespace engine::reflect {

using vosk_game_common::AbilityValues;
using vosk_game_common::AbilityValuesAdjust;
using vosk_game_common::BasicStats;
using vosk_game_common::CharacterGender;
using vosk_game_common::CharacterInfo;
using vosk_game_common::ClanLevel;
using vosk_game_common::ClanMark;
using vosk_game_common::ClanPoints;
using vosk_game_common::ClanUniqueId;
using vosk_game_common::ClientEntityId;
using vosk_game_common::Damage;
using vosk_game_common::DamageCategory;
using vosk_game_common::DamageType;
using vosk_game_common::DroppedItem;
using vosk_game_common::EquipmentItem;
using vosk_game_common::ExperiencePoints;
using vosk_game_common::HealthPoints;
using vosk_game_common::Item;
using vosk_game_common::Level;
using vosk_game_common::ManaPoints;
using vosk_game_common::Money;
using vosk_game_common::MoveMode;
using vosk_game_common::MoveSpeed;
using vosk_game_common::Npc;
using vosk_game_common::SkillPoints;
using vosk_game_common::StackableItem;
using vosk_game_common::Stamina;
using vosk_game_common::StatPoints;
using vosk_game_common::Team;
using vosk_game_common::UnionMembership;

// The macro follows the shape of the type. NEWTYPE names the one member of a wrapper, ENUM lists
// enumerators, and VARIANT names the member that holds the variant, then one label per
// alternative. Having a single field does not settle the choice: `ClanLevel` is a newtype, while
// `Level` and `HealthPoints` are records with a named field. Types that make up others come first:
// `EquipmentItem` and `StackableItem` before `Item`, `Item` and `Money` before `DroppedItem`, both
// `ClanMark` alternatives before `ClanMark`. Keep that order when adding entries, and update a
// line here whenever a member it names is renamed or removed.
ENGINE_REFLECT_NEWTYPE(ClientEntityId, value)
ENGINE_REFLECT_ENUM(MoveMode, Walk, Run, Drive)
ENGINE_REFLECT_ENUM(CharacterGender, Male, Female)
ENGINE_REFLECT_NEWTYPE(Money, value)
ENGINE_REFLECT(EquipmentItem, item, gem, durability, life, grade, is_crafted, has_socket, is_appraised)
ENGINE_REFLECT(StackableItem, item, quantity)
ENGINE_REFLECT_VARIANT(Item, value, Equipment, Stackable)
ENGINE_REFLECT_VARIANT(DroppedItem, value, Item, Money)
ENGINE_REFLECT(Damage, amount, is_critical, apply_hit_stun)
ENGINE_REFLECT_NEWTYPE(ClanUniqueId, value)
ENGINE_REFLECT_NEWTYPE(ClanLevel, value)
ENGINE_REFLECT_NEWTYPE(ClanPoints, value)
ENGINE_REFLECT(ClanMark::Premade, background, foreground)
ENGINE_REFLECT(ClanMark::Custom, crc16)
ENGINE_REFLECT_VARIANT(ClanMark, value, Premade, Custom)

// The character state, for the entity inspector: the fields in the order of their records.
ENGINE_REFLECT(BasicStats, strength, dexterity, intelligence, concentration, charm, sense)
ENGINE_REFLECT(Level, level)
ENGINE_REFLECT(ExperiencePoints, xp)
ENGINE_REFLECT(HealthPoints, hp)
ENGINE_REFLECT(ManaPoints, mp)
ENGINE_REFLECT(Stamina, stamina)
ENGINE_REFLECT(StatPoints, points)
ENGINE_REFLECT(SkillPoints, points)
ENGINE_REFLECT(MoveSpeed, speed)
ENGINE_REFLECT(Team, id)
ENGINE_REFLECT(Npc, id, quest_index)
ENGINE_REFLECT(UnionMembership, current_union, points)
ENGINE_REFLECT(CharacterInfo, name, gender, race, birth_stone, job, face, hair, rank, fame, fame_b, fame_g,
               revive_zone_id, revive_position, unique_id)
ENGINE_REFLECT_ENUM(DamageCategory, Character, Npc)
ENGINE_REFLECT_ENUM(DamageType, Physical, Magic)
ENGINE_REFLECT(AbilityValuesAdjust, additional_damage_multiplier, attack_speed, attack_power, avoid, critical, defence,
               hit, resistance, max_health, max_mana, run_speed)
ENGINE_REFLECT(AbilityValues, is_driving, damage_category, level, walk_speed, run_speed, vehicle_move_speed, strength,
               dexterity, intelligence, concentration, charm, sense, max_health, max_mana, additional_health_recovery,
               additional_mana_recovery, attack_damage_type, attack_power, attack_speed, passive_attack_speed,
               attack_range, hit, defence, resistance, critical, avoid, vehicle_attack_power, vehicle_attack_range,
               vehicle_attack_speed, vehicle_hit, vehicle_defence, vehicle_critical, vehicle_avoid, max_damage_sources,
               drop_rate, max_weight, summon_owner_level, summon_skill_level, adjust, npc_store_buy_rate,
               npc_store_sell_rate, save_mana)

} // namespace engine::reflect
