/*
 * Gives game values a `{}` debug text by specialising fmt::formatter for each type. Plain structs
 * list their fields through a macro; types that wrap a variant print the held alternative through
 * VOSK_DEBUG_FORMAT_ALTERNATIVES; three types with special needs have handwritten formatters.
 * Texts nest, because a field is printed through its own type's formatter. The alternatives and
 * handwritten variants that use debug::write first build the text in a string and then copy it to
 * the output. A specialisation has to be declared before any use that would instantiate it, so
 * message headers need these in view before they print such values.
 */
#pragma once

// Debug texts of the game values that messages carry, in the `Name { field: value }` form of
// `VOSK_DEBUG_FORMAT`. A value with alternatives prints the alternative it holds.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string_view>
#include <variant>

#include <fmt/format.h>

#include "vosk-core/src/debug_format.hpp"
#include "vosk-data/src/ids.hpp"
#include "vosk-file-readers/src/reader.hpp"
#include "vosk-game-common/src/active_status_effect.hpp"
#include "vosk-game-common/src/character_delete_time.hpp"
#include "vosk-game-common/src/character_info.hpp"
#include "vosk-game-common/src/character_state.hpp"
#include "vosk-game-common/src/clan_values.hpp"
#include "vosk-game-common/src/damage.hpp"
#include "vosk-game-common/src/dropped_item.hpp"
#include "vosk-game-common/src/equipment.hpp"
#include "vosk-game-common/src/hotbar.hpp"
#include "vosk-game-common/src/inventory.hpp"
#include "vosk-game-common/src/item.hpp"
#include "vosk-game-common/src/item_slot.hpp"
#include "vosk-game-common/src/messages/clan_mark.hpp"
#include "vosk-game-common/src/messages/party.hpp"
#include "vosk-game-common/src/messages/spawn_command_state.hpp"
#include "vosk-game-common/src/quest_state.hpp"
#include "vosk-game-common/src/skill_list.hpp"
#include "vosk-game-common/src/union_membership.hpp"

// A value whose debug text is the alternative it holds.
#define VOSK_DEBUG_FORMAT_ALTERNATIVES(Type)                                                                           \
    template <>                                                                                                        \
    struct fmt::formatter<Type> {                                                                                      \
        constexpr auto parse(fmt::format_parse_context& ctx) { return ctx.begin(); }                                   \
        template <class FormatContext>                                                                                 \
        auto format(const Type& value, FormatContext& ctx) const {                                                     \
            std::string out;                                                                                           \
            vosk_core::debug::write(out, vosk_core::debug::dependent<FormatContext>(value).value);                     \
            return fmt::format_to(ctx.out(), "{}", out);                                                               \
        }                                                                                                              \
    };

// The explicit template argument matters: only the float vectors get a formatter here, and a
// vector of another element type would need a line of its own.
VOSK_DEBUG_FORMAT(vosk_file_readers::Vec2<float>, "Vec2", x, y)
VOSK_DEBUG_FORMAT(vosk_file_readers::Vec3<float>, "Vec3", x, y, z)

template <>
struct fmt::formatter<vosk_data::OptionalId<vosk_data::SkillId>> {
    // Returns the start unchanged, so no format options are taken: `{}` works, while something
    // like `{:>8}` is rejected as a bad format string.
    constexpr auto parse(fmt::format_parse_context& ctx) { return ctx.begin(); }
    // Prints what get() returns and adds no wrapper name, so OptionalId itself does not appear in
    // the text.
    auto format(vosk_data::OptionalId<vosk_data::SkillId> id, fmt::format_context& ctx) const {
        // debug::write appends to a string, not to fmt's output iterator, hence the temporary.
        std::string out;
        vosk_core::debug::write(out, id.get());
        // The text goes in as an argument, not as the format string, because debug texts contain
        // braces that fmt would otherwise read as replacement fields.
        return fmt::format_to(ctx.out(), "{}", out);
    }
};

// From here on the quoted names leave out the enclosing type, and a wrapper printed through its
// alternatives adds no name of its own. Different types can therefore share a name: a HotbarSlot
// that refers to an inventory ItemSlot prints as `Inventory { item_slot: Inventory { page_type:
// ..., index: ... } }`, where the outer name is the hotbar's and the inner one the item slot's.
// Likewise "Equipment" is both the worn set and a kind of ItemSlot, and "Emote" has a field in a
// hotbar but none in a spawn command. Read such names by their place in the text.
VOSK_DEBUG_FORMAT(vosk_game_common::CharacterInfo, "CharacterInfo", name, gender, race, birth_stone, job, face, hair,
                  rank, fame, fame_b, fame_g, revive_zone_id, revive_position, unique_id)
VOSK_DEBUG_FORMAT(vosk_game_common::BasicStats, "BasicStats", strength, dexterity, intelligence, concentration, charm,
                  sense)
