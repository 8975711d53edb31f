/*
 * Pins the spellings and numbers of the item, ability, skill and status enumerations. Text lookup
 * is tested in one direction and formatting in the other, and the two need not agree: Jewellery is
 * looked up as "jewelry", whereas formatting gives the variant's own name.
 */
#include "vosk-data/src/item_type.hpp"

#include <gtest/gtest.h>

#include "vosk-data/src/ability_type.hpp"
#include "vosk-data/src/item_class.hpp"
#include "vosk-data/src/item_reference.hpp"
#include "vosk-data/src/skill_enums.hpp"
#include "vosk-data/src/status_effect_type.hpp"

namespace {

using namespace vosk_data;

TEST(ItemType, text_names_match_exactly_and_jewellery_is_spelled_jewelry) {
    EXPECT_EQ(try_from_str<ItemType>("jewelry"), ItemType::Jewellery);
    EXPECT_EQ(try_from_str<ItemType>("face"), ItemType::Face);
    EXPECT_EQ(try_from_str<ItemType>("subweapon"), ItemType::SubWeapon);
    EXPECT_EQ(try_from_str<ItemType>("vehicle"), ItemType::Vehicle);
    // Near misses: a capital, the variant's own spelling, blanks at either end and an empty text
    // must not be forgiven.
    for (const std::string_view text : {"Face", "jewellery", " face", "face ", "", "FACE"}) {
        EXPECT_FALSE(try_from_str<ItemType>(text)) << text;
    }
}

TEST(ItemType, enumerations_keep_their_variant_order) {
    // Adding or removing a variant ahead of one of these shifts its number and fails here. The
    // counts are one above the last number, as with 75 and 76 for item classes.
    EXPECT_EQ(static_cast<int>(ItemType::Vehicle), 13);
    EXPECT_EQ(static_cast<int>(AbilityType::Skillpoint), 35);
    EXPECT_EQ(static_cast<int>(AbilityType::PassiveDropRate), 61);
    EXPECT_EQ(static_cast<int>(AbilityType::Race), 62);
    EXPECT_EQ(static_cast<int>(AbilityType::PassiveImmunity), 92);
    EXPECT_EQ(static_cast<int>(StatusEffectType::Revive), 34);
    EXPECT_EQ(static_cast<int>(ItemClass::Class313), 44);
    EXPECT_EQ(static_cast<int>(ItemClass::Class421), 53);
    EXPECT_EQ(static_cast<int>(ItemClass::Class552), 75);
    EXPECT_EQ(item_class_count, 76u);
    EXPECT_EQ(ability_type_count, 93u);
    EXPECT_EQ(static_cast<int>(SkillTargetFilter::HostileMonster), 10);
}

TEST(ItemType, debug_text_is_the_variant_name) {
    EXPECT_EQ(fmt::format("{}", SkillType::SelfAndTarget), "SelfAndTarget");
    EXPECT_EQ(fmt::format("{}", SkillBasicCommand::VehiclePassengerInvite), "VehiclePassengerInvite");
    // The nested item type is printed by name too, not as a number.
    EXPECT_EQ(fmt::format("{}", ItemReference{ItemType::Weapon, 5}),
              "ItemReference { item_type: Weapon, item_number: 5 }");
}

} // namespace
