#include "vosk-network-zarn/src/packets/game_server_packets_character_data.hpp"

#include <algorithm>
#include <array>
#include <span>
#include <string>
#include <string_view>

#include <fmt/format.h>

#include "vosk-network-zarn/src/packets/common_packets_items.hpp"
#include "vosk-network-zarn/src/packets/common_packets_slots.hpp"
#include "vosk-network-zarn/src/packets/common_packets_values.hpp"
#include "vosk-network-zarn/src/packets/game_server_packets_entity_support.hpp"
#include "vosk-network-zarn/src/packets/game_server_packets_item_list.hpp"

namespace vosk_network_zarn {
namespace {

using game_server_packets::detail::narrow;
using vosk_data::SkillId;
using vosk_data::ZoneId;
using vosk_game_common::ActiveQuest;
using vosk_game_common::InventoryPage;
using vosk_network_common::PacketError;

// The 40 records of (u32, u16, u16) that the client does not use.
constexpr std::size_t unused_record_bytes = 40 * 8;
// The item slots that follow the active quests and that the client does not read.
constexpr std::size_t unused_quest_items = 30;

PacketResult<ZoneId> read_zone_id(PacketReader& reader) {
    VOSK_TRY(const auto id, reader.read_u16());
    const auto zone = ZoneId::make(id);
    if (!zone) {
        return std::unexpected(PacketError::InvalidPacket);
    }
    return *zone;
}

void write_zeros(PacketWriter& writer, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        writer.write_u8(0);
    }
}

const vosk_game_common::SkillPage* find_page(const vosk_game_common::SkillList& list, std::size_t page_type) {
    const auto it = std::ranges::find_if(list.pages, [&](const auto& page) { return page.page_type == page_type; });
    return it == list.pages.end() ? nullptr : &*it;
}

std::array<InventoryPage*, 4> inventory_pages(vosk_game_common::Inventory& inventory) {
    return {&inventory.equipment, &inventory.consumables, &inventory.materials, &inventory.vehicles};
}

PacketResult<std::optional<ActiveQuest>> read_active_quest(PacketReader& reader) {
    VOSK_TRY(const auto quest_id, reader.read_u16());
    VOSK_TRY(const auto expire_time, reader.read_u32());
    ActiveQuest quest(quest_id, expire_time == 0 ? std::nullopt : std::optional(vosk_data::WorldTicks(expire_time)));
    for (auto& variable : quest.variables) {
        VOSK_TRY(variable, reader.read_u16());
    }
    VOSK_TRY(quest.switches, reader.read_u32());
    for (auto& item : quest.items) {
        VOSK_TRY(item, read_item_full(reader));
    }
    if (quest_id == 0) {
        return std::optional<ActiveQuest>();
    }
    return quest;
}

PacketEncodeResult write_active_quest(PacketWriter& writer, const std::optional<ActiveQuest>& quest) {
    if (!quest) {
        write_zeros(writer, 2 + 4 + 10 * 2 + 4 + vosk_game_common::active_quest_item_count * 6);
        return {};
    }
    VOSK_TRY(const auto quest_id, narrow<std::uint16_t>(quest->quest_id, "ActiveQuest.quest_id"));
    VOSK_TRY(const auto expire_time,
             narrow<std::uint32_t>(quest->expire_time ? quest->expire_time->get() : 0, "ActiveQuest.expire_time"));
    writer.write_u16(quest_id);
    writer.write_u32(expire_time);
    for (const auto variable : quest->variables) {
        writer.write_u16(variable);
    }
    writer.write_u32(quest->switches);
    for (const auto& item : quest->items) {
        VOSK_CHECK(write_item_full(writer, item));
    }
    return {};
}

} // namespace

PacketResult<vosk_game_common::SkillPage> read_skill_page(PacketReader& reader, std::size_t page_type) {
    vosk_game_common::SkillPage page(page_type, skill_page_slot_count);
    for (auto& slot : page.skills) {
        VOSK_TRY(const auto id, reader.read_u16());
        slot = SkillId::make(id);
    }
    return page;
}

void write_skill_page(PacketWriter& writer, const vosk_game_common::SkillPage* page) {
    for (std::size_t i = 0; i < skill_page_slot_count; ++i) {
        const bool present = page != nullptr && i < page->skills.size();
        writer.write_u16(present ? page->skills[i].raw() : std::uint16_t{0});
    }
}

