#pragma once

// The learned skills of a character, in pages of slots. Pages are found by their `page_type`
// number, not by their position; a page never grows or shrinks after it is made. Every level of a
// skill is its own record, so a learned slot holds the id of the learned level. A plain value;
// not thread-safe.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

#include "vosk-data/src/ids.hpp"
#include "vosk-data/src/skill_database.hpp"

namespace vosk_game_common {

// One skill slot: a page's `page_type` and an index into its skills.
struct SkillSlot {
    std::size_t page = 0;
    std::size_t index = 0;
    friend bool operator==(const SkillSlot&, const SkillSlot&) = default;
};

// A learned slot, the id it holds and that record's level.
using SkillLevel = std::tuple<SkillSlot, vosk_data::SkillId, std::uint32_t>;

struct SkillPage {
    SkillPage(std::size_t type, std::size_t slot_count) : page_type(type), skills(slot_count) {}

    // Stores the record's id in the first empty slot; none when the page is full.
    std::optional<std::pair<SkillSlot, vosk_data::SkillId>> add_skill(const vosk_data::SkillData& skill);
    [[nodiscard]] std::optional<std::pair<SkillSlot, vosk_data::SkillId>>
    find_skill_exact(const vosk_data::SkillData& skill) const noexcept;
    // The first slot whose learned skill has `base_skill_id` as its base skill; slots that are
    // empty or whose id has no record are passed over.
    [[nodiscard]] std::optional<SkillLevel> find_skill_level(const vosk_data::SkillDatabase& skill_database,
                                                             vosk_data::SkillId base_skill_id) const noexcept;
    // Empties the first slot holding exactly the record's id.
    std::optional<SkillSlot> remove_skill(const vosk_data::SkillData& skill) noexcept;

    std::size_t page_type;
    std::vector<vosk_data::OptionalId<vosk_data::SkillId>> skills;
    friend bool operator==(const SkillPage&, const SkillPage&) = default;
};

struct SkillList {
    // The first page with this `page_type`, or null.
    [[nodiscard]] SkillPage* get_page_mut(std::size_t page) noexcept;
    // The slot itself, or null when no page has that `page_type` or the index is past its slots.
    [[nodiscard]] vosk_data::OptionalId<vosk_data::SkillId>* get_slot_mut(const SkillSlot& slot) noexcept;
    [[nodiscard]] std::optional<vosk_data::SkillId> get_skill(const SkillSlot& slot) const noexcept;

    // The page operations on the first page whose `page_type` is the record's page.
    std::optional<std::pair<SkillSlot, vosk_data::SkillId>> add_skill(const vosk_data::SkillData& skill);
    [[nodiscard]] std::optional<std::pair<SkillSlot, vosk_data::SkillId>>
    find_skill_exact(const vosk_data::SkillData& skill) const noexcept;
    std::optional<SkillSlot> remove_skill(const vosk_data::SkillData& skill) noexcept;

    // Which level of the skill whose first level is `skill_id` has been learned: searched on the
    // page of `skill_id`'s own record only; none when that record is missing.
    [[nodiscard]] std::optional<SkillLevel> find_skill_level(const vosk_data::SkillDatabase& skill_database,
                                                             vosk_data::SkillId skill_id) const noexcept;

    std::vector<SkillPage> pages;
    friend bool operator==(const SkillList&, const SkillList&) = default;

private:
    [[nodiscard]] const SkillPage* find_page(std::size_t page) const noexcept;
};

} // namespace vosk_game_common
