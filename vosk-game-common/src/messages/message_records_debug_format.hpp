/*
 * Gives fmt a debug text for the records that messages carry as fields, so that a message's own
 * text can print them nested. The structs go through VOSK_DEBUG_FORMAT with a printed name and a
 * list of fields, while PersonalStoreItem is read by position and has a formatter written out by
 * hand. message_field_types.hpp includes this header, which puts these formatters in view before a
 * message holding such a record declares its own.
 */
#pragma once

// Debug texts of the message payload records.

#include <string>

#include <fmt/format.h>

#include "vosk-core/src/debug_format.hpp"
#include "vosk-game-common/src/messages/character_data.hpp"
#include "vosk-game-common/src/messages/character_list_item.hpp"
#include "vosk-game-common/src/messages/clan_member_info.hpp"
#include "vosk-game-common/src/messages/game_types_debug_format.hpp"
#include "vosk-game-common/src/messages/skill_and_store_records.hpp"
#include "vosk-game-common/src/messages/spawn_entity_character.hpp"

// The field lists are kept by hand: a field added to a record stays out of its debug text until it
// is listed here too.
VOSK_DEBUG_FORMAT(vosk_game_common::CharacterListItem, "CharacterListItem", info, level, delete_time, equipment)
VOSK_DEBUG_FORMAT(vosk_game_common::CharacterData, "CharacterData", character_info, position, zone_id, basic_stats,
                  level, equipment, experience_points, skill_list, hotbar, health_points, mana_points, stat_points,
                  skill_points, union_membership, stamina)
VOSK_DEBUG_FORMAT(vosk_game_common::CharacterDataItems, "CharacterDataItems", inventory, equipment)
VOSK_DEBUG_FORMAT(vosk_game_common::CharacterClanMembership, "CharacterClanMembership", clan_unique_id, mark, level,
                  name, position)
VOSK_DEBUG_FORMAT(vosk_game_common::SpawnEntityCharacter, "SpawnEntityCharacter", character_info, spawn_command_state,
                  entity_id, equipment, health, level, move_mode, move_speed, passive_attack_speed, position,
                  status_effects, team, personal_store_info, clan_membership)
VOSK_DEBUG_FORMAT(vosk_game_common::ClanMemberInfo, "ClanMemberInfo", name, position, contribution, channel_id, level,
                  job)
VOSK_DEBUG_FORMAT(vosk_game_common::UpdateSkillData, "UpdateSkillData", skill_slot, skill_id, expire_time)
VOSK_DEBUG_FORMAT(vosk_game_common::NpcStoreBuyItem, "NpcStoreBuyItem", tab_index, item_index, quantity)

// "(slot, item, price)".
template <>
struct fmt::formatter<vosk_game_common::PersonalStoreItem> {
    // Consumes nothing, so only a plain `{}` works; a spec such as `{:>8}` is a format error.
    constexpr auto parse(fmt::format_parse_context& ctx) { return ctx.begin(); }
    auto format(const vosk_game_common::PersonalStoreItem& entry, fmt::format_context& ctx) const {
        return fmt::format_to(ctx.out(), "({}, {}, {})", std::get<0>(entry), std::get<1>(entry), std::get<2>(entry));
    }
};