PacketResult<PacketServerSelectCharacter> PacketServerSelectCharacter::read(const Packet& packet) {
    VOSK_TRY(auto reader, game_server_packets::detail::reader_for(packet, command));
    PacketServerSelectCharacter data;
    auto& info = data.character_info;
    VOSK_TRY(info.gender, read_character_gender_u8(reader));
    VOSK_TRY(data.zone_id, read_zone_id(reader));
    VOSK_TRY(data.position.x, reader.read_f32());
    VOSK_TRY(data.position.y, reader.read_f32());
    VOSK_TRY(info.revive_zone_id, read_zone_id(reader));
    VOSK_CHECK(reader.read_u32());
    VOSK_CHECK(reader.read_u32());
    VOSK_TRY(data.equipment, read_equipment_visible_part(reader));
    VOSK_TRY(info.birth_stone, reader.read_u8());
    VOSK_TRY(info.face, reader.read_u8());
    VOSK_TRY(info.hair, reader.read_u8());
    VOSK_TRY(info.job, reader.read_u16());
    VOSK_TRY(const auto current_union, reader.read_u8());
    if (current_union != 0) {
        data.union_membership.current_union = current_union;
    }
    VOSK_TRY(info.rank, reader.read_u8());
    VOSK_TRY(info.fame, reader.read_u8());
    auto& stats = data.basic_stats;
    for (auto* stat :
         {&stats.strength, &stats.dexterity, &stats.intelligence, &stats.concentration, &stats.charm, &stats.sense}) {
        VOSK_TRY(*stat, reader.read_u16());
    }
    VOSK_TRY(data.health_points.hp, reader.read_u16());
    VOSK_TRY(data.mana_points.mp, reader.read_u16());
    VOSK_TRY(data.experience_points.xp, reader.read_u32());
    VOSK_TRY(data.level.level, reader.read_u16());
    VOSK_TRY(data.stat_points.points, reader.read_u16());
    VOSK_TRY(data.skill_points.points, reader.read_u16());
    VOSK_CHECK(reader.read_u8());
    VOSK_CHECK(reader.read_u8());
    VOSK_CHECK(reader.read_u32());
    VOSK_TRY(info.fame_g, reader.read_u16());
    VOSK_TRY(info.fame_b, reader.read_u16());
    for (auto& points : data.union_membership.points) {
        VOSK_TRY(points, reader.read_u16());
    }
    VOSK_CHECK(reader.read_u32());
    VOSK_CHECK(reader.read_u16());
    VOSK_CHECK(reader.read_u8());
    VOSK_CHECK(reader.read_u16());
    VOSK_TRY(data.stamina.stamina, reader.read_u16());
    VOSK_CHECK(reader.read_fixed_length_bytes(unused_record_bytes));
    data.skill_list.pages.reserve(character_skill_page_count);
    for (std::size_t page = 0; page < character_skill_page_count; ++page) {
        VOSK_TRY(auto skill_page, read_skill_page(reader, page));
        data.skill_list.pages.push_back(std::move(skill_page));
    }
    for (auto& page : data.hotbar.pages) {
        for (auto& slot : page) {
            VOSK_TRY(slot, read_hotbar_slot(reader));
        }
    }
    VOSK_TRY(info.unique_id, reader.read_u32());
    VOSK_TRY(info.name, read_string(reader));
    info.race = 0;
    info.revive_position = {};
    return data;
}

vosk_core::Result<Packet> PacketServerSelectCharacter::write() const {
    constexpr std::string_view record = "PacketServerSelectCharacter";
    const auto u16 = [&](auto value, std::string_view field) {
        return narrow<std::uint16_t>(value, fmt::format("{}.{}", record, field));
    };
    PacketWriter writer(command);
    const auto& info = character_info;
    write_character_gender_u8(writer, info.gender);
    writer.write_u16(zone_id.get());
    writer.write_f32(position.x);
    writer.write_f32(position.y);
    writer.write_u16(info.revive_zone_id.get());
    writer.write_u32(info.face);
    writer.write_u32(info.hair);
    VOSK_CHECK(write_equipment_visible_part(writer, equipment));
    writer.write_u8(info.birth_stone);
    writer.write_u8(info.face);
    writer.write_u8(info.hair);
    writer.write_u16(info.job);
    VOSK_TRY(const auto current_union, narrow<std::uint8_t>(union_membership.current_union.value_or(0),
                                                            "PacketServerSelectCharacter.union_membership"));
    writer.write_u8(current_union);
    writer.write_u8(info.rank);
    writer.write_u8(info.fame);
    for (const auto stat : {basic_stats.strength, basic_stats.dexterity, basic_stats.intelligence,
                            basic_stats.concentration, basic_stats.charm, basic_stats.sense}) {
        VOSK_TRY(const auto value, u16(stat, "basic_stats"));
        writer.write_u16(value);
    }
    VOSK_TRY(const auto hp, u16(health_points.hp, "health_points"));
    VOSK_TRY(const auto mp, u16(mana_points.mp, "mana_points"));
    VOSK_TRY(const auto xp,
             narrow<std::uint32_t>(experience_points.xp, "PacketServerSelectCharacter.experience_points"));
    VOSK_TRY(const auto wire_level, u16(level.level, "level"));
    VOSK_TRY(const auto wire_stat_points, u16(stat_points.points, "stat_points"));
    VOSK_TRY(const auto wire_skill_points, u16(skill_points.points, "skill_points"));
    writer.write_u16(hp);
    writer.write_u16(mp);
    writer.write_u32(xp);
    writer.write_u16(wire_level);
    writer.write_u16(wire_stat_points);
    writer.write_u16(wire_skill_points);
    writer.write_u8(100);
    writer.write_u8(200);
    writer.write_u32(0);
    writer.write_u16(info.fame_g);
    writer.write_u16(info.fame_b);
    for (const auto points : union_membership.points) {
        VOSK_TRY(const auto value, u16(points, "union_membership"));
        writer.write_u16(value);
    }
    writer.write_u32(0);
    writer.write_u16(0);
    writer.write_u8(0);
    writer.write_u16(0);
    VOSK_TRY(const auto wire_stamina, u16(stamina.stamina, "stamina"));
    writer.write_u16(wire_stamina);
    write_zeros(writer, unused_record_bytes);
    for (std::size_t page = 0; page < character_skill_page_count; ++page) {
        write_skill_page(writer, find_page(skill_list, page));
    }
    for (const auto& page : hotbar.pages) {
        for (const auto& slot : page) {
            VOSK_CHECK(write_hotbar_slot(writer, slot));
        }
    }
    writer.write_u32(info.unique_id);
    writer.write_null_terminated_utf8(info.name);
    return Packet(std::move(writer));
}

