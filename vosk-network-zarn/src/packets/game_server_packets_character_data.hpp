#pragma once

// The three records that describe the selected character when it enters the game: its data with
// skill pages and hotbar, its inventory and equipment, and its quest state. None has an optional
// tail: every field must be present. Plain values; stateless readers and writers, safe from any
// thread.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "vosk-core/src/expected.hpp"
#include "vosk-data/src/ids.hpp"
#include "vosk-file-readers/src/reader.hpp"
#include "vosk-game-common/src/character_info.hpp"
#include "vosk-game-common/src/character_state.hpp"
#include "vosk-game-common/src/equipment.hpp"
#include "vosk-game-common/src/hotbar.hpp"
#include "vosk-game-common/src/inventory.hpp"
#include "vosk-game-common/src/messages/character_data.hpp"
#include "vosk-game-common/src/quest_state.hpp"
#include "vosk-game-common/src/skill_list.hpp"
#include "vosk-game-common/src/union_membership.hpp"
#include "vosk-network-common/src/packet.hpp"
#include "vosk-network-zarn/src/packets/common_packets_items.hpp"
#include "vosk-network-zarn/src/packets/common_packets_values.hpp"

namespace vosk_network_zarn {

using vosk_network_common::Packet;
using vosk_network_common::PacketReader;
using vosk_network_common::PacketResult;
using vosk_network_common::PacketWriter;

inline constexpr std::size_t skill_page_slot_count = 30;
inline constexpr std::size_t character_skill_page_count = 4;

// The skill pages 0 to 3 in page-type order, each 30 u16 skill ids (0 for an empty slot), read as
// pages of 30 slots. Always 240 bytes: 0 for empty slots, for slots past a page's length and for a
// missing page; the writer finds each page by its type.
struct SkillPageWords {
    std::array<std::array<std::uint16_t, skill_page_slot_count>, character_skill_page_count> ids{};
    static void fields(auto& io, auto& r) { io("", r.ids, wire::array(wire::array(wire::u16))); }
};
bool decode_skill_pages(const SkillPageWords& words, vosk_game_common::SkillList& list);
SkillPageWords encode_skill_pages(const vosk_game_common::SkillList& list);
namespace wire {
inline constexpr Converted<SkillPageWords, vosk_game_common::SkillList, decode_skill_pages, encode_skill_pages>
    skill_pages{};
} // namespace wire

// The character data of the selected character: the message's record itself. The position's z
// is 0, the race 0 and the revive position (0, 0, 0). Skill pages 0 to 3 are in wire order; the
// writer finds each by its page type.
struct PacketServerSelectCharacter : vosk_game_common::CharacterData {
    static constexpr std::uint16_t command = 0x715;

    static void fields(auto& io, auto& r) {
        auto& info = r.character_info;
        io("gender", info.gender, wire::character_gender_u8);
        io("zone_id", r.zone_id, wire::made_id<std::uint16_t>);
        io("position", r.position, wire::xy_f32);
        io("revive_zone_id", info.revive_zone_id, wire::made_id<std::uint16_t>);
        io.ignored(wire::u32, std::uint32_t{info.face});
        io.ignored(wire::u32, std::uint32_t{info.hair});
        io("equipment", r.equipment, wire::equipment_visible_part);
        io("birth_stone", info.birth_stone, wire::u8);
        io("face", info.face, wire::u8);
        io("hair", info.hair, wire::u8);
        io("job", info.job, wire::u16);
        io("union_membership", r.union_membership.current_union, wire::optional_nonzero<std::uint8_t>);
        io("rank", info.rank, wire::u8);
        io("fame", info.fame, wire::u8);
        auto& stats = r.basic_stats;
        for (auto* stat : {&stats.strength, &stats.dexterity, &stats.intelligence, &stats.concentration, &stats.charm,
                           &stats.sense}) {
            io("basic_stats", *stat, wire::narrow<std::uint16_t>);
        }
        io("health_points", r.health_points.hp, wire::narrow<std::uint16_t>);
        io("mana_points", r.mana_points.mp, wire::narrow<std::uint16_t>);
        io("experience_points", r.experience_points.xp, wire::narrow<std::uint32_t>);
        io("level", r.level.level, wire::narrow<std::uint16_t>);
        io("stat_points", r.stat_points.points, wire::narrow<std::uint16_t>);
        io("skill_points", r.skill_points.points, wire::narrow<std::uint16_t>);
        io.ignored(wire::u8, std::uint8_t{100});
        io.ignored(wire::u8, std::uint8_t{200});
        io.ignored(wire::u32, std::uint32_t{0});
        io("fame_g", info.fame_g, wire::u16);
        io("fame_b", info.fame_b, wire::u16);
        for (auto& points : r.union_membership.points) {
            io("union_membership", points, wire::narrow<std::uint16_t>);
        }
        io.ignored(wire::u32, std::uint32_t{0});
        io.ignored(wire::u16, std::uint16_t{0});
        io.ignored(wire::u8, std::uint8_t{0});
        io.ignored(wire::u16, std::uint16_t{0});
        io("stamina", r.stamina.stamina, wire::narrow<std::uint16_t>);
        // The 40 records of (u32, u16, u16) that the client does not use.
        io.skip(40 * 8);
        io("skill_list", r.skill_list, wire::skill_pages);
        for (auto& page : r.hotbar.pages) {
            for (auto& slot : page) {
                io("hotbar", slot, wire::hotbar_slot);
            }
        }
        io("unique_id", info.unique_id, wire::u32);
        io("name", info.name, wire::null_terminated_utf8);
    }
    // Refuses a number, item or hotbar slot that its wire field cannot carry.
    VOSK_CHECKED_RECORD(PacketServerSelectCharacter);
};

// Money and all 139 item slots in slot-code order; the slot of code 0 is read and dropped.
struct PacketServerCharacterInventory : vosk_game_common::CharacterDataItems {
    static constexpr std::uint16_t command = 0x716;

