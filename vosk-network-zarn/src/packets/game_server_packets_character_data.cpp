/*
 * Converts skill pages and quest slots between the game's types and the flat word structs that
 * follow the wire layout, and supplies the codecs of the three character records. On reading, the
 * words are filled first and then decoded; on writing, the encoders build the words to send. Both
 * decoders clear their target first, so nothing old survives, and both always return true.
 */
#include "vosk-network-zarn/src/packets/game_server_packets_character_data.hpp"

#include <algorithm>

#include "vosk-network-zarn/src/packets/packet_field_io.hpp"

namespace vosk_network_zarn {
namespace {

using vosk_data::SkillId;
using vosk_game_common::ActiveQuest;

// Returns the first page of that type, or null; the pointer refers into the list, so it must not
// outlive it.
const vosk_game_common::SkillPage* find_page(const vosk_game_common::SkillList& list, std::size_t page_type) {
    const auto it = std::ranges::find_if(list.pages, [&](const auto& page) { return page.page_type == page_type; });
    return it == list.pages.end() ? nullptr : &*it;
}

} // namespace

bool decode_skill_pages(const SkillPageWords& words, vosk_game_common::SkillList& list) {
    list.pages.clear();
    for (std::size_t page_type = 0; page_type < character_skill_page_count; ++page_type) {
        auto& page = list.pages.emplace_back(page_type, skill_page_slot_count);
        for (std::size_t i = 0; i < skill_page_slot_count; ++i) {
            page.skills[i] = SkillId::make(words.ids[page_type][i]);
        }
    }
    return true;
}

SkillPageWords encode_skill_pages(const vosk_game_common::SkillList& list) {
    SkillPageWords words;
    for (std::size_t page_type = 0; page_type < character_skill_page_count; ++page_type) {
        if (const auto* page = find_page(list, page_type)) {
            // Stops at the shorter length: a page of 12 skills leaves slots 12 to 29 at 0, and
            // skills past slot 29 are not sent.
            for (std::size_t i = 0; i < skill_page_slot_count && i < page->skills.size(); ++i) {
                words.ids[page_type][i] = page->skills[i].raw();
            }
        }
    }
    return words;
}

VOSK_CHECKED_RECORD_CODEC(PacketServerSelectCharacter)
VOSK_CHECKED_RECORD_CODEC(PacketServerCharacterInventory)
VOSK_CHECKED_RECORD_CODEC(PacketServerCharacterQuestData)

bool PacketServerCharacterQuestData::decode_quest(const ActiveQuestWords& words, std::optional<ActiveQuest>& quest) {
    quest.reset();
    if (words.quest_id != 0) {
        // An expire time of 0 means no expiry, so a quest written with tick 0 reads back without
        // one.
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
    // Positional: the order must match the members of ActiveQuestWords.
    return {quest->quest_id, quest->expire_time ? quest->expire_time->get() : 0, quest->variables, quest->switches,
            quest->items};
}

} // namespace vosk_network_zarn