VOSK_DEBUG_FORMAT(vosk_game_common::Level, "Level", level)
VOSK_DEBUG_FORMAT(vosk_game_common::ExperiencePoints, "ExperiencePoints", xp)
VOSK_DEBUG_FORMAT(vosk_game_common::HealthPoints, "HealthPoints", hp)
VOSK_DEBUG_FORMAT(vosk_game_common::ManaPoints, "ManaPoints", mp)
VOSK_DEBUG_FORMAT(vosk_game_common::Stamina, "Stamina", stamina)
VOSK_DEBUG_FORMAT(vosk_game_common::StatPoints, "StatPoints", points)
VOSK_DEBUG_FORMAT(vosk_game_common::SkillPoints, "SkillPoints", points)
VOSK_DEBUG_FORMAT(vosk_game_common::MoveSpeed, "MoveSpeed", speed)
VOSK_DEBUG_FORMAT(vosk_game_common::Team, "Team", id)
VOSK_DEBUG_FORMAT(vosk_game_common::Npc, "Npc", id, quest_index)
VOSK_DEBUG_FORMAT(vosk_game_common::UnionMembership, "UnionMembership", current_union, points)
VOSK_DEBUG_FORMAT(vosk_game_common::Damage, "Damage", amount, is_critical, apply_hit_stun)

VOSK_DEBUG_FORMAT(vosk_game_common::EquipmentItem, "EquipmentItem", item, gem, durability, life, grade, is_crafted,
                  has_socket, is_appraised)
VOSK_DEBUG_FORMAT(vosk_game_common::StackableItem, "StackableItem", item, quantity)
VOSK_DEBUG_FORMAT(vosk_game_common::Money, "Money", value)
VOSK_DEBUG_FORMAT_ALTERNATIVES(vosk_game_common::Item)
VOSK_DEBUG_FORMAT_ALTERNATIVES(vosk_game_common::DroppedItem)
VOSK_DEBUG_FORMAT(vosk_game_common::Equipment, "Equipment", equipped_items, equipped_vehicle, equipped_ammo)
VOSK_DEBUG_FORMAT(vosk_game_common::InventoryPage, "InventoryPage", page_type, slots)
VOSK_DEBUG_FORMAT(vosk_game_common::Inventory, "Inventory", money, equipment, consumables, materials, vehicles)

VOSK_DEBUG_FORMAT(vosk_game_common::ItemSlot::Equipment, "Equipment", index)
VOSK_DEBUG_FORMAT(vosk_game_common::ItemSlot::Inventory, "Inventory", page_type, index)
VOSK_DEBUG_FORMAT(vosk_game_common::ItemSlot::Ammo, "Ammo", index)
VOSK_DEBUG_FORMAT(vosk_game_common::ItemSlot::Vehicle, "Vehicle", index)
VOSK_DEBUG_FORMAT_ALTERNATIVES(vosk_game_common::ItemSlot)

VOSK_DEBUG_FORMAT(vosk_game_common::SkillSlot, "SkillSlot", page, index)
VOSK_DEBUG_FORMAT(vosk_game_common::SkillPage, "SkillPage", page_type, skills)
VOSK_DEBUG_FORMAT(vosk_game_common::SkillList, "SkillList", pages)

VOSK_DEBUG_FORMAT(vosk_game_common::HotbarSlot::Inventory, "Inventory", item_slot)
VOSK_DEBUG_FORMAT(vosk_game_common::HotbarSlot::Command, "Command", command)
VOSK_DEBUG_FORMAT(vosk_game_common::HotbarSlot::Skill, "Skill", skill_slot)
VOSK_DEBUG_FORMAT(vosk_game_common::HotbarSlot::Emote, "Emote", emote)
VOSK_DEBUG_FORMAT(vosk_game_common::HotbarSlot::Dialog, "Dialog", dialog)
VOSK_DEBUG_FORMAT(vosk_game_common::HotbarSlot::ClanSkill, "ClanSkill", clan_skill)
VOSK_DEBUG_FORMAT_ALTERNATIVES(vosk_game_common::HotbarSlot)
VOSK_DEBUG_FORMAT(vosk_game_common::Hotbar, "Hotbar", pages)

VOSK_DEBUG_FORMAT(vosk_game_common::ActiveQuest, "ActiveQuest", quest_id, expire_time, variables, switches, items)
VOSK_DEBUG_FORMAT(vosk_game_common::QuestState, "QuestState", episode_variables, job_variables, planet_variables,
                  union_variables, quest_switches, active_quests)

VOSK_DEBUG_FORMAT(vosk_game_common::ActiveStatusEffect, "ActiveStatusEffect", id, value)

