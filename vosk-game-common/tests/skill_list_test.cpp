/*
 * Checks skill lookup, insertion and removal on a SkillList and its pages. A skill's record names
 * its page number, and the list finds the page by that number, not by its position in the vector.
 * The level search also needs the skill database, because a page stores ids and the base skill and
 * level are found in their records. A small hand-made database and a list with two pages are
 * rebuilt per test.
 */
#include "vosk-game-common/src/skill_list.hpp"

#include <memory>
#include <vector>

#include <gtest/gtest.h>

namespace vosk_game_common {
namespace {

using vosk_data::SkillData;
using vosk_data::SkillId;

// Fills in just the four fields these tests use; the rest of the record keeps its defaults. The
// argument order is id, page, base skill, level.
SkillData skill(std::uint16_t id, std::size_t page, std::uint16_t base, std::uint32_t level) {
    SkillData data;
    data.id = SkillId(id);
    data.page = page;
    data.base_skill_id = SkillId(base);
    data.level = level;
    return data;
}

// Skill 10 has levels 10, 11, 12 on page 1; 20 is on page 2; 30 names itself nowhere (its record
// is absent), while 31 says 30 is its base.
vosk_data::SkillDatabase database() {
    // Ids 0 to 39 have a place here, and a place left unset stands for an id without a record. Id
    // 39 is thus in range but unknown.
    std::vector<std::optional<SkillData>> skills(40);
    for (const SkillData& data :
         {skill(10, 1, 10, 1), skill(11, 1, 10, 2), skill(12, 1, 10, 3), skill(20, 2, 20, 1), skill(31, 1, 30, 2)}) {
        // The id doubles as the index, so an id of 40 or more would write past the end.
        skills[data.id.get()] = data;
    }
    return vosk_data::SkillDatabase(std::move(skills), nullptr);
}

SkillList two_pages() {
    // Page 2 with 3 slots comes before page 1 with 4 slots. Number and position therefore differ:
    // page 1 is pages[1] and page 2 is pages[0], which exposes code that mixes up the two.
    SkillList list;
    list.pages.emplace_back(2, 3);
    list.pages.emplace_back(1, 4);
    return list;
}

TEST(SkillList, operations_use_the_page_named_by_the_record) {
    const auto db = database();
    SkillList list = two_pages();
    // These pointers are dereferenced unchecked, which holds because database() gives both 10 and
    // 20 a record.
    const SkillData& level_1 = *db.get_skill(SkillId(10));
    const SkillData& other = *db.get_skill(SkillId(20));

    EXPECT_EQ(list.add_skill(level_1), (std::pair{SkillSlot{1, 0}, SkillId(10)}));
    EXPECT_EQ(list.add_skill(other), (std::pair{SkillSlot{2, 0}, SkillId(20)}));
    EXPECT_EQ(list.find_skill_exact(level_1), (std::pair{SkillSlot{1, 0}, SkillId(10)}));
    EXPECT_EQ(list.get_skill(SkillSlot{2, 0}), SkillId(20));
    EXPECT_EQ(list.remove_skill(level_1), (SkillSlot{1, 0}));
    // The first removal emptied the slot, so a second one finds nothing and reports failure.
    EXPECT_FALSE(list.remove_skill(level_1));
    EXPECT_FALSE(list.find_skill_exact(level_1));

    // This record names page 3, which the list lacks. The skill is refused and no page is created
    // for it.
    const SkillData no_page = skill(5, 3, 5, 1);
    EXPECT_FALSE(list.add_skill(no_page));
    SkillList expected = two_pages();
    // After adding 10 and 20 and removing 10, only 20 is left, in the first slot of page 2.
    expected.pages[0].skills[0] = SkillId(20);
    EXPECT_EQ(list, expected);
}

TEST(SkillList, a_full_page_refuses_a_skill_and_stays_unchanged) {
    const SkillData data = skill(10, 1, 10, 1);
    SkillPage page(1, 2);
    // Both slots are taken by other ids, so adding fails for lack of space and removing skill 10
    // below fails because it is not there.
    page.skills = {SkillId(1), SkillId(2)};
    const SkillPage before = page;
    EXPECT_FALSE(page.add_skill(data));
    EXPECT_EQ(page, before);
    EXPECT_FALSE(page.remove_skill(data));
}

TEST(SkillList, slots_outside_a_page_or_of_a_missing_page_give_nothing) {
    SkillList list = two_pages();
    list.pages[1].skills[3] = SkillId(7);
    struct Case {
        SkillSlot slot;
        bool exists;
        std::optional<SkillId> skill;
    };
    // A missing slot and an empty slot both give no skill; get_slot_mut tells them apart. Page 1
    // has indexes 0 to 3, so {1, 2} exists but is empty, while {1, 4} is one past the end. On page
    // 2 the last index is 2, so {2, 3} is already outside.
    const std::array cases = {
        Case{{1, 3}, true, SkillId(7)},    Case{{1, 2}, true, std::nullopt},  Case{{1, 4}, false, std::nullopt},
        Case{{2, 3}, false, std::nullopt}, Case{{0, 0}, false, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(list.get_slot_mut(c.slot) != nullptr, c.exists) << c.slot.page << "/" << c.slot.index;
        EXPECT_EQ(list.get_skill(c.slot), c.skill) << c.slot.page << "/" << c.slot.index;
    }
    *list.get_slot_mut(SkillSlot{1, 0}) = SkillId(9);
    EXPECT_EQ(list.pages[1].skills[0], SkillId(9));
    // Page number 2 leads to the first element of the vector, and the returned pointer refers to
    // the list's own page and not to a copy.
    EXPECT_EQ(list.get_page_mut(2), &list.pages[0]);
    EXPECT_EQ(list.get_page_mut(0), nullptr);
}

TEST(SkillList, find_skill_level_reports_the_learned_level_of_a_base_skill) {
    const auto db = database();
    SkillList list = two_pages();
    list.pages[1].skills[1] = SkillId(31);
    list.pages[1].skills[2] = SkillId(12);
    // Another level of the same skill on another page is not searched.
    list.pages[0].skills[0] = SkillId(11);
    // An id without a record is passed over.
    list.pages[1].skills[0] = SkillId(39);

    struct Case {
        std::uint16_t asked;
        std::optional<SkillLevel> found;
    };
    // For skill 10 the search goes to page 1, passes 39, which has no record, and 31, whose base
    // is 30, then stops at 12 in slot 2, which names 10 as base and has level 3. The asked skill's
    // own record supplies the page, so 30 is not found even though 31 names it.
    const std::array cases = {
        Case{10, SkillLevel{SkillSlot{1, 2}, SkillId(12), 3}},
        // Level 3 names level 1 as its base, not itself.
        Case{12, std::nullopt},
        // The base skill's own record is missing.
        Case{30, std::nullopt},
        Case{20, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(list.find_skill_level(db, SkillId(c.asked)), c.found) << c.asked;
    }
    // Asked directly, page 2 searches its own slots without regard to the page in the record, and
    // so finds skill 11 at level 2, which the list search left out.
    EXPECT_EQ(list.pages[0].find_skill_level(db, SkillId(10)), (SkillLevel{SkillSlot{2, 0}, SkillId(11), 2}));
}

} // namespace
} // namespace vosk_game_common