    static void fields(auto& io, auto& r) {
        io("money", r.inventory.money, wire::value_of(wire::i64));
        // The slot of code 0.
        std::optional<vosk_game_common::EquipmentItem> unused;
        io("equipment", unused, wire::equipment_item_full);
        for (auto& slot : r.equipment.equipped_items) {
            io("equipment", slot, wire::equipment_item_full);
        }
        for (auto* page :
             {&r.inventory.equipment, &r.inventory.consumables, &r.inventory.materials, &r.inventory.vehicles}) {
            for (auto& slot : page->slots) {
                io("inventory", slot, wire::item_full);
            }
        }
        for (auto& slot : r.equipment.equipped_ammo) {
            io("equipment", slot, wire::stackable_item_full);
        }
        for (auto& slot : r.equipment.equipped_vehicle) {
            io("equipment", slot, wire::equipment_item_full);
        }
    }
    VOSK_CHECKED_RECORD(PacketServerCharacterInventory);
};

// Quest variables, the 10 active quest slots (quest id 0 leaves a slot empty, though all its
// fields are read) and the quest switches.
struct PacketServerCharacterQuestData {
    static constexpr std::uint16_t command = 0x71b;

    vosk_game_common::QuestState quest_state;

    // An active quest slot: a quest id of 0 empties it although all its fields are read, and an
    // empty slot is written as zeros.
    struct ActiveQuestWords {
        std::size_t quest_id = 0;
        std::uint64_t expire_time = 0;
        std::array<std::uint16_t, 10> variables{};
        std::uint32_t switches = 0;
        std::array<std::optional<vosk_game_common::Item>, vosk_game_common::active_quest_item_count> items{};
        static void fields(auto& io, auto& r) {
            io("", r.quest_id, wire::refused_as("ActiveQuest.quest_id", wire::narrow<std::uint16_t>));
            io("", r.expire_time, wire::refused_as("ActiveQuest.expire_time", wire::narrow<std::uint32_t>));
            io("", r.variables, wire::array(wire::u16));
            io("", r.switches, wire::u32);
            io("", r.items, wire::array(wire::item_full));
        }
    };
    static bool decode_quest(const ActiveQuestWords& words, std::optional<vosk_game_common::ActiveQuest>& quest);
    static ActiveQuestWords encode_quest(const std::optional<vosk_game_common::ActiveQuest>& quest);
    using ActiveQuestSlot =
        wire::Converted<ActiveQuestWords, std::optional<vosk_game_common::ActiveQuest>, decode_quest, encode_quest>;
    static void fields(auto& io, auto& r) {
        auto& state = r.quest_state;
        for (auto& variable : state.episode_variables) {
            io("episode_variables", variable, wire::u16);
        }
        for (auto& variable : state.job_variables) {
            io("job_variables", variable, wire::u16);
        }
        for (auto& variable : state.planet_variables) {
            io("planet_variables", variable, wire::u16);
        }
        for (auto& variable : state.union_variables) {
            io("union_variables", variable, wire::u16);
        }
        for (auto& quest : state.active_quests) {
            io("active_quests", quest, ActiveQuestSlot{});
        }
        for (auto& switches : state.quest_switches) {
            io("quest_switches", switches, wire::u32);
        }
        // The item slots after the quests, which the client does not read.
        io.padding(30 * 6);
    }
    // Refuses quest ids above 16 bits and expire times above 32 bits.
    VOSK_CHECKED_RECORD(PacketServerCharacterQuestData);
};

} // namespace vosk_network_zarn
