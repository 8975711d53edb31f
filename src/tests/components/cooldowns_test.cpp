/*
 * Checks how cooldown slots turn into a share of time left, and how items are sorted into
 * consumable cooldown groups. A slot is an optional pair of durations, and the share is the first
 * divided by the second. The getters combine the global slot with the one stored under a key. The
 * last test builds a small set of item and status effect tables and runs each item reference
 * against it.
 */
#include "src/components/cooldowns.hpp"

#include <gtest/gtest.h>

#include "src/resources/game_data.hpp"
#include "vosk-data-zarn/src/data_decoder.hpp"

namespace vosk_client {
namespace {

using namespace std::chrono_literals;
using vosk_data::SkillId;

// The same slot is stored under a skill, a skill group and a consumable group, so one table covers
// the three getters. An empty slot takes no part in the comparison, and the result is empty only
// when both slots are.
TEST(Cooldowns, share_is_the_larger_of_global_and_named_slot) {
    struct Case {
        CooldownSlot global;
        CooldownSlot skill;
        std::optional<float> expected;
    };
    const std::pair<std::chrono::nanoseconds, std::chrono::nanoseconds> zero{0ns, 0ns};
    // In the first case 200/250 gives 0.8 and 3/10 gives 0.3, so the global slot wins. In the
    // second 50/250 gives 0.2, so the skill's 0.3 wins.
    for (const Case& c : {
             Case{std::pair{200ms, 250ms}, std::pair{3s, 10s}, 0.8f},
             Case{std::pair{50ms, 250ms}, std::pair{3s, 10s}, 0.3f}, Case{std::nullopt, std::pair{5s, 10s}, 0.5f},
             Case{std::pair{200ms, 250ms}, std::nullopt, 0.8f}, Case{std::nullopt, std::nullopt, std::nullopt},
             Case{std::pair{200ms, 250ms}, zero, 0.8f}, Case{std::nullopt, zero, 0.0f}, // zero length: 0.0, never NaN
         }) {
        Cooldowns cooldowns;
        cooldowns.global_cooldown = c.global;
        cooldowns.skill_cooldowns[SkillId(3)] = c.skill;
        cooldowns.skill_group_cooldowns[7] = c.skill;
        // The slot is written by plain index but read through ManaRecovery, so this also fixes
        // that enumerator at position 1.
        cooldowns.consumable_cooldowns[1] = c.skill;
        for (const std::optional<float> got :
             {cooldowns.get_skill_cooldown_percent(SkillId(3)), cooldowns.get_skill_group_cooldown_percent(7),
              cooldowns.get_consumable_cooldown_percent(ConsumableCooldownGroup::ManaRecovery)}) {
            // Stops the test on a mismatch, since the comparison below dereferences the expected
            // value.
            ASSERT_EQ(got.has_value(), c.expected.has_value());
            if (got) {
                EXPECT_FLOAT_EQ(*got, *c.expected);
            }
        }
    }
}

TEST(Cooldowns, ended_key_stays_and_reads_as_no_cooldown) {
    Cooldowns cooldowns;
    EXPECT_FALSE(cooldowns.has_skill_cooldown(SkillId(4)));
    cooldowns.set_skill_cooldown(SkillId(4), 2s);
    cooldowns.set_skill_group_cooldown(9, 1s);
    EXPECT_TRUE(cooldowns.has_skill_cooldown(SkillId(4)));
    EXPECT_TRUE(cooldowns.has_skill_group_cooldown(9));
    // A new cooldown starts with both durations equal, which is why the share reads 1.0 right
    // after setting it.
    EXPECT_EQ(cooldowns.skill_cooldowns.at(SkillId(4)),
              (std::pair{std::chrono::nanoseconds(2s), std::chrono::nanoseconds(2s)}));
    EXPECT_FLOAT_EQ(*cooldowns.get_skill_cooldown_percent(SkillId(4)), 1.0f);

    // Clears the slot but keeps the key, so a present key alone must not count as a running
    // cooldown.
    cooldowns.skill_cooldowns[SkillId(4)].reset();
    EXPECT_FALSE(cooldowns.has_skill_cooldown(SkillId(4)));
    EXPECT_EQ(cooldowns.skill_cooldowns.count(SkillId(4)), 1U);
    EXPECT_FALSE(cooldowns.has_skill_group_cooldown(8));
    EXPECT_FALSE(cooldowns.get_skill_cooldown_percent(SkillId(4)).has_value());
}

// Consumables 1-6: skill item, no status effect, health, mana, other effect, unknown effect; 7 is an empty entry.
GameData consumable_game_data() {
    using namespace vosk_data;
    // Eight entries give the indexes 0 to 7. Only 1 to 6 are filled below, which leaves 7 inside
    // the list but empty.
    ItemList<ConsumableItemData> consumables(8);
    const auto add = [&](std::size_t n, ItemClass item_class, std::optional<std::uint16_t> status_effect) {
        ConsumableItemData data;
        data.item_data.class_ = item_class;
        if (status_effect) {
            data.apply_status_effect = std::pair{StatusEffectId(*status_effect), 10};
        }
        consumables[n] = data;
    };
    // Effect 1 raises health, yet this item is expected to be a skill item, so the class decides
    // before the status effect is considered.
    add(1, ItemClass::Class313, 1);
    add(2, ItemClass::Class311, std::nullopt);
    add(3, ItemClass::Class311, 1);
    add(4, ItemClass::Class311, 2);
    add(5, ItemClass::Class311, 3);
    // Effect 9 is not in the table built below, so looking it up finds nothing.
    add(6, ItemClass::Class311, 9);
    ItemDatabase::Lists lists;
    std::get<ItemList<ConsumableItemData>>(lists) = std::move(consumables);

    std::unordered_map<std::uint16_t, StatusEffectData> effects;
    for (const auto& [id, type] :
         {std::pair{1, StatusEffectType::IncreaseHp}, std::pair{2, StatusEffectType::IncreaseMp},
          std::pair{3, StatusEffectType::Poisoned}}) {
        StatusEffectData data;
        data.id = StatusEffectId(static_cast<std::uint16_t>(id));
        data.status_effect_type = type;
        effects.emplace(static_cast<std::uint16_t>(id), data);
    }
    GameData game_data;
    game_data.item_database = std::make_shared<ItemDatabase>(std::move(lists), std::vector<ItemGradeData>{}, nullptr);
    game_data.status_effect_database =
        std::make_shared<StatusEffectDatabase>(std::move(effects), StatusEffectId(1), nullptr);
    game_data.data_decoder = vosk_data_zarn::get_data_decoder();
    return game_data;
}

TEST(ConsumableCooldownGroup, from_item_sorts_consumables_by_class_and_status_effect) {
    using vosk_data::ItemReference;
    using vosk_data::ItemType;
    const GameData game_data = consumable_game_data();
    const struct {
        ItemReference item;
        // Only the weapon gives no group. A consumable gets one even when its data can't be found:
        // number 7 is an empty entry and 500 is past the end of the list, and both fall back to
        // Other.
        std::optional<ConsumableCooldownGroup> expected;
    } cases[] = {
        {{ItemType::Weapon, 1}, std::nullopt},
        {{ItemType::Consumable, 1}, ConsumableCooldownGroup::SkillItem},
        {{ItemType::Consumable, 2}, ConsumableCooldownGroup::Other},
        {{ItemType::Consumable, 3}, ConsumableCooldownGroup::HealthRecovery},
        {{ItemType::Consumable, 4}, ConsumableCooldownGroup::ManaRecovery},
        {{ItemType::Consumable, 5}, ConsumableCooldownGroup::Other},
        {{ItemType::Consumable, 6}, ConsumableCooldownGroup::Other},
        {{ItemType::Consumable, 7}, ConsumableCooldownGroup::Other},
        {{ItemType::Consumable, 500}, ConsumableCooldownGroup::Other},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(consumable_cooldown_group_from_item(c.item, *game_data.item_database, *game_data.data_decoder,
                                                      *game_data.status_effect_database),
                  c.expected)
            << c.item.item_number;
    }
}

} // namespace
} // namespace vosk_client
