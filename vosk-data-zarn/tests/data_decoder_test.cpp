/*
 * Checks the conversions between the numbers used in the data tables and the model's enumerations,
 * in both directions where an encoder exists. Codes outside a known range give no value instead of
 * a neighbouring one. The free functions are tested in detail first; the last test then asks the
 * decoder object a sample of the same questions to show that it agrees with them.
 */
#include "vosk-data-zarn/src/data_decoder.hpp"

#include <gtest/gtest.h>

namespace {

using namespace vosk_data;
using namespace vosk_data_zarn;

// A combined code is the kind times 1000 plus the item index: 14999 splits into kind 14 and index
// 999.
TEST(DataDecoder, combined_item_codes) {
    EXPECT_EQ(decode_item_base1000(1001), (ItemReference{ItemType::Face, 1}));
    // The kind is the item type code (index + 1), so 7 is Jewellery and 8 Weapon.
    EXPECT_EQ(decode_item_base1000(7123), (ItemReference{ItemType::Jewellery, 123}));
    EXPECT_EQ(decode_item_base1000(8123), (ItemReference{ItemType::Weapon, 123}));
    EXPECT_EQ(decode_item_base1000(14999), (ItemReference{ItemType::Vehicle, 999}));
    // Either half can rule a code out: 0 and 999 have kind 0, 7000 has index 0, and 15000 and
    // 15001 have kind 15, one past the last.
    for (const std::size_t code : {0u, 999u, 7000u, 15001u, 15000u}) {
        EXPECT_FALSE(decode_item_base1000(code)) << code;
    }
    // The arguments are the index and then the kind, so the pair (5, 8) means weapon 5. Index 0 is
    // refused here as well.
    EXPECT_EQ(decode_item_reference(5, 8), (ItemReference{ItemType::Weapon, 5}));
    EXPECT_FALSE(decode_item_reference(0, 8));
    EXPECT_FALSE(decode_item_reference(5, 15));
    EXPECT_FALSE(decode_item_reference(5, 0));
}

// The code spaces do not share a starting point. Equipment codes begin at 1 with 0 meaning no
// slot, whereas for vehicle parts and target filters 0 is a real value.
TEST(DataDecoder, slot_codes) {
    EXPECT_FALSE(decode_equipment_index(0));
    EXPECT_FALSE(decode_equipment_index(12));
    EXPECT_EQ(decode_equipment_index(4), EquipmentIndex::Back);
    EXPECT_EQ(decode_equipment_index(5), EquipmentIndex::Hands);
    EXPECT_EQ(decode_vehicle_part_index(0), VehiclePartIndex::Body);
    EXPECT_FALSE(decode_vehicle_part_index(4));
    EXPECT_EQ(decode_ammo_index(2), AmmoIndex::Throw);
    EXPECT_FALSE(decode_ammo_index(3));
    EXPECT_EQ(decode_status_effect_type(1), StatusEffectType::IncreaseHp);
    EXPECT_EQ(decode_status_effect_type(35), StatusEffectType::Revive);
    EXPECT_FALSE(decode_status_effect_type(36));
    EXPECT_EQ(decode_skill_type(20), SkillType::Resurrection);
    EXPECT_FALSE(decode_skill_type(0));
    EXPECT_EQ(decode_skill_basic_command(13), SkillBasicCommand::VehiclePassengerInvite);
    EXPECT_EQ(decode_skill_target_filter(0), SkillTargetFilter::SelfOnly);
    EXPECT_FALSE(decode_skill_target_filter(11));
}

// The cases sit on the edges of the blocks 2 to 63, 71 to 78 and 81 to 103. The gaps between them
// must stay undecoded, or a stray table number would turn into an ability.
TEST(DataDecoder, ability_codes_run_in_three_blocks_and_encode_back) {
    struct Case {
        std::size_t code;
        std::optional<AbilityType> ability;
    };
    const Case cases[] = {
        {2, AbilityType::Gender},
        {10, AbilityType::Strength},
        {40, AbilityType::Money},
        {63, AbilityType::PassiveDropRate},
        {64, std::nullopt},
        {70, std::nullopt},
        {71, AbilityType::Race},
        {78, AbilityType::Immunity},
        {79, std::nullopt},
        {80, std::nullopt},
        {81, AbilityType::UnionPoint1},
        {90, AbilityType::UnionPoint10},
        {91, AbilityType::GuildNumber},
        {96, AbilityType::StoreSkin},
        {103, AbilityType::PassiveImmunity},
        {104, std::nullopt},
        {0, std::nullopt},
        {1, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(decode_ability_type(c.code), c.ability) << c.code;
        if (c.ability) {
            EXPECT_EQ(encode_ability_type(*c.ability), c.code);
        }
    }
    // Goes through the whole enumeration, so a new ability without a code, or with a code that
    // decodes to another ability, shows up here.
    for (std::size_t i = 0; i < ability_type_count; ++i) {
        const auto ability = static_cast<AbilityType>(i);
        EXPECT_EQ(decode_ability_type(*encode_ability_type(ability)), ability);
    }
}

TEST(DataDecoder, item_class_codes_map_to_their_position) {
    EXPECT_EQ(decode_item_class(313), ItemClass::Class313);
    // The enumerator's value is its place in the list of classes, not the code: 313 sits at
    // position 44. A plain cast from a table cell would therefore pick the wrong class.
    EXPECT_EQ(static_cast<int>(*decode_item_class(313)), 44);
    EXPECT_EQ(decode_item_class(0), ItemClass::Class0);
    EXPECT_FALSE(decode_item_class(114));
    EXPECT_FALSE(decode_item_class(553));
    EXPECT_FALSE(decode_item_class(100000));
    EXPECT_EQ(encode_item_class(ItemClass::Class0), 0);
    // Walks positions, not codes, because the codes have gaps such as 114.
    for (std::size_t i = 0; i < item_class_count; ++i) {
        const auto item_class = static_cast<ItemClass>(i);
        EXPECT_EQ(decode_item_class(*encode_item_class(item_class)), item_class);
    }
}

// These numbers serve as keys for looking up strings, so changing one would attach a different
// text to the same enumerator.
TEST(DataDecoder, enumeration_encoders_give_the_string_keys) {
    EXPECT_EQ(encode_skill_type(SkillType::BasicAction), 1);
    EXPECT_EQ(encode_skill_target_filter(SkillTargetFilter::SelfOnly), 0);
    EXPECT_EQ(encode_clan_member_position(ClanMemberPosition::Penalty), 0);
    EXPECT_EQ(encode_clan_member_position(ClanMemberPosition::Master), 6);
}

TEST(DataDecoder, edition_enumerations_parse_from_cell_text) {
    EXPECT_EQ(parse_zarn<ZarnVehicleType>("21"), ZarnVehicleType::Light);
    EXPECT_EQ(to_model(*parse_zarn<ZarnVehicleType>("+31")), VehicleType::Heavy);
    // A leading plus sign and leading zeros are accepted, but a trailing space, a minus sign and
    // empty text are not. 20 and 22 are well-formed numbers that name no vehicle type.
    for (const std::string_view text : {"20", "+31 ", "", "-21", "22"}) {
        EXPECT_FALSE(parse_zarn<ZarnVehicleType>(text)) << text;
    }
    EXPECT_EQ(parse_zarn<ZarnSkillPageType>("3"), ZarnSkillPageType::Page3);
    EXPECT_EQ(to_model(ZarnSkillPageType::Page2), 2u);
    EXPECT_EQ(parse_zarn<ZarnItemClass>("0552"), ZarnItemClass::Class552);
    // Too many digits for any integer type used here; the parse gives no value rather than a
    // wrapped number.
    EXPECT_FALSE(parse_zarn<ZarnItemClass>("99999999999999999999999"));
    EXPECT_EQ(to_model(ZarnEffectBulletMoveType::Immediate), EffectBulletMoveType::Immediate);
    EXPECT_EQ(static_cast<int>(ZarnEffectBulletMoveType::Straight), 1);
}

// Takes one or two codes per method, reusing answers fixed by the tests above where possible.
TEST(DataDecoder, interface_gives_the_same_answers) {
    const auto decoder = get_data_decoder();
    EXPECT_EQ(decoder->decode_item_base1000(8123), (ItemReference{ItemType::Weapon, 123}));
    EXPECT_EQ(decoder->decode_item_reference(5, 8), (ItemReference{ItemType::Weapon, 5}));
    EXPECT_EQ(decoder->decode_ability_type(71), AbilityType::Race);
    EXPECT_EQ(decoder->decode_item_type(14), ItemType::Vehicle);
    EXPECT_EQ(decoder->decode_item_class(313), ItemClass::Class313);
    EXPECT_EQ(decoder->decode_equipment_index(11), EquipmentIndex::Earring);
    EXPECT_EQ(decoder->decode_vehicle_part_index(3), VehiclePartIndex::Arms);
    EXPECT_EQ(decoder->decode_ammo_index(1), AmmoIndex::Bullet);
    EXPECT_EQ(decoder->encode_clan_member_position(ClanMemberPosition::Commander), 4u);
}

} // namespace
