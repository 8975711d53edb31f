#include "vosk-network-zarn/src/packets/game_server_packets_character_data.hpp"

#include <algorithm>

#include "vosk-network-zarn/src/packets/packet_field_io.hpp"

namespace vosk_network_zarn {
namespace {

using vosk_data::SkillId;
using vosk_game_common::ActiveQuest;

const vosk_game_common::SkillPage* find_page(const vosk_game_common::SkillList& list, std::size_t page_type) {
    const auto it = std::ranges::find_if(list.pages, [&](const auto& page) { return page.page_type == page_type; });
    return it == list.pages.end() ? nullptr : &*it;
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

bool PacketServerCharacterQuestData::decode_quest(const ActiveQuestWords& words, std::optional<ActiveQuest>& quest) {
    quest.reset();
    if (words.quest_id != 0) {
        quest.emplace(words.quest_id,
                      words.expire_time == 0 ? std::nullopt : std::optional(vosk_data::WorldTicks(words.expire_time)));
        quest->variables = words.variables;
        quest->switches = words.switches;
        quest->items = words.items;
    }
    return true;
}

PacketServerCharacterQuestData::ActiveQuestWords
PacketServerCharacterQuestData::encode_quest(const std::optional<ActiveQuest>& quest) {
    if (!quest) {
        return {};
    }
    return {quest->quest_id, quest->expire_time ? quest->expire_time->get() : 0, quest->variables, quest->switches,
            quest->items};
}

} // namespace vosk_network_zarn