VOSK_DEBUG_FORMAT(vosk_game_common::ClanUniqueId, "ClanUniqueId", value)
VOSK_DEBUG_FORMAT(vosk_game_common::ClanLevel, "ClanLevel", value)
VOSK_DEBUG_FORMAT(vosk_game_common::ClanPoints, "ClanPoints", value)
VOSK_DEBUG_FORMAT(vosk_game_common::ClanMark::Premade, "Premade", background, foreground)
VOSK_DEBUG_FORMAT(vosk_game_common::ClanMark::Custom, "Custom", crc16)
VOSK_DEBUG_FORMAT_ALTERNATIVES(vosk_game_common::ClanMark)

VOSK_DEBUG_FORMAT_UNIT(vosk_game_common::SpawnCommandState::Stop, "Stop")
VOSK_DEBUG_FORMAT_UNIT(vosk_game_common::SpawnCommandState::Emote, "Emote")
VOSK_DEBUG_FORMAT(vosk_game_common::SpawnCommandState::Move, "Move", target_position, target_entity_id)
VOSK_DEBUG_FORMAT(vosk_game_common::SpawnCommandState::Attack, "Attack", target_entity_id, target_position)
VOSK_DEBUG_FORMAT_UNIT(vosk_game_common::SpawnCommandState::Die, "Die")
VOSK_DEBUG_FORMAT(vosk_game_common::SpawnCommandState::PickupItemDrop, "PickupItemDrop", target_entity_id,
                  target_position)
VOSK_DEBUG_FORMAT_UNIT(vosk_game_common::SpawnCommandState::CastSkillSelf, "CastSkillSelf")
VOSK_DEBUG_FORMAT_UNIT(vosk_game_common::SpawnCommandState::CastSkillTargetEntity, "CastSkillTargetEntity")
VOSK_DEBUG_FORMAT_UNIT(vosk_game_common::SpawnCommandState::CastSkillTargetPosition, "CastSkillTargetPosition")
VOSK_DEBUG_FORMAT(vosk_game_common::SpawnCommandState::RunAway, "RunAway", target_position)
VOSK_DEBUG_FORMAT_UNIT(vosk_game_common::SpawnCommandState::Sit, "Sit")
VOSK_DEBUG_FORMAT_UNIT(vosk_game_common::SpawnCommandState::PersonalStore, "PersonalStore")
VOSK_DEBUG_FORMAT_ALTERNATIVES(vosk_game_common::SpawnCommandState)

VOSK_DEBUG_FORMAT(vosk_game_common::PartyMemberInfoOnline, "PartyMemberInfoOnline", character_id, name, entity_id,
                  health_points, status_effects, max_health, concentration, health_recovery, mana_recovery, stamina)
VOSK_DEBUG_FORMAT(vosk_game_common::PartyMemberInfoOffline, "PartyMemberInfoOffline", character_id, name)

template <>
struct fmt::formatter<vosk_game_common::PartyMemberInfo> {
    // Takes no format options, like the other handwritten formatters here.
    constexpr auto parse(fmt::format_parse_context& ctx) { return ctx.begin(); }
    // Unlike the alternatives macro, this puts a word around the held value, giving
    // `Offline(PartyMemberInfoOffline { character_id: 7, ... })`. It is not a template, so it is
    // compiled right here, and the formatters for both payload types have to stay above it.
    auto format(const vosk_game_common::PartyMemberInfo& info, fmt::format_context& ctx) const {
        // Tests for the online type alone; whatever else the variant holds is labelled "Offline".
        // A third alternative would silently get that label too.
        const bool online = std::holds_alternative<vosk_game_common::PartyMemberInfoOnline>(info.value);
        std::string out;
        // Writes the payload with its own type name and fields, so the online state shows twice:
        // in the label and in the name inside the parentheses.
        vosk_core::debug::write(out, info.value);
        return fmt::format_to(ctx.out(), "{}({})", online ? "Online" : "Offline", out);
    }
};

// The start of the deletion as seconds since the epoch.
template <>
struct fmt::formatter<vosk_game_common::CharacterDeleteTime> {
    constexpr auto parse(fmt::format_parse_context& ctx) { return ctx.begin(); }
    // Handwritten because start_time is a time point, which is reduced to a plain number before
    // printing. Only the start is shown, not the time left or the moment of deletion.
    auto format(const vosk_game_common::CharacterDeleteTime& time, fmt::format_context& ctx) const {
        // duration_cast drops the fraction towards zero, so 90.9 seconds becomes 90, and two times
        // within the same second print alike. The count is relative to the epoch of the clock that
        // start_time uses.
        const auto since_epoch =
            std::chrono::duration_cast<std::chrono::seconds>(time.start_time.time_since_epoch()).count();
        // Doubled braces print as single ones and the `s` after the field is literal, so a count
        // of 90 gives `CharacterDeleteTime { start_time: 90s }`.
        return fmt::format_to(ctx.out(), "CharacterDeleteTime {{ start_time: {}s }}", since_epoch);
    }
};
