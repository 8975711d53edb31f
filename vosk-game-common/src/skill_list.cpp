/*
 * Finds and edits learned skills on two levels: SkillList picks a page by its number and hands the
 * work to SkillPage, which scans its slots from the front. A missing page, a full page or an
 * absent skill gives an empty result instead of an error. Reading and changing share one page
 * lookup, so both reach the same page if two carry the same number.
 */
#include "vosk-game-common/src/skill_list.hpp"

#include <algorithm>

namespace vosk_game_common {

using vosk_data::OptionalId;
using vosk_data::SkillData;
using vosk_data::SkillId;

std::optional<std::pair<SkillSlot, SkillId>> SkillPage::add_skill(const SkillData& skill) {
    // A default OptionalId marks an empty slot. With slots 7, empty, 9, empty the skill goes to
    // index 1. An id already on the page is not looked for, so adding it twice takes two slots.
    const auto empty = std::ranges::find(skills, OptionalId<SkillId>());
    if (empty == skills.end()) {
        return std::nullopt;
    }
    *empty = skill.id;
    return std::pair{SkillSlot{page_type, static_cast<std::size_t>(empty - skills.begin())}, skill.id};
}

// Compares the id of one exact level, so another level of the same skill is not found;
// find_skill_level covers that case.
std::optional<std::pair<SkillSlot, SkillId>> SkillPage::find_skill_exact(const SkillData& skill) const noexcept {
    const auto found = std::ranges::find(skills, OptionalId<SkillId>(skill.id));
    if (found == skills.end()) {
        return std::nullopt;
    }
    return std::pair{SkillSlot{page_type, static_cast<std::size_t>(found - skills.begin())}, skill.id};
}

std::optional<SkillLevel> SkillPage::find_skill_level(const vosk_data::SkillDatabase& skill_database,
                                                      SkillId base_skill_id) const noexcept {
    for (std::size_t index = 0; index < skills.size(); ++index) {
        if (!skills[index]) {
            continue;
        }
        // The slot holds only an id, so base skill and level come from the database. If slot 3
        // holds a level 4 record whose base is 20, a search for 20 returns slot 3, that record's
        // id and 4.
        const SkillData* learned = skill_database.get_skill(*skills[index]);
        if (learned && learned->base_skill_id == base_skill_id) {
            return SkillLevel{SkillSlot{page_type, index}, learned->id, learned->level};
        }
    }
    return std::nullopt;
}

// The slot is emptied in place and not erased, so the indexes of the later slots stay valid.
std::optional<SkillSlot> SkillPage::remove_skill(const SkillData& skill) noexcept {
    const auto found = std::ranges::find(skills, OptionalId<SkillId>(skill.id));
    if (found == skills.end()) {
        return std::nullopt;
    }
    *found = std::nullopt;
    return SkillSlot{page_type, static_cast<std::size_t>(found - skills.begin())};
}

// The argument is matched against page_type and is not an index into pages. The returned pointer
// is invalidated when the vector reallocates.
const SkillPage* SkillList::find_page(std::size_t page) const noexcept {
    const auto found = std::ranges::find(pages, page, &SkillPage::page_type);
    return found != pages.end() ? &*found : nullptr;
}

SkillPage* SkillList::get_page_mut(std::size_t page) noexcept {
    // The cast is sound because this method is non-const: the page belongs to an object the caller
    // may change.
    return const_cast<SkillPage*>(find_page(page));
}

OptionalId<SkillId>* SkillList::get_slot_mut(const SkillSlot& slot) noexcept {
    SkillPage* page = get_page_mut(slot.page);
    // The page must be tested before its slots are touched. A page of 30 slots accepts indexes 0
    // to 29.
    return page && slot.index < page->skills.size() ? &page->skills[slot.index] : nullptr;
}

std::optional<SkillId> SkillList::get_skill(const SkillSlot& slot) const noexcept {
    const SkillPage* page = find_page(slot.page);
    if (!page || slot.index >= page->skills.size()) {
        return std::nullopt;
    }
    // An empty slot gives the same empty result as a missing page or an index out of range, so
    // callers can't tell them apart.
    return page->skills[slot.index].get();
}

std::optional<std::pair<SkillSlot, SkillId>> SkillList::add_skill(const SkillData& skill) {
    SkillPage* page = get_page_mut(skill.page);
    return page ? page->add_skill(skill) : std::nullopt;
}

std::optional<std::pair<SkillSlot, SkillId>> SkillList::find_skill_exact(const SkillData& skill) const noexcept {
    const SkillPage* page = find_page(skill.page);
    return page ? page->find_skill_exact(skill) : std::nullopt;
}

std::optional<SkillSlot> SkillList::remove_skill(const SkillData& skill) noexcept {
    SkillPage* page = get_page_mut(skill.page);
    return page ? page->remove_skill(skill) : std::nullopt;
}

std::optional<SkillLevel> SkillList::find_skill_level(const vosk_data::SkillDatabase& skill_database,
                                                      SkillId skill_id) const noexcept {
    // This record only supplies the page; the id itself then serves as the base id to match. The
    // id of a higher level therefore finds only records that name it as their base.
    const SkillData* requested = skill_database.get_skill(skill_id);
    if (!requested) {
        return std::nullopt;
    }
    const SkillPage* page = find_page(requested->page);
    return page ? page->find_skill_level(skill_database, skill_id) : std::nullopt;
}

} // namespace vosk_game_common
