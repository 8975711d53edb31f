/*
 * Checks the starting state of the character model components: random blink durations, the mapping
 * from item type to model part, and the empty parts and motions of a new model. The tests don't
 * share state, and each builds its own objects.
 */
#include <gtest/gtest.h>

#include "src/components/character_model.hpp"
#include "src/components/model_support.hpp"

namespace vosk_client {
namespace {

TEST(CharacterBlinkTimer, durations_are_drawn_independently_within_their_ranges) {
    std::vector<float> closed;
    // The fixed seed makes the 200 draws repeatable with the same standard library.
    std::mt19937 rng(3);
    for (int i = 0; i < 200; ++i) {
        const CharacterBlinkTimer timer(rng);
        EXPECT_EQ(timer.timer, 0.0f);
        EXPECT_FALSE(timer.is_open);
        EXPECT_GE(timer.closed_duration, 0.01f);
        EXPECT_LT(timer.closed_duration, 0.11f);
        EXPECT_GE(timer.open_duration, 0.1f);
        EXPECT_LT(timer.open_duration, 3.0f);
        closed.push_back(timer.closed_duration);
    }
    // Sorting comes first because std::unique only drops neighbouring duplicates. More than 100
    // distinct values out of 200 rule out a constant or a coarse choice.
    std::sort(closed.begin(), closed.end());
    EXPECT_GT(std::unique(closed.begin(), closed.end()) - closed.begin(), 100);
}

// Types without a matching part return an error, not a default part, so callers have to check the
// result before using it.
TEST(CharacterModelPart, equipment_item_types_map_to_parts_and_others_fail) {
    using vosk_data::ItemType;
    const struct {
        ItemType item_type;
        CharacterModelPart part;
    } parts[] = {
        {ItemType::Face, CharacterModelPart::FaceItem}, {ItemType::Head, CharacterModelPart::Head},
        {ItemType::Body, CharacterModelPart::Body},     {ItemType::Hands, CharacterModelPart::Hands},
        {ItemType::Feet, CharacterModelPart::Feet},     {ItemType::Back, CharacterModelPart::Back},
        {ItemType::Weapon, CharacterModelPart::Weapon}, {ItemType::SubWeapon, CharacterModelPart::SubWeapon},
    };
    for (const auto& c : parts) {
        EXPECT_EQ(character_model_part_from_item_type(c.item_type), c.part);
    }
    for (const ItemType other : {ItemType::Jewellery, ItemType::Consumable, ItemType::Gem, ItemType::Vehicle}) {
        const auto part = character_model_part_from_item_type(other);
        ASSERT_FALSE(part);
        EXPECT_EQ(part.error().message(), "Invalid ItemType for CharacterModelPart");
    }
}

TEST(CharacterModel, a_part_without_a_model_has_no_entities_and_motions_start_missing) {
    CharacterModel model;
    // Only the entity list of the Body slot is filled, so the weapon lookups must give an empty
    // list instead of failing or returning another part's entities.
    model.model_parts[static_cast<std::size_t>(CharacterModelPart::Body)].second = {engine::Entity{3, 0}};
    EXPECT_TRUE(model.part_entities(CharacterModelPart::Weapon).empty());
    EXPECT_TRUE(model.part_entities(CharacterModelPart::SubWeapon).empty());
    EXPECT_EQ(model.part_entities(CharacterModelPart::Body).size(), 1U);
    for (const MotionHandle& motion : model.action_motions) {
        EXPECT_TRUE(motion.is_empty());
    }
}

} // namespace
} // namespace vosk_client