PacketResult<PacketServerCharacterInventory> PacketServerCharacterInventory::read(const Packet& packet) {
    VOSK_TRY(auto reader, game_server_packets::detail::reader_for(packet, command));
    PacketServerCharacterInventory data;
    VOSK_TRY(data.inventory.money.value, reader.read_i64());
    VOSK_CHECK(read_equipment_item_full(reader));
    for (auto& slot : data.equipment.equipped_items) {
        VOSK_TRY(slot, read_equipment_item_full(reader));
    }
    for (auto* page : inventory_pages(data.inventory)) {
        for (auto& slot : page->slots) {
            VOSK_TRY(slot, read_item_full(reader));
        }
    }
    for (auto& slot : data.equipment.equipped_ammo) {
        VOSK_TRY(slot, read_stackable_item_full(reader));
    }
    for (auto& slot : data.equipment.equipped_vehicle) {
        VOSK_TRY(slot, read_equipment_item_full(reader));
    }
    return data;
}

vosk_core::Result<Packet> PacketServerCharacterInventory::write() const {
    PacketWriter writer(command);
    writer.write_i64(inventory.money.value);
    VOSK_CHECK(write_equipment_item_full(writer, std::nullopt));
    for (const auto& slot : equipment.equipped_items) {
        VOSK_CHECK(write_equipment_item_full(writer, slot));
    }
    for (const auto* page : {&inventory.equipment, &inventory.consumables, &inventory.materials, &inventory.vehicles}) {
        for (const auto& slot : page->slots) {
            VOSK_CHECK(write_item_full(writer, slot));
        }
    }
    for (const auto& slot : equipment.equipped_ammo) {
        VOSK_CHECK(write_stackable_item_full(writer, slot));
    }
    for (const auto& slot : equipment.equipped_vehicle) {
        VOSK_CHECK(write_equipment_item_full(writer, slot));
    }
    return Packet(std::move(writer));
}

PacketResult<PacketServerCharacterQuestData> PacketServerCharacterQuestData::read(const Packet& packet) {
    VOSK_TRY(auto reader, game_server_packets::detail::reader_for(packet, command));
    PacketServerCharacterQuestData data;
    auto& state = data.quest_state;
    for (const auto variables :
         {std::span<std::uint16_t>(state.episode_variables), std::span<std::uint16_t>(state.job_variables),
          std::span<std::uint16_t>(state.planet_variables), std::span<std::uint16_t>(state.union_variables)}) {
        for (auto& variable : variables) {
            VOSK_TRY(variable, reader.read_u16());
        }
    }
    for (auto& quest : state.active_quests) {
        VOSK_TRY(quest, read_active_quest(reader));
    }
    for (auto& switches : state.quest_switches) {
        VOSK_TRY(switches, reader.read_u32());
    }
    return data;
}

vosk_core::Result<Packet> PacketServerCharacterQuestData::write() const {
    PacketWriter writer(command);
    const auto& state = quest_state;
    for (const auto variables :
         {std::span<const std::uint16_t>(state.episode_variables), std::span<const std::uint16_t>(state.job_variables),
          std::span<const std::uint16_t>(state.planet_variables),
          std::span<const std::uint16_t>(state.union_variables)}) {
        for (const auto variable : variables) {
            writer.write_u16(variable);
        }
    }
    for (const auto& quest : state.active_quests) {
        VOSK_CHECK(write_active_quest(writer, quest));
    }
    for (const auto switches : state.quest_switches) {
        writer.write_u32(switches);
    }
    write_zeros(writer, unused_quest_items * 6);
    return Packet(std::move(writer));
}

} // namespace vosk_network_zarn
