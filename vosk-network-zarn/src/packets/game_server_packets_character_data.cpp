#include "vosk-network-zarn/src/packets/game_server_packets_character_data.hpp"

#include <algorithm>

#include "vosk-network-zarn/src/packets/packet_field_io.hpp"

namespace vosk_network_zarn {
namespace {

using vosk_data::SkillId;
using vosk_game_common::ActiveQuest;

void write_zeros(PacketWriter& writer, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        writer.write_u8(0);
    }
}

const vosk_game_common::SkillPage* find_page(const vosk_game_common::SkillList& list, std::size_t page_type) {
    const auto it = std::ranges::find_if(list.pages, [&](const auto& page) { return page.page_type == page_type; });
    return it == list.pages.end() ? nullptr : &*it;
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
        VOSK_CHECK(wire::item_full.read(reader, item));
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
    if (!wire::narrow<std::uint16_t>.write(writer, quest->quest_id)) {
        return std::unexpected(out_of_bounds("ActiveQuest.quest_id"));
    }
    if (!wire::narrow<std::uint32_t>.write(writer, quest->expire_time ? quest->expire_time->get() : 0)) {
        return std::unexpected(out_of_bounds("ActiveQuest.expire_time"));
    }
    for (const auto variable : quest->variables) {
        writer.write_u16(variable);
    }
    writer.write_u32(quest->switches);
    for (const auto& item : quest->items) {
        VOSK_CHECK(wire::item_full.write(writer, item));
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

VOSK_CHECKED_RECORD_CODEC(PacketServerSelectCharacter)
VOSK_CHECKED_RECORD_CODEC(PacketServerCharacterInventory)
VOSK_CHECKED_RECORD_CODEC(PacketServerCharacterQuestData)

PacketResult<void> PacketServerSelectCharacter::SkillPages::read(PacketReader& reader,
                                                                 vosk_game_common::SkillList& list) const {
    list.pages.reserve(character_skill_page_count);
    for (std::size_t page = 0; page < character_skill_page_count; ++page) {
        VOSK_TRY(auto skill_page, read_skill_page(reader, page));
        list.pages.push_back(std::move(skill_page));
    }
    return {};
}

void PacketServerSelectCharacter::SkillPages::write(PacketWriter& writer,
                                                    const vosk_game_common::SkillList& list) const {
    for (std::size_t page = 0; page < character_skill_page_count; ++page) {
        write_skill_page(writer, find_page(list, page));
    }
}

PacketResult<void> PacketServerCharacterQuestData::ActiveQuestSlot::read(PacketReader& reader,
                                                                         std::optional<ActiveQuest>& quest) const {
    VOSK_TRY(quest, read_active_quest(reader));
    return {};
}

PacketEncodeResult
PacketServerCharacterQuestData::ActiveQuestSlot::write(PacketWriter& writer,
                                                       const std::optional<ActiveQuest>& quest) const {
    return write_active_quest(writer, quest);
}

} // namespace vosk_network_zarn
